#include "engine/CanvasGroup.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace engine {
namespace {
// Visits the enabled groups from the object up, stopping after one that ignores
// its parents or when visit says so. Objects that never had a group are passed by.
template <class Visit>
void ForEachGroupUpwards(const GameObject& object, Visit visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (!t->gameObject().mayHaveCanvasGroup()) continue;
        const bool goOn = t->gameObject().VisitComponents<CanvasGroup>(
            [&](const CanvasGroup& group) { return !group.enabled() || (visit(group) && !group.ignoreParentGroups); });
        if (!goOn) return;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroupUpwards(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroupUpwards(object, [&](const CanvasGroup& g) {
        allowed = allowed && g.interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachGroupUpwards(object, [&](const CanvasGroup& g) {
        blocks = blocks && g.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

BW_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup") {
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

} // namespace engine
