/*
 * Turns the wheel's rotation into a sector number each physics step and acts only when that number
 * changes: the pointer flicks and the piece's icon and amount go to the controller's header. Since
 * current_ starts at -1, the first step with a wheel counts as an entry.
 */
#include "rewards/FortuneWheelStopper.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "rewards/FortuneWheelGameController.h"

namespace FortuneWheel {

BW_REGISTER_COMPONENT(Stopper, "FortuneWheel.Stopper") {
    r.Field("wheel", &Stopper::wheel);
    r.Field("pointerAngle", &Stopper::pointerAngle);
}

void Stopper::Start() { animator_ = gameObject().GetComponent<engine::Animator>(); }

// Rounding to the nearest 45 degrees puts the borders 22.5 degrees either side of a piece. With
// the pointer at -90, a wheel at -180 gives 90 / 45 = sector 2.
int Stopper::SectorUnder(float wheelAngle, float pointer) {
    const float steps = std::round((pointer - wheelAngle) / 45.0f);
    const int sector = static_cast<int>(std::fmod(steps, 8.0f));
    // fmod keeps the sign of its first argument: a wheel at 0 gives -2, which becomes sector 6.
    return (sector + 8) % 8;
}

void Stopper::FixedUpdate() {
    const engine::GameObject* turning = wheel.get();
    if (!turning) return;
    const int sector = SectorUnder(turning->transform().localRotation, pointerAngle);
    if (sector == current_) return;
    if (animator_) animator_->SetBool("isPlay", false);
    current_ = sector;
    OnEnter(sector);
}

void Stopper::OnEnter(int sector) {
    if (animator_) animator_->SetBool("isPlay", true);
    GameController* controller = GameController::ins();
    if (!controller || sector >= static_cast<int>(controller->PiecesOfWheel.size())) return;
    const PieceFeatures& piece = controller->PiecesOfWheel[static_cast<std::size_t>(sector)];
    if (engine::Image* header = controller->rewardImageHeader.get()) header->sprite = piece.rewardIcon;
    if (engine::Text* header = controller->rewardTextHeader.get()) header->text = std::to_string(piece.rewardAmount);
}

} // namespace FortuneWheel
