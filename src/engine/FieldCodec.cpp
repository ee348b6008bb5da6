/*
 * Turns JSON values into floats, colours and object references; a returned message means failure
 * and an empty result means success. Numbers and colours are written at once. An object path is
 * only queued in FieldContext::deferred, and is looked up when that queue is run with an
 * ObjectResolver.
 */
#include "engine/FieldCodec.h"

#include <cstdlib>

namespace engine {
namespace detail {

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

FieldError DeferObjectPath(const Json& j, FieldContext& ctx, std::function<FieldError(GameObject&)> bind,
                           std::function<void()> clear) {
    // Null clears the reference at once and queues nothing, so it is accepted even where
    // ctx.deferred is null.
    if (j.is_null()) {
        clear();
        return {};
    }
    if (!j.is_string()) return Expected("an object path", j);
    if (!ctx.deferred) return std::string("object references are not allowed here");
    std::string path = j.get<std::string>();
    // The closure owns its copies of path and bind, because it runs after this call has returned.
    ctx.deferred->push_back([path, bind = std::move(bind)](const ObjectResolver& resolver) -> FieldError {
        GameObject* object = resolver.Resolve(path);
        if (!object) return "no object at \"" + path + "\"";
        // bind returns only the end of the sentence: "has no such component" becomes: the object
        // at "A/B" has no such component.
        if (auto e = bind(*object)) return "the object at \"" + path + "\" " + *e;
        return {};
    });
    return {};
}

} // namespace detail

// names needs one letter for each of the maxCount slots. Slots the input does not give keep what
// the caller put in out: [1, 2] read with 2 to 3 allowed leaves out[2] alone. An error part way
// leaves the earlier slots written, so callers pass a local array.
FieldError ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount, const char* names) {
    if (j.is_array()) {
        if (j.size() < minCount || j.size() > maxCount)
            return "expected " + std::to_string(minCount) +
                   (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, found " +
                   std::to_string(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return "[" + std::to_string(i) + "]: " + detail::Expected("a number", j[i]);
            out[i] = j[i].get<float>();
        }
        return {};
    }
    if (j.is_object()) {
        for (std::size_t i = 0; i < maxCount; ++i) {
            const std::string key(1, names[i]);
            auto it = j.find(key);
            if (it == j.end()) {
                // Only the first minCount keys are required; a later one may be absent.
                if (i < minCount) return key + ": missing";
                continue;
            }
            if (!it->is_number()) return key + ": " + detail::Expected("a number", *it);
            out[i] = it->get<float>();
        }
        return {};
    }
    return detail::Expected("an array of numbers", j);
}

FieldError FieldCodec<Color>::Read(const Json& j, Color& out, FieldContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::string("expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
        // The length and digit checks above mean strtol always gets two hex digits. "#FF8000"
        // gives 255, 128, 0, and alpha 255 as no fourth pair is present.
        auto byte = [&](std::size_t at) { return static_cast<int>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)); };
        out = Color::FromBytes(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 255);
        return {};
    }
    // Alpha starts at 1 rather than out.a, so three numbers give an opaque colour even when the
    // field held a translucent one.
    float v[4] = {out.r, out.g, out.b, 1};
    if (auto e = ReadFloats(j, v, 3, 4, "rgba")) return e;
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

FieldError FieldCodec<Ref<GameObject>>::Read(const Json& j, Ref<GameObject>& out, FieldContext& ctx) {
    // The closures keep this bare address, so the field must not move or die before the queue has
    // run.
    Ref<GameObject>* target = &out;
    return detail::DeferObjectPath(
        j, ctx,
        [target](GameObject& object) -> FieldError {
            *target = object.ref();
            return {};
        },
        [target] { target->reset(); });
}

} // namespace engine
