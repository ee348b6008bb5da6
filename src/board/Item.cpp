/*
 * Runs the life of one board piece: waking, taking taps, joining colour groups, being hit and
 * falling. A press only files a request; ApplyTap does the work later, after testing piece and
 * level again. A hit goes from DestroyItemStart to DestroyItemFinish, then through PutBackIntoPool
 * and DeleteDelay to the pool. A fall goes round CheckBelow, MoveTo and MoveToCor until no lower
 * cell is open, and StopFall ends it. The piece's pos and index must agree with the field's
 * arrays, so a move changes them together.
 */
#include "board/Item.h"

#include <algorithm>

#include "board/BonusItem.h"
#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/LayeredBlock.h"
#include "board/LevelPlay.h"
#include "board/ObjectPooler.h"
#include "board/OverlapItem.h"
#include "board/PlayInputs.h"
#include "board/Square.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Items {

using LevelHandle::Field;
using LevelHandle::GameState;
using LevelHandle::LevelPlay;
using LevelHandle::OverlapItem;

namespace {
void PlaySound(engine::World& world, const std::string& clip) {
    if (clip.empty()) return;
    if (auto* audio = world.Service<platform::Audio>()) audio->PlayOneShot(clip);
}

} // namespace

void Item::RefuseTap() {
    SetTrigger("wrong");
    PlaySound(world(), kRefusedTapSound);
    auto& tweens = engine::TweenManager::Of(world());
    if (!tweens.IsTweening(transform())) tweens.Shake(transform(), 0.25f, {0.08f, 0, 0}, 30, 20);
}

void Item::Awake() {
    saveScale = gameObject().transform().localScale; // the template's scale, given back on every activation
    colorComponent = gameObject().GetComponentsInChildren<ColorComponent>(true);
    if (!colorComponent.empty()) colorComponent[0]->MirrorColorInto(*this, &partColor);
    sr = gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
    bonus = GetComponent<BonusItems::BonusItem>();
    animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    layeredBlock = gameObject().GetComponentInChildren<LayeredBlock>(true);
    if (!sr.empty()) sortingLayerName = sr[0]->sortingLayerName;
}

// The pool hands the same object out again, so marks of its earlier life are cleared here. A
// latestMoveCounter left at 7, for one, would make the new piece ignore hits until move 8.
void Item::OnEnable() {
    fallAnimated = false;
    touchable = true;
    startTimeGlobal = 0;
    targetPosition = {-100, -100};
    falling = false;
    latestMoveCounter = 0;
    premadeFromEditor = false;
    gameObject().transform().localScale = saveScale;
    if (auto* manager = LevelPlay::Current()) {
        const auto state = manager->gameState();
        if (state == GameState::Playing || state == GameState::PreWinAnimation) PlaySound(world(), appearSound);
    }
}

void Item::OnDisable() { falling = false; }

int Item::Color() const {
    if (anyColor) return kAnyColor;
    if (colorComponent.empty()) return kNoColor;
    return colorComponent[0]->color;
}

void Item::SetColor(int c) {
    for (auto* part : colorComponent) part->SetColor(c);
}

// Listeners hear order + 1 without layerMultiplicator: with order 17 and a multiplicator of 100,
// renderers get 117 and listeners 18. The sortingLayerName field is not written, so RestoreLayer
// can still bring the old layer back.
void Item::SetLayer(int order, const std::string& layerName) {
    for (auto* r : sr) {
        r->sortingOrder = layerMultiplicator + order;
        r->sortingLayerName = layerName;
    }
    OnSetLayer.Invoke(order + 1);
}

// Call it before SetLayer puts the piece on a passing layer; afterwards it would store that layer
// as the one to restore.
void Item::BackupLayer() {
    if (!sr.empty()) sortingLayerName = sr[0]->sortingLayerName;
}

// Rows further down have a larger y and a smaller order: row 3 gives 17 and row 4 gives 16, so the
// upper piece is drawn over the lower.
void Item::RestoreLayer() { SetLayer(20 - pos.y, sortingLayerName); }

void Item::SetTrigger(const std::string& trigger) {
    if (animator) animator->SetTrigger(trigger);
}

// --- taps

void Item::ActivateItem() {
    auto* manager = LevelPlay::Current();
    if (!manager) return;
    // An armed booster reaches pieces a tap alone would not (under a chain, an obstacle).
    if (!touchable && !manager->BoosterArmed()) return;
    const auto state = manager->gameState();
    if (state != GameState::Playing && state != GameState::Tutorial) return;
    if (auto* events = world().FindSystem<engine::EventSystem>(); events && events->IsPointerOverGameObject()) return;
    LevelHandle::PlayInput tap;
    tap.kind = "tap";
    tap.cell = pos;
    if (manager->BoosterArmed()) {
        tap.kind = "booster";
        tap.booster = manager->ArmedBooster();
    }
    LevelHandle::PlayInputs::Of(world()).Ask(std::move(tap));
}

