#pragma once
// Easing curves for tweens: each maps the linear progress t in [0, 1] to the
// eased progress, starting at 0 and ending at 1 (back and elastic overshoot in
// between). Content names them as written here ("OutQuad", "InOutBack" ...).
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    static float Evaluate(Ease ease, float t);
    static std::optional<Ease> FromName(std::string_view name);
    static std::string_view Name(Ease ease);
};

} // namespace engine
