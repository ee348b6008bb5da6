/*
 * Builds animation clips from JSON and answers two questions about a playhead: where in the clip
 * it stands, and which events it has just passed. Parse hands each curve and event to ClipReader,
 * which words the errors, and then fixes the event order and the length that ClipTime and
 * ForEachEventBetween depend on. The finished clip is shared as const, so several players can use
 * one copy and must keep their own play time.
 */
#include "engine/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// PropertyFromName searches this table. A new property needs a row here, a larger count and its
// name in that method's error text.
constexpr std::array<std::pair<std::string_view, AnimatedProperty>, 7> kProperties{{
    {"position.x", AnimatedProperty::PositionX},
    {"position.y", AnimatedProperty::PositionY},
    {"scale.x", AnimatedProperty::ScaleX},
    {"scale.y", AnimatedProperty::ScaleY},
    {"rotation", AnimatedProperty::Rotation},
    {"alpha", AnimatedProperty::Alpha},
    {"active", AnimatedProperty::Active},
}};

// A looping clip run for very long in one step fires at most this many passes of events.
constexpr long kMaxPassesPerStep = 10000;

// Reads the parts of one clip and puts the source and the field in front of each error. It holds
// references to both strings, so it must not outlive them; Parse uses it only inside its own call.
class ClipReader {
public:
    ClipReader(const std::string& source, const std::string& field) : source_(source), field_(field) {}

    std::string Fail(const std::string& sub, const std::string& message) const {
        // Joins the parts that are not empty: field "intro" and sub "loop" give "intro.loop", and
        // two empty parts give "(root)".
        std::string where = field_.empty() ? sub : (sub.empty() ? field_ : field_ + "." + sub);
        return source_ + ": " + (where.empty() ? "(root)" : where) + ": " + message;
    }

    // "[2]: times must increase" under "curves[0].keys" names curves[0].keys[2].
    std::string FailUnder(const std::string& sub, const std::string& error) const {
        if (!error.starts_with("[")) return Fail(sub, error);
        // This is the index of the closing bracket, so + 1 keeps the bracket and + 3 skips "]: ".
        // For "[2]: x" the cuts fall at 3 and 5.
        const auto colon = error.find("]: ");
        return Fail(sub + error.substr(0, colon + 1), error.substr(colon + 3));
    }

    Result<ClipCurve> Curve(const Json& j, const std::string& at) const {
        if (!j.is_object()) return Error{Fail(at, "expected an object")};
        ClipCurve curve;
        if (auto p = j.find("path"); p != j.end()) {
            if (!p->is_string()) return Error{Fail(at + ".path", "expected a string")};
            curve.path = p->get<std::string>();
        }
        auto property = j.find("property");
        if (property == j.end() || !property->is_string())
            return Error{Fail(at + ".property", "expected a property name")};
        auto named = AnimationClip::PropertyFromName(property->get<std::string>());
        if (!named) return Error{Fail(at + ".property", named.error())};
        curve.property = named.value();
        CurveInterpolation interpolation = CurveInterpolation::Linear;
        if (auto i = j.find("interpolation"); i != j.end()) {
            auto kind = i->is_string() ? AnimationCurve::InterpolationFromName(i->get<std::string>())
                                       : Result<CurveInterpolation>(Error{"expected a string"});
            if (!kind) return Error{Fail(at + ".interpolation", kind.error())};
            interpolation = kind.value();
        }
        auto keys = j.find("keys");
        if (keys == j.end()) return Error{Fail(at + ".keys", "missing")};
        auto read = AnimationCurve::FromKeys(*keys, interpolation);
        if (!read) return Error{FailUnder(at + ".keys", read.error())};
        // FromKeys has already refused an empty list and times that do not increase, so front()
        // exists and is the earliest key; checking it alone covers the whole curve.
        if (read.value().keys().front().time < 0) return Error{Fail(at + ".keys[0]", "times start at 0 or later")};
        curve.curve = std::move(read).value();
        return curve;
    }

    Result<ClipEvent> Event(const Json& j, const std::string& at) const {
        if (!j.is_object()) return Error{Fail(at, "expected an object")};
        ClipEvent event;
        auto time = j.find("time");
        // The type is tested before get, which throws on a value that is not a number.
        if (time == j.end() || !time->is_number() || time->get<float>() < 0)
            return Error{Fail(at + ".time", "expected a time of 0 or more")};
        event.time = time->get<float>();
        if (auto s = j.find("signal"); s != j.end()) {
            if (!s->is_number_integer()) return Error{Fail(at + ".signal", "expected an integer")};
            event.signal = s->get<int>();
        }
        if (auto m = j.find("message"); m != j.end()) {
            if (!m->is_string()) return Error{Fail(at + ".message", "expected a string")};
            event.message = m->get<std::string>();
        }
        return event;
    }

private:
    const std::string& source_;
    const std::string& field_;
};

} // namespace

