// brindlewick-levels: plays the levels headless with an automatic player and
// reports how often they are won.
//   simulate --level N --runs R [--seed S]   one line per run and a summary
//   balance [--runs R] [--from A] [--to B]   every level; results written into the level files
//   replay FILE... [--trace-dir DIR]         plays recorded replays back, a "level end:" line each
//   report [--runs R] [--from A] [--to B]    every level with both players side by side
//   chart --out curve.png|curve.svg          the win chance and moves left per level, drawn
// --player greedy|targets picks who plays simulate and balance (default: targets).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "CurveChart.h"
#include "CurvePicture.h"
#include "LevelFileUpdater.h"
#include "LevelReplayer.h"
#include "Player.h"
#include "SimulationRunner.h"
#include "engine/ContentStore.h"
#include "engine/Log.h"
#include "leveldata/Level.h"

namespace {

// While Summarise loops, the double fields hold sums; after it they hold means. movesLeftOnWins is
// divided by the wins, the other three by all runs.
struct Summary {
    int runs = 0, wins = 0, unfinished = 0, errors = 0;
    double score = 0, stars = 0, movesLeft = 0, movesLeftOnWins = 0;
    // Whole percent rounded to nearest in integers by adding half the divisor first: 2 wins of 3
    // runs give (200 + 1) / 3 = 67, and 1 of 8 gives (100 + 4) / 8 = 13. No runs give 0 instead of
    // a division by zero.
    int WinChance() const { return runs == 0 ? 0 : (wins * 100 + runs / 2) / runs; }
};

// Failed and unfinished runs stay in the run count and in the averages, so they pull the win
// chance down instead of dropping out of it.
Summary Summarise(const std::vector<levels::RunResult>& results) {
    Summary s;
    for (const auto& r : results) {
        ++s.runs;
        // A run with an error counts only as an error, even if it is also unfinished. Callers add
        // the two counts together and rely on no run being in both.
        if (!r.error.empty()) ++s.errors;
        else if (!r.finished) ++s.unfinished;
        if (r.won) {
            ++s.wins;
            s.movesLeftOnWins += r.movesLeft;
        }
        s.score += r.score;
        s.stars += r.stars;
        s.movesLeft += r.movesLeft;
    }
    if (s.runs > 0) {
        s.score /= s.runs;
        s.stars /= s.runs;
        s.movesLeft /= s.runs;
    }
    // Has its own guard because a level can have runs but no win; the value then stays 0.
    if (s.wins > 0) s.movesLeftOnWins /= s.wins;
    return s;
}

// The error is tested first, in the same order as in Summarise, so a run's printed outcome agrees
// with the counter it went into.
std::string Outcome(const levels::RunResult& r) {
    if (!r.error.empty()) return "Error (" + r.error + ")";
    if (!r.finished) return "Unfinished";
    return r.won ? "Win" : "GameOver";
}

// The index counts from 0 and is printed from 1. The seed is cast because uint64_t is not the same
// type on every platform, while %llu needs unsigned long long.
void PrintRun(int index, const levels::RunResult& r) {
    std::printf("level %d run %d seed %llu: %s, %d stars, score %d, %d moves made, %d moves left, %.0f s\n", r.level,
                index + 1, static_cast<unsigned long long>(r.seed), Outcome(r).c_str(), r.stars, r.score, r.movesMade,
                r.movesLeft, r.gameSeconds);
}

void PrintSummary(int level, const Summary& s) {
    std::printf(
        "level %d: won %d of %d runs, win chance %d%%, average score %.0f, average stars %.2f, "
        "average moves left %.1f",
        level, s.wins, s.runs, s.WinChance(), s.score, s.stars, s.movesLeft);
    if (s.unfinished) std::printf(", %d unfinished", s.unfinished);
    if (s.errors) std::printf(", %d failed", s.errors);
    std::printf("\n");
    // Flushed per level, so that redirected output grows during a long balance instead of arriving
    // at the end.
    std::fflush(stdout);
}

// Progress on stderr: one rewritten line on a terminal, a line per tenth otherwise.
levels::SimulationRunner::Progress ProgressFor(int level) {
    // Asked once, then captured by value along with the level: the returned function outlives this
    // call, so references to its locals would dangle.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    return [level, terminal](int done, int total) {
        if (terminal) {
            std::fprintf(stderr, "\rlevel %d: %d/%d runs", level, done, total);
            // After the last run the line is erased, so the summary that follows starts on a clean
            // line.
            if (done == total) std::fprintf(stderr, "\r\033[K");
        } else if (total < 10 || done % std::max(1, total / 10) == 0 || done == total) {
            // With 200 runs the step is 20, giving lines at 20, 40 and so on up to 200. With 25
            // the step is 2, and the last run gets its line through done == total. Below 10 runs
            // each one is reported.
            std::fprintf(stderr, "level %d: %d/%d runs\n", level, done, total);
        }
    };
}

