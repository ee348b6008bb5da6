#pragma once
// One tutorial window: a popup with a text that dims the screen except for
// what it highlights (a group, a bonus piece, a block, a row or column, every
// piece, or a booster button), points at it with the finger and waits until
// the player does what it asks.
#include <string>
#include <vector>

#include "board/BonusItem.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "leveldata/LevelBlock.h"
#include "screens/Popup.h"
#include "screens/TutorialLevelDescription.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine
namespace Zephrane::Scripts::Items {
class Item;
}
namespace Zephrane::Scripts::LevelHandle {
struct Matches;
}

namespace Zephrane::Scripts::Tutorials {

class TutorialGamePopup : public Popups::Popup {
public:
    engine::Ref<engine::Text> textGUI;
    engine::Ref<engine::GameObject> button;
    bool hideByTouchItem = false;
    engine::Ref<engine::GameObject> finger;
    engine::Ref<engine::RectTransform> mask;
    // Margins of the highlight around the pieces, in canvas units: x, y move its
    // lower left corner, width and height enlarge it.
    engine::Rect itemRect{-8, -8, 16, 16};
    int32_t selectMatch = 0;
    Items::BonusItems::BonusItemTypes selectBonusItemType = Items::BonusItems::BonusItemTypes::None;
    std::string uiHighlightObject;
    bool moveFingerAnim = true;
    engine::Vec3 fingerOffset{40, -50, 0};
    engine::Ref<engine::GameObject> hightLightedUIObject;
    bool selectAllItems = false;
    LevelHandle::Vector2Int selectBlock;
    Conditions condition = Conditions::Equals;
    SelectionTypes selection = SelectionTypes::DontSelectBlocks;
    ShowNextTutorial showNextWindowOn = ShowNextTutorial::OnTouch;
    int32_t selectRowColumn = 0;

    // Takes the window's selection, advance and dimming from its record.
    void Configure(const TutorialLevelDescription& window);
    void SetText(const std::string& txt, bool showButton);

    void ShowBeforeAnimation() override;
    void AfterShowAnimation() override;
    void BackButton() override;

    void PrepareTutorial();
    void ItemTouched(Items::Item* item);
    void TutorialCompleted();
    void NextTutorial();
    bool MatchCondition(const LevelHandle::Matches& match) const;
    void UnmaskItems(const std::vector<Items::Item*>& list);
    // The pieces this window highlights, as chosen now.
    std::vector<Items::Item*> ChosenPieces() const;

    // The preference that says a tutorial has already given this booster's units.
    static std::string GrantKey(const std::string& boosterName);

private:
    std::vector<Items::Item*> ChosenMatch() const;
    Items::Item* ChosenBonus() const;
    bool ListensForTaps() const;
    void ShowSelection();
    void FindHighlightedUIObject();
    void HighlightUIObject();
    void PointFinger(engine::Vec2 canvasPoint);
    void PointFingerAtPiece(const Items::Item& piece);
    engine::Rect MaskCanvasRect() const;
    void InstallAdvanceHook();
    void LiftCover(Items::Item& piece);
    void RestoreCovers();
    struct LiftedCover {
        engine::Ref<Items::Item> cover;
        int order = 0;
        std::string layer;
    };
    std::vector<LiftedCover> liftedCovers_;
    bool completed_ = false;
    bool advanceHooked_ = false;
    bool prepared_ = false;
};

} // namespace Zephrane::Scripts::Tutorials
