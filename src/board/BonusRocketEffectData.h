#pragma once
// The record on a rocket or pair effect object. Its animation raises the
// operations below as clip events (arm and finish the sweeping areas, the bomb
// pair's blast, column holds); the effect reports its completion once.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "leveldata/LevelBlock.h"

namespace Zephrane::Scripts::Items::BonusItems {

class BonusItem;
class RocketTrigger;
using LevelHandle::Vector2Int;

class BonusRocketEffectData : public engine::Component {
public:
    Vector2Int pos;
    engine::Ref<engine::GameObject> blockingObject;
    std::vector<RocketTrigger*> rockets;
    std::vector<BonusItem*> bonusItems;
    std::function<void()> callBack;
    float delayToDestroy = 0;
    bool doubleBonus = false;

    void Awake() override;
    void OnDestroy() override;

    Vector2Int Pos() const { return pos; }
    void SetPos(Vector2Int cell);

    void StartTriggerAllRockets();
    void FinishTriggerAllRockets();
    void OnStartColumn();
    void OnStartRow();
    void OnFinishedColumn();
    void OnFinishedRow();
    void SetVertical();
    void DoubleBomb();
    void BlockColumns(int radius);

private:
    void ReportCallBack();
    bool reported_ = false;
};

} // namespace Zephrane::Scripts::Items::BonusItems
