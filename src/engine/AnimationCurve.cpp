/*
 * Reads keyframe curves from JSON and evaluates them. FromJson takes a bare key list or an object
 * and passes the keys to FromKeys, which enforces what Evaluate relies on: strictly increasing
 * times. An error about one key starts with its index in brackets, so callers can put their own
 * field name in front.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>

#include "engine/Math.h"

namespace engine {
namespace {

// The array form must hold exactly two numbers; the object form may carry other members, which are
// ignored.
Result<Keyframe> ReadKey(const Json& j) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return Keyframe{j[0].get<float>(), j[1].get<float>()};
    if (j.is_object()) {
        auto t = j.find("time");
        auto v = j.find("value");
        if (t != j.end() && v != j.end() && t->is_number() && v->is_number())
            return Keyframe{t->get<float>(), v->get<float>()};
    }
    return Error{"expected [time, value] or {\"time\": t, \"value\": v}"};
}

} // namespace

std::string UnderField(const std::string& field, const std::string& error) {
    return error.starts_with("[") ? field + error : field + ": " + error;
}

// Takes the keys unchecked, unlike FromKeys, so the caller must pass them in increasing time
// order.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {}

float AnimationCurve::Evaluate(float time, float fallback) const {
    if (keys_.empty()) return fallback;
    // These two end checks leave a time strictly between the first and last key, so the search
    // below always finds a key with another before it.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // With keys at 0, 0.3 and 0.6, time 0.4 finds the key at 0.6, so i is 1 and u is 0.1 / 0.3, a
    // third of the way.
    const std::size_t i = static_cast<std::size_t>(next - keys_.begin()) - 1;
    const Keyframe& a = keys_[i];
    const Keyframe& b = keys_[i + 1];
    const float span = b.time - a.time;
    const float u = (time - a.time) / span;
    switch (interpolation_) {
        case CurveInterpolation::Constant: return a.value;
        case CurveInterpolation::Linear: return Mathf::LerpUnclamped(a.value, b.value, u);
        case CurveInterpolation::Smooth: {
            // Cubic Hermite through the keys.
            const float u2 = u * u, u3 = u2 * u;
            // Slopes are per unit of time while u runs from 0 to 1, hence the factor span. At u =
            // 0 the sum is a.value and at u = 1 it is b.value.
            return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * Slope(i) +
                   (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * Slope(i + 1);
        }
    }
    return a.value;
}

// The slope a smooth curve has at key i: flat at the ends, else the slope of its neighbours.
float AnimationCurve::Slope(std::size_t i) const {
    // The check also keeps i - 1 from wrapping below zero. Values 0, 1 and 4 at times 0, 1 and 2
    // give the middle key a slope of 4 / 2 = 2.
    if (i == 0 || i + 1 >= keys_.size()) return 0;
    return (keys_[i + 1].value - keys_[i - 1].value) / (keys_[i + 1].time - keys_[i - 1].time);
}

Result<AnimationCurve> AnimationCurve::FromKeys(const Json& keys, CurveInterpolation interpolation) {
    if (!keys.is_array()) return Error{"expected an array of keys"};
    if (keys.empty()) return Error{"a curve needs at least one key"};
    std::vector<Keyframe> read;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]: ";
        auto key = ReadKey(keys[i]);
        if (!key) return Error{at + key.error()};
        // Equal times are refused too, so no two keys compete for the same moment.
        if (!read.empty() && key.value().time <= read.back().time) return Error{at + "times must increase"};
        read.push_back(key.value());
    }
    return AnimationCurve(std::move(read), interpolation);
}

Result<CurveInterpolation> AnimationCurve::InterpolationFromName(std::string_view name) {
    if (name == "linear") return CurveInterpolation::Linear;
    if (name == "smooth") return CurveInterpolation::Smooth;
    if (name == "constant") return CurveInterpolation::Constant;
    return Error{"unknown interpolation \"" + std::string(name) + "\" (linear, smooth or constant)"};
}

Result<AnimationCurve> AnimationCurve::FromJson(const Json& curve) {
    if (curve.is_array()) return FromKeys(curve, CurveInterpolation::Linear);
    if (!curve.is_object()) return Error{"expected a curve: its keys, or {\"keys\": [...]}"};
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    if (auto i = curve.find("interpolation"); i != curve.end()) {
        if (!i->is_string()) return Error{"interpolation: expected a string"};
        auto named = InterpolationFromName(i->get<std::string>());
        if (!named) return Error{"interpolation: " + named.error()};
        interpolation = named.value();
    }
    auto keys = curve.find("keys");
    if (keys == curve.end()) return Error{"keys: missing"};
    auto read = FromKeys(*keys, interpolation);
    if (!read) return Error{UnderField("keys", read.error())};
    return read;
}

} // namespace engine