// One level's line of the report: each player's win chance, moves left on its wins and stars.
void PrintReportLine(int level, const Summary& greedy, const Summary& targets) {
    std::printf(
        "level %3d | greedy: win %3d%%, moves left on wins %5.1f, stars %.2f | targets: win %3d%%, "
        "moves left on wins %5.1f, stars %.2f\n",
        level, greedy.WinChance(), greedy.movesLeftOnWins, greedy.stars, targets.WinChance(), targets.movesLeftOnWins,
        targets.stars);
    std::fflush(stdout);
}

// The initial values serve as the defaults, since parsing writes only the options that were given.
struct ReportRange {
    int from = 1, to = 0; // to 0: the last level there is
    int runs = 20;
    uint64_t seed = 1;
};

// The options keep references to the fields of range, so it must live until parsing is over. The
// returned pointer belongs to cli and later tells whether report was chosen.
CLI::App* AddReportCommand(CLI::App& cli, ReportRange& range) {
    auto* report = cli.add_subcommand("report", "Play every level with both players and compare them");
    report->add_option("--runs", range.runs, "Plays per level and player")->check(CLI::PositiveNumber);
    report->add_option("--seed", range.seed, "Seed of each level's first play");
    report->add_option("--from", range.from, "First level")->check(CLI::PositiveNumber);
    report->add_option("--to", range.to, "Last level (default: the last there is)")->check(CLI::PositiveNumber);
    return report;
}

// Every level of the range played by both players, a line each.
int Report(const engine::ContentStore& content, const std::string& contentDir, int jobs, const ReportRange& range) {
    // Without --to the number of level files serves as the last level number, which fits levels
    // numbered from 1 without gaps.
    const int last = range.to > 0 ? range.to : content.CountFiles("Levels");
    const levels::SimulationRunner greedy(contentDir, jobs, levels::Player::Greedy);
    const levels::SimulationRunner targets(contentDir, jobs, levels::Player::Targets);
    int failures = 0;
    for (int n = range.from; n <= last; ++n) {
        // A missing number is passed over without a line and without counting as a failure.
        if (!content.Exists(Zephrane::Scripts::LevelHandle::Level::PathFor(n))) continue;
        // Both players get the same first seed and number of runs, so their figures are compared
        // on equal terms.
        const Summary g = Summarise(greedy.Simulate(n, range.runs, range.seed, ProgressFor(n)));
        const Summary t = Summarise(targets.Simulate(n, range.runs, range.seed, ProgressFor(n)));
        PrintReportLine(n, g, t);
        // Lost games are ordinary results; only runs that broke off or never finished affect the
        // exit code.
        failures += g.errors + g.unfinished + t.errors + t.unfinished;
    }
    return failures > 0 ? 1 : 0;
}

