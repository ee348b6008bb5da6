// The level screen's start as the shipped content builds it: the level-start
// popup must appear and play must begin even when the start-up recolouring can
// never break up the big groups (one or two colours, or level-placed blocks).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "board/Field.h"
#include "engine/Harness.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/fake/FakePreferences.h"

namespace {

namespace fs = std::filesystem;
using Zephrane::Scripts::LevelHandle::BoardLaunchOptions;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;

struct StartCase {
    int colours;
    int placedRun; // level-placed red blocks side by side in the bottom row
};

// The shipped content with level 1 turned to this many colours and placed blocks.
fs::path ContentWith(const StartCase& c) {
    const fs::path root = fs::temp_directory_path() / ("bw-colours-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(c.colours) + "-" + std::to_string(c.placedRun));
    fs::remove_all(root);
    fs::copy(BW_CONTENT_DIR, root, fs::copy_options::recursive);
    std::ifstream in(root / "Levels" / "Level_1.json");
    auto level = engine::Json::parse(in);
    in.close();
    level["colors"] = c.colours;
    const int width = level["size"][0].get<int>();
    const int bottom = width * (level["size"][1].get<int>() - 1);
    for (int x = 0; x < c.placedRun; ++x)
        level["Blocks"][bottom + x] = {{"type", "Item"}, {"prefab", "Item"}, {"color", 0}};
    for (auto& target : level["targets"])
        for (auto& count : target["count"]) count = 0;
    level["targets"][0]["count"][0] = 5;
    std::ofstream(root / "Levels" / "Level_1.json", std::ios::trunc) << level.dump();
    return root;
}

class LevelStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(LevelStartTest, TheLevelStartsWhateverTheRecolouringCannotFix) {
    const fs::path content = ContentWith(GetParam());
    {
        engine::Harness harness(engine::WorldOptions{content, 5});
        harness.world().ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
        auto launch = std::make_shared<BoardLaunchOptions>();
        launch->ai = true; // presses "Go!" on the level-start popup
        launch->level = 1;
        harness.world().ProvideService(std::move(launch));
        harness.world().CreateGameObject("GameManager").AddComponent<GameManager>();
        ASSERT_TRUE(harness.LoadScene("game"));
        EXPECT_TRUE(harness.RunUntil(
            [] {
                auto* manager = LevelManager::Instance();
                return manager && manager->gameState() != GameState::Prepare;
            },
            20))
            << "the level never left Prepare";
        EXPECT_TRUE(harness.RunUntil(
            [] {
                auto* manager = LevelManager::Instance();
                return manager && manager->gameState() != GameState::Prepare &&
                       manager->gameState() != GameState::CameraAnimation;
            },
            20))
            << "the camera never came to the board";
        auto* field = Zephrane::Scripts::LevelHandle::Field::Instance();
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->correctMatchesRoutine.IsRunning()) << "the re-colouring goes on after the camera moved";
    }
    fs::remove_all(content);
}

INSTANTIATE_TEST_SUITE_P(GroupsItCannotBreak, LevelStartTest,
                         ::testing::Values(StartCase{1, 0}, StartCase{2, 0}, StartCase{4, 0}, StartCase{4, 5}));

} // namespace
