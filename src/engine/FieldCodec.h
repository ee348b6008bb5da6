#pragma once
// Reading content values into component fields. Every reader returns an error
// message instead of throwing; the caller adds the file and the field path.
// References to other objects are resolved after a whole template or scene is
// built, so they may point forwards.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

using Json = nlohmann::json;
class Component;
class GameObject;

using FieldError = std::optional<std::string>;

// Finds objects named by paths in content, relative to the template being built.
class ObjectResolver {
public:
    virtual ~ObjectResolver() = default;
    virtual GameObject* Resolve(const std::string& path) const = 0;
};

struct FieldContext {
    // Fix-ups run once every object of the template exists.
    std::vector<std::function<FieldError(const ObjectResolver&)>>* deferred = nullptr;
};

template <class T, class Enable = void>
struct FieldCodec;

// Types read by a codec of their own rather than through from_json.
template <class T>
struct HasOwnCodec : std::false_type {};
template <class T>
struct HasOwnCodec<std::vector<T>> : std::true_type {};
template <class T, std::size_t N>
struct HasOwnCodec<std::array<T, N>> : std::true_type {};
template <class T>
struct HasOwnCodec<std::optional<T>> : std::true_type {};
template <class T>
struct HasOwnCodec<Ref<T>> : std::true_type {};
template <>
struct HasOwnCodec<std::string> : std::true_type {};
template <>
struct HasOwnCodec<Vec2> : std::true_type {};
template <>
struct HasOwnCodec<Vec3> : std::true_type {};
template <>
struct HasOwnCodec<Color> : std::true_type {};
template <>
struct HasOwnCodec<Rect> : std::true_type {};
template <>
struct HasOwnCodec<nlohmann::json> : std::true_type {};

namespace detail {
std::string JsonTypeName(const Json& j);
inline std::string Expected(const char* what, const Json& j) {
    return std::string("expected ") + what + ", found " + JsonTypeName(j);
}
template <class T>
T* ComponentOn(GameObject* object);
} // namespace detail

template <>
struct FieldCodec<bool> {
    static FieldError Read(const Json& j, bool& out, FieldContext&) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer()) out = j.get<int64_t>() != 0;
        else return detail::Expected("a boolean", j);
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static FieldError Read(const Json& j, T& out, FieldContext&) {
        if (!j.is_number_integer()) return detail::Expected("an integer", j);
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::string("integer out of range");
            out = static_cast<T>(v);
            return {};
        }
        auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            return std::string("integer out of range");
        out = static_cast<T>(v);
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static FieldError Read(const Json& j, T& out, FieldContext&) {
        if (!j.is_number()) return detail::Expected("a number", j);
        out = j.get<T>();
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static FieldError Read(const Json& j, T& out, FieldContext&) {
        if (!j.is_number_integer()) return detail::Expected("an integer", j);
        out = static_cast<T>(j.get<int64_t>());
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static FieldError Read(const Json& j, std::string& out, FieldContext&) {
        if (j.is_null()) out.clear();
        else if (j.is_string()) out = j.get<std::string>();
        else return detail::Expected("a string", j);
        return {};
    }
};

// [x, y] or {"x": .., "y": ..}
FieldError ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount, const char* names);

template <>
struct FieldCodec<Vec2> {
    static FieldError Read(const Json& j, Vec2& out, FieldContext&) {
        float v[2] = {out.x, out.y};
        if (auto e = ReadFloats(j, v, 2, 2, "xy")) return e;
        out = {v[0], v[1]};
        return {};
    }
};

template <>
struct FieldCodec<Vec3> {
    static FieldError Read(const Json& j, Vec3& out, FieldContext&) {
        float v[3] = {out.x, out.y, 0};
        if (auto e = ReadFloats(j, v, 2, 3, "xyz")) return e;
        out = {v[0], v[1], v[2]};
        return {};
    }
};

// [r, g, b(, a)] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static FieldError Read(const Json& j, Color& out, FieldContext& ctx);
};

