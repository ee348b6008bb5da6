#pragma once
// The game's start: measures the sprites (painted when first drawn), makes the world and its services, loads
// the start scene and runs frames in a window, offscreen (headless with a
// screenshot), or with no drawing at all (headless).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "app/AppOptions.h"
#include "app/PlayRecording.h"
#include "app/ScriptRun.h"
#include "engine/Result.h"
#include "engine/World.h"
#include "frontend/GameWindow.h"
#include "frontend/PaintedSheet.h"

namespace app {

class App {
public:
    explicit App(AppOptions options) : options_(std::move(options)) {}

    // The process exit code.
    int Run();

    // After the first screen has loaded: the long-lived objects (the game manager,
    // the score outbox), whatever that screen was, and the stored sound setting.
    static engine::Result<bool> Bootstrap(engine::World& world);
    static constexpr const char* kBootstrapTemplate = "Prefabs/GameManager";

    // Where the game will keep its data (the --data-dir flag or the XDG data home); empty if neither is known.
    const std::optional<std::filesystem::path>& dataFolder() const { return dataFolder_; }

private:
    enum class Drawing { None, Offscreen, Window };

    int RunGame();
    Drawing ChooseDrawing() const;
    void ProvideServices(engine::World& world, Drawing drawing);
    void ProvideStorage(engine::World& world);
    void ProvideStoresInMemory(engine::World& world);
    void ProvideNetwork(engine::World& world);
    void ProvideBoardLaunch(engine::World& world);
    bool LoadScript();
    void RemoveTemporaryData();
    engine::Result<bool> LoadStartScene(engine::World& world) const;

    int RunFrames(engine::World& world, Drawing drawing, frontend::PaintedSheet& sheet);
    int RunHeadless(engine::World& world) const;
    int RunDrawn(engine::World& world, frontend::WindowMode mode, frontend::PaintedSheet& sheet);

    AppOptions options_;
    std::optional<PlayRecording> recording_;
    std::optional<std::filesystem::path> dataFolder_;
    // Polled once per frame before the world updates (the HTTP client's continuations run here).
    std::function<void()> pollNetwork_;
    std::optional<ScriptRun> script_;
    std::optional<std::filesystem::path> temporaryData_; // headless without --data-dir, removed at the end
};

} // namespace app
