/*
 * Drives the rockets of one effect object, together or with column and row apart, and releases the
 * waiting callback once, at whichever reporting end comes first. Awake collects the rockets, so
 * SetPos and the start calls reach none before it. DoubleBomb and BlockColumns work from pos, so
 * SetPos has to come before them.
 */
#include "board/BonusRocketEffectData.h"

#include "board/BonusItem.h"
#include "board/Field.h"
#include "board/RocketTrigger.h"
#include "engine/ComponentRegistry.h"

namespace Zephrane::Scripts::Items::BonusItems {

using LevelHandle::Field;

void BonusRocketEffectData::Awake() { rockets = gameObject().GetComponentsInChildren<RocketTrigger>(true); }

// However the effect ends, whoever waits on it hears so.
void BonusRocketEffectData::OnDestroy() { ReportCallBack(); }

void BonusRocketEffectData::SetPos(Vector2Int cell) {
    pos = cell;
    for (auto* t : rockets) t->startPos = cell;
}

void BonusRocketEffectData::StartTriggerAllRockets() {
    for (auto* t : rockets) t->StartTrigger(this);
}

void BonusRocketEffectData::FinishTriggerAllRockets() {
    for (auto* t : rockets) t->Finish();
    ReportCallBack();
}

void BonusRocketEffectData::OnStartColumn() {
    // A rocket belongs to the column when its direction has a vertical part, and to the row when
    // it has a horizontal one.
    for (auto* t : rockets)
        if (t->dir.y != 0) t->StartTrigger(this);
}

void BonusRocketEffectData::OnStartRow() {
    for (auto* t : rockets)
        if (t->dir.x != 0) t->StartTrigger(this);
}

void BonusRocketEffectData::OnFinishedColumn() {
    // The column's end does not release the callback; OnFinishedRow does, so the row is expected
    // to end last.
    for (auto* t : rockets)
        if (t->dir.y != 0) t->Finish();
}

void BonusRocketEffectData::OnFinishedRow() {
    for (auto* t : rockets)
        if (t->dir.x != 0) t->Finish();
    ReportCallBack();
}

void BonusRocketEffectData::SetVertical() {
    for (auto* t : rockets) t->isVertical = true;
}

// The pair's pieces went back to the pool before this; one handed out again is left out.
void BonusRocketEffectData::DoubleBomb() {
    auto* field = Field::Instance();
    if (!field) return;
    auto pick = [this](std::size_t i) -> BonusItem* {
        BonusItem* b = i < bonusItems.size() ? bonusItems[i] : nullptr;
        return b && !b->gameObject().activeInHierarchy() ? b : nullptr;
    };
    // The completion is left empty because this effect reports its end through callBack.
    field->DestroyBombBomb(pos, pick(0), pick(1), {});
    BlockColumns(3);
}

// Holds pos.x and radius - 1 columns on both sides. With radius 3 and pos.x 4 these are columns 2
// to 6; at pos.x 0 the ones left of the board are skipped, leaving 0 to 2.
void BonusRocketEffectData::BlockColumns(int radius) {
    auto* field = Field::Instance();
    if (!field) return;
    auto hold = [&](int x) {
        if (x >= 0 && x < field->size.x && static_cast<std::size_t>(x) < field->blockColumn.size())
            field->blockColumn[static_cast<std::size_t>(x)] = blockingObject;
    };
    hold(pos.x);
    for (int k = 1; k < radius; ++k) {
        hold(pos.x - k);
        hold(pos.x + k);
    }
}

// The flag is set and the callback moved out before the call, because the callback may destroy
// this effect and OnDestroy comes here again. The flag is not reset, so callBack must be assigned
// before the first end.
void BonusRocketEffectData::ReportCallBack() {
    if (reported_) return;
    reported_ = true;
    if (callBack) {
        auto cb = std::move(callBack);
        callBack = nullptr;
        cb();
    }
}

BW_REGISTER_COMPONENT(BonusRocketEffectData, "BonusRocketEffectData") {
    r.Field("blockingObject", &BonusRocketEffectData::blockingObject);
    r.Field("delayToDestroy", &BonusRocketEffectData::delayToDestroy);
    r.Field("doubleBonus", &BonusRocketEffectData::doubleBonus);
    r.Operation("StartTriggerAllRockets", &BonusRocketEffectData::StartTriggerAllRockets);
    r.Operation("FinishTriggerAllRockets", &BonusRocketEffectData::FinishTriggerAllRockets);
    r.Operation("OnStartColumn", &BonusRocketEffectData::OnStartColumn);
    r.Operation("OnStartRow", &BonusRocketEffectData::OnStartRow);
    r.Operation("OnFinishedColumn", &BonusRocketEffectData::OnFinishedColumn);
    r.Operation("OnFinishedRow", &BonusRocketEffectData::OnFinishedRow);
    r.Operation("SetVertical", &BonusRocketEffectData::SetVertical);
    r.Operation("DoubleBomb", &BonusRocketEffectData::DoubleBomb);
    r.Operation("BlockColumns", &BonusRocketEffectData::BlockColumns);
}

} // namespace Zephrane::Scripts::Items::BonusItems
