/*
 * Sets a pinwheel off, alone or merged with a second bonus, through coroutines started on the
 * board. Both ways meet in ActivationEffect: its routine lifts the pinwheel, strikes the blocks of
 * its colour or, for two pinwheels, sweeps the columns, then hands the score, the pieces made on
 * the way and the completion to the field's PinwheelEffectFinish. The board can change during the
 * waits between strikes, so pieces are tested again as the work goes on.
 */
#include "board/Pinwheel.h"

#include <algorithm>

#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/LevelPlay.h"
#include "board/Lightning.h"
#include "board/NextRandom.h"
#include "board/ObjectPooler.h"
#include "board/OverlapItem.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SortingLayers.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Items::BonusItems {

using LevelHandle::Field;
using LevelHandle::LevelPlay;

namespace {
void Play(engine::World& world, const char* clip) {
    if (auto* audio = world.Service<platform::Audio>()) audio->PlayOneShot(clip);
}

bool Active(const Item* piece) { return piece && piece->gameObject().activeInHierarchy(); }

// Finds the active cover over a piece's cell, or null. The cast turns a negative index into a huge
// number, so the one bounds test turns away -1 as well as an index past the end. A piece that is
// itself the cover in that slot gets null.
OverlapItem* OverlayOf(const Field& field, const Item& piece) {
    const auto slot = static_cast<std::size_t>(piece.index);
    if (slot >= field.overlapItems.size()) return nullptr;
    OverlapItem* overlay = field.overlapItems[slot];
    return overlay && overlay != &piece && Active(overlay) ? overlay : nullptr;
}

// The rainbow a pinwheel pair shows on its blades.
constexpr std::array<int, 6> kRainbow{2, 5, 0, 4, 3, 1};
} // namespace

void Pinwheel::Awake() {
    BonusItem::Awake();
    // Kept because RiseAboveTheBoard sets the speed to -1; OnEnable puts this value back when the
    // piece is enabled again.
    saveRotateSpeed = rotateSpeed;
    childTransform = transform().Find("Sprites");
    colorComponents = childTransform ? childTransform->gameObject().GetComponentsInChildren<ColorComponent>(true)
                                     : gameObject().GetComponentsInChildren<ColorComponent>(true);
}

void Pinwheel::OnEnable() {
    rotateSpeed = saveRotateSpeed;
    BonusItem::OnEnable();
}

void Pinwheel::Update() {
    if (childTransform) childTransform->localRotation += rotateSpeed;
}

void Pinwheel::ActivateBonus(bool byTouch, Completion callback) {
    Completion done = BeginGoingOff(byTouch, std::move(callback));
    if (!done || doubleBonus) return;
    if (!gameObject().activeInHierarchy()) {
        done(); // nothing left to strike from
        return;
    }
    if (auto* manager = LevelPlay::Current()) ++manager->moveCounter;
    ActivationEffect(std::move(done), nullptr);
}

void Pinwheel::DoubleBonusStartAnimation(BonusItem* secondBonus, Completion callback, float time) {
    AnimateDouble(secondBonus, time, std::move(callback));
}

// The partner is marked activated before the routine starts, so the mark already stands while the
// two move. With no partner or no board the callback runs at once, so whoever waits on it can go
// on.
void Pinwheel::AnimateDouble(BonusItem* secondBonus, float time, Completion callback) {
    auto* field = Field::Instance();
    if (!secondBonus || !field) {
        if (callback) callback();
        return;
    }
    secondBonus->activated = true;
    field->StartCoroutine(AnimateDoubleRoutine(secondBonus, time, std::move(callback)));
}

engine::Routine Pinwheel::AnimateDoubleRoutine(BonusItem* secondBonus, float time, Completion callback) {
    secondBonus->SetLayer(99, "Default");
    SetLayer(200, "Default");
    // Taken before the tweens start, while both still stand in their places: from x 2 and x 4 they
    // meet at x 3.
    const engine::Vec3 mid = (transform().position() + secondBonus->transform().position()) * 0.5f;
    auto& tweens = engine::TweenManager::Of(world());
    tweens.Move(transform(), mid, time);
    tweens.Move(secondBonus->transform(), mid, time);
    // As long as the tweens, so that the lightning, which starts at the pinwheel's position, comes
    // from the meeting point.
    co_await engine::WaitForSeconds(time);
    ActivationEffect(std::move(callback), secondBonus);
}

// The sequence runs on the board, because the pinwheel leaves the board before it ends.
void Pinwheel::ActivationEffect(Completion callback, BonusItem* secondBonus) {
    auto* field = Field::Instance();
    if (!field) {
        if (callback) callback();
        return;
    }
    field->StartCoroutine(ActivationEffectRoutine(std::move(callback), secondBonus));
}

