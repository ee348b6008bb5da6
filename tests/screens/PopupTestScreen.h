#pragma once
// A screen for the popup tests: the game's real popups, settings and levels,
// with stand-in screens for "game", "map" and "grid" so a test sees which
// screen a popup opened without building a board or a map.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Animator.h"
#include "engine/Harness.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "screens/Popup.h"
#include "screens/PopupManager.h"

namespace popuptest {

namespace fs = std::filesystem;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;
using Zephrane::Scripts::Popups::Popup;
using Zephrane::Scripts::Popups::PopupManager;

// The real content folder with the stand-in screens of fixtures/PopupScenes in
// place of the real ones, made once per test run.
inline const fs::path& ContentRoot() {
    static const fs::path root = [] {
        const fs::path real = BW_CONTENT_DIR;
        const fs::path stand = fs::path(BW_FIXTURES) / "PopupScenes";
        const fs::path made = fs::temp_directory_path() / ("bw-popup-content-" + std::to_string(::getpid()));
        fs::remove_all(made);
        fs::create_directories(made / "Scenes");
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "Scenes")
                fs::create_directory_symlink(entry.path(), made / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(real / "Scenes"))
            if (!fs::exists(stand / entry.path().filename()))
                fs::create_symlink(entry.path(), made / "Scenes" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(stand))
            fs::create_symlink(entry.path(), made / "Scenes" / entry.path().filename());
        return made;
    }();
    // Removed again when the test program ends.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    } cleanup;
    return root;
}

struct ScreenOptions {
    bool gameManager = true;
    bool level = false; // a level manager, as on the level screen (no board)
    std::string scene;  // a screen of the content to load instead of a bare popup manager

    static ScreenOptions Level() {
        ScreenOptions o;
        o.level = true;
        return o;
    }
    static ScreenOptions Scene(std::string name) {
        ScreenOptions o;
        o.scene = std::move(name);
        return o;
    }
};

class PopupTestScreen {
public:
    explicit PopupTestScreen(ScreenOptions options = {}) {
        harness_ = std::make_unique<engine::Harness>(engine::WorldOptions{ContentRoot()});
        world().ProvideService<platform::Preferences>(prefs);
        world().ProvideService<platform::HttpClient>(http);
        auto polled = http;
        harness_->beforeFrame = [polled] { polled->Poll(); };
        if (options.gameManager)
            Build(R"({"name":"GameManager","components":[{"type":"GameManager","coins":"Coins","lives":"Lives"}],
                "children":[{"name":"Coins","components":[{"type":"GUICounter","saveName":"coins","defaultField":"coins"}]},
                            {"name":"Lives","components":[{"type":"GUICounter","saveName":"life","defaultField":"CapOfLife"}]}]})");
        if (!options.scene.empty()) {
            auto loaded = harness_->LoadScene(options.scene);
            EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
        }
        if (options.level)
            Build(R"({"name":"LevelManager","components":[{"type":"LevelManager","loadOnStart":false}]})");
        if (options.scene.empty()) Build(R"({"name":"PopupManager","prefab":"Prefabs/PopupManager"})");
        harness_->Frame();
    }

    engine::Harness& harness() { return *harness_; }
    engine::World& world() { return harness_->world(); }
    PopupManager& popups() { return *PopupManager::Instance(); }
    GameManager& game() { return *GameManager::Instance(); }
    LevelManager& level() { return *LevelManager::Instance(); }

    engine::GameObject& Build(const std::string& json, engine::GameObject* parent = nullptr) {
        auto built = world().InstantiateJson(engine::Json::parse(json), "test screen", parent);
        EXPECT_TRUE(built) << built.error();
        return *built.value();
    }

    // Long enough for any show or hide animation and the dimming to finish.
    void Settle() { harness_->RunFor(1.5f); }

    // The open popup made from this template ("Info"), if any.
    Popup* Open(const std::string& name) { return PopupManager::Instance() ? popups().FindOpen(name) : nullptr; }

    void SetCoins(int value) { game().coins->SetValue(value); }
    void SetLives(int value) { game().lives->SetValue(value); }

    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();

private:
    std::unique_ptr<engine::Harness> harness_;
};

} // namespace popuptest
