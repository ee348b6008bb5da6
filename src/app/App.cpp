#include "app/App.h"

#include "app/AccountServices.h"
#include "app/LinkHandOver.h"

#include <cstdlib>
#include <iostream>

#include "ads/AdSettings.h"
#include "ads/OverlayAdPresenter.h"
#include "backend/BackendSettings.h"
#include "backend/ScoreOutbox.h"
#include "engine/ContentStore.h"
#include "engine/Log.h"
#include "engine/SpriteCatalog.h"
#include "frontend/FrameLoop.h"
#include "frontend/PaintedSheetCache.h"
#include "frontend/Renderer.h"
#include "frontend/SdlAudio.h"
#include "gamebackend/GameBackendSettings.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/DataFolder.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/desktop/DesktopSystemServices.h"
#include "platform/http/HttpGameBackend.h"
#include "platform/local/VastAds.h"
#include "platform/loopback/LoopbackRedirectListener.h"
#include "platform/memory/MemoryPreferences.h"
#include "platform/memory/MemoryProtectedStorage.h"
#include "platform/openssl/AesGcmProtectedStorage.h"
#include "platform/openssl/OpenSslRandom.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "screens/SettingsPopup.h"

namespace app {
using engine::World;
using frontend::WindowMode;

namespace {
bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
} // namespace

int App::Run() {
    const int exitCode = RunGame();
    RemoveTemporaryData(); // after the world and its stores have closed
    return exitCode;
}

int App::RunGame() {
    if (const auto handed = LinkHandOver::Try(options_)) return *handed;
    frontend::PaintedSheet sheet; // sizes only: each sprite is painted when first drawn
    sheet.Register(engine::SpriteCatalog::Get());
    // Without --seed every game is different; with it a run can be replayed.
    auto recording = PlayRecording::Prepare(options_);
    if (!recording) {
        std::cerr << "brindlewick: " << recording.error() << "\n";
        return 2;
    }
    recording_ = std::move(recording).value();
    const uint64_t seed =
        options_.seed ? *options_.seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    engine::Log::SetStderrLevel(options_.verbose || options_.script ? engine::LogLevel::Info
                                                                    : engine::LogLevel::Warning);
    if (options_.script && !LoadScript()) return 2;
    World world(engine::WorldOptions{options_.contentDir, seed});
    const Drawing drawing = ChooseDrawing();
    ProvideServices(world, drawing);
    recording_->Attach(world, drawing == Drawing::None);
    if (auto loaded = LoadStartScene(world); !loaded) {
        std::cerr << "brindlewick: cannot load the start scene: " << loaded.error() << "\n";
        return 2;
    }
    const int exitCode = RunFrames(world, drawing, sheet);
    // Timers and counters write where they stand before the game closes.
    world.NotifyApplicationQuit();
    if (script_ && script_->exitCode() != 0) return script_->exitCode();
    return recording_->ExitCode(exitCode);
}

int App::RunFrames(World& world, Drawing drawing, frontend::PaintedSheet& sheet) {
    switch (drawing) {
        case Drawing::None: return RunHeadless(world);
        case Drawing::Offscreen: return RunDrawn(world, WindowMode::Offscreen, sheet);
        case Drawing::Window:
            return RunDrawn(world, options_.fullscreen ? WindowMode::Fullscreen : WindowMode::Windowed, sheet);
    }
    return 1;
}

// A screenshot is always drawn, offscreen when there is no window (headless) or no display to put one on.
App::Drawing App::ChooseDrawing() const {
    // An input script may take screenshots at any frame.
    if ((options_.screenshot || options_.script) && (options_.headless || !HasDisplay())) return Drawing::Offscreen;
    return options_.headless ? Drawing::None : Drawing::Window;
}

void App::ProvideServices(World& world, Drawing drawing) {
    world.ProvideService<platform::Audio>(frontend::SdlAudio::Open(drawing == Drawing::Window, options_.mute));
    world.ProvideService<platform::SecureRandom>(std::make_shared<platform::OpenSslRandom>());
    if (recording_ && recording_->replaying()) {
        ProvideStoresInMemory(world); // a replay plays offline and keeps nothing
    } else {
        ProvideStorage(world);
        ProvideNetwork(world);
    }
    ProvideBoardLaunch(world);
}

// --level N and --ai are handed to the board screen for this run only; nothing is stored.
void App::ProvideBoardLaunch(World& world) {
    auto launch = std::make_shared<Zephrane::Scripts::LevelHandle::BoardLaunchOptions>();
    launch->ai = options_.ai;
    launch->aiDeclinesContinue = options_.ai && options_.record; // one whole play, to its end
    launch->level = options_.level.value_or(0);
    world.ProvideService(std::move(launch));
}

// Preferences and protected storage live in the data folder. When it cannot be
// used the game still runs, on in-memory stores, and says that nothing will be kept.
void App::ProvideStorage(World& world) {
    // Headless runs (tests, tools) never touch the player's own save unless told to.
    if (options_.headless && !options_.dataDir) {
        auto fresh = platform::DataFolder::FreshTemporary();
        if (fresh) temporaryData_ = fresh.value();
        else engine::Log::Error(fresh.error());
    }
    auto folder = platform::DataFolder::Resolve(temporaryData_ ? temporaryData_ : options_.dataDir);
    std::shared_ptr<platform::Preferences> preferences;
    std::shared_ptr<platform::ProtectedStorage> secrets;
    if (folder) {
        dataFolder_ = folder.value();
        if (auto opened = platform::SqlitePreferences::Open(folder.value())) preferences = std::move(opened).value();
        else engine::Log::Error(opened.error());
        if (auto opened = platform::AesGcmProtectedStorage::Open(folder.value())) secrets = std::move(opened).value();
        else engine::Log::Error(opened.error());
    } else {
        engine::Log::Error(folder.error());
    }
    if (!preferences) {
        engine::Log::Warning("progress is kept in memory only and will be lost when the game closes");
        preferences = std::make_shared<platform::MemoryPreferences>();
    }
    if (!secrets) secrets = std::make_shared<platform::MemoryProtectedStorage>();
    world.ProvideService<platform::Preferences>(std::move(preferences));
    world.ProvideService<platform::ProtectedStorage>(std::move(secrets));
}

// One HTTP client for every request, polled once per frame on the main thread
// so its continuations run there. The local services' clients will sit on it.
void App::ProvideNetwork(World& world) {
    // HTTPS trusts exactly the authority the backend settings name (the local services' own).
    platform::CurlHttpClient::Options options;
    std::vector<std::filesystem::path> folders{dataFolder_.value_or("")};
    if (auto home = platform::DataFolder::Choose(std::nullopt, platform::DataFolderEnvironment::FromProcess()))
        folders.push_back(home.value());
    options.caBundlePlaces = BackendSettings::Load(world).AuthorityPlaces(folders);
    auto client = platform::CurlHttpClient::Create(options);
    if (!client) {
        engine::Log::Error(client.error());
        return;
    }
    std::shared_ptr<platform::HttpClient> http = std::move(client).value();
    auto pollAccounts = AccountServices::Provide(world, http);
    auto desktop =
        std::make_shared<platform::DesktopSystemServices>(dataFolder_.value_or(""), options_.link.value_or(""));
    pollNetwork_ = [http, pollAccounts, desktop] { http->Poll(), pollAccounts(), desktop->PollLinks(); };
    // House ads from the local ad network, shown as overlays in this world.
    world.ProvideService<platform::Ads>(std::make_shared<platform::VastAds>(
        http, std::make_shared<OverlayAdPresenter>(world), AdSettings::Load(world).baseUrl));
    // The sat balance's service, the browser, and the way back from the payment provider's login page.
    const auto satoshis = GameBackendSettings::Load(world);
    world.ProvideService<platform::GameBackend>(
        std::make_shared<platform::HttpGameBackend>(http, satoshis.baseUrl, satoshis.titleId));
    world.ProvideService<platform::RedirectListener>(std::make_shared<platform::LoopbackRedirectListener>());
    if (!world.Service<platform::SystemServices>()) world.ProvideService<platform::SystemServices>(desktop);
    world.ProvideService<platform::HttpClient>(std::move(http));
}

void App::ProvideStoresInMemory(World& world) {
    world.ProvideService<platform::Preferences>(std::make_shared<platform::MemoryPreferences>());
    world.ProvideService<platform::ProtectedStorage>(std::make_shared<platform::MemoryProtectedStorage>());
}

void App::RemoveTemporaryData() {
    if (!temporaryData_) return;
    std::error_code ignored;
    std::filesystem::remove_all(*temporaryData_, ignored);
}

bool App::LoadScript() {
    auto script = engine::InputScript::Load(*options_.script);
    if (!script) {
        std::cerr << "brindlewick: " << script.error() << "\n";
        return false;
    }
    // Headless nobody can take over when the script ends; in a window the player can.
    script_.emplace(std::move(script).value(), options_.headless);
    return true;
}

engine::Result<bool> App::LoadStartScene(World& world) const {
    std::string name = options_.scene.value_or(options_.level ? std::string("game") : world.SceneNameAt(0));
    if (options_.level && !world.content().Exists(Zephrane::Scripts::LevelHandle::Level::PathFor(*options_.level)))
        return engine::Error{
            "--level " + std::to_string(*options_.level) + ": there is no " +
            engine::ContentStore::DisplayName(Zephrane::Scripts::LevelHandle::Level::PathFor(*options_.level))};
    if (name.empty())
        return engine::Error{engine::ContentStore::DisplayName("Scenes/BuildSettings") +
                             ": scenes[0]: no start scene (expected a scene name)"};
    auto loaded = world.LoadSceneNow(name);
    if (!loaded) return loaded;
    return Bootstrap(world);
}

// The long-lived objects (the game manager with its coins, lives and clocks)
// are there whatever the first screen; the start screen carries them itself.
engine::Result<bool> App::Bootstrap(World& world) {
    // Score reports kept from an earlier run go out now, not at the next win.
    ScoreOutbox::Ensure(world);
    Zephrane::Scripts::Popups::SettingsPopup::ApplyStoredSound(world);
    if (world.Instance<GameManager>()) return true;
    auto made = world.Instantiate(kBootstrapTemplate);
    if (!made) return engine::Error{made.error()};
    return true;
}

int App::RunHeadless(World& world) const {
    for (int frame = 0; (options_.frames <= 0 || frame < options_.frames) && !world.quitRequested(); ++frame) {
        if (pollNetwork_) pollNetwork_();
        world.Step(frontend::FrameLoop::kFixedFrameTime);
    }
    return 0;
}

int App::RunDrawn(World& world, WindowMode mode, frontend::PaintedSheet& sheet) {
    auto window = frontend::GameWindow::Open(mode);
    if (!window) {
        std::cerr << "brindlewick: " << window.error() << "\n";
        return 1;
    }
    frontend::PaintedSheetCache::LoadInto(sheet);
    frontend::Renderer renderer(window.value()->renderer(), sheet);
    frontend::FrameLoop loop(*window.value(), renderer);
    frontend::FrameLoopOptions loopOptions;
    loopOptions.frames = options_.frames;
    loopOptions.screenshot = options_.screenshot;
    loopOptions.beforeUpdate = [this, &world] {
        if (pollNetwork_) pollNetwork_();
        if (script_) script_->BeforeUpdate(world);
    };
    if (script_) loopOptions.screenshotNow = [this] { return script_->TakeScreenshot(); };
    loopOptions.afterFirstFrame = [&world] { // the sound device opens once the game is on screen
        if (auto* audio = dynamic_cast<frontend::SdlAudio*>(world.Service<platform::Audio>())) audio->AllowOpening();
    };
    const int exitCode = loop.Run(world, loopOptions);
    frontend::PaintedSheetCache::SaveIfNew(sheet); // the next start paints none of these again
    return exitCode;
}

} // namespace app