bool Pinwheel::IsStrikeTarget(const Item* piece, int colour) const {
    if (!Active(piece) || !piece->matchable || piece->Color() != colour) return false;
    const auto* other = piece->bonus;
    return !(other && other->type == BonusItemTypes::Pinwheel);
}

// The lists and the score live in this routine and are filled through pointers by the routines it
// awaits; it stays suspended meanwhile, so the pointers remain good. Without a partner, or with a
// second pinwheel, both lists stay empty, since pieces are made only by Strike with a partner.
engine::Routine Pinwheel::ActivationEffectRoutine(Completion callback, BonusItem* secondBonus) {
    auto* field = Field::Instance();
    const bool pinwheelPair = secondBonus && secondBonus->type == BonusItemTypes::Pinwheel;
    RiseAboveTheBoard(pinwheelPair);
    // Covers the one-second growth started in RiseAboveTheBoard, so that the first strike comes at
    // full size.
    co_await engine::WaitForSeconds(1.f);

    std::vector<engine::Ref<Item>> list2;
    std::vector<BonusLifeRef> lives;
    int sc = 0;
    if (!pinwheelPair) co_await StrikeTheColour(secondBonus, &list2, &lives, &sc);
    else co_await SweepTheColumns(secondBonus, &sc);
    co_await engine::WaitForSeconds(0.2f);
    field->PinwheelEffectFinish(std::move(callback), list2, sc, this, secondBonus, std::move(lives));
}

// A pinwheel pair turns rainbow; the pinwheel spins up above every piece while it works.
void Pinwheel::RiseAboveTheBoard(bool pinwheelPair) {
    // Stops at the shorter list: a pinwheel with fewer than six coloured parts works too, and
    // parts past the sixth keep their colour.
    if (pinwheelPair)
        for (std::size_t i = 0; i < colorComponents.size() && i < kRainbow.size(); ++i)
            colorComponents[i]->SetColor(kRainbow[i]);
    Play(world(), pinWheelSound[1]);
    rotateSpeed = -1;
    // A world without a "UI" layer draws it with the effects.
    const bool hasUiLayer = world().System<engine::SortingLayers>().IndexOf("UI") !=
                            world().System<engine::SortingLayers>().IndexOf("Default");
    SetLayer(1, hasUiLayer ? "UI" : "Effects");
    for (auto* r : sr) r->sortingOrder = 1000 + layerMultiplicator;
    falling = true; // holds its column and keeps it out of groups
    // It leaves its cell for good: a cover over it goes with it, or it would stay there rising for ever.
    if (auto* field = Field::Instance())
        if (OverlapItem* overlay = OverlayOf(*field, *this)) overlay->destroyWithItem = true;
    if (childTransform) engine::TweenManager::Of(world()).Scale(*childTransform, 1.2f, 1.f);
}

// One pinwheel: lightning strikes every block of its colour, then the ones that fell in behind.
engine::Routine Pinwheel::StrikeTheColour(BonusItem* secondBonus, std::vector<engine::Ref<Item>>* list2,
                                          std::vector<BonusLifeRef>* lives, int* sc) {
    auto* field = Field::Instance();
    const int colour = Color();
    int i = 0;
    // Read lazily: a cell is taken in the state it has when the pass reaches it.
    for (std::size_t idx = 0; idx < field->items.size(); ++idx) {
        Item* piece = field->items[idx];
        // A piece whose own position names another cell than the slot it was read from is passed
        // over; the random rounds below make no such test and can still take it.
        if (!IsStrikeTarget(piece, colour) || field->IndexOf(piece->pos) != static_cast<int>(idx)) continue;
        if (piece->explodable) co_await Strike(piece, secondBonus, list2, lives, sc);
        // Counts the targets met, explodable or not, so bursts come with the first, fourth,
        // seventh and so on.
        if (i % 3 == 0) ExplosionEffect();
        ++i;
    }
    // Blocks of the colour that fell into cells the pass had already left.
    for (int extra = 0; extra <= 9; ++extra) {
        // Built anew in each of the at most ten rounds, because pieces may have moved or gone
        // since the last strike.
        std::vector<Item*> candidates;
        bool anyMatchable = false;
        for (Item* piece : field->GetAllItems()) {
            if (!Active(piece) || piece->Color() != colour) continue;
            if (piece->bonus && piece->bonus->type == BonusItemTypes::Pinwheel) continue;
            candidates.push_back(piece);
            anyMatchable = anyMatchable || piece->matchable;
        }
        // Unmatchable blocks can be picked too, but do not keep the rounds going by themselves.
        // Past this line the list holds at least one piece, so the draw has something to choose
        // from.
        if (!anyMatchable) break;
        Item* pick = LevelHandle::NextRandom(world().random(), candidates);
        if (pick->explodable) co_await Strike(pick, secondBonus, list2, lives, sc);
        if (extra % 3 == 0) ExplosionEffect();
    }
}

