// A recorded play replays to the same end: the automatic player's play of each
// of the first 20 levels is recorded by the game headless, replayed by the game
// headless and by the level tool with two plays side by side, and all three end
// on the same score, stars, moves and board. On a mismatch the test names the
// first step whose board differs, from the board traces of the two runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out;
};

Ran RunCommand(const std::string& command) {
    Ran ran;
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, n);
    ran.status = ::pclose(pipe);
    return ran;
}

// The "level end: ..." line of a run's output, without whatever comes before it on its line.
std::string LevelEndLine(const std::string& out) {
    const auto at = out.find("level end: ");
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
}

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "the board first differs at step 812 (recorded 3fa..., replayed 9c1...)", or where one trace stops.
std::string FirstDifferentStep(const fs::path& recorded, const fs::path& replayed) {
    const auto a = Lines(recorded), b = Lines(replayed);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "the board first differs at line " + std::to_string(i + 1) + " of the traces: recorded \"" + a[i] +
                   "\", replayed \"" + b[i] + "\" (step hash)";
    if (a.size() != b.size())
        return "one trace stops after " + std::to_string(std::min(a.size(), b.size())) + " changes";
    return "the traces agree";
}

class RecordedPlay : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("bw-replay-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "tool");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string Game(const std::string& flags) const {
        return std::string(BW_BINARY_DIR) + "/brindlewick --headless --mute --content-dir " + BW_CONTENT_DIR +
               " --data-dir " + (dir_ / "data").string() + " --frames " + std::to_string(kMostFrames) + " " + flags;
    }
    static constexpr int kMostFrames = 30 * 60 * 60; // half an hour of play: a stuck board prints no level end
    fs::path dir_;
};

TEST_P(RecordedPlay, ReplaysToTheSameEndHeadlessAndInTheLevelTool) {
    const int level = GetParam();
    const fs::path replay = dir_ / "play.json";
    const Ran recorded =
        RunCommand(Game("--level " + std::to_string(level) + " --ai --seed " + std::to_string(1000 + level) +
                        " --record " + replay.string() + " --trace " + (dir_ / "recorded.trace").string()));
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    const std::string end = LevelEndLine(recorded.out);
    ASSERT_FALSE(end.empty()) << "the recording printed no level end:\n" << recorded.out;
    ASSERT_TRUE(fs::exists(replay));

    const Ran replayed =
        RunCommand(Game("--replay " + replay.string() + " --trace " + (dir_ / "replayed.trace").string()));
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(LevelEndLine(replayed.out), end) << FirstDifferentStep(dir_ / "recorded.trace", dir_ / "replayed.trace");

    fs::copy_file(replay, dir_ / "again.json");
    const Ran tool = RunCommand(std::string(BW_BINARY_DIR) + "/brindlewick-levels --jobs 2 --content-dir " +
                                BW_CONTENT_DIR + " replay " + replay.string() + " " + (dir_ / "again.json").string() +
                                " --trace-dir " + (dir_ / "tool").string());
    EXPECT_EQ(tool.status, 0) << tool.out;
    std::istringstream lines(tool.out);
    int seen = 0;
    for (std::string line; std::getline(lines, line); ++seen)
        EXPECT_EQ(LevelEndLine(line), end) << line << "\n"
                                           << FirstDifferentStep(dir_ / "recorded.trace", dir_ / "tool/play.trace");
    EXPECT_EQ(seen, 2) << tool.out;
}

INSTANTIATE_TEST_SUITE_P(FirstTwentyLevels, RecordedPlay, ::testing::Range(1, 21));

} // namespace
