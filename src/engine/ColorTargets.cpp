/*
 * Reads and writes the colour of a component without its caller knowing the component's class.
 * Each table entry joins a type test with a getter and a setter, and the accessors use the first
 * entry that matches. Registrations are appended behind the built-in entries, so a built-in one
 * wins when both match.
 */
#include "engine/ColorTargets.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/SpriteRenderer.h"

namespace engine {

std::vector<ColorTargets::Entry>& ColorTargets::Entries() {
    // Built on first use, so registrations from other files' static objects find it ready.
    static std::vector<Entry> entries = [] {
        std::vector<Entry> known;
        auto add = [&known](auto matches, auto get, auto set) { known.push_back(Entry{matches, get, set}); };
        add([](Component& c) { return dynamic_cast<SpriteRenderer*>(&c) != nullptr; },
            [](Component& c) { return static_cast<SpriteRenderer&>(c).color; },
            [](Component& c, Color v) { static_cast<SpriteRenderer&>(c).color = v; });
        add([](Component& c) { return dynamic_cast<Graphic*>(&c) != nullptr; },
            [](Component& c) { return static_cast<Graphic&>(c).color; },
            [](Component& c, Color v) { static_cast<Graphic&>(c).color = v; });
        // A canvas group has only an opacity, so it reads as white with that alpha, and a colour
        // written to it keeps nothing but its alpha: red at 0.5 sets the group to 0.5.
        add([](Component& c) { return dynamic_cast<CanvasGroup*>(&c) != nullptr; },
            [](Component& c) { return Color::White().WithAlpha(static_cast<CanvasGroup&>(c).alpha); },
            [](Component& c, Color v) { static_cast<CanvasGroup&>(c).alpha = v.a; });
        return known;
    }();
    return entries;
}

void ColorTargets::Add(Entry entry) { Entries().push_back(std::move(entry)); }

// The result points into the vector, so it holds only until the next Add, which may move the
// entries.
const ColorTargets::Entry* ColorTargets::Find(Component& component) {
    for (const auto& entry : Entries())
        if (entry.matches(component)) return &entry;
    return nullptr;
}

std::optional<Color> ColorTargets::GetColor(Component& component) {
    const Entry* entry = Find(component);
    if (!entry) return std::nullopt;
    return entry->get(component);
}

bool ColorTargets::SetColor(Component& component, Color value) {
    const Entry* entry = Find(component);
    if (!entry) return false;
    entry->set(component, value);
    return true;
}

std::optional<float> ColorTargets::GetAlpha(Component& component) {
    auto color = GetColor(component);
    if (!color) return std::nullopt;
    return color->a;
}

bool ColorTargets::SetAlpha(Component& component, float alpha) {
    const Entry* entry = Find(component);
    if (!entry) return false;
    // Starts from the current colour so that red, green and blue survive and only alpha changes.
    entry->set(component, entry->get(component).WithAlpha(alpha));
    return true;
}

Component* ColorTargets::FirstOn(const GameObject& object) {
    for (Component* c : object.GetComponents<Component>())
        if (Find(*c)) return c;
    return nullptr;
}

} // namespace engine
