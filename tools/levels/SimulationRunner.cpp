/*
 * Runs many plays of one level in forked children and gathers their results in run order. Simulate
 * fills the free job slots through Spawn, sleeps in FirstFinished until a pipe has data or closes,
 * then lets Collect read that pipe and reap the child. The pipe's read end identifies a running
 * child, and its run number picks both the result slot and the seed. A play that can't start or
 * dies still fills its slot, with an error text.
 */
#include "SimulationRunner.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace levels {

namespace {

// Each key here needs its twin in FromJson, as this is the only form in which a result crosses
// from child to parent.
nlohmann::json ToJson(const RunResult& r) {
    return {{"level", r.level},
            {"seed", r.seed},
            {"won", r.won},
            {"finished", r.finished},
            {"score", r.score},
            {"stars", r.stars},
            {"colors", r.colors},
            {"movesLeft", r.movesLeft},
            {"movesMade", r.movesMade},
            {"gameSeconds", r.gameSeconds},
            {"error", r.error}};
}

RunResult FromJson(const nlohmann::json& j) {
    RunResult r;
    r.level = j.value("level", 0);
    // The type of the default sets the type read, so a plain 0 here would cut large seeds down to
    // int.
    r.seed = j.value("seed", uint64_t{0});
    r.won = j.value("won", false);
    r.finished = j.value("finished", false);
    r.score = j.value("score", 0);
    r.stars = j.value("stars", 0);
    r.colors = j.value("colors", 0);
    r.movesLeft = j.value("movesLeft", 0);
    r.movesMade = j.value("movesMade", 0);
    r.gameSeconds = j.value("gameSeconds", 0.0);
    r.error = j.value("error", std::string{});
    return r;
}

// A pid of -1 marks a failed start. Otherwise the parent owns readEnd until Collect closes it.
struct Child {
    pid_t pid = -1;
    int readEnd = -1;
    int run = 0;
};

// Starts one play in a child process that writes its result as one JSON line.
Child Spawn(const std::filesystem::path& contentDir, Player player, int level, uint64_t seed, int run) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The simulator is built after the fork, so its world exists only in the child.
        const RunResult result = LevelSimulator(contentDir, player).Run(level, seed);
        const std::string line = ToJson(result).dump() + "\n";
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = write(fds[1], line.data() + written, line.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        close(fds[1]);
        _exit(0);
    }
    // With this copy left open, the pipe would never report its end, even after the child is gone.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0], run};
}

// The level and seed are used only when the child left no readable result, so that a crashed play
// can still be identified and repeated.
RunResult Collect(const Child& child, int level, uint64_t seed) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.readEnd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(child.readEnd);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // With exceptions off, empty or cut-short text gives a discarded value instead of throwing.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded()) return FromJson(parsed);
    RunResult crashed;
    crashed.level = level;
    crashed.seed = seed;
    crashed.error = WIFSIGNALED(status) ? "the play crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                                        : "the play ended without a result";
    return crashed;
}

// Waits until one of the running plays has written its result or ended.
std::map<int, Child>::iterator FirstFinished(std::map<int, Child>& running) {
    std::vector<pollfd> fds;
    fds.reserve(running.size());
    // A closed pipe is reported in revents even though only POLLIN is asked for, so a child that
    // dies silently also wakes the wait.
    for (const auto& [fd, child] : running) fds.push_back({fd, POLLIN, 0});
    while (poll(fds.data(), fds.size(), -1) < 0)
        if (errno != EINTR) return running.begin();
    for (const pollfd& p : fds)
        if (p.revents != 0) return running.find(p.fd);
    return running.begin();
}

} // namespace

std::vector<RunResult> SimulationRunner::Simulate(int level, int runs, uint64_t firstSeed,
                                                  const Progress& progress) const {
    std::vector<RunResult> results(static_cast<std::size_t>(std::max(runs, 0)));
    std::map<int, Child> running; // by read end
    int next = 0, done = 0;
    const int jobs = std::max(1, jobs_);
    std::fflush(nullptr); // children must not repeat buffered output
    // Failed starts count as done too, so the loop ends even if no child could be started.
    while (done < runs) {
        while (next < runs && static_cast<int>(running.size()) < jobs) {
            Child child = Spawn(contentDir_, player_, level, firstSeed + static_cast<uint64_t>(next), next);
            if (child.pid < 0) {
                RunResult failed;
                failed.level = level;
                failed.seed = firstSeed + static_cast<uint64_t>(next);
                failed.error = "could not start a play";
                results[static_cast<std::size_t>(next)] = failed;
                ++done;
            } else {
                running[child.readEnd] = child;
            }
            ++next;
        }
        // When every start in this round failed there is nothing to poll, and a poll without a
        // timeout would never return.
        if (running.empty()) continue;
        // Whichever play finishes first is collected first, so a long play never
        // holds back the start of the next ones.
        auto finished = FirstFinished(running);
        // Copied first, because the erase below invalidates the iterator.
        const Child child = finished->second;
        running.erase(finished);
        // The seed is worked out again from the run number: with a first seed of 100, run 3 gives
        // 103.
        results[static_cast<std::size_t>(child.run)] =
            Collect(child, level, firstSeed + static_cast<uint64_t>(child.run));
        ++done;
        if (progress) progress(done, runs);
    }
    return results;
}

} // namespace levels