// The chart as SVG or PNG, by the file's extension.
int DrawChart(const std::string& contentDir, const std::string& out) {
    // Checked before any level is read, so a wrong name fails at once, with 2 where later failures
    // return 1. The comparison is case-sensitive: ".PNG" is refused.
    const auto extension = std::filesystem::path(out).extension();
    if (extension != ".svg" && extension != ".png") {
        std::cerr << "brindlewick-levels: the chart is drawn as SVG or PNG; give --out a file ending in .svg or .png\n";
        return 2;
    }
    auto points = levels::CurveChart::Read(contentDir);
    if (!points) {
        std::cerr << "brindlewick-levels: " << points.error() << "\n";
        return 1;
    }
    auto written = extension == ".png" ? levels::CurvePicture::WritePng(out, points.value())
                                       : levels::CurveChart::Write(out, points.value());
    if (!written) {
        std::cerr << "brindlewick-levels: " << written.error() << "\n";
        return 1;
    }
    std::printf("%s: %zu levels\n", out.c_str(), points->size());
    return 0;
}

// Widening before the shift keeps the high bits of the first draw. With 32-bit draws the result
// stays below 2^52, the two overlapping in 12 bits; draws of 1 and 5 give 1048576 ^ 5 = 1048581.
uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 20) ^ device();
}

