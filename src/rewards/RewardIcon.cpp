/*
 * Shows a won prize in one of two ways: SetWheelReward puts an enlarged clone of the winning
 * segment into the holder, and SetIconSprite picks a sprite by number for the current icon. Both
 * write the label and the name, and they share icon, which SetWheelReward points at the clone's
 * image.
 */
#include "rewards/RewardIcon.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "rewards/RewardWheel.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

BW_REGISTER_COMPONENT(RewardIcon, "RewardIcon") {
    r.Field("sprites", &RewardIcon::sprites);
    r.Field("icon", &RewardIcon::icon);
    r.Field("iconHolder", &RewardIcon::iconHolder);
    r.Field("text", &RewardIcon::text);
    r.Field("rewardName", &RewardIcon::rewardName);
    r.Operation("SetIconSprite", &RewardIcon::SetIconSprite);
}

void RewardIcon::SetWheelReward(RewardWheel& reward) {
    engine::GameObject* holder = iconHolder.get();
    if (!holder) return;
    // The former prize goes first, or clones would pile up from one spin to the next.
    for (engine::Transform* child : holder->transform().children()) world().Destroy(child->gameObject());
    auto copy = world().Clone(reward.gameObject(), holder);
    if (copy) {
        // The segment sits away from the wheel's centre; the copy belongs at the holder's origin.
        copy.value()->transform().localPosition = {};
        copy.value()->transform().localScale = {2, 2, 2};
        if (auto* image = copy.value()->GetComponent<engine::Image>()) icon = image->ref<engine::Image>();
    }
    if (engine::Text* label = text.get())
        label->text = reward.type == RewardWheel::None ? "You got coins" : "You got the boost";
    if (engine::Text* name = rewardName.get()) name->text = reward.GetDescription();
}

void RewardIcon::SetIconSprite(int i) {
    if (engine::Image* image = icon.get(); image && i >= 0 && i < static_cast<int>(sprites.size()))
        image->sprite = sprites[static_cast<std::size_t>(i)];
    // Only 0 and 1 have texts. A higher number that has a sprite changes the picture and leaves
    // both texts alone.
    const char* said = i == 0 ? "You got coins" : i == 1 ? "You got life" : nullptr;
    const char* named = i == 0 ? "Coins" : i == 1 ? "Life" : nullptr;
    if (!said) return;
    if (engine::Text* label = text.get()) label->text = said;
    if (engine::Text* name = rewardName.get()) name->text = named;
}

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
