/*
 * Fills the row with one TargetObject per TargetSprite whenever it is enabled. LoadTargets takes
 * the list from the board when a LevelManager exists and from the level file otherwise, and
 * AddTargets builds the objects. Unless tempGUI is set, they also join the manager's
 * targetObjects, so ClearTargets has to take them off that list before destroying them.
 */
#include "level/TargetContainer.h"

#include <algorithm>

#include "board/Field.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "level/TargetObject.h"
#include "leveldata/Level.h"
#include "leveldata/MapProgress.h"

namespace Zephrane::Scripts::GameGUI {

using LevelHandle::Field;
using LevelHandle::LevelManager;

// Built anew each time it is shown, so a popup shown twice does not hold its targets twice.
void TargetContainer::OnEnable() {
    ClearTargets();
    StartCoroutine(LoadTargets());
}

engine::Routine TargetContainer::LoadTargets() {
    if (world().Instance<LevelManager>()) {
        // The board may appear later than this row and fill its targets later still, hence two
        // waits. The second looks the Field up again on each check, as it could have gone in
        // between.
        co_await engine::WaitUntil([this] { return world().Instance<Field>() != nullptr; });
        co_await engine::WaitUntil([this] {
            const Field* field = world().Instance<Field>();
            return field && !field->targets.empty();
        });
        // A copy, so building the row does not depend on the field's own list staying unchanged.
        const std::vector<LevelHandle::TargetSprite> targets = world().Instance<Field>()->targets;
        AddTargets(targets);
        co_return;
    }
    const int num = MapScripts::MapProgress::Of(world()).CurrentLevel();
    auto level = LevelHandle::Level::Load(world().content(), num);
    if (!level) {
        engine::Log::Error("targets of level " + std::to_string(num) + " not shown: " + level.error());
        co_return;
    }
    AddTargets(LevelHandle::TargetSprite::Expand(level->targets));
}

// Both the sprites and the prefab have to match. Display-only rows are not put on the manager's
// list by AddTargets, so a popup does not find its own copy here.
const TargetObject* TargetContainer::LiveTarget(const LevelHandle::TargetSprite& bind) const {
    const LevelManager* manager = world().Instance<LevelManager>();
    if (!manager) return nullptr;
    for (const auto& target : manager->targetObjects)
        if (target && target->TargetBind().sprites == bind.sprites && target->TargetBind().prefab == bind.prefab)
            return target.get();
    return nullptr;
}

void TargetContainer::AddTargets(const std::vector<LevelHandle::TargetSprite>& list) {
    // Null here also means that the new targets are not to be registered.
    LevelManager* manager = tempGUI ? nullptr : world().Instance<LevelManager>();
    for (const auto& bind : list) {
        auto built = world().Instantiate(targetPrefab, &gameObject());
        if (!built) {
            engine::Log::Error(built.error());
            // The same template serves each entry, so the first failure ends the row instead of
            // logging once per target.
            return;
        }
        engine::GameObject* made = built.value();
        made->transform().localPosition = {};
        made->transform().localScale = {1, 1, 1};
        auto* target = made->GetComponent<TargetObject>();
        if (!target) {
            engine::Log::Error(targetPrefab + ": no TargetObject on the template");
            world().Destroy(*made);
            return;
        }
        // Binding resets the count, so the live count has to be set afterwards: a bind of 20 with
        // 7 left is first set to 20, then to 7.
        target->SetTargetBind(bind);
        // A display-only row in a running level (the lose popup) shows what is left now.
        if (tempGUI)
            if (const TargetObject* live = LiveTarget(bind)) target->SetCount(live->Count());
        engine::Image* picture = target->image.get();
        if (picture && !bind.sprites.empty()) picture->sprite = bind.sprites.front();
        if (manager) manager->targetObjects.push_back(target->ref<TargetObject>());
        // Item pictures are drawn at their own size; block pictures may be scaled up by the template.
        if (picture && !bind.prefab.empty()) picture->transform().localScale = {1, 1, 1};
    }
}

void TargetContainer::ClearTargets() {
    LevelManager* manager = world().Instance<LevelManager>();
    // The child list is copied, so removing children cannot disturb the loop. Children without a
    // TargetObject are left alone.
    const std::vector<engine::Transform*> children = transform().children();
    for (engine::Transform* child : children) {
        auto* target = child->gameObject().GetComponent<TargetObject>();
        if (!target) continue;
        if (manager)
            std::erase_if(manager->targetObjects, [target](const auto& listed) { return listed.get() == target; });
        // Destruction waits for the end of the frame; deactivating hides the old target now, so it
        // is not seen beside its replacement.
        child->gameObject().SetActive(false);
        world().Destroy(child->gameObject());
    }
}

BW_REGISTER_COMPONENT(TargetContainer, "TargetContainer") {
    r.Field("targetPrefab", &TargetContainer::targetPrefab);
    r.Field("tempGUI", &TargetContainer::tempGUI);
}

} // namespace Zephrane::Scripts::GameGUI
