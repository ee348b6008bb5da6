/*
 * Steps an input script once per frame until an exit code is set, which happens once and quits the
 * world. A requested screenshot waits until TakeScreenshot empties it.
 */
#include "app/ScriptRun.h"

namespace app {

void ScriptRun::BeforeUpdate(engine::World& world) {
    if (exitCode_) return;
    auto request = script_.BeforeUpdate(world);
    if (request.screenshot) screenshot_ = std::move(request.screenshot);
    if (!request.exitCode && quitAtEnd_ && script_.finished()) request.exitCode = 0;
    if (!request.exitCode) return;
    exitCode_ = request.exitCode;
    world.Quit();
}

std::optional<std::filesystem::path> ScriptRun::TakeScreenshot() {
    auto shot = std::move(screenshot_);
    screenshot_.reset();
    return shot;
}

} // namespace app
