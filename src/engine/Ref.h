#pragma once
// Weak handle to an object or component that can be destroyed. It reads as
// empty once the target is gone, so nothing keeps a dangling pointer across
// frames, and also once a pooled target has gone back to its pool or been
// handed out again: a handle taken while a pool had the object out (its
// generation, see GameObject::generation) reads empty in any later checkout.
// Handles taken while the object was never out of a pool (generation 0: the
// object's own fields, the pool's list) keep reaching it.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Component;
class GameObject;
// The generation of an object, or of the object a component is on (GameObject.cpp).
uint32_t GenerationOf(const GameObject& object);
uint32_t GenerationOf(const Component& component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::weak_ptr<T> target) : target_(std::move(target)), read_(&ReadGeneration) {
        if (auto held = target_.lock()) generation_ = GenerationOf(*held);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.weak()), generation_(other.generation()), read_(&ReadGeneration) {}

    T* get() const {
        auto held = target_.lock();
        if (!held || (generation_ != 0 && read_(held.get()) != generation_)) return nullptr;
        return held.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        target_.reset();
        generation_ = 0;
    }
    const std::weak_ptr<T>& weak() const { return target_; }
    uint32_t generation() const { return generation_; }

private:
    // Made where T is complete, so a handle to a declared-only class still reads.
    static uint32_t ReadGeneration(const void* target) { return GenerationOf(*static_cast<const T*>(target)); }

    std::weak_ptr<T> target_;
    uint32_t generation_ = 0;
    uint32_t (*read_)(const void*) = nullptr;
};

} // namespace engine
