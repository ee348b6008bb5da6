/*
 * Copies the highlighted booster's icon into the tutorial window, once. Update looks for the icon
 * on every frame until the popup has a highlighted object with one, then clones it under image,
 * centres it and enlarges it.
 */
#include "screens/BoostTutorialIcon.h"

#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"
#include "engine/World.h"
#include "screens/BoostButton.h"
#include "screens/TutorialGamePopup.h"

namespace Zephrane::Scripts::Tutorials {

namespace {
// The booster's icon: its button's own, otherwise the object's first grandchild.
engine::GameObject* IconOf(engine::GameObject& highlighted) {
    if (auto* booster = highlighted.GetComponent<Boosts::BoostButton>(); booster && booster->icon)
        return booster->icon.get();
    const auto& children = highlighted.transform().children();
    // Both levels are checked because front() needs a list that is not empty. Null makes Update
    // look again on the next frame.
    if (children.empty() || children.front()->children().empty()) return nullptr;
    return &children.front()->children().front()->gameObject();
}
} // namespace

BW_REGISTER_COMPONENT(BoostTutorialIcon, "BoostTutorialIcon") {
    r.Field("popup", &BoostTutorialIcon::popup);
    r.Field("image", &BoostTutorialIcon::image);
}

void BoostTutorialIcon::Update() {
    if (shown_ || !popup || !image) return;
    engine::GameObject* highlighted = popup->hightLightedUIObject.get();
    engine::GameObject* icon = highlighted ? IconOf(*highlighted) : nullptr;
    if (!icon) return;
    // Set before cloning, so a clone that fails is not tried again on every frame.
    shown_ = true;
    auto copy = world().Clone(*icon, &image->gameObject());
    if (!copy) return;
    copy.value()->SetActive(true);
    if (auto* rect = copy.value()->GetComponent<engine::RectTransform>()) {
        // Equal anchors at 0.5 with no offset put the copy's pivot in the middle of its parent,
        // wherever the icon sat in its button.
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->anchoredPosition = {0, 0};
    }
    copy.value()->transform().localScale = {kScale, kScale, 1};
}

} // namespace Zephrane::Scripts::Tutorials
