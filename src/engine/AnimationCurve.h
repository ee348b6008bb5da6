#pragma once
// A value over time given by keyframes: straight lines between them (linear),
// a smooth curve through them with flat ends (smooth), or holding each value
// until the next key (constant). Before the first key and after the last the
// end values hold. Content writes a curve as its keys, [[time, value], ...] or
// [{"time": t, "value": v}, ...], or as {"interpolation": "smooth", "keys": [...]}.
#include <string>
#include <string_view>
#include <vector>

#include "engine/FieldCodec.h"
#include "engine/Result.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
};

enum class CurveInterpolation { Linear, Smooth, Constant };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation = CurveInterpolation::Linear);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0, value}}); }
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) {
        return AnimationCurve({{t0, v0}, {t1, v1}});
    }

    // An empty curve reads as `fallback`.
    float Evaluate(float time, float fallback = 0) const;
    bool empty() const { return keys_.empty(); }
    float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }
    const std::vector<Keyframe>& keys() const { return keys_; }
    CurveInterpolation interpolation() const { return interpolation_; }

    // Reads the keys; the error says which key is wrong ("keys[2]: times must increase").
    static Result<AnimationCurve> FromKeys(const Json& keys, CurveInterpolation interpolation);
    // Reads a whole curve (keys alone, or an object with keys and interpolation).
    static Result<AnimationCurve> FromJson(const Json& curve);
    static Result<CurveInterpolation> InterpolationFromName(std::string_view name);

private:
    float Slope(std::size_t i) const;

    std::vector<Keyframe> keys_;
    CurveInterpolation interpolation_ = CurveInterpolation::Linear;
};

// "keys" and "[2]: times must increase" make "keys[2]: times must increase".
std::string UnderField(const std::string& field, const std::string& error);

template <>
struct FieldCodec<AnimationCurve> {
    static FieldError Read(const Json& j, AnimationCurve& out, FieldContext&) {
        auto curve = AnimationCurve::FromJson(j);
        if (!curve) return curve.error();
        out = std::move(curve).value();
        return {};
    }
};

} // namespace engine
