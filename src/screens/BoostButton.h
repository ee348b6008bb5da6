#pragma once
// A booster's button: on the level-start popup it picks a pre-level booster,
// under the board it arms an in-game one for the next tap. It shows how many
// units the player owns, is locked below the booster's unlock level, and opens
// the booster shop when none is left.
#include "engine/BindableEvent.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "level/BoostParameters.h"
#include "level/BoostType.h"

namespace engine {
class Text;
}
namespace Zephrane::Scripts::Items {
class Item;
}

namespace Zephrane::Scripts::Boosts {

class BoostButton : public engine::Component {
public:
    BoostType boostType = BoostType::None;
    engine::Ref<engine::Text> guiCounter;
    BoostParameters parameters;
    engine::Ref<engine::GameObject> icon;
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::GameObject> selectedMark; // shown while the booster is picked or armed
    engine::Ref<engine::GameObject> plusObject;   // shown at 0 units: a tap buys
    engine::Ref<engine::GameObject> countBadge;   // carries guiCounter; hidden at 0 units
    engine::BindableEvent<> OnZeroCount;
    engine::BindableEvent<> OnMoreThanZeroCount;
    engine::BindableEvent<> OnSelected;
    engine::BindableEvent<> OnUnSelected;
    bool selected = false;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    int Count() const { return count_; }
    void SetCount(int value);
    bool locked() const { return locked_; }

    void Lock();
    void Unlock();
    void UpdateCount();
    void SpendBoost();
    void SpendBoostGame();
    void Unselect();
    // An armed in-game unit the level no longer needs goes back to the player.
    void GiveBackArmed();

    // The armed in-game booster takes the tapped piece (none for Random).
    static void ProceedBoost(engine::World& world, BoostType type, Items::Item* item);
    // The hammer's blow lands on the piece.
    static void BoostAnimationFinished(BoostType type, Items::Item* item);

    // The running level's number in a level, otherwise the map's current level.
    static int UnlockingLevel(engine::World& world);

private:
    void Refresh();
    void OpenBoostShop();
    void Select();
    bool pressable() const;
    static BoostButton* FirstSelected(engine::World& world);

    int count_ = 0;
    bool locked_ = false;
    bool armedInGame_ = false;
};

} // namespace Zephrane::Scripts::Boosts
