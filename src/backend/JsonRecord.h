#pragma once
// One walk over a record's members serves both directions: every record lists
// its members once, in declaration order, in a Visit(v) function, and the
// writer and the reader below follow that list. So a request body always holds
// every member in order, with the defaults for what the caller left alone, and
// a reply fills what it has and leaves the rest at their defaults.
//
// The reader never throws: a member of the wrong JSON type fails the whole read,
// which the flows treat like any other unreadable reply.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace backend {

using OrderedJson = nlohmann::ordered_json;

class JsonWriter {
public:
    template <class R>
    static OrderedJson Write(const R& record) {
        JsonWriter writer;
        const_cast<R&>(record).Visit(writer);
        return std::move(writer.out_);
    }

    template <class T>
    void operator()(const char* name, const T& value) {
        out_[name] = Value(value);
    }

private:
    JsonWriter() : out_(OrderedJson::object()) {}

    template <class T>
    static OrderedJson Value(const T& value) {
        if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
            return OrderedJson(value);
        } else if constexpr (requires {
                                 value.begin();
                                 value.size();
                             }) {
            OrderedJson items = OrderedJson::array();
            for (const auto& item : value) items.push_back(Value(item));
            return items;
        } else {
            return Write(value);
        }
    }

    OrderedJson out_;
};

class JsonReader {
public:
    template <class R>
    static bool Read(const nlohmann::json& from, R& record) {
        if (!from.is_object()) return false;
        JsonReader reader(from);
        record.Visit(reader);
        return reader.ok_;
    }

    template <class T>
    void operator()(const char* name, T& value) {
        auto member = from_.find(name);
        if (member == from_.end() || member->is_null()) return; // missing members keep their defaults
        if (!Value(*member, value)) ok_ = false;
    }

private:
    explicit JsonReader(const nlohmann::json& from) : from_(from) {}

    template <class T>
    static bool Value(const nlohmann::json& j, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return false;
            out = j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return false;
            out = j.get<T>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return false;
            out = j.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return false;
            out = j.get<std::string>();
        } else if constexpr (requires { out.push_back(typename T::value_type{}); }) {
            if (!j.is_array()) return false;
            out.clear();
            for (const auto& item : j) {
                typename T::value_type element{};
                if (!Value(item, element)) return false;
                out.push_back(std::move(element));
            }
        } else {
            return Read(j, out);
        }
        return true;
    }

    const nlohmann::json& from_;
    bool ok_ = true;
};

// The body of a request: the record's members, in order, as compact JSON.
template <class R>
std::string ToBody(const R& record) {
    // Text that is not valid UTF-8 is replaced rather than refused, so a body is always written.
    return JsonWriter::Write(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A reply body read into a record; an error for text that is not JSON or a
// member of the wrong type.
template <class R>
engine::Result<R> FromBody(std::string_view body) {
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) return engine::Error{"the reply is not JSON"};
    R record{};
    if (!JsonReader::Read(parsed, record)) return engine::Error{"the reply does not fit the expected record"};
    return record;
}

} // namespace backend
