#pragma once
// Which components carry a colour that fades and alpha curves may change. The
// sprite renderer, UI graphics (image, text) and canvas groups are known here;
// another widget plugs in with one line in its own source file:
//
//   static const bool kFadable = engine::ColorTargets::Register<Badge>(
//       [](Badge& b) { return b.tint; }, [](Badge& b, engine::Color c) { b.tint = c; });
//
// A component with only an opacity (a canvas group) registers RegisterAlpha.
#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class GameObject;

class ColorTargets {
public:
    template <class T>
    static bool Register(std::function<Color(T&)> get, std::function<void(T&, Color)> set) {
        Add(Entry{[](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
                  [get](Component& c) { return get(static_cast<T&>(c)); },
                  [set](Component& c, Color value) { set(static_cast<T&>(c), value); }});
        return true;
    }

    template <class T>
    static bool RegisterAlpha(std::function<float(T&)> get, std::function<void(T&, float)> set) {
        return Register<T>([get](T& t) { return Color::White().WithAlpha(get(t)); },
                           [set](T& t, Color value) { set(t, value.a); });
    }

    static bool Has(Component& component) { return Find(component) != nullptr; }
    static std::optional<Color> GetColor(Component& component);
    static bool SetColor(Component& component, Color value);
    static std::optional<float> GetAlpha(Component& component);
    static bool SetAlpha(Component& component, float alpha);
    // The first component of the object that has a colour, or null.
    static Component* FirstOn(const GameObject& object);

private:
    struct Entry {
        std::function<bool(Component&)> matches;
        std::function<Color(Component&)> get;
        std::function<void(Component&, Color)> set;
    };
    static void Add(Entry entry);
    static const Entry* Find(Component& component);
    static std::vector<Entry>& Entries();
};

} // namespace engine
