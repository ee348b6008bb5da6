/*
 * Carries out the four in-game boosters on the board. Hammer strikes one piece after a fixed
 * delay, Torpedo and Pot send an object with started triggers across a row or column through
 * Sweep, and Shuffle recolours blocks in place. The first three raise fallingAnimation through
 * BeginEffect, so each must reach SettleBoard afterwards, which finishes the destruction and
 * lowers the flag once nothing falls. Callbacks hold Refs to pieces and effects, since these may
 * be gone when the callbacks run.
 */
#include "screens/BoostEffects.h"

#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/OverlapItem.h"
#include "board/RocketTrigger.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Boosts {

using Items::BonusItems::RocketTrigger;
using LevelHandle::Field;
using LevelHandle::GameState;
using LevelHandle::LevelManager;

namespace {
void PlaySound(engine::World& world, std::string_view clip) {
    if (auto* audio = world.Service<platform::Audio>()) audio->PlayOneShot(clip);
}

engine::Rect BoardRect(const engine::Vec3& piece) {
    if (const Field* field = Field::Instance()) return field->GetWorldRect();
    // Without a Field, a unit square centred on the piece stands in for the board, so the flight
    // still has a length: for a piece at x = 3 the torpedo goes from 0.5 to 5.5.
    return {piece.x - 0.5f, piece.y - 0.5f, 1, 1};
}

void ArmTriggers(engine::GameObject& effect) {
    for (auto* trigger : effect.GetComponentsInChildren<RocketTrigger>()) trigger->StartTrigger(nullptr);
}
} // namespace

engine::Vec3 BoostEffects::TorpedoStart(const engine::Rect& board, engine::Vec3 piece) {
    return {board.x - kOutside, piece.y, 0};
}
engine::Vec3 BoostEffects::TorpedoEnd(const engine::Rect& board, engine::Vec3 piece) {
    return {board.xMax() + kOutside, piece.y, 0};
}
engine::Vec3 BoostEffects::PotStart(const engine::Rect& board, engine::Vec3 piece) {
    return {piece.x, board.yMax() + kOutside, 0};
}
engine::Vec3 BoostEffects::PotEnd(const engine::Rect& board, engine::Vec3 piece) {
    return {piece.x, board.y - kOutside, 0};
}

// A template that cannot be made is logged and gives null. Torpedo and Pot then stop, while Hammer
// goes on without its picture.
engine::GameObject* BoostEffects::Create(engine::World& world, const char* path, engine::Vec3 at) {
    auto made = world.Instantiate(path);
    if (!made) {
        engine::Log::Error(made.error());
        return nullptr;
    }
    made.value()->transform().SetPosition(at);
    return made.value();
}

// The board keeps still for the end-of-level check until the effect has settled.
void BoostEffects::BeginEffect() {
    if (auto* manager = LevelManager::Instance()) manager->fallingAnimation = true;
}

// What the effect broke falls and the board refills, as after a move.
void BoostEffects::SettleBoard() {
    auto* manager = LevelManager::Instance();
    if (!manager) return;
    manager->DelayedCall(0.3f, [] {
        // Looked up again because the level may have ended during the 0.3 s delay.
        auto* again = LevelManager::Instance();
        if (!again) return;
        again->FinishDestroy();
        const Field* field = Field::Instance();
        // While pieces are still falling the flag stays up, so the end-of-level check does not run
        // in the middle of a fall. A missing Field counts as nothing falling.
        if (!(field && field->AnyFalling())) again->fallingAnimation = false;
    });
}

// --- the hammer: swings down on the piece and strikes after 0.8 s

void BoostEffects::Hammer(engine::World& world, Items::Item& item) {
    const engine::Vec3 piece = item.gameObject().transform().position();
    engine::GameObject* effect = Create(world, kHammer, piece + engine::Vec3{1.5f, 0.5f, 0});
    BeginEffect();
    if (effect) SwingHammer(world, *effect);
    const engine::Ref<Items::Item> target = item.ref<Items::Item>();
    const engine::Ref<engine::GameObject> shown = effect ? effect->ref() : engine::Ref<engine::GameObject>();
    // The swing takes 0.3 + 0.2 = 0.5 s, so it is over before the blow at 0.8 s. A delay shorter
    // than the swing would destroy the effect while its arm is still moving.
    engine::TweenManager::Of(world).DelayedCall(kHammerSeconds, [&world, target, shown] {
        // A piece destroyed or switched off during the delay is not struck, but the board is
        // settled all the same, or fallingAnimation would stay raised.
        if (target && target->gameObject().activeInHierarchy()) FinishHammer(*target);
        if (shown) world.Destroy(*shown);
        SettleBoard();
    });
}

