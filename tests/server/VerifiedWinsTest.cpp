// Level wins the server proves: against the running server, a win that carries
// its replay is credited the score the server's own replay of it reaches, and
// forged reports credit nothing: a claim above the replay's score, another
// level's replay, a replay credited before, a seed the server did not issue
// and a report sooner after its ticket than its play takes. A play offline
// (no ticket) is credited at most its level's first-star score.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "SignedReports.h"
#include "engine/ContentStore.h"
#include "level/HeadlessReplay.h"
#include "leveldata/Level.h"
#include "verify/VerifyPool.h"

namespace {

using Zephrane::Scripts::LevelHandle::HeadlessReplay;
using Zephrane::Scripts::LevelHandle::ReplayFile;

constexpr const char* kKey = "VerifiedWinsKey0123456789abcdef";

// The automatic player's play of level 1 from seed, and the score it ends on.
struct Play {
    ReplayFile replay;
    int score = 0;
    int steps = 0;
};

// Gives nothing when the recording fails, or when playing it back does not finish or does not win.
// The score comes from playing the recorded inputs again, not from the recorder, so it is the
// number a second replay of the same file should reach.
std::optional<Play> WinningPlay(std::uint64_t seed) {
    auto replay = HeadlessReplay::RecordAutoPlay(BW_CONTENT_DIR, 1, seed);
    if (!replay) return std::nullopt;
    const auto outcome = HeadlessReplay::Play(BW_CONTENT_DIR, replay.value());
    if (!outcome.finished || !outcome.end.won) return std::nullopt;
    return Play{replay.value(), outcome.end.score, outcome.steps};
}

class VerifiedWins : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running, so the tests can take a
        // running server and a registered player for granted.
        ASSERT_TRUE(server.running());
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        // A replay that never finishes is played for its whole allowance before it is refused,
        // which takes a while in a sanitizer build.
        client->set_read_timeout(120);
        nlohmann::json body = {{"email", "ann@example.com"}, {"password", "secret5"}, {"referred_by", ""}};
        auto reply = client->Post("/user/register", body.dump(), "application/json");
        ASSERT_TRUE(reply && reply->status == 200);
        token = nlohmann::json::parse(reply->body).value("token", "");
    }

    // A failed request gives a null JSON value. It contains no keys, so the caller's check for
    // ticketId and seed catches it.
    nlohmann::json Ticket(int level) {
        auto reply = client->Post("/user/tickets", {{"jwt", token}}, nlohmann::json{{"level", level}}.dump(),
                                  "application/json");
        if (!reply || reply->status != 200) return {};
        return nlohmann::json::parse(reply->body);
    }

    // The report's status and the reply's message.
    std::pair<int, std::string> Report(std::int64_t claimed, const std::string& type, const ReplayFile& replay) {
        // The counter gives each report an id of its own, so when a replay is sent again it is the
        // replay that is refused and not a repeated report id. The replay is added after Body has
        // made the signature, so that signature does not cover it.
        auto body = nlohmann::json::parse(signed_reports::Body(kKey, claimed, type, signed_reports::Id(++reports)));
        body["replay"] = replay.ToJson();
        auto reply = client->Post("/user/scores", {{"jwt", token}}, body.dump(), "application/json");
        // -1 is no HTTP status, so a lost connection cannot pass for a refusal.
        if (!reply) return {-1, ""};
        return {reply->status, nlohmann::json::parse(reply->body, nullptr, false).value("message", "")};
    }

    std::int64_t Total() {
        auto reply = client->Get("/user/scores?gameId=5", {{"jwt", token}});
        // -1 marks a failed request and keeps it apart from a true total of 0.
        return reply && reply->status == 200 ? nlohmann::json::parse(reply->body)["score"].get<std::int64_t>() : -1;
    }

    // Moves the server's clock forward, so a test can let a play's length go by without sleeping.
    void AdvanceClock(int seconds) {
        auto reply = client->Post("/admin/clock?advance=" + std::to_string(seconds), "", "text/plain");
        ASSERT_TRUE(reply && reply->status == 200);
    }

    // Declared before the client, so the client is destroyed first, while the process is still
    // there.
    ServerProcess server{kKey};
    std::unique_ptr<httplib::Client> client;
    std::string token;
    int reports = 0;
};

