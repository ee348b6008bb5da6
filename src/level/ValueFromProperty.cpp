/*
 * Turns a dotted path into label text in stages: the path is split, its first two parts pick a
 * component and a field on the source object, and the remaining parts walk down the field's JSON
 * value. Start shows the result, and Update repeats the whole lookup while update is on. A failed
 * lookup switches update off, which keeps the error from being logged every frame.
 */
#include "level/ValueFromProperty.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"

BW_REGISTER_COMPONENT(ValueFromProperty, "ValueFromProperty") {
    r.Field("extraText", &ValueFromProperty::extraText);
    r.Field("target", &ValueFromProperty::target);
    r.Field("propertyPath", &ValueFromProperty::propertyPath);
    r.Field("update", &ValueFromProperty::update);
}

namespace {
// Empty parts are kept, so "A..b" gives "A", "" and "b". The views point into the caller's string,
// which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto dot = path.find('.');
        parts.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        path.remove_prefix(dot + 1);
    }
}

// One step into a value: a member of a record or an index of a list.
const engine::Json* Step(const engine::Json& value, std::string_view part) {
    if (value.is_object()) {
        auto it = value.find(part);
        return it == value.end() ? nullptr : &*it;
    }
    if (value.is_array()) {
        std::size_t index = 0;
        // The whole part must be an index inside the list: "2x", "-1" and an index equal to the
        // size all give null.
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
        if (error != std::errc() || end != part.data() + part.size() || index >= value.size()) return nullptr;
        return &value[index];
    }
    return nullptr;
}
} // namespace

void ValueFromProperty::Start() { Show(); }

void ValueFromProperty::Update() {
    if (update) Show();
}

std::optional<std::string> ValueFromProperty::ReadValue() const {
    const engine::GameObject* source = target ? target.get() : &gameObject();
    const auto parts = SplitPath(propertyPath);
    if (parts.size() < 2) return std::nullopt;
    for (auto& component : source->components()) {
        // The first component with this class name decides; if it lacks the field, later ones are
        // not tried.
        if (component->className() != parts[0]) continue;
        auto field = engine::ReadField(*component, parts[1]);
        if (!field) return std::nullopt;
        const engine::Json* value = &*field;
        for (std::size_t i = 2; i < parts.size() && value; ++i) value = Step(*value, parts[i]);
        if (!value) return std::nullopt;
        // Strings are taken as they are, because dump would put quotes around them.
        return value->is_string() ? value->get<std::string>() : value->dump();
    }
    return std::nullopt;
}

void ValueFromProperty::Show() {
    auto value = ReadValue();
    if (!value) {
        engine::Log::Error("Properties path is not correct");
        update = false; // once is enough: the path will not mend itself
        return;
    }
    if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = extraText + " " + *value;
}
