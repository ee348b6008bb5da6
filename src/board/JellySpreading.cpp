/*
 * Spreads jelly over the board, driven by the move events of the level. The start of a move clears
 * two shared flags, and a jelly's destruction during the move sets the first. When the move ends,
 * the first jelly to hear of it sets the second flag and spreads on behalf of the whole board, so
 * the work is done once however many jellies listen. The spread asks the jellies in turn until one
 * converts a neighbour.
 */
#include "board/JellySpreading.h"

#include <algorithm>

#include "board/Field.h"
#include "board/ItemTypeChanger.h"
#include "board/LevelPlay.h"
#include "engine/ComponentRegistry.h"
#include "engine/TweenManager.h"

namespace Zephrane::Scripts::Items {

using LevelHandle::Field;
using LevelHandle::LevelPlay;

thread_local bool JellySpreading::jellyDestroyed = false;
thread_local bool JellySpreading::jellySpreaded = false;

void JellySpreading::OnEnable() {
    Item::OnEnable();
    // Tied to this piece: a pooled jelly stops listening until it is back on the board.
    LevelPlay::OnStartMove.Subscribe(*this, [] { OnStartMove(); });
    LevelPlay::OnAfterMove.Subscribe(*this, [] { OnAfterMove(); });
}

// The caller's delay, effect name and destroyAround are dropped; the base gets 0, an empty name
// and false instead.
void JellySpreading::DestroyItemStart(bool noScore, float, bool noEffect, const std::string&, bool) {
    jellyDestroyed = true;
    Item::DestroyItemStart(noScore, 0, noEffect, "", false);
}

// A neighbour always destroys a jelly, whatever the obstacle rule says.
void JellySpreading::DestroyObstacle(Item* itemDestroyed) {
    Item::DestroyObstacle(itemDestroyed);
    // Goes through the override above, so a jelly broken by a neighbour also sets jellyDestroyed
    // and cancels this move's spread.
    DestroyItemStart();
}

void JellySpreading::OnStartMove() {
    jellyDestroyed = false;
    jellySpreaded = false;
}

void JellySpreading::OnAfterMove() {
    // With five jellies listening, the first call gets past this test and the other four return
    // here. The flag is set before Spread, so a spread that finds no room still uses up the move.
    if (jellyDestroyed || jellySpreaded) return;
    jellySpreaded = true;
    Spread();
}

std::vector<JellySpreading*> JellySpreading::ActiveJellies() {
    std::vector<JellySpreading*> out;
    auto* field = Field::Instance();
    if (!field) return out;
    for (Item* item : field->GetAllItems())
        if (auto* jelly = dynamic_cast<JellySpreading*>(item); jelly && jelly->gameObject().activeInHierarchy())
            out.push_back(jelly);
    // Rows count downwards, so the larger y comes first. The stable sort keeps the field's own
    // order within a row, which a replay needs to pick the same jelly.
    std::stable_sort(out.begin(), out.end(),
                     [](const JellySpreading* a, const JellySpreading* b) { return a->pos.y > b->pos.y; });
    return out;
}

void JellySpreading::Spread() {
    // A jelly that converts nothing passes the turn to the next one; the first success ends the
    // spread.
    for (JellySpreading* jelly : ActiveJellies())
        if (jelly->SpreadToNeighbour()) return;
}

bool JellySpreading::SpreadToNeighbour() {
    // No null test is needed as long as Spread is the caller: without a field ActiveJellies gives
    // it no jelly to ask.
    auto* field = Field::Instance();
    std::vector<Item*> candidates;
    for (Item* next : field->GetItemsCross(*this))
        if (next && next->gameObject().activeInHierarchy() &&
            !field->overlapItems[static_cast<std::size_t>(next->index)])
            candidates.push_back(next);
    // A fresh shuffle each time, from the world's random source so a seeded run replays.
    auto& random = world().random();
    // Range leaves out its upper bound: with 3 candidates slot 2 swaps with one of 0 to 2, then
    // slot 1 with one of 0 to 1. Pieces that are not simple are shuffled too, so filtering them
    // out earlier would change the number of draws and with it a seeded run.
    for (std::size_t i = candidates.size(); i > 1; --i)
        std::swap(candidates[i - 1], candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(i)))]);
    for (Item* next : candidates) {
        if (!next->simpleItem) continue;
        auto* changer = next->GetComponent<ItemTypeChanger>();
        Item* made = changer ? changer->SetType("JellySpreading", false) : nullptr;
        // The first simple neighbour decides the result: if it cannot change, this jelly gives up
        // and Spread asks the next.
        if (!made) return false;
        auto& t = made->transform();
        t.localScale = {0, 0, 1};
        engine::TweenManager::Of(made->world()).Scale(t, engine::Vec3{1, 1, 1}, 0.5f);
        field->UpdateTargets();
        return true;
    }
    return false;
}

BW_REGISTER_COMPONENT(JellySpreading, "JellySpreading") { r.Base<Item>(); }

} // namespace Zephrane::Scripts::Items