// One line a replay: "FILE: level end: ..." or "FILE: error: ...".
int ReplayAll(const std::string& contentDir, const std::vector<std::filesystem::path>& files, int jobs,
              const std::string& traceDir) {
    const auto results = levels::LevelReplayer(contentDir).PlayAll(files, jobs, !traceDir.empty());
    int failures = 0;
    for (const auto& r : results) {
        // A replay must have finished and be free of errors to get a "level end:" line; any other
        // counts towards exit code 1.
        if (r.finished && r.error.empty())
            std::printf("%s: level end: level %d score %d stars %d moves %d board %s\n", r.file.c_str(), r.level,
                        r.score, r.stars, r.movesLeft, r.boardHash.c_str());
        else std::printf("%s: error: %s\n", r.file.c_str(), r.error.c_str()), ++failures;
        // Comes after both branches, so a failed replay gets its trace file too.
        if (traceDir.empty()) continue;
        // Only the stem is kept: "runs/a.json" goes to DIR/a.trace. Mode "w" truncates, so replays
        // traced together need different stems.
        std::FILE* out = std::fopen(
            (std::filesystem::path(traceDir) / (std::filesystem::path(r.file).stem().string() + ".trace")).c_str(),
            "w");
        // A trace that can't be opened is skipped and leaves the exit code as it was.
        if (!out) continue;
        for (const auto& [step, hash] : r.trace) std::fprintf(out, "%d %s\n", step, hash.c_str());
        std::fclose(out);
    }
    return failures > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Plays Brindlewick's levels headless with the automatic player and reports the win chance"};
    // Exactly one command must be given. The end of main relies on this: whatever is not handled
    // earlier is balance.
    cli.require_subcommand(1);
    std::string contentDir = BW_CONTENT_DIR;
    // hardware_concurrency may return 0 when the count is unknown; the max keeps at least one job.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    cli.add_option("--content-dir", contentDir, "Content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--jobs", jobs, "Plays run side by side")->check(CLI::PositiveNumber);
    std::string playerName = "targets";
    cli.add_option("--player", playerName, "Who plays: greedy (the game's automatic player) or targets")
        ->check(CLI::IsMember({"greedy", "targets"}));

    auto* simulate = cli.add_subcommand("simulate", "Play one level several times");
    // simulate and balance share runs and seed, which can't clash because only one command is
    // accepted per call.
    int level = 1, runs = 20;
    uint64_t seed = 0;
    simulate->add_option("--level", level, "Level number")->required()->check(CLI::PositiveNumber);
    simulate->add_option("--runs", runs, "Number of plays")->check(CLI::PositiveNumber);
    // The option is kept so that an explicit --seed 0 can be told apart from no seed at all.
    auto* seedOption = simulate->add_option("--seed", seed, "Seed of the first play (then +1 per play)");

    auto* balance = cli.add_subcommand("balance", "Play every level and write the results into the level files");
    balance
        ->add_option("--runs", runs,
                     "Plays per level (with 200 or more, each first star threshold goes under the lowest win)")
        ->check(CLI::PositiveNumber);
    balance->add_option("--seed", seed, "Seed of each level's first play");
    int balanceFrom = 1, balanceTo = 0;
    balance->add_option("--from", balanceFrom, "First level")->check(CLI::PositiveNumber);
    balance->add_option("--to", balanceTo, "Last level (default: the last there is)")->check(CLI::PositiveNumber);

    auto* replay = cli.add_subcommand("replay", "Play recorded replays back and print where each level ended");
    std::vector<std::filesystem::path> replayFiles;
    std::string traceDir;
    replay->add_option("files", replayFiles, "Replay files")->required()->check(CLI::ExistingFile);
    replay->add_option("--trace-dir", traceDir, "Write each replay's board hash per changing step to DIR/NAME.trace");
    ReportRange range;
    auto* report = AddReportCommand(cli, range);
    auto* chart = cli.add_subcommand("chart", "Draw the win chance and moves left per level as a PNG or SVG picture");
    std::string chartFile = "curve.svg";
    chart->add_option("--out", chartFile, "The picture to write (.png or .svg)");

    // Returns from main on bad arguments and on --help. The variables bound above have their final
    // values only after this line, so everything built from them must come later.
    CLI11_PARSE(cli, argc, argv);
    engine::Log::SetEchoToStderr(false); // the game's own log lines would drown the report
    const engine::ContentStore content(contentDir);
    // IsMember has already limited the name to the two choices; value_or covers a name that
    // PlayerFromName doesn't know.
    const levels::Player player = levels::PlayerFromName(playerName).value_or(levels::Player::Targets);
    const levels::SimulationRunner runner(contentDir, jobs, player);

    if (*report) return Report(content, contentDir, jobs, range);
    if (*chart) return DrawChart(contentDir, chartFile);

    if (*replay) return ReplayAll(contentDir, replayFiles, jobs, traceDir);
    if (*simulate) {
        if (!content.Exists(Zephrane::Scripts::LevelHandle::Level::PathFor(level))) {
            std::cerr << "brindlewick-levels: there is no "
                      << engine::ContentStore::DisplayName(Zephrane::Scripts::LevelHandle::Level::PathFor(level))
                      << " in " << contentDir << "\n";
            return 2;
        }
        // A random start still leaves plays repeatable, because PrintRun shows the seed of each
        // run.
        if (!*seedOption) seed = FreshSeed();
        const auto results = runner.Simulate(level, runs, seed, ProgressFor(level));
        for (std::size_t i = 0; i < results.size(); ++i) PrintRun(static_cast<int>(i), results[i]);
        const Summary summary = Summarise(results);
        PrintSummary(level, summary);
        return summary.errors + summary.unfinished > 0 ? 1 : 0;
    }

    // Only balance gets here; the other commands have returned.
    const int last = balanceTo > 0 ? balanceTo : content.CountFiles("Levels");
    // Unlike simulate, balance starts from a fixed seed when none is given, so results from two
    // calls can be compared. An explicit 0 becomes 1 as well.
    if (seed == 0) seed = 1;
    int failures = 0;
    for (int n = balanceFrom; n <= last; ++n) {
        if (!content.Exists(Zephrane::Scripts::LevelHandle::Level::PathFor(n))) continue;
        const auto results = runner.Simulate(n, runs, seed, ProgressFor(n));
        const Summary summary = Summarise(results);
        PrintSummary(n, summary);
        failures += summary.errors + summary.unfinished;
        const auto file = std::filesystem::path(contentDir) / "Levels" / ("Level_" + std::to_string(n) + ".json");
        // Written level by level, so earlier levels keep their results if a later one fails. A
        // failed write is reported and counted, and the loop goes on.
        if (auto written = levels::LevelFileUpdater::WriteAggregate(file, results, summary.WinChance()); !written) {
            std::cerr << "brindlewick-levels: " << written.error() << "\n";
            ++failures;
        }
    }
    return failures > 0 ? 1 : 0;
}