TEST_F(VerifiedWins, ATicketedWinIsCreditedOnceAndForgedReportsCreditNothing) {
    // Tickets until the automatic player wins level 1 from one's seed (it loses some boards).
    nlohmann::json ticket;
    std::optional<Play> play;
    // The loop stops at the first win, so ticket still holds the one whose seed gave that play. A
    // lost board costs one ticket, and ten losses fail the assertion below.
    for (int tries = 0; tries < 10 && !play; ++tries) {
        ticket = Ticket(1);
        ASSERT_TRUE(ticket.contains("ticketId") && ticket.contains("seed")) << ticket.dump();
        play = WinningPlay(ticket["seed"].get<std::uint64_t>());
    }
    ASSERT_TRUE(play) << "the automatic player wins level 1 from a ticket's seed";
    // The play was recorded from the seed alone. The ticket id is what ties it to the seed the
    // server handed out.
    play->replay.ticket = ticket["ticketId"].get<std::string>();

    // Hardly any time has passed on the server's clock since the ticket, so even an honest score
    // is refused here. The same replay is accepted further down, so this refusal must not use up
    // the ticket.
    auto [status, message] = Report(play->score, "LEVEL1", play->replay);
    EXPECT_EQ(status, 400);
    EXPECT_NE(message.find("too fast"), std::string::npos) << message;
    // The game runs 60 steps a second and the division rounds down, so one second is added: 3059
    // steps give 50 + 1 = 51 seconds, just over the 50.98 they take.
    AdvanceClock(play->steps / 60 + 1);

    ReplayFile otherSeed = play->replay;
    // Flipping the lowest bit always gives a different seed: 8 becomes 9 and 9 becomes 8.
    otherSeed.seed ^= 1;
    ReplayFile forgedTicket = play->replay;
    // Only the last character changes, and the choice between A and B makes sure that it does
    // change.
    forgedTicket.ticket.back() = forgedTicket.ticket.back() == 'A' ? 'B' : 'A';
    struct Forged {
        const char* what;
        std::int64_t claimed;
        std::string type;
        ReplayFile replay;
        // A part of the expected message. Checking it shows that the report fails for its own
        // reason and not at some other check.
        const char* reason;
    };
    // Each entry changes one thing in a report that would otherwise be credited. The clock was
    // moved on first, since otherwise these could be refused as too fast.
    const Forged forged[] = {
        {"a claim above the replay's", play->score + 100, "LEVEL1", play->replay, "is not the replay's"},
        {"another level's replay", play->score, "LEVEL2", play->replay, "the replay is of level 1"},
        {"a seed not issued", play->score, "LEVEL1", otherSeed, "seed was not issued"},
        {"a ticket not issued", play->score, "LEVEL1", forgedTicket, "not issued by this server"},
    };
    for (const Forged& f : forged) {
        auto [fStatus, fMessage] = Report(f.claimed, f.type, f.replay);
        EXPECT_EQ(fStatus, 400) << f.what;
        EXPECT_NE(fMessage.find(f.reason), std::string::npos) << f.what << ": " << fMessage;
    }
    EXPECT_EQ(Total(), 0) << "nothing forged is credited";

    // The honest report still succeeds after the refusals, so none of them may spend the ticket or
    // mark the replay as credited.
    auto [okStatus, okMessage] = Report(play->score, "LEVEL1", play->replay);
    EXPECT_EQ(okStatus, 200) << okMessage;
    EXPECT_EQ(Total(), play->score);
    // This report has a new id, so the refusal has to come from recognising the play itself.
    auto [againStatus, againMessage] = Report(play->score, "LEVEL1", play->replay);
    EXPECT_EQ(againStatus, 400) << "the same play reported again";
    EXPECT_NE(againMessage.find("already credited"), std::string::npos) << againMessage;
    EXPECT_EQ(Total(), play->score);
}

TEST_F(VerifiedWins, APlayOfflineIsCreditedAtMostTheFirstStarAndOnce) {
    std::optional<Play> play;
    // No server issued these seeds, and no ticket is attached to the replay before it is reported.
    for (std::uint64_t seed = 1; seed < 6 && !play; ++seed) play = WinningPlay(seed);
    ASSERT_TRUE(play);
    auto level = Zephrane::Scripts::LevelHandle::Level::Load(engine::ContentStore(BW_CONTENT_DIR), 1);
    ASSERT_TRUE(level);
    const auto& stars = level->stars.values;
    // Takes the smallest star score wherever it stands, so the test does not depend on the order
    // of the level's list. The list must not be empty.
    const int firstStar = *std::min_element(stars.begin(), stars.end());

    // The full score is claimed and the report is accepted, but only the capped part is credited.
    // With a first star at 3000, a play of 5000 would bring 3000 and one of 2000 would bring 2000.
    auto [status, message] = Report(play->score, "LEVEL1", play->replay);
    EXPECT_EQ(status, 200) << message;
    EXPECT_EQ(Total(), std::min(play->score, firstStar));
    EXPECT_EQ(Report(play->score, "LEVEL1", play->replay).first, 400) << "each replay once";

    ReplayFile unfinished = play->replay;
    // Keeps the first half of the inputs, rounded down, so 21 become 10. The shortened replay
    // differs from the credited one and is refused because it does not count, not as a repeat.
    unfinished.inputs.resize(unfinished.inputs.size() / 2);
    auto [cut, why] = Report(play->score, "LEVEL1", unfinished);
    EXPECT_EQ(cut, 400);
    EXPECT_NE(why.find("does not count"), std::string::npos) << why;
    EXPECT_EQ(Total(), std::min(play->score, firstStar));
}

