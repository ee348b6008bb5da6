#pragma once
// How wide and tall text is, in canvas units, as the font the front end draws
// with measures it. TextLayout asks nothing else of the font, so layouts can be
// tested with a made-up font.
#include <string_view>

namespace frontend {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float Width(std::string_view utf8, float size, bool bold) const = 0;
    // Distance from the top of a line to its baseline, and the whole line's height.
    virtual float Ascent(float size, bool bold) const = 0;
    virtual float LineHeight(float size, bool bold) const = 0;
};

} // namespace frontend
