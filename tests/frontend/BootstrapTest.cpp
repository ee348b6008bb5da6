// What the game's start does whatever the first screen: the score reports kept
// from the last run go out, and a sound switched off stays off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/App.h"
#include "backend/ScoreOutbox.h"
#include "engine/Harness.h"
#include "level/GameManager.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "screens/SettingsPopup.h"

namespace {

class BootstrapTest : public ::testing::Test {
protected:
    void StartOn(const char* scene) {
        harness.world().ProvideService<platform::Preferences>(prefs);
        harness.world().ProvideService<platform::HttpClient>(http);
        harness.world().ProvideService<platform::Audio>(audio);
        harness.beforeFrame = [this] { http->Poll(); };
        ASSERT_TRUE(harness.LoadScene(scene));
        ASSERT_TRUE(app::App::Bootstrap(harness.world()));
        harness.Frames(5);
    }

    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    std::shared_ptr<platform::FakeAudio> audio = std::make_shared<platform::FakeAudio>();
};

struct KeptReport {
    const char* kept;
    const char* sentTo;
};

class BootstrapKeptReportTest : public BootstrapTest, public ::testing::WithParamInterface<KeptReport> {};

// A report kept from an earlier run (the game closed before the backend
// answered) goes out when the game starts again, without waiting for a win;
// one kept before the services spoke HTTPS goes to the same address over https.
TEST_P(BootstrapKeptReportTest, AScoreReportKeptFromTheLastRunIsSentAtTheStart) {
    prefs->SetString(ScoreOutbox::kPreferenceKey, std::string(R"([{"url": ")") + GetParam().kept +
                                                      R"(", "body": "{\"score\":\"1530\"}", "signature": "abc"}])");
    // Signed in (a signed-out player's reports wait for the next sign-in).
    auto secrets = std::make_shared<platform::FakeProtectedStorage>();
    secrets->Set("idtoken", "token-1");
    harness.world().ProvideService<platform::ProtectedStorage>(secrets);
    StartOn("map");
    bool sent = false;
    for (const auto& request : http->Requests()) sent = sent || request.url == GetParam().sentTo;
    EXPECT_TRUE(sent) << "the kept report did not go out to " << GetParam().sentTo;
}

INSTANTIATE_TEST_SUITE_P(
    Bootstrap, BootstrapKeptReportTest,
    ::testing::Values(KeptReport{"https://127.0.0.1:48620/user/scores", "https://127.0.0.1:48620/user/scores"},
                      KeptReport{"http://127.0.0.1:48620/user/scores", "https://127.0.0.1:48620/user/scores"},
                      KeptReport{"http://elsewhere.test/user/scores", "http://elsewhere.test/user/scores"}));

// Sound switched off in the pause popup stays off at the next start.
TEST_F(BootstrapTest, SoundSwitchedOffStaysOffAtTheNextStart) {
    prefs->SetInt(Zephrane::Scripts::Popups::SettingsPopup::kSoundKey, 0);
    StartOn("map");
    EXPECT_TRUE(audio->Muted());
}

// Started on the map, the long-lived game manager is there all the same.
TEST_F(BootstrapTest, TheGameManagerIsThereWhateverTheFirstScreen) {
    StartOn("map");
    EXPECT_NE(GameManager::Instance(), nullptr);
}

} // namespace