template <>
struct FieldCodec<Rect> {
    static FieldError Read(const Json& j, Rect& out, FieldContext&) {
        float v[4] = {out.x, out.y, out.width, out.height};
        if (auto e = ReadFloats(j, v, 4, 4, "xywh")) return e;
        out = {v[0], v[1], v[2], v[3]};
        return {};
    }
};

template <>
struct FieldCodec<Json> {
    static FieldError Read(const Json& j, Json& out, FieldContext&) {
        out = j;
        return {};
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static FieldError Read(const Json& j, std::optional<T>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        out.emplace(); // read in place: deferred references keep the field's address
        return FieldCodec<T>::Read(j, *out, ctx);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static FieldError Read(const Json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array()) return detail::Expected("an array", j);
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (auto e = FieldCodec<T>::Read(j[i], out[i], ctx)) return "[" + std::to_string(i) + "]: " + *e;
        return {};
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static FieldError Read(const Json& j, std::array<T, N>& out, FieldContext& ctx) {
        if (!j.is_array() || j.size() != N) return "expected an array of " + std::to_string(N);
        for (std::size_t i = 0; i < N; ++i)
            if (auto e = FieldCodec<T>::Read(j[i], out[i], ctx)) return "[" + std::to_string(i) + "]: " + *e;
        return {};
    }
};

namespace detail {
// Reads an object path and, once the template is built, hands the object at it
// to bind; bind says what is wrong with that object, if anything.
FieldError DeferObjectPath(const Json& j, FieldContext& ctx, std::function<FieldError(GameObject&)> bind,
                           std::function<void()> clear);
} // namespace detail

// A reference to an object by path, resolved once the template is built.
template <>
struct FieldCodec<Ref<GameObject>> {
    static FieldError Read(const Json& j, Ref<GameObject>& out, FieldContext& ctx);
};

// A reference to a component on an object named by path.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldError Read(const Json& j, Ref<T>& out, FieldContext& ctx) {
        Ref<T>* target = &out;
        return detail::DeferObjectPath(
            j, ctx,
            [target](GameObject& object) -> FieldError {
                T* component = detail::ComponentOn<T>(&object);
                if (!component) return std::string("has no such component");
                *target = component->template ref<T>();
                return {};
            },
            [target] { target->reset(); });
    }
};

// Reads an enum from its name ("Sliced") or its number, for content fields.
template <class E, std::size_t N>
FieldError ReadNamedEnum(const Json& j, E& out, const std::array<std::string_view, N>& names) {
    if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < static_cast<int64_t>(N)) {
        out = static_cast<E>(j.get<int64_t>());
        return {};
    }
    if (j.is_string())
        for (std::size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return {};
            }
    std::string expected = "expected one of";
    for (std::size_t i = 0; i < N; ++i) expected += std::string(i ? ", " : " ") + "\"" + std::string(names[i]) + "\"";
    return expected;
}

// Values handed to content calls as JSON ([x, y] for a position).
inline void to_json(Json& j, const Vec2& v) { j = Json::array({v.x, v.y}); }
inline void to_json(Json& j, const Vec3& v) { j = Json::array({v.x, v.y, v.z}); }
inline void to_json(Json& j, const Color& c) { j = Json::array({c.r, c.g, c.b, c.a}); }

// Plain records: anything nlohmann can read through from_json.
template <class T>
struct FieldCodec<T, std::enable_if_t<!std::is_arithmetic_v<T> && !std::is_enum_v<T> && !HasOwnCodec<T>::value &&
                                      nlohmann::detail::has_from_json<Json, T>::value>> {
    static FieldError Read(const Json& j, T& out, FieldContext&) {
        try {
            out = j.get<T>();
        } catch (const Json::exception& e) {
            return std::string(e.what());
        }
        return {};
    }
};

} // namespace engine

#include "engine/GameObject.h"

namespace engine::detail {
template <class T>
T* ComponentOn(GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}
} // namespace engine::detail
