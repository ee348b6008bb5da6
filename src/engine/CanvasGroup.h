#pragma once
// Settings for a whole UI subtree: its opacity, whether its widgets respond, and
// whether the pointer stops at it or goes through. Groups nest: alphas multiply
// and any group that says no wins, up to a group that ignores its parents.
#include "engine/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the alphas of the enabled groups on the object and above it.
    static float EffectiveAlpha(const GameObject& object);
    // Whether widgets on the object may respond.
    static bool AllowsInteraction(const GameObject& object);
    // Whether the pointer can hit graphics on the object.
    static bool BlocksRaycasts(const GameObject& object);
};

// The front end's name for CanvasGroup::EffectiveAlpha.
inline float EffectiveAlpha(const GameObject& object) { return CanvasGroup::EffectiveAlpha(object); }

} // namespace engine
