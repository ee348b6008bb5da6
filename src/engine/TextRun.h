#pragma once
// A stretch of a label's text drawn in one style, after rich-text tags are applied.
#include <string>

#include "engine/Math.h"

namespace engine {

struct TextRun {
    std::string text; // UTF-8
    Color color;
    bool bold = false;
    float size = 0; // canvas units

    bool operator==(const TextRun&) const = default;
};

} // namespace engine
