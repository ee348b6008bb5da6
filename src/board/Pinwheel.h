#pragma once
// The pinwheel: strikes every block of its own colour with lightning. Paired
// with a rocket or a bomb it turns those blocks into that kind and sets them
// off; paired with a pinwheel it clears the whole board column by column.
#include <array>
#include <string>
#include <vector>

#include "board/BonusItem.h"

namespace engine {
class Transform;
}

namespace Zephrane::Scripts::Items {
class ColorComponent;
}

namespace Zephrane::Scripts::Items::BonusItems {

class Pinwheel : public BonusItem {
public:
    // pinWheelSound[1] when it starts, [0] at every strike and after every column of a pair.
    static constexpr std::array<const char*, 2> pinWheelSound{"zap", "pinwheel"};

    float rotateSpeed = 1; // degrees per frame
    engine::Transform* childTransform = nullptr;
    std::string LightningPrefab = "DoubleBonusPrefabs/Lightning";
    float saveRotateSpeed = 1;
    std::vector<ColorComponent*> colorComponents;

    Pinwheel() { type = BonusItemTypes::Pinwheel; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void ActivateBonus(bool byTouch, Completion callback) override;
    void DoubleBonusStartAnimation(BonusItem* secondBonus, Completion callback, float time) override;

    void ActivationEffect(Completion callback, BonusItem* secondBonus);
    void AnimateDouble(BonusItem* secondBonus, float time, Completion callback);
    void ExplosionEffect();
    void CreateLightning(engine::Vec3 position1, engine::Vec3 position2);

private:
    engine::Routine AnimateDoubleRoutine(BonusItem* secondBonus, float time, Completion callback);
    engine::Routine ActivationEffectRoutine(Completion callback, BonusItem* secondBonus);
    // One lightning strike: the piece goes, and with a partner a piece of its kind takes the cell.
    void RiseAboveTheBoard(bool pinwheelPair);
    engine::Routine StrikeTheColour(BonusItem* secondBonus, std::vector<engine::Ref<Item>>* list2,
                                    std::vector<BonusLifeRef>* lives, int* sc);
    engine::Routine SweepTheColumns(BonusItem* secondBonus, int* sc);
    engine::Routine Strike(Item* piece, BonusItem* secondBonus, std::vector<engine::Ref<Item>>* list2,
                           std::vector<BonusLifeRef>* lives, int* sc);
    bool IsStrikeTarget(const Item* piece, int colour) const;
};

} // namespace Zephrane::Scripts::Items::BonusItems
