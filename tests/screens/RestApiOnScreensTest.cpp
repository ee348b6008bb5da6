// The home and map screens carry the backend client, so each of their starts
// asks the backend for its date and keeps it for level play.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/BackendSettings.h"
#include "backend/RestAPI.h"
#include "engine/Harness.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"

namespace {

class RestApiOnScreens : public ::testing::TestWithParam<std::string> {};

TEST_P(RestApiOnScreens, TheScreenStartStoresTheBackendDate) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    auto preferences = std::make_shared<platform::FakePreferences>();
    auto http = std::make_shared<platform::FakeHttpClient>();
    harness.world().ProvideService<platform::Preferences>(preferences);
    harness.world().ProvideService<platform::HttpClient>(http);
    harness.beforeFrame = [http] { http->Poll(); };
    const std::string base = BackendSettings::Load(harness.world()).basePath;
    http->Reply(platform::HttpMethod::Get, base + "time", 200, "2026-12-24 18:30:05");

    ASSERT_TRUE(harness.LoadScene(GetParam()));
    harness.Frames(3);

    EXPECT_NE(RestAPI::Instance(), nullptr) << "no backend client on the screen";
    EXPECT_EQ(preferences->GetString("TODAY_DATE"), "2026-12-24");
    EXPECT_EQ(preferences->GetString("TODAY_DATE_TIME"), "2026-12-24 18:30:05");
}

INSTANTIATE_TEST_SUITE_P(Screens, RestApiOnScreens, ::testing::Values("main", "map"));

} // namespace