// A pinwheel pair: column by column, every piece but the pair goes.
engine::Routine Pinwheel::SweepTheColumns(BonusItem* secondBonus, int* sc) {
    auto* field = Field::Instance();
    activated = true;
    secondBonus->activated = true;
    // A whole column is hit in one step and the wait follows it: nine columns take about 0.9
    // seconds.
    for (int c = 0; c < field->size.x; ++c) {
        for (Item* piece : field->GetColumn(c)) {
            if (!Active(piece) || !piece->explodable || piece == this || piece == secondBonus) continue;
            CreateLightning(transform().position(), piece->transform().position());
            *sc += piece->score;
            // Here a cover takes the hit in place of the piece below it; in Strike the cover is
            // only marked and the piece itself is hit.
            if (Item* overlay = OverlayOf(*field, *piece)) overlay->DestroyItemStart(false, 0, false, "", false);
            else piece->DestroyItemStart(false, 0, false, "", true);
        }
        Play(world(), pinWheelSound[0]);
        co_await engine::WaitForSeconds(0.1f);
    }
    // The pair goes last because the lightning for each column starts from this pinwheel. Either
    // may have gone during the waits, hence the tests.
    if (Active(secondBonus)) secondBonus->DestroyItemFinish();
    if (Active(this)) DestroyItemFinish();
}

engine::Routine Pinwheel::Strike(Item* piece, BonusItem* secondBonus, std::vector<engine::Ref<Item>>* list2,
                                 std::vector<BonusLifeRef>* lives, int* sc) {
    auto* field = Field::Instance();
    auto* manager = LevelPlay::Current();
    CreateLightning(transform().position(), piece->transform().position());
    Play(world(), pinWheelSound[0]);
    co_await engine::WaitForSeconds(0.1f);
    if (!Active(piece)) co_return; // something else took it meanwhile
    *sc += piece->score;
    piece->latestMoveCounter = 0; // struck pieces may go again in this move
    if (OverlapItem* overlay = OverlayOf(*field, *piece)) overlay->destroyWithItem = true;
    // Copied before the piece is destroyed, since the new piece must go into the cell as it was
    // then.
    const int cellIndex = piece->index;
    const Vector2Int cell = piece->pos;
    piece->DestroyItemStart(false, 0, false, "", true);
    if (!secondBonus) co_return;
    // The partner's object name picks the kind to create, so the partner must keep its name until
    // the last strike.
    if (Item* made = field->CreateItem(secondBonus->gameObject().name, cellIndex, cell)) {
        list2->push_back(made->ref<Item>());
        // A made piece without a bonus is listed but adds no life, so the two lists need not match
        // index by index.
        if (made->bonus) lives->push_back(made->bonus->Life());
        if (manager) manager->destroyingBonusesList.push_back(made);
    }
}

// Shows a firework at the pinwheel. Only a kind the pool does not know is registered and asked for
// again; a known one that yields no object is given up, so no second entry is added.
void Pinwheel::ExplosionEffect() {
    auto* pool = Pool::ObjectPooler::Instance();
    if (!pool) return;
    engine::GameObject* burst = pool->GetPooledObject("firework", this, false);
    const bool known = std::any_of(pool->itemsToPool.begin(), pool->itemsToPool.end(),
                                   [](const Pool::ObjectPoolItem& k) { return k.TemplateName() == "firework"; });
    if (!burst && !known) {
        // The pool learns the firework the first time a pinwheel needs one.
        Pool::ObjectPoolItem kind;
        kind.objectToPool = "DoubleBonusPrefabs/firework";
        kind.poolName = "Effects";
        kind.shouldExpand = true;
        pool->itemsToPool.push_back(kind);
        burst = pool->GetPooledObject("firework", this, false);
    }
    if (!burst) return;
    // Placed before it is switched on, so that it does not appear first at its old position.
    burst->transform().SetPosition(transform().position());
    burst->SetActive(true);
}

void Pinwheel::CreateLightning(engine::Vec3 position1, engine::Vec3 position2) {
    auto built = world().Instantiate(LightningPrefab);
    if (!built) {
        engine::Log::Error(built.error());
        return;
    }
    built.value()->transform().SetPosition({});
    if (auto* lightning = built.value()->GetComponent<Lightning>()) lightning->SetLight(position1, position2);
}

// Of the pinwheel's own fields these two are exposed by name; the child, the colour parts and the
// saved speed are worked out in Awake.
BW_REGISTER_COMPONENT(Pinwheel, "Pinwheel") {
    r.Base<BonusItem>();
    r.Field("rotateSpeed", &Pinwheel::rotateSpeed);
    r.Field("LightningPrefab", &Pinwheel::LightningPrefab);
}

} // namespace Zephrane::Scripts::Items::BonusItems
