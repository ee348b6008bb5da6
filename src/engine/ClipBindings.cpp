/*
 * Maps pairs of path and property to small indices, through which values are then read and written
 * on live objects. Bind only records the pair; Resolve looks up the object when Rest or Write
 * first needs it, and caches it. Reset drops all bindings, so indices handed out earlier must not
 * be used after it.
 */
#include "engine/ClipBindings.h"

#include "engine/ColorTargets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {

void ClipBindings::Reset(GameObject* root) {
    root_ = root ? root->ref() : Ref<GameObject>();
    bindings_.clear();
}

int ClipBindings::Bind(const std::string& path, AnimatedProperty property) {
    // Clips that drive the same property share one binding, and so one rest value.
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].path == path && bindings_[i].property == property) return static_cast<int>(i);
    bindings_.push_back(Binding{path, property, {}, {}, 0, false, false});
    return static_cast<int>(bindings_.size() - 1);
}

std::vector<int> ClipBindings::BindClip(const AnimationClip& clip) {
    std::vector<int> out;
    out.reserve(clip.curves.size());
    for (const auto& curve : clip.curves) out.push_back(Bind(curve.path, curve.property));
    return out;
}

bool ClipBindings::Resolve(int index) {
    Binding& b = bindings_[static_cast<std::size_t>(index)];
    // Alpha needs both references alive; if either is gone, the lookup below runs again.
    if (b.target && (b.property != AnimatedProperty::Alpha || b.coloured)) return true;
    GameObject* root = root_.get();
    if (!root) return false;
    Transform* found = b.path.empty() ? &root->transform() : root->transform().Find(b.path);
    Component* coloured =
        found && b.property == AnimatedProperty::Alpha ? ColorTargets::FirstOn(found->gameObject()) : nullptr;
    if (!found || (b.property == AnimatedProperty::Alpha && !coloured)) {
        // A failed lookup is retried on every use, so an object that appears later is still picked
        // up, but the warning is logged once.
        if (!b.warned)
            Log::Warning("animation on " + root->name + ": nothing to animate at \"" + b.path + "\"" +
                         (found ? " (no colour there)" : ""));
        b.warned = true;
        return false;
    }
    // Must be set before Read below, which goes through the binding's own references.
    b.target = found->gameObject().ref();
    if (coloured) b.coloured = coloured->ref<Component>();
    // Taken once only: a replacement object keeps the first rest value, not whatever it holds when
    // found.
    if (!b.restKnown) b.rest = Read(b);
    b.restKnown = true;
    return true;
}

float ClipBindings::Rest(int index) {
    // The result is ignored on purpose: a binding that has never resolved rests at 0, one that has
    // keeps its known value.
    Resolve(index);
    return bindings_[static_cast<std::size_t>(index)].rest;
}

float ClipBindings::Read(const Binding& b) const {
    GameObject* o = b.target.get();
    if (!o) return 0;
    const Transform& t = o->transform();
    switch (b.property) {
        case AnimatedProperty::PositionX: return t.localPosition.x;
        case AnimatedProperty::PositionY: return t.localPosition.y;
        case AnimatedProperty::ScaleX: return t.localScale.x;
        case AnimatedProperty::ScaleY: return t.localScale.y;
        case AnimatedProperty::Rotation: return t.localRotation;
        case AnimatedProperty::Alpha: return b.coloured ? ColorTargets::GetAlpha(*b.coloured.get()).value_or(1.f) : 1.f;
        case AnimatedProperty::Active: return o->activeSelf() ? 1.f : 0.f;
    }
    return 0;
}

void ClipBindings::Write(int index, float value) {
    if (!Resolve(index)) return;
    Binding& b = bindings_[static_cast<std::size_t>(index)];
    GameObject* o = b.target.get();
    Transform& t = o->transform();
    switch (b.property) {
        case AnimatedProperty::PositionX: t.localPosition.x = value; break;
        case AnimatedProperty::PositionY: t.localPosition.y = value; break;
        case AnimatedProperty::ScaleX: t.localScale.x = value; break;
        case AnimatedProperty::ScaleY: t.localScale.y = value; break;
        case AnimatedProperty::Rotation: t.localRotation = value; break;
        case AnimatedProperty::Alpha: ColorTargets::SetAlpha(*b.coloured.get(), value); break;
        case AnimatedProperty::Active:
            // Curves give floats, so 0.5 and up means active. SetActive is called only on a
            // change, not on every write.
            if (o->activeSelf() != (value >= 0.5f)) o->SetActive(value >= 0.5f);
            break;
    }
}

} // namespace engine