// Tests again what ActivateItem tested, because piece or level may have changed between the press
// and the step. An untouchable piece is refused here even with a booster armed. An empty result
// means the tap was done; a string says why it was not.
std::optional<std::string> Item::ApplyTap() {
    auto* manager = LevelPlay::Current();
    if (!manager) return "there is no level";
    if (!touchable) return "the piece there cannot be tapped";
    const auto state = manager->gameState();
    if (state != GameState::Playing && state != GameState::Tutorial) return "the level takes no taps now";
    OnPress.Invoke();
    manager->ActivateItem(*this);
    return std::nullopt;
}

// --- groups: a depth-first walk over the four side neighbours, left, right, up, down

int Item::CheckMatches() {
    auto* manager = LevelPlay::Current();
    auto* field = Field::Instance();
    if (!manager || !field) return 0;
    // The flood leaves the group in the manager's list, and its length is the group size.
    // NoteGroupSize stores that in localMatches, so a list of 5 pieces makes this return 5.
    field->FloodGroup(*this, manager->matchedSquares);
    NoteGroupSize(static_cast<int>(manager->matchedSquares.size()));
    return localMatches;
}

void Item::NoteGroupSize(int matched) { NoteGroupSize(matched, *LevelPlay::Current()); }

void Item::NoteGroupSize(int matched, const LevelPlay& play) {
    NoteGroupSize(matched, play.bonusMatch.BonusNumFor(matched), play.moveAfterCounter);
}

// The marks are stored before the listeners run. A listener added during the call makes the stamp
// differ from the stored one, so the next group size is told even if the bonus is the same.
void Item::TellMatch() {
    matchTold = true;
    matchToldBonus = bonusNum;
    matchToldListeners = OnMatch.AdditionStamp();
    OnMatch.Invoke(bonusNum);
}

// --- destruction, in two steps: the start decides, the finish clears and reports

void Item::DestroyItemStart(bool noScore, float delay, bool noEffect, const std::string& effectName,
                            bool destroyAround) {
    auto* manager = LevelPlay::Current();
    const int moveCounter = manager ? manager->moveCounter : 0;
    // A piece hit in move 5 stores 5, ignores more hits in that move and can be hit again from
    // move 6. Storing it before neighbours are touched also keeps two obstacles from hitting each
    // other without end. While the counter is 0 nothing is held back.
    if (latestMoveCounter > 0 && moveCounter <= latestMoveCounter) return; // already gone this move
    latestMoveCounter = moveCounter;
    if (bonus && !bonus->activated) return;
    // Must come before the finish, which asks whether layers are left to decide if the piece stays
    // on the board.
    if (layeredBlock) layeredBlock->ChangeLayer(-1);
    OnDestroyEvent.Invoke();
    if (destroyAround && destroyObstaclesAround) DestroyObstaclesAround();
    DestroyItemFinish(delay, noEffect, effectName, noScore);
}

void Item::DestroyItemFinish(float delay, bool noEffect, const std::string& effectName, bool noScore) {
    auto* field = Field::Instance();
    auto* manager = LevelPlay::Current();
    if (OverlapItem* overlay = overlapItem(); overlay && overlay != this && overlay->gameObject().activeInHierarchy()) {
        // The cover takes the hit; the piece under it leaves only with a cover that goes with it.
        const bool goesWithIt = overlay->destroyWithItem;
        // The cover's flag is read before this call, which may send the cover back to the pool.
        overlay->DestroyObstacle(this);
        if (!noEffect) {
            // A cover still active after the hit answers for the piece; otherwise the piece's own
            // flag counts. With noEffect the question is skipped and the piece goes on to its own
            // destruction.
            const Item* judge = overlay->gameObject().activeInHierarchy() ? static_cast<Item*>(overlay) : this;
            if (!goesWithIt || !judge->explodable) return;
        }
    }
    const bool layersLeft = HasLayersLeft();
    // Cells are given up only if the board still lists this piece at pos; otherwise a newer piece
    // in that cell would be wiped from the array.
    const bool onBoard = field && field->IsInsideField(pos) && field->GetItem(pos) == this;
    if (onBoard && !layersLeft) field->FillItemsArray(nullptr, pos.x, pos.y, size, false);
    const engine::Vec3 where = gameObject().transform().position();
    const std::string picture = OwnPicture();
    PlaySound(world(), explosionSound);
    if (!noEffect && !itemsParticles.empty()) ShowEffect(effectName.empty() ? itemsParticles : effectName, where);
    if (!noScore && manager) manager->AddScore(score);
    if (!layersLeft && manager) manager->DestroySpriteEvent(picture, where.xy(), this);
    OnDestroy.Invoke(picture);
    if (layersLeft) return; // one layer less; the piece stays for the next hit
    PutBackIntoPool(delay);
}