// The verification pool plays replays on several threads at once; each ends
// where the same replay ends alone (no play state is shared between worlds:
// a start-up field shared by every world corrupted the heap with 15 workers).
TEST(VerifyPoolTest, ReplaysOnSeveralThreadsAtOnceEndAsAlone) {
    // The play only has to finish. Winning does not matter here, since just the end states are
    // compared.
    auto replay = HeadlessReplay::RecordAutoPlay(BW_CONTENT_DIR, 35, 1);
    ASSERT_TRUE(replay) << replay.error();
    const auto alone = HeadlessReplay::Play(BW_CONTENT_DIR, replay.value());
    ASSERT_TRUE(alone.finished) << alone.error;
    // The queue has room for all 240 jobs even if no worker has taken one yet, so each Submit
    // below must succeed.
    VerifyPool pool(15, 240);
    std::vector<std::future<VerifyPool::Outcome>> pending;
    for (int i = 0; i < 240; ++i) {
        // The jobs hold a reference to replay, which is declared before the pool and so outlives
        // its workers.
        auto job = pool.Submit([&replay] { return HeadlessReplay::Play(BW_CONTENT_DIR, replay.value()); });
        ASSERT_TRUE(job) << "the queue holds 240";
        pending.push_back(std::move(*job));
    }
    for (auto& job : pending) {
        const auto outcome = job.get();
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.end.score, alone.end.score);
        // The board's hash catches a play that went another way and still reached the same score.
        EXPECT_EQ(outcome.end.boardHash, alone.end.boardHash);
    }
    // One worker and one waiting place for four jobs. If the worker has already taken the first
    // job, two fit and two are refused; if not, one fits and three are refused. The test therefore
    // asks only for more than none, and counts on a play lasting longer than this loop.
    VerifyPool full(1, 1);
    std::vector<std::future<VerifyPool::Outcome>> held;
    int refused = 0;
    for (int i = 0; i < 4; ++i) {
        auto job = full.Submit([&replay] { return HeadlessReplay::Play(BW_CONTENT_DIR, replay.value()); });
        if (job) held.push_back(std::move(*job));
        else ++refused;
    }
    EXPECT_GT(refused, 0) << "a full queue takes no more";
}

// brindlewick-server verify FILE: the computed score and 0, or the reason and not 0.
TEST(VerifyCommand, PrintsTheComputedScoreOrWhyTheReplayIsRefused) {
    std::optional<Play> play;
    for (std::uint64_t seed = 1; seed < 6 && !play; ++seed) play = WinningPlay(seed);
    ASSERT_TRUE(play);
    const auto dir = std::filesystem::temp_directory_path() / ("bw-verify-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ReplayFile otherFile = play->replay;
    // A value with the length of a hash that matches no level file, while the rest of the replay
    // stays honest.
    otherFile.levelHash = std::string(64, 'f');
    ReplayFile badCell = play->replay;
    // Only taps are moved off the board; other kinds of input keep their cells.
    for (auto& input : badCell.inputs)
        if (input.kind == "tap") input.cell = {40, 40};
    struct Case {
        const char* name;
        const ReplayFile* replay;
        int status;
        std::string printed;
    };
    const Case cases[] = {
        {"honest", &play->replay, 0, "score " + std::to_string(play->score)},
        {"unknown-hash", &otherFile, 1, "another file of this level"},
        {"impossible-cell", &badCell, 1, "the cell is off the board"},
    };
    for (const Case& c : cases) {
        const auto file = dir / (std::string(c.name) + ".json");
        ASSERT_TRUE(c.replay->Write(file));
        const auto out = dir / "out.txt";
        // The redirections send both output streams to one file, so the expected text is found
        // whichever stream the command uses. Each case overwrites the file of the one before.
        const std::string command = std::string(BW_BINARY_DIR) + "/brindlewick-server verify " + file.string() +
                                    " --content " + BW_CONTENT_DIR + " > " + out.string() + " 2>&1";
        // std::system waits for the command, so its output is complete when it is read. It returns
        // a wait status, not the exit code, which is why WEXITSTATUS is applied below.
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name << ": " << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.name << ": " << printed;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
