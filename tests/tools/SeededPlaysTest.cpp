// The seeded plays of every shipped level come out exactly as recorded in
// fixtures/seeded_plays.json (seeds 1 and 2 of each level, recorded with the
// level tool before the board's inner loops were rewritten for speed). A change
// to how groups are found, pieces looked up or contacts resolved that alters
// any play, even by one tap, shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "SimulationRunner.h"

namespace {

std::string Outcome(const levels::RunResult& r) {
    if (!r.error.empty()) return "Error";
    if (!r.finished) return "Unfinished";
    return r.won ? "Win" : "GameOver";
}

nlohmann::json Recorded() {
    std::ifstream in(std::string(BW_FIXTURES) + "/seeded_plays.json");
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(SeededPlays, EveryShippedLevelPlaysAsRecorded) {
    const nlohmann::json recorded = Recorded();
    ASSERT_TRUE(recorded.is_array() && !recorded.empty()) << "the recorded plays could not be read";
    std::map<int, int> runsPerLevel;
    for (const auto& row : recorded) ++runsPerLevel[row.at("level").get<int>()];

    const levels::SimulationRunner runner(BW_CONTENT_DIR, 4);
    std::size_t row = 0;
    for (const auto& [level, runs] : runsPerLevel) {
        const auto results = runner.Simulate(level, runs, 1, [](int, int) {});
        for (const auto& r : results) {
            const auto& want = recorded.at(row++);
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(r.seed));
            EXPECT_EQ(r.seed, want.at("seed").get<uint64_t>());
            EXPECT_EQ(Outcome(r), want.at("outcome").get<std::string>()) << r.error;
            EXPECT_EQ(r.score, want.at("score").get<int>());
            EXPECT_EQ(r.stars, want.at("stars").get<int>());
            EXPECT_EQ(r.movesMade, want.at("movesMade").get<int>());
            EXPECT_EQ(r.movesLeft, want.at("movesLeft").get<int>());
            EXPECT_EQ(std::lround(r.gameSeconds), want.at("gameSeconds").get<long>());
        }
    }
}

} // namespace
