#pragma once
// The properties a clip player (Animator, Timeline) drives on its object and the
// children below it. Each binding finds its object by path the first time it is
// used (and again if that object is replaced), and remembers the value the
// property had then: its rest value, which weighted layers blend over.
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Ref.h"

namespace engine {

class Component;
class GameObject;

class ClipBindings {
public:
    void Reset(GameObject* root);
    // The binding of a property of the object at path; the same pair gives the same index.
    int Bind(const std::string& path, AnimatedProperty property);
    std::size_t size() const { return bindings_.size(); }

    // False when the object at the path, or the colour the property needs, is missing.
    bool Resolve(int index);
    float Rest(int index);
    void Write(int index, float value);

    // Bindings of each curve of a clip, in curve order.
    std::vector<int> BindClip(const AnimationClip& clip);

private:
    struct Binding {
        std::string path;
        AnimatedProperty property;
        Ref<GameObject> target;
        Ref<Component> coloured;
        float rest = 0;
        bool restKnown = false;
        bool warned = false;
    };
    float Read(const Binding& binding) const;

    Ref<GameObject> root_;
    std::vector<Binding> bindings_;
};

} // namespace engine
