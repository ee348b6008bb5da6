// The level screen's start as the shipped content builds it: the level-start
// popup must appear and play must begin even when the start-up recolouring can
// never break up the big groups (one or two colours, or level-placed blocks).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Harness.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/fake/FakePreferences.h"

namespace {

namespace fs = std::filesystem;
using Zephrane::Scripts::LevelHandle::BoardLaunchOptions;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;

// The shipped content with level 1 turned to this many colours.
fs::path ContentWithColours(int colours) {
    const fs::path root = fs::temp_directory_path() / ("bw-colours-" + std::to_string(::getpid()) + "-" + std::to_string(colours));
    fs::remove_all(root);
    fs::copy(BW_CONTENT_DIR, root, fs::copy_options::recursive);
    std::ifstream in(root / "Levels" / "Level_1.json");
    auto level = engine::Json::parse(in);
    in.close();
    level["colors"] = colours;
    for (auto& target : level["targets"])
        for (auto& count : target["count"]) count = 0;
    level["targets"][0]["count"][0] = 5;
    std::ofstream(root / "Levels" / "Level_1.json", std::ios::trunc) << level.dump();
    return root;
}

class LevelStartTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelStartTest, TheLevelStartsWhateverTheRecolouringCannotFix) {
    const fs::path content = ContentWithColours(GetParam());
    {
        engine::Harness harness(engine::WorldOptions{content, 5});
        harness.world().ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
        auto launch = std::make_shared<BoardLaunchOptions>();
        launch->ai = true;  // presses "Go!" on the level-start popup
        launch->level = 1;
        harness.world().ProvideService(std::move(launch));
        harness.world().CreateGameObject("GameManager").AddComponent<GameManager>();
        ASSERT_TRUE(harness.LoadScene("game"));
        EXPECT_TRUE(harness.RunUntil([] {
            auto* manager = LevelManager::Instance();
            return manager && manager->gameState() != GameState::Prepare;
        }, 20)) << "the level never left Prepare";
    }
    fs::remove_all(content);
}

INSTANTIATE_TEST_SUITE_P(FewColours, LevelStartTest, ::testing::Values(1, 2, 4));

} // namespace