Result<AnimatedProperty> AnimationClip::PropertyFromName(std::string_view name) {
    for (const auto& [text, property] : kProperties)
        if (text == name) return property;
    return Error{"unknown property \"" + std::string(name) +
                 "\" (position.x, position.y, scale.x, scale.y, rotation, alpha, active)"};
}

// Stops at the first error. Missing curves or events leave an empty list, and last collects the
// latest key or event time on the way.
Result<std::shared_ptr<const AnimationClip>> AnimationClip::Parse(const Json& d, const std::string& source,
                                                                  const std::string& field) {
    ClipReader reader(source, field);
    if (!d.is_object()) return Error{reader.Fail("", "expected a clip object")};
    auto clip = std::make_shared<AnimationClip>();
    // A name that is not text is passed over, while a loop or length of the wrong type is an
    // error.
    if (auto n = d.find("name"); n != d.end() && n->is_string()) clip->name = n->get<std::string>();
    if (auto l = d.find("loop"); l != d.end()) {
        if (!l->is_boolean()) return Error{reader.Fail("loop", "expected a boolean")};
        clip->loop = l->get<bool>();
    }
    float last = 0;
    if (auto c = d.find("curves"); c != d.end()) {
        if (!c->is_array()) return Error{reader.Fail("curves", "expected an array")};
        for (std::size_t i = 0; i < c->size(); ++i) {
            auto curve = reader.Curve((*c)[i], "curves[" + std::to_string(i) + "]");
            if (!curve) return Error{curve.error()};
            last = std::max(last, curve.value().curve.endTime());
            clip->curves.push_back(std::move(curve).value());
        }
    }
    if (auto e = d.find("events"); e != d.end()) {
        if (!e->is_array()) return Error{reader.Fail("events", "expected an array")};
        for (std::size_t i = 0; i < e->size(); ++i) {
            auto event = reader.Event((*e)[i], "events[" + std::to_string(i) + "]");
            if (!event) return Error{event.error()};
            last = std::max(last, event.value().time);
            clip->events.push_back(std::move(event).value());
        }
        // ForEachEventBetween reports events in list order, so they must be in time order. The
        // stable sort keeps events with equal times in the order the content lists them.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // Keys up to 0.6 and an event at 0.8 give a length of 0.8. A length written in the content
    // replaces this, even a shorter one.
    clip->length = last;
    if (auto l = d.find("length"); l != d.end()) {
        if (!l->is_number() || l->get<float>() < 0)
            return Error{reader.Fail("length", "expected a length of 0 or more")};
        clip->length = l->get<float>();
    }
    return std::shared_ptr<const AnimationClip>(std::move(clip));
}

float AnimationClip::ClipTime(float time) const {
    // A clip whose only key is at 0 has length 0 and nothing to wrap or clamp. Otherwise, at 1.5
    // seconds a clip of length 0.6 stands at 0.6 when it holds its end and at 0.3 when it loops.
    if (length <= 0) return 0;
    if (!loop) return std::clamp(time, 0.f, length);
    return Mathf::Repeat(time, length);
}

void AnimationClip::ForEachEventBetween(float from, float to, const std::function<bool(const ClipEvent&)>& fn) const {
    // A playhead that stands still or runs backwards passes no events.
    if (events.empty() || to <= from) return;
    if (!loop || length <= 0) {
        for (const auto& event : events)
            if (event.time > from && event.time <= to && !fn(event)) return;
        return;
    }
    // From 0.5 to 1.0 in a loop of length 0.6 covers passes 0 and 1: an event at 0.3 is skipped in
    // pass 0 and fires in pass 1, at 0.9. A negative from, which Animator uses for a state just
    // entered, is held to pass 0.
    const long first = std::max(0L, static_cast<long>(std::floor(from / length)));
    const long last = std::min(static_cast<long>(std::floor(to / length)), first + kMaxPassesPerStep);
    for (long pass = first; pass <= last; ++pass) {
        const float start = static_cast<float>(pass) * length;
        for (const auto& event : events) {
            const float at = start + event.time;
            if (at > from && at <= to && !fn(event)) return;
        }
    }
}

} // namespace engine
