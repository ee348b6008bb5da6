/*
 * Start parks the camera far to the left and launches Fit, which waits for the board's rectangle,
 * zooms one step per frame and then waits for the level flow to reach CameraAnimation. Only then
 * does it slide over the board, and the end of the slide calls BeginGame, which stores the resting
 * position and moves the game on to PrepareTutorial. Shake returns the camera to that stored
 * position.
 */
#include "board/CameraHandler.h"

#include <cmath>

#include "board/Field.h"
#include "board/LevelPlay.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"
#include "engine/TweenManager.h"

namespace Zephrane::Scripts::LevelHandle {

void CameraHandler::Start() {
    field = Field::Instance();
    const engine::Vec3 p = transform().position();
    transform().SetPosition({-1000, p.y, -10});
    StartCoroutine(Fit());
}

engine::Rect CameraHandler::GetWorldRect(const engine::RectTransform& rectTransform, engine::Vec2 scale) const {
    auto* camera = GetComponent<engine::Camera>();
    const engine::Rect canvas = rectTransform.WorldRect();
    if (!camera) return canvas;
    // Only the corner goes through the camera; the size is divided by the pixels per unit. Both
    // depend on the zoom, so the result must be taken anew after each zoom step.
    const engine::Vec3 corner = camera->ScreenToWorldPoint({canvas.x, canvas.y});
    const float perUnit = camera->PixelsPerUnit();
    return {corner.x, corner.y, canvas.width / perUnit * scale.x, canvas.height / perUnit * scale.y};
}

engine::Rect CameraHandler::TargetArea() const {
    if (rect) return GetWorldRect(*rect, {1, 1});
    // Without a layout area the board may use most of the screen.
    engine::RectTransform whole;
    auto* camera = GetComponent<engine::Camera>();
    const float perUnit = camera ? camera->PixelsPerUnit() : 100.f;
    const engine::Vec3 corner = camera ? camera->ScreenToWorldPoint({36, 200}) : engine::Vec3{};
    return {corner.x, corner.y, 648 / perUnit, 880 / perUnit};
}

engine::Routine CameraHandler::Fit() {
    // The rectangle stays empty until the level is built, and the field itself may not exist yet,
    // so both are polled.
    co_await engine::WaitUntil([this] {
        field = Field::Instance();
        return field && !(field->worldRect == engine::Rect{});
    });
    const engine::Rect board = field->worldRect;
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) co_return;
    // The zoom runs at a fixed pace; it ends where a frame step would overshoot.
    bool shrinking = false;
    for (int guard = 0; guard < 100000; ++guard) {
        const engine::Rect target = TargetArea();
        const bool wider = target.width > board.width, taller = target.height > board.height;
        // One side matches to within 0.1 units and the other has room to spare.
        if ((std::abs(target.width - board.width) < 0.1f && taller) ||
            (std::abs(target.height - board.height) < 0.1f && wider))
            break;
        // At 0.02 seconds a frame the orthographic size changes by 0.2.
        const float step = 10 * world().time().deltaTime;
        const bool grow = !wider || !taller;
        if (grow && shrinking) {
            // Stepped past the fit: one step back out so the whole board shows.
            camera->orthographicSize += step;
            break;
        }
        shrinking = !grow;
        camera->orthographicSize += grow ? step : -step;
        if (camera->orthographicSize < 0.5f) break;
        co_await engine::NextFrame();
    }
    // The board slides into view once the level-start popup has gone.
    co_await engine::WaitUntil([] {
        auto* manager = LevelPlay::Current();
        return !manager || manager->gameState() == GameState::CameraAnimation;
    });
    const engine::Rect target = TargetArea();
    const engine::Vec3 p = transform().position();
    const engine::Vec2 boardCentre = board.Center();
    const engine::Vec2 targetCentre = target.Center();
    // The target area moves with the camera, so the camera shifts by the gap between the centres:
    // at x -1000, with the area centred on -1000 and the board on 0, it goes to 0.
    const engine::Vec3 to{p.x - (targetCentre.x - boardCentre.x), p.y - (targetCentre.y - boardCentre.y), p.z};
    engine::TweenManager::Of(world())
        .Move(transform(), to, slideSeconds)
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([this] { BeginGame(); });
}

void CameraHandler::BeginGame() {
    savepos = transform().position();
    if (auto* manager = LevelPlay::Current()) manager->SetGameState(GameState::PrepareTutorial);
}

void CameraHandler::Shake() {
    if (shake) return;
    shake = true;
    engine::TweenManager::Of(world()).Shake(transform(), 0.2f, {1, 1, 1}, 10, 180).OnComplete([this] {
        // Back to the stored position, so that repeated shakes cannot add up to a drift.
        transform().SetPosition(savepos);
        shake = false;
    });
}

BW_REGISTER_COMPONENT(CameraHandler, "CameraHandler") {
    r.Field("rect", &CameraHandler::rect);
    r.Field("slideSeconds", &CameraHandler::slideSeconds);
}

} // namespace Zephrane::Scripts::LevelHandle
