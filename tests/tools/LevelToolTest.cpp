// The level tool: a play of a real level runs to its own end with the same
// seed giving the same play, several plays side by side come back in order,
// and writing the results into a level file keeps the level as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "LevelFileUpdater.h"
#include "LevelSimulator.h"
#include "SimulationRunner.h"
#include "StarThresholds.h"
#include "engine/ContentStore.h"
#include "leveldata/Level.h"

namespace {

TEST(LevelTool, APlayRunsToAWinOrALossAndASeedReplaysIt) {
    const levels::LevelSimulator simulator(BW_CONTENT_DIR);
    const auto first = simulator.Run(1, 42);
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_TRUE(first.finished);
    EXPECT_GT(first.movesMade, 0);
    if (!first.won) {
        EXPECT_EQ(first.stars, 0) << "a loss earns no stars";
    }

    const auto again = simulator.Run(1, 42);
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.movesMade, first.movesMade);
}

TEST(LevelTool, AMissingLevelIsAnErrorNotACrash) {
    const auto result = levels::LevelSimulator(BW_CONTENT_DIR).Run(100000, 1);
    EXPECT_FALSE(result.finished);
    EXPECT_NE(result.error.find("Levels/Level_100000"), std::string::npos) << result.error;
}

// A level whose board holds nothing to tap and nothing to shuffle (boxes and
// holes) is reported as an error, not as a hard level that was lost.
TEST(LevelTool, ABoardWithNothingToShuffleIsAnError) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("bw-stuck-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(BW_CONTENT_DIR, root, fs::copy_options::recursive);
    nlohmann::json level = nlohmann::json::parse(std::ifstream(root / "Levels" / "Level_1.json"));
    level["size"] = {3, 2};
    const nlohmann::json box = {{"type", "Item"}, {"prefab", "Box"}, {"color", 0}}, hole = {{"type", "None"}};
    level["Blocks"] = {box, hole, box, hole, box, hole};
    std::ofstream(root / "Levels" / "Level_1.json", std::ios::trunc) << level.dump();
    const auto result = levels::LevelSimulator(root).Run(1, 3);
    fs::remove_all(root);
    EXPECT_NE(result.error.find("nothing to shuffle"), std::string::npos) << "error: " << result.error;
}

TEST(LevelTool, PlaysSideBySideComeBackInRunOrder) {
    const levels::SimulationRunner runner(BW_CONTENT_DIR, 3);
    int reported = 0;
    const auto results = runner.Simulate(1, 4, 500, [&](int done, int total) {
        EXPECT_EQ(total, 4);
        reported = done;
    });
    ASSERT_EQ(results.size(), 4u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].seed, 500 + i);
        EXPECT_TRUE(results[i].error.empty()) << results[i].error;
    }
    EXPECT_EQ(reported, 4);
    const auto alone = levels::LevelSimulator(BW_CONTENT_DIR).Run(1, 502);
    EXPECT_EQ(results[2].score, alone.score) << "a play in its own process plays as it does alone";
}

TEST(LevelTool, WritingTheResultsKeepsTheLevelAndReplacesTheOldResults) {
    const auto folder = std::filesystem::temp_directory_path() / ("bw-leveltool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Levels");
    // What a level names (its pieces and target kinds) comes along; the level file is the copy under test.
    for (const char* kept : {"Blocks", "Prefabs", "Levels/Targets"})
        std::filesystem::copy(std::filesystem::path(BW_CONTENT_DIR) / kept, folder / kept,
                              std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::filesystem::path(BW_CONTENT_DIR) / "Levels" / "Level_2.json",
                               folder / "Levels" / "Level_2.json");
    const auto file = folder / "Levels" / "Level_2.json";
    levels::RunResult won;
    won.level = 2;
    won.won = true;
    won.score = 2100;
    won.stars = 2;
    won.colors = 4;
    won.movesMade = 18;
    levels::RunResult lost = won;
    lost.won = false;
    lost.stars = 0;

    ASSERT_TRUE(levels::LevelFileUpdater::WriteAggregate(file, {won, lost, won}, 67));
    ASSERT_TRUE(levels::LevelFileUpdater::WriteAggregate(file, {won, lost}, 50));

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const auto written = nlohmann::json::parse(text.str());
    const auto& records = written["simulationAggregate"];
    ASSERT_EQ(records.size(), 2u) << "the old results are replaced, not appended";
    EXPECT_EQ(records[0]["id"], 1);
    EXPECT_EQ(records[0]["fail"], false);
    EXPECT_EQ(records[1]["fail"], true);
    EXPECT_EQ(records[1]["winChance"], 50);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // The rest is the level it was: it still loads and plays the same.
    const engine::ContentStore original(BW_CONTENT_DIR), rewritten(folder);
    auto before = Zephrane::Scripts::LevelHandle::Level::Load(original, 2);
    auto after = Zephrane::Scripts::LevelHandle::Level::Load(rewritten, 2);
    ASSERT_TRUE(before.ok()) << before.error();
    ASSERT_TRUE(after.ok()) << after.error();
    EXPECT_EQ(after.value().moves, before.value().moves);
    EXPECT_EQ(after.value().size.x, before.value().size.x);
    EXPECT_EQ(after.value().stars.values, before.value().stars.values);
    std::filesystem::remove_all(folder);
}

// Every win must earn the first star (it opens the next level): with enough
// plays the first threshold goes under the lowest winning score, less a margin.
struct ThresholdCase {
    const char* name;
    int plays;
    std::vector<int> winScores; // the rest of the plays are losses scoring 100
    std::vector<int32_t> stars, expected;
};

class FirstStarThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(FirstStarThreshold, SitsUnderEveryWin) {
    const auto& c = GetParam();
    std::vector<levels::RunResult> runs(static_cast<std::size_t>(c.plays));
    for (auto& run : runs) run.score = 100;
    for (std::size_t i = 0; i < c.winScores.size(); ++i) {
        runs[i].won = true;
        runs[i].score = c.winScores[i];
    }
    const auto stars = levels::StarThresholds::FirstWithinEveryWin(c.stars, runs);
    EXPECT_EQ(stars, c.expected);
    if (c.plays >= levels::StarThresholds::kMinPlays) {
        for (int score : c.winScores) EXPECT_GE(score, stars[0]) << "a win of " << score << " earns no star";
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelTool, FirstStarThreshold,
    ::testing::Values(
        // 1260 * 0.95 = 1197, down to a round ten; losses scoring lower do not count.
        ThresholdCase{"lowered_under_the_lowest_win", 200, {1350, 1260, 2000}, {1530, 1790, 1990}, {1190, 1790, 1990}},
        ThresholdCase{"already_under_every_win_stays", 200, {1600, 1700}, {1200, 1790, 1990}, {1200, 1790, 1990}},
        ThresholdCase{"too_few_plays_change_nothing", 199, {1260}, {1530, 1790, 1990}, {1530, 1790, 1990}},
        ThresholdCase{"no_win_changes_nothing", 200, {}, {1530, 1790, 1990}, {1530, 1790, 1990}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