// The picture a target knows the piece by: a block's own colour, even while it
// shows the hint of the bonus its group would make.
std::string Item::OwnPicture() const {
    if (!colorComponent.empty()) {
        const ColorComponent* part = colorComponent[0];
        const auto c = static_cast<std::size_t>(part->color);
        if (part->color >= 0 && c < part->Sprites.size() && !part->Sprites[c].empty()) return part->Sprites[c];
    }
    return sr.empty() ? std::string{} : sr[0]->sprite;
}

// Placed before it wakes, so its burst starts where the piece was.
void Item::ShowEffect(const std::string& effect, engine::Vec3 where) {
    auto* pool = Pool::ObjectPooler::Instance();
    engine::GameObject* obj = pool ? pool->GetPooledObject(effect, this, false, false) : nullptr;
    if (!obj) return;
    obj->transform().SetPosition(where);
    obj->SetActive(true);
}

// With a delay of 0 or less the piece is given up before this returns, so a caller that needs its
// colour, index or pos must read them first.
void Item::PutBackIntoPool(float delay) {
    SetLayer(1, "Default");
    if (delay <= 0) {
        DeleteDelay();
        return;
    }
    Invoke([this] { DeleteDelay(); }, delay);
}

void Item::DeleteDelay() {
    gameObject().transform().SetPosition({-2000, 0, 0});
    if (auto* field = Field::Instance()) {
        // A pooled cover comes back as anything, so its cell must forget it; a
        // cover never clears the piece it lay over.
        const auto slot = static_cast<std::size_t>(index);
        // A negative index becomes a huge slot and fails the size test. The comparison with this
        // keeps a different cover, now listed in the same cell, from being forgotten.
        if (slot < field->overlapItems.size() && field->overlapItems[slot] == this) {
            field->overlapItems[slot] = nullptr;
            if (field->squares[slot] && field->squares[slot]->overlapItem == this)
                field->squares[slot]->overlapItem = nullptr;
            if (Item* under = field->items[slot]) under->touchable = true; // nothing keeps taps off it now
        }
        if (!dynamic_cast<OverlapItem*>(this)) field->DeleteItem(*this);
    }
    if (auto* pool = Pool::ObjectPooler::Instance()) pool->PutBack(gameObject());
    else gameObject().SetActive(false);
}

void Item::DestroyObstaclesAround() {
    for (Item* neighbour : Field::Instance()->GetItemsCross(*this))
        if (neighbour && (neighbour->coloredObstacle || neighbour->nonColoredObstacle))
            neighbour->DestroyObstacle(this);
}

void Item::DestroyObstacles(bool destroyAround) {
    if (destroyAround && destroyObstaclesAround) DestroyObstaclesAround();
}

void Item::DestroyObstacle(Item* itemDestroyed) {
    // A coloured obstacle of colour 2 breaks beside a destroyed 2, not beside a 3. The limit of 6
    // shuts out the wildcard value 999, so an anyColor obstacle does not break by this rule. With
    // both flags set, the colour rule alone counts.
    if (coloredObstacle && itemDestroyed && Color() < 6 && Color() == itemDestroyed->Color()) DestroyItemStart();
    else if (nonColoredObstacle && !coloredObstacle) DestroyItemStart();
}

void Item::Rotate(float rotation) { gameObject().transform().localRotation = rotation; }

// Looked up by index at each call, so the answer follows the piece as it falls. A cover may find
// itself here, which is why callers compare the result with this.
OverlapItem* Item::overlapItem() const {
    auto* field = Field::Instance();
    if (!field || index < 0 || index >= static_cast<int>(field->overlapItems.size())) return nullptr;
    return field->overlapItems[static_cast<std::size_t>(index)];
}

bool Item::IsOverlapFixed() const {
    const OverlapItem* overlay = overlapItem();
    return overlay && overlay != this && overlay->fixedItem && overlay->gameObject().activeInHierarchy();
}

bool Item::HasLayersLeft() const { return layeredBlock && layeredBlock->AnyLayersExist(); }

