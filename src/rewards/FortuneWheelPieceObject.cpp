/*
 * Fills one piece's view from the controller's PiecesOfWheel entry of the same number. Data also
 * flows back: the category's icon is stored in that entry, where the pointer reads it for the
 * header. SetValues therefore has to run for a piece before the header can show its category icon.
 */
#include "rewards/FortuneWheelPieceObject.h"

#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "rewards/FortuneWheelGameController.h"

namespace FortuneWheel {

BW_REGISTER_COMPONENT(PieceObject, "FortuneWheel.PieceObject") {
    r.Field("backgroundImage", &PieceObject::backgroundImage);
    r.Field("rewardIcon", &PieceObject::rewardIcon);
    r.Field("rewardAmount", &PieceObject::rewardAmount);
}

void PieceObject::SetValues(int pieceNo) {
    GameController* wheel = GameController::ins();
    if (!wheel || pieceNo < 0 || pieceNo >= static_cast<int>(wheel->PiecesOfWheel.size())) return;
    index = pieceNo;
    // A reference rather than a copy, because the icon found below is written into the
    // controller's own entry.
    PieceFeatures& piece = wheel->PiecesOfWheel[static_cast<std::size_t>(pieceNo)];
    if (engine::Image* background = backgroundImage.get()) {
        // The custom list may be shorter than the wheel: with three entries, pieces 0 to 2 use
        // them in white and piece 3 onward keeps its own colour and sprite.
        const bool custom = wheel->useCustomBackgrounds && pieceNo < static_cast<int>(wheel->CustomBackgrounds.size());
        background->color = custom ? engine::Color::White() : piece.backgroundColor;
        background->sprite =
            custom ? wheel->CustomBackgrounds[static_cast<std::size_t>(pieceNo)] : piece.backgroundSprite;
    }
    rewardCategory = piece.rewardCategory;
    if (engine::Text* amount = rewardAmount.get()) amount->text = std::to_string(piece.rewardAmount);
    // The popup and the header then show the same icon as the piece.
    for (const auto& icons : wheel->categoryIcons)
        if (icons.category == piece.rewardCategory) {
            // The loop runs on after a match, so with two entries for one category the later one
            // wins.
            if (engine::Image* icon = rewardIcon.get()) icon->sprite = icons.rewardIcon;
            piece.rewardIcon = icons.rewardIcon;
        }
}

} // namespace FortuneWheel
