/*
 * Builds a complete world for one test. The constructor provides the fake services, creates the
 * game objects, runs the test's script on the fake ads, adds the chosen ad managers and then runs
 * three frames, so a test begins with the first loads answered. Tests steer the fakes through the
 * public members and read the results from the managers.
 */
#pragma once
// A level screen for the ad tests: the game's real content, a game manager,
// a level manager without a board, the popup manager, the scripted ad service
// and whichever ad managers a test asks for.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdManagerApplovin.h"
#include "ads/HomeScreen.h"
#include "engine/Harness.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/fake/FakeAds.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "screens/PopupManager.h"

namespace adtest {

// Tests fill this by position, as in {true, false, script}, so the order of the fields must stay
// as it is.
struct Managers {
    bool level = true;                              // AdManagerApplovin on "AdsManager"
    bool home = true;                               // HomeScreen
    std::function<void(platform::FakeAds&)> script; // run before the managers wake

    // The empty braces leave script without a function, and the constructor then skips it.
    static Managers LevelOnly() { return {true, false, {}}; }
    static Managers HomeOnly() { return {false, true, {}}; }
};

class AdTestScreen {
public:
    explicit AdTestScreen(Managers managers = {}) {
        harness_ = std::make_unique<engine::Harness>(engine::WorldOptions{BW_CONTENT_DIR});
        // The services go in before any object is built, so components find them from their first
        // call on.
        world().ProvideService<platform::Preferences>(prefs);
        world().ProvideService<platform::HttpClient>(http);
        world().ProvideService<platform::Ads>(ads);
        world().ProvideService<platform::Audio>(audio);
        // The manager refers to its two counters by name, so "Coins" and "Lives" must match the
        // names of the children.
        Build(R"({"name":"GameManager","components":[{"type":"GameManager","coins":"Coins","lives":"Lives"}],
            "children":[{"name":"Coins","components":[{"type":"GUICounter","saveName":"coins","defaultField":"coins"}]},
                        {"name":"Lives","components":[{"type":"GUICounter","saveName":"life","defaultField":"CapOfLife"}]}]})");
        // loadOnStart is off, so a test sets moves and game state by hand.
        Build(R"({"name":"LevelManager","components":[{"type":"LevelManager","loadOnStart":false}]})");
        Build(R"({"name":"PopupManager","prefab":"Prefabs/PopupManager"})");
        // Runs after the shared objects but before the ad managers, so queued failures already hit
        // their very first load.
        if (managers.script) managers.script(*ads);
        if (managers.level) Build(R"({"name":"AdsManager","components":[{"type":"AdManagerApplovin"}]})");
        if (managers.home) Build(R"({"name":"HomeScreenAds","components":[{"type":"HomeScreen"}]})");
        harness_->Frames(3); // start, initialised, first loads answered
    }

    engine::Harness& harness() { return *harness_; }
    engine::World& world() { return harness_->world(); }
    GameManager& game() { return *GameManager::Instance(); }
    Zephrane::Scripts::Popups::PopupManager& popups() { return *Zephrane::Scripts::Popups::PopupManager::Instance(); }
    Zephrane::Scripts::LevelHandle::LevelManager& level() {
        return *Zephrane::Scripts::LevelHandle::LevelManager::Instance();
    }
    // This and homeAds dereference the instance directly, so a test may call them only for a
    // manager it asked for.
    AdManagerApplovin& levelAds() { return *world().Instance<AdManagerApplovin>(); }
    HomeScreen& homeAds() { return *world().Instance<HomeScreen>(); }

    engine::GameObject& Build(const std::string& json) {
        auto built = world().InstantiateJson(engine::Json::parse(json), "ad test screen", nullptr);
        EXPECT_TRUE(built) << built.error();
        return *built.value();
    }
    // Simulated time, long enough for the popups in these tests to open or close.
    void Settle() { harness_->RunFor(1.5f); }

    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    std::shared_ptr<platform::FakeAds> ads = std::make_shared<platform::FakeAds>();
    std::shared_ptr<platform::FakeAudio> audio = std::make_shared<platform::FakeAudio>();

private:
    // Declared after the fakes and so destroyed before them: the world is torn down while its
    // services still exist.
    std::unique_ptr<engine::Harness> harness_;
};

} // namespace adtest
