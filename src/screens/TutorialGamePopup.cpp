/*
 * Runs one tutorial window over the board: it picks pieces or an interface object, brings them out
 * of the dimming, points a finger at them and closes on the right tap. Configure belongs before
 * showing, as the later steps read the selection it stores. The highlight is made before the show
 * animation and again after it, when PrepareTutorial also starts listening for taps and puts the
 * level into its Tutorial state. TutorialCompleted undoes the lifting and hides the window, while
 * InstallAdvanceHook arranges what TutorialManager does next.
 */
#include "screens/TutorialGamePopup.h"

#include <algorithm>
#include <limits>

#include "board/Field.h"
#include "board/Item.h"
#include "board/NextRandom.h"
#include "board/OverlapItem.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "platform/Preferences.h"
#include "screens/BoostButton.h"
#include "screens/PopupManager.h"
#include "screens/TutorialManager.h"

namespace Zephrane::Scripts::Tutorials {

using Items::Item;
using Items::BonusItems::BonusItemTypes;
using LevelHandle::Field;
using LevelHandle::GameState;
using LevelHandle::LevelManager;

namespace {
// Half a cell along x and minus half along y, so the finger points at a corner of the piece and
// leaves its middle visible.
constexpr engine::Vec3 kPieceFingerOffset{0.5f, -0.5f, 0};

engine::Vec2 ToCanvas(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera the world coordinates are passed on unchanged.
    return camera ? camera->WorldToScreenPoint(world) : world.xy();
}

// A unit of the booster comes on top when the player has none, once per player.
void GrantTutorialUnits(engine::World& world, Boosts::BoostButton& booster) {
    auto* prefs = world.Service<platform::Preferences>();
    const std::string key = TutorialGamePopup::GrantKey(Boosts::BoostTypeName(booster.boostType));
    // A player with no units and no mark gets 3. One who still has 2 keeps them and the mark stays
    // unset, so the gift remains open for a later window. The key contains the booster's name,
    // which gives each kind its own mark.
    if (!prefs || booster.Count() > 0 || prefs->GetInt(key, 0) != 0) return;
    prefs->SetInt(key, 1);
    booster.SetCount(3);
}
} // namespace

BW_REGISTER_COMPONENT(TutorialGamePopup, "TutorialGamePopup") {
    r.Base<Popups::Popup>();
    r.Field("textGUI", &TutorialGamePopup::textGUI);
    r.Field("button", &TutorialGamePopup::button);
    r.Field("finger", &TutorialGamePopup::finger);
    r.Field("mask", &TutorialGamePopup::mask);
    // Read by hand because content writes the rectangle as a bare array. The types are checked
    // before any value is taken, so a bad entry becomes a field error and itemRect stays as it
    // was.
    r.Field("itemRect", [](TutorialGamePopup& p, const engine::Json& j, engine::FieldContext&) -> engine::FieldError {
        if (!j.is_array() || j.size() != 4) return std::string("expected [x, y, width, height]");
        for (const auto& v : j)
            if (!v.is_number()) return std::string("expected [x, y, width, height]");
        p.itemRect = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        return {};
    });
    r.Field("moveFingerAnim", &TutorialGamePopup::moveFingerAnim);
    r.Field("fingerOffset", &TutorialGamePopup::fingerOffset);
    r.Operation("TutorialCompleted", &TutorialGamePopup::TutorialCompleted);
}

std::string TutorialGamePopup::GrantKey(const std::string& boosterName) { return "TutorialGift." + boosterName; }

void TutorialGamePopup::SetText(const std::string& txt, bool showButton) {
    if (textGUI) textGUI->text = txt;
    if (button) button->SetActive(showButton);
}

void TutorialGamePopup::Configure(const TutorialLevelDescription& window) {
    const TutorialSelection& s = window.selection;
    selection = s.selectionTypes;
    // Only the values belonging to the chosen selection are copied; the others keep what they had.
    // That matters because PrepareTutorial and ListensForTaps look at several of them whatever the
    // selection is.
    switch (selection) {
        case SelectionTypes::SelectMatch: selectMatch = s.selectMatch, condition = s.condition; break;
        case SelectionTypes::SelectBonus: selectBonusItemType = s.selectBonusItemType; break;
        case SelectionTypes::SelectAllBlocks: selectAllItems = s.selectAllBlocks; break;
        case SelectionTypes::SelectBlock: selectBlock = s.selectBlock; break;
        case SelectionTypes::SelectRow:
        case SelectionTypes::SelectColumn: selectRowColumn = s.selectRowColumn; break;
        case SelectionTypes::DontSelectBlocks: break;
    }
    showNextWindowOn = window.showNextWindowOn;
    noFade = window.noFade;
    uiHighlightObject = window.uiHighlightObject;
}

// --- choosing what to highlight

bool TutorialGamePopup::MatchCondition(const LevelHandle::Matches& match) const {
    return Satisfies(condition, static_cast<int>(match.items.size()), selectMatch);
}

std::vector<Item*> TutorialGamePopup::ChosenMatch() const {
    const auto* manager = LevelManager::Instance();
    if (!manager) return {};
    const engine::Rect area = MaskCanvasRect();
    // Without a mask the area test is skipped altogether, not made against the fallback rectangle
    // of MaskCanvasRect.
    const bool anywhere = !mask;
    for (const auto& group : manager->matches) {
        const bool inside = anywhere || std::any_of(group.items.begin(), group.items.end(), [&](const Item* piece) {
                                return area.Contains(ToCanvas(piece->transform().position()));
                            });
        // One piece with its middle inside the mask is enough, and the whole group is then
        // returned, including pieces outside the mask.
        if (inside && MatchCondition(group)) return group.items;
    }
    return {};
}

Item* TutorialGamePopup::ChosenBonus() const {
    const Field* field = Field::Instance();
    if (!field) return nullptr;
    for (Item* piece : field->items)
        if (piece && piece->bonus && piece->bonus->type == selectBonusItemType) return piece;
    return nullptr;
}

// Worked out from the board at each call and never stored, so calls before and after the show
// animation can give different pieces.
std::vector<Item*> TutorialGamePopup::ChosenPieces() const {
    const Field* field = Field::Instance();
    if (!field) return {};
    switch (selection) {
        case SelectionTypes::SelectMatch: return ChosenMatch();
        case SelectionTypes::SelectBonus: {
            Item* bonus = ChosenBonus();
            return bonus ? std::vector<Item*>{bonus} : std::vector<Item*>{};
        }
        case SelectionTypes::SelectAllBlocks: return field->GetAllItems();
        case SelectionTypes::SelectBlock: {
            // The range check comes first, so a cell outside the field gives an empty list and
            // GetItem is not asked for it.
            Item* piece = field->IsInsideField(selectBlock) ? field->GetItem(selectBlock.x, selectBlock.y) : nullptr;
            return piece ? std::vector<Item*>{piece} : std::vector<Item*>{};
        }
        case SelectionTypes::SelectRow: return field->GetRow(selectRowColumn);
        case SelectionTypes::SelectColumn: return field->GetColumn(selectRowColumn);
        case SelectionTypes::DontSelectBlocks: return {};
    }
    return {};
}

engine::Rect TutorialGamePopup::MaskCanvasRect() const {
    return mask ? mask->WorldRect() : engine::Rect{0, 0, 720, 1280};
}

// The pieces are lifted above the dimming and their rectangle cut out of it.
void TutorialGamePopup::UnmaskItems(const std::vector<Item*>& list) {
    if (list.empty()) return;
    // The limits start reversed so that the first piece sets all four. This needs at least one
    // piece, hence the early return for an empty list.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Item* piece : list) {
        const engine::Vec3 p = piece->transform().position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Positions are the pieces' middles: half a cell more on every side.
    const engine::Vec2 low = ToCanvas({minX - 0.5f, minY - 0.5f, 0}), high = ToCanvas({maxX + 0.5f, maxY + 0.5f, 0});
    // Pieces at (2, 3) and (4, 3) give the corners (1.5, 2.5) and (4.5, 3.5), a hole three cells
    // wide and one high. itemRect then shifts that hole and adds to its size; it is not a
    // rectangle of its own.
    const engine::Rect hole{low.x + itemRect.x, low.y + itemRect.y, std::abs(high.x - low.x) + itemRect.width,
                            std::abs(high.y - low.y) + itemRect.height};
    for (Item* piece : list) {
        // Lifted already: its own layer is remembered from the first time.
        if (!piece->sr.empty() && piece->sr[0]->sortingLayerName == "Popups") continue;
        // The backup must come before SetLayer, or RestoreLayer would return the piece to the
        // Popups layer. The same holds for the second pass after the show animation, which is why
        // lifted pieces are passed over.
        piece->BackupLayer();
        piece->SetLayer(1, "Popups");
        LiftCover(*piece);
    }
    if (auto* popups = Popups::PopupManager::Instance()) popups->SetUnMask(hole);
}

// The ice, chain or cage over a lifted piece comes up with it, above it.
void TutorialGamePopup::LiftCover(Item& piece) {
    Items::OverlapItem* cover = piece.overlapItem();
    if (!cover || cover == &piece || cover->sr.empty()) return;
    // The order is kept without layerMultiplicator, the form in which RestoreCovers hands it back
    // to SetLayer: 5 with a multiplicator of 2 is kept as 3.
    liftedCovers_.push_back(
        {cover->ref<Item>(), cover->sr[0]->sortingOrder - cover->layerMultiplicator, cover->sr[0]->sortingLayerName});
    cover->SetLayer(2, "Popups");
}

// A cover that no longer exists is skipped, and clearing the list makes a second call do nothing.
void TutorialGamePopup::RestoreCovers() {
    for (auto& lifted : liftedCovers_)
        if (lifted.cover) lifted.cover->SetLayer(lifted.order, lifted.layer);
    liftedCovers_.clear();
}

// --- showing

void TutorialGamePopup::ShowBeforeAnimation() {
    if (finger) finger->SetActive(false);
    // This only finds the object and, for a booster, gives the units and listens for its press.
    // Its rectangle is cut out later by HighlightUIObject.
    FindHighlightedUIObject();
    ShowSelection();
}

void TutorialGamePopup::ShowSelection() {
    // A bonus is not lifted like other pieces: the whole mask area is cut out of the dimming, and
    // only when such a bonus is on the board.
    if (selection == SelectionTypes::SelectBonus) {
        if (auto* popups = Popups::PopupManager::Instance(); popups && ChosenBonus())
            popups->SetUnMask(MaskCanvasRect());
        return;
    }
    UnmaskItems(ChosenPieces());
}

void TutorialGamePopup::AfterShowAnimation() { PrepareTutorial(); }

// The back key presses the window's button; a window without one still lets the player leave the level.
void TutorialGamePopup::BackButton() {
    if (backButton && backButton->gameObject().activeInHierarchy()) {
        Popup::BackButton();
        return;
    }
    if (auto* popups = Popups::PopupManager::Instance()) popups->Show("exit");
}

bool TutorialGamePopup::ListensForTaps() const {
    // PrepareTutorial sets hideByTouchItem, so the answer is complete only after that step.
    return hideByTouchItem || selectAllItems || selection == SelectionTypes::SelectBlock;
}

void TutorialGamePopup::PrepareTutorial() {
    // A window closed during its show animation must not start listening or put the level into the
    // Tutorial state.
    if (hiding()) return;
    if (selectMatch < 1 && selectBonusItemType == BonusItemTypes::None) hideByTouchItem = selectRowColumn > 0;
    else hideByTouchItem = true;
    // The subscription ends with the popup.
    if (ListensForTaps()) LevelManager::OnItemTouched.Subscribe(*this, [this](Item* item) { ItemTouched(item); });
    const std::vector<Item*> chosen = ChosenPieces();
    if (selection == SelectionTypes::SelectMatch || selection == SelectionTypes::SelectBonus) {
        if (!chosen.empty()) PointFingerAtPiece(*chosen.back());
    } else if (selection == SelectionTypes::SelectRow || selection == SelectionTypes::SelectColumn) {
        // Bonus pieces are left out of the random choice, so a row made only of them shows no
        // finger.
        std::vector<Item*> plain;
        for (Item* piece : chosen)
            if (!piece->bonus) plain.push_back(piece);
        if (!plain.empty()) PointFingerAtPiece(*LevelHandle::NextRandom(world().random(), plain));
    }
    // Repeated because the board may have changed during the animation; the hole is measured again
    // from the pieces now chosen.
    ShowSelection();
    // Comes after the selection because both set the same highlight rectangle: an interface object
    // replaces the hole made for pieces.
    HighlightUIObject();
    // Must be set before the hook is installed, or a window waiting for a move would be taken for
    // one closed too early.
    prepared_ = true;
    InstallAdvanceHook();
    if (auto* manager = LevelManager::Instance()) manager->SetGameState(GameState::Tutorial);
}

// Once per window. A window closed before its show animation has ended still
// hands on when it has hidden: no move of the player's is coming to wait for.
void TutorialGamePopup::InstallAdvanceHook() {
    if (advanceHooked_) return;
    advanceHooked_ = true;
    if (showNextWindowOn == ShowNextTutorial::AfterFinishMove && prepared_) {
        if (auto* manager = TutorialManager::Instance()) manager->NextAfterMove();
        return;
    }
    // An AfterFinishMove window gets here only when it was never prepared, and it then advances
    // like OnTouch. None stays None.
    const ShowNextTutorial next =
        showNextWindowOn == ShowNextTutorial::None ? ShowNextTutorial::None : ShowNextTutorial::OnTouch;
    // The callback captures just the value, so it does not depend on the window's own fields.
    OnHide += [next] { TutorialManager::Advance(next); };
}

// --- the interface highlight

void TutorialGamePopup::FindHighlightedUIObject() {
    if (uiHighlightObject.empty()) return;
    // For "Hud/Boosts/Bomb" the world is asked for "Hud" and its transform for "Boosts/Bomb".
    // Without a slash the whole text is the name of the top object.
    const auto slash = uiHighlightObject.find('/');
    engine::GameObject* top = world().Find(uiHighlightObject.substr(0, slash));
    engine::GameObject* found = top;
    if (top && slash != std::string::npos) {
        engine::Transform* below = top->transform().Find(uiHighlightObject.substr(slash + 1));
        found = below ? &below->gameObject() : nullptr;
    }
    if (!found) return;
    hightLightedUIObject = found->ref();
    // The units are given before the window is shown, so the player has something to use when told
    // to press the booster. That press also completes the window.
    if (auto* booster = found->GetComponent<Boosts::BoostButton>()) {
        GrantTutorialUnits(world(), *booster);
        if (auto* pressed = found->GetComponent<engine::Button>())
            pressed->onClick.AddListener(*this, [this] { TutorialCompleted(); });
    }
}

void TutorialGamePopup::HighlightUIObject() {
    engine::GameObject* object = hightLightedUIObject.get();
    const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const engine::Rect r = rect->WorldRect();
    // A margin of 24 on every side: x 100 with width 80 becomes x 76 with width 128.
    if (auto* popups = Popups::PopupManager::Instance())
        popups->SetUnMask({r.x - 24, r.y - 24, r.width + 48, r.height + 48});
    if (moveFingerAnim) PointFinger(r.Center() + fingerOffset.xy());
}

// --- the finger

void TutorialGamePopup::PointFingerAtPiece(const Item& piece) {
    PointFinger(ToCanvas(piece.transform().position() + kPieceFingerOffset));
}

void TutorialGamePopup::PointFinger(engine::Vec2 canvasPoint) {
    engine::GameObject* hand = finger.get();
    auto* rect = hand ? hand->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // Anchoring to the corner makes anchoredPosition a canvas point whatever anchors the finger
    // had. Its pivot is left alone, so that is the spot which lands on the point.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = canvasPoint;
    hand->SetActive(true);
}

// --- completing the window

void TutorialGamePopup::ItemTouched(Item* item) {
    // Taps can still arrive while the completed window is hiding, as the subscription lasts until
    // the popup ends.
    if (completed_ || !item) return;
    // Only a window that selects a block waits for that block; (0, 0) is a block like any other.
    if (selection == SelectionTypes::SelectBlock && !(item->pos == selectBlock)) return;
    TutorialCompleted();
}

void TutorialGamePopup::TutorialCompleted() {
    if (completed_) return;
    // Set before anything else, because a tap on a piece, a booster press and the window's button
    // can all lead here.
    completed_ = true;
    if (const Field* field = Field::Instance())
        for (Item* piece : field->GetAllItems()) piece->RestoreLayer();
    RestoreCovers();
    if (finger) finger->SetActive(false);
    // Has to come before Hide, so that the OnHide handler is in place when the window hides. For a
    // prepared window the hook exists already and this call does nothing.
    InstallAdvanceHook();
    Hide();
}

// Advances at once with the configured value, without hiding the window or going through
// InstallAdvanceHook.
void TutorialGamePopup::NextTutorial() { TutorialManager::Advance(showNextWindowOn); }

} // namespace Zephrane::Scripts::Tutorials