// The arm is raised, then comes down on the piece with a bang.
void BoostEffects::SwingHammer(engine::World& world, engine::GameObject& effect) {
    engine::Transform* arm = effect.transform().Find("Arm");
    // An effect without an Arm child loses only the swing and its sound; the blow has its own
    // timer.
    if (!arm) return;
    auto& tweens = engine::TweenManager::Of(world);
    // The arm starts at -45 degrees, is drawn back to -60 and then comes down to 18.4.
    arm->localRotation = -45;
    tweens.Rotate(*arm, -60, 0.3f)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([&world, armObject = arm->gameObject().ref()] {
            if (!armObject) return;
            engine::TweenManager::Of(world)
                .Rotate(armObject->transform(), 18.4f, 0.2f)
                .SetEase(engine::Ease::InQuad)
                .OnComplete([&world] { PlaySound(world, "crate"); });
        });
}

void BoostEffects::FinishHammer(Items::Item& item) {
    // Counted even when none of the branches below applies to the piece.
    if (auto* manager = LevelManager::Instance()) manager->moveCounter += 1;
    Items::OverlapItem* overlay = item.overlapItem();
    // An active overlay takes the blow and spares the piece under it. An item that is its own
    // overlay is passed on to the later branches, where explodable is tested before the obstacle
    // flags.
    if (overlay && overlay != &item && overlay->gameObject().activeInHierarchy()) overlay->DestroyObstacle(overlay);
    else if (item.explodable) item.DestroyItemStart(false, 0, false, "", false);
    else if (item.coloredObstacle || item.nonColoredObstacle) item.DestroyObstacle(&item);
}

// --- the torpedo and the pot: a flying sweep over a whole row or column

void BoostEffects::Torpedo(engine::World& world, Items::Item& item) {
    const engine::Vec3 piece = item.gameObject().transform().position();
    const engine::Rect board = BoardRect(piece);
    engine::GameObject* effect = Create(world, kTorpedo, TorpedoStart(board, piece));
    // Returning before BeginEffect matters: with no Sweep to follow, nothing here would lower the
    // flag again.
    if (!effect) return;
    BeginEffect();
    PlaySound(world, "rocket");
    Sweep(world, *effect, TorpedoEnd(board, piece), kTorpedoSeconds);
}

void BoostEffects::Pot(engine::World& world, Items::Item& item) {
    const engine::Vec3 piece = item.gameObject().transform().position();
    const engine::Rect board = BoardRect(piece);
    const engine::Vec3 from = PotStart(board, piece), to = PotEnd(board, piece);
    engine::GameObject* effect = Create(world, kPot, from);
    if (!effect) return;
    // In a tutorial the pot flies above the dimming, with the lifted pieces.
    const auto* manager = LevelManager::Instance();
    if (manager && manager->gameState() == GameState::Tutorial)
        for (auto* sprite : effect->GetComponentsInChildren<engine::SpriteRenderer>(true))
            sprite->sortingLayerName = "Popups";
    BeginEffect();
    PlaySound(world, "whoosh");
    // The pot keeps its speed, so a taller board takes longer: from y = 7 to y = -5 is 12 units,
    // about 0.77 s. The torpedo takes kTorpedoSeconds whatever the width.
    Sweep(world, *effect, to, (from.y - to.y) / kPotSpeed);
}

void BoostEffects::Sweep(engine::World& world, engine::GameObject& effect, engine::Vec3 to, float seconds) {
    // Started before the move, so the triggers are already running when the effect enters the
    // board.
    ArmTriggers(effect);
    engine::TweenManager::Of(world)
        .Move(effect.transform(), to, seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([&world, shown = effect.ref()] {
            if (shown) world.Destroy(*shown);
            SettleBoard();
        });
}

// --- the shuffle: every block squeezes and comes back in a new colour

void BoostEffects::Shuffle(engine::World& world) {
    PlaySound(world, "whoosh");
    const Field* field = Field::Instance();
    if (!field) return;
    for (Items::Item* item : field->GetAllItems()) {
        // Only objects tagged Item that have a colour component are recoloured; the test also
        // guards the access to element 0 below.
        if (!item->gameObject().CompareTag("Item") || item->colorComponent.empty()) continue;
        auto part = item->colorComponent[0]->ref<Items::ColorComponent>();
        item->SqueezeAnimation(
            [part] {
                if (part) part->RandomizeColor({});
            },
            [] {
                // Runs for each recoloured block rather than once per shuffle. Shuffle itself
                // calls neither BeginEffect nor SettleBoard, so this is its only call to
                // FinishDestroy.
                if (auto* manager = LevelManager::Instance()) manager->FinishDestroy();
            },
            0.3f);
    }
}

} // namespace Zephrane::Scripts::Boosts
