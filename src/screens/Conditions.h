#pragma once
// How a group's size is compared with the size a tutorial window asks for.
#include <cstdint>

namespace Zephrane::Scripts::Tutorials {

enum class Conditions : int32_t { Equals = 0, MoreOrEquals = 1, More = 2, Less = 3, LessOrEquals = 4 };

inline bool Satisfies(Conditions condition, int size, int wanted) {
    switch (condition) {
        case Conditions::Equals: return size == wanted;
        case Conditions::MoreOrEquals: return size >= wanted;
        case Conditions::More: return size > wanted;
        case Conditions::Less: return size < wanted;
        case Conditions::LessOrEquals: return size <= wanted;
    }
    return false;
}

} // namespace Zephrane::Scripts::Tutorials