// Shrinks the piece, then grows it back, each part taking duration. squeeze runs at the smallest
// size and unsqueeze at the end. The old scale travels in back, so a later change of saveScale
// does not alter where the growth ends.
void Item::SqueezeAnimation(std::function<void()> squeeze, std::function<void()> unsqueeze, float duration) {
    auto& tweens = engine::TweenManager::Of(world());
    auto& t = gameObject().transform();
    saveScale = t.localScale;
    const engine::Vec3 back = saveScale;
    tweens.Scale(t, engine::Vec3{0, 0, 1}, duration)
        .SetEase(engine::Ease::InBack)
        .OnComplete([this, back, duration, squeeze = std::move(squeeze), unsqueeze = std::move(unsqueeze)] {
            if (squeeze) squeeze();
            engine::TweenManager::Of(world())
                .Scale(gameObject().transform(), back, duration)
                .SetEase(engine::Ease::OutBack)
                .OnComplete(unsqueeze);
        });
}

// --- falling: straight down only, through holes, into (never past) a cell under a fixed overlay

void Item::CheckBelow(int itemX, int itemY) {
    auto* field = Field::Instance();
    const int W = field->size.x, H = field->size.y;
    Vector2Int landing{0, 0};
    int found = 0, landingIndex = -1;
    if (IsOverlapFixed()) return;
    // Tries each row below as the place for the piece's bottom row, and the last fit wins. Take a
    // 1 by 1 piece in row 2, with row 3 free, row 4 a hole and row 5 free: landing becomes row 3,
    // then row 5, as the hole neither counts as free nor ends the scan.
    for (int r = itemY + size.y; r < H; ++r) {
        // Cut at the right edge to keep reads inside the row. A piece hanging over the edge then
        // never reaches free == size.x and finds no landing.
        const int columns = std::min(itemX + size.x, W) - itemX;
        int free = 0;
        Item* lastItem = nullptr;
        OverlapItem* lastOverlay = nullptr;
        for (int c = 0; c < columns; ++c) {
            const int idx = itemX + c + W * r;
            Item* here = field->items[static_cast<std::size_t>(idx)];
            const bool isFree = !here && field->squares[static_cast<std::size_t>(idx)]->CanMoveIn();
            if (isFree) {
                ++free;
                if (c == 0) landingIndex = idx;
            }
            lastItem = here;
            lastOverlay = field->overlapItems[static_cast<std::size_t>(idx)];
        }
        if (free == size.x) {
            // r is the bottom row and pos the top one: a piece 2 high whose bottom fits row 6 gets
            // pos row 5.
            landing = {itemX, r - size.y + 1};
            found = size.x;
        }
        const bool fixedOverlay =
            lastOverlay && lastOverlay->gameObject().activeInHierarchy() && lastOverlay->fixedItem;
        // Tested after landing is stored, so a free cell under a fixed cover can be entered but
        // not passed. A partly free row also stops a wide piece.
        if (lastItem || (free > 0 && free < columns) || fixedOverlay) break;
    }
    if (landingIndex == -1 || found < size.x) return;
    if (landing == pos) return;
    if (size.x == 1 && size.y == 1) {
        field->items[static_cast<std::size_t>(index)] = nullptr;
        field->items[static_cast<std::size_t>(landingIndex)] = this;
    } else {
        // Clear first, then fill: the old and new places of a big piece can overlap, and the other
        // order would wipe cells just taken.
        field->FillItemsArray(nullptr, pos.x, pos.y, size, false);
        field->FillItemsArray(this, landing.x, landing.y, size, false);
    }
    pos = landing;
    index = field->IndexOf(landing); // the anchor cell; landingIndex is the lowest row's for a big piece
    MoveTo();
}

void Item::MoveTo() {
    auto* field = Field::Instance();
    SetLayer(20 - pos.y, sortingLayerName);
    SetTrigger("fall");
    const engine::Vec2 dest =
        field->squares[static_cast<std::size_t>(field->IndexOf(pos))]->GetWorldPosition(*this).xy();
    if (moveToCor.IsRunning() && (dest - targetPosition).SqrLength() >= 1e-10f) StopRunningFall();
    targetPosition = dest;
    moveToCor = StartCoroutine(MoveToCor(dest, LevelPlay::Current() ? LevelPlay::Current()->speed : 20.f));
}

void Item::StopRunningFall() {
    StopCoroutine(moveToCor);
    moveToCor = {};
}

// Position comes from elapsed time, not from summed steps, so a slow frame never slows a fall.
engine::Routine Item::MoveToCor(engine::Vec2 destPos, float speed) {
    auto& time = world().time();
    // 0 stands for no fall under way, so a start at time 0 is noted as 0.000001. This mark
    // outlives one segment while startTime does not, so the speed curve goes on from its place at
    // each new goal.
    if (startTimeGlobal == 0) startTimeGlobal = std::max(time.time, 1e-6f);
    const float startTime = time.time;
    const engine::Vec3 startPos = gameObject().transform().position();
    const float distance = std::max((destPos - startPos.xy()).Length(), 1e-4f);
    auto* manager = LevelPlay::Current();
    speed = manager ? manager->fallingCurve.Evaluate(0, 20.f) : 20.f;
    float fracJourney = 0;
    bool rechecked = false;
    while (fracJourney < 1) {
        falling = true;
        co_await engine::WaitWhile([] {
            auto* m = LevelPlay::Current();
            return m && m->gameState() == GameState::Win;
        });
        // Over 2 units at speed 20, 0.05 seconds give 0.05 * 20 / 2 = 0.5, half way. A slow frame
        // can push this past 1, so f is clamped to stop at the goal.
        fracJourney = (time.time - startTime) * speed / distance;
        speed = manager ? manager->fallingCurve.Evaluate(time.time - startTimeGlobal, 20.f) : 20.f;
        const float f = std::clamp(fracJourney, 0.f, 1.f);
        const engine::Vec2 at = startPos.xy() + (destPos - startPos.xy()) * f;
        gameObject().transform().SetPosition({at.x, at.y, 0});
        // Runs at most once per segment. A long frame can jump over this stretch, and the check
        // after the loop then finds the open cell.
        if (fracJourney > 0.5f && fracJourney < 0.7f && !rechecked && !IsOverlapFixed()) {
            // The cell below may have emptied meanwhile: keep going in the same fall.
            rechecked = true;
            const Vector2Int before = pos;
            CheckBelow(pos.x, pos.y);
            // Leaving without StopFall keeps falling and startTimeGlobal set, so the fall counts
            // as one.
            if (!(pos == before)) co_return; // a new segment carries on from here
        }
        if (fracJourney < 1) co_await engine::NextFrame();
    }
    if (!IsOverlapFixed()) {
        const Vector2Int before = pos;
        CheckBelow(pos.x, pos.y);
        if (!(pos == before)) co_return;
    }
    StopFall();
}

void Item::StopFall() {
    auto* field = Field::Instance();
    auto* manager = LevelPlay::Current();
    moveToCor = {};
    if (destroyOnBottomRow && field && field->IsBottom(pos, size)) {
        DestroyItemStart();
        if (manager) manager->ActivateItem(*this);
    }
    if (field) {
        if (OverlapItem* overlay = field->overlapItems[static_cast<std::size_t>(index)];
            overlay && overlay != this && overlay->gameObject().activeInHierarchy())
            touchable = overlay->canBeTouch;
    }
    startTimeGlobal = 0;
    falling = false;
    if (manager) manager->fallingAnimation = false;
    SetTrigger("bounce");
}

BW_REGISTER_COMPONENT(Item, "Item") {
    r.Field("canBePooled", &Item::canBePooled);
    r.Field("explodable", &Item::explodable);
    r.Field("fixedPosition", &Item::fixedPosition);
    r.Field("matchable", &Item::matchable);
    r.Field("anyColor", &Item::anyColor);
    r.Field("destroyOnBottomRow", &Item::destroyOnBottomRow);
    r.Field("coloredObstacle", &Item::coloredObstacle);
    r.Field("nonColoredObstacle", &Item::nonColoredObstacle);
    r.Field("destroyObstaclesAround", &Item::destroyObstaclesAround);
    r.Field("canFallThrough", &Item::canFallThrough);
    r.Field("fallAfter", &Item::fallAfter);
    r.Field("size", [](Item& item, const engine::Json& j, engine::FieldContext&) -> engine::FieldError {
        // Columns come first: [2, 1] is two wide and one high. Anything but two whole numbers is
        // refused before item.size is touched.
        if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
            return std::string("expected [columns, rows]");
        item.size = {j[0].get<int32_t>(), j[1].get<int32_t>()};
        return {};
    });
    r.Field("appearSound", &Item::appearSound);
    r.Field("activateSound", &Item::activateSound);
    r.Field("explosionSound", &Item::explosionSound);
    r.Field("simpleItem", &Item::simpleItem);
    r.Field("score", &Item::score);
    r.Field("layerMultiplicator", &Item::layerMultiplicator);
    r.Field("itemsParticles", &Item::itemsParticles);
    r.Operation("ActivateItem", &Item::ActivateItem);
}

} // namespace Zephrane::Scripts::Items
