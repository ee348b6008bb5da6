/*
 * Plays recorded replays, either in the calling process or many side by side in forked children.
 * PlayAll keeps up to the allowed number of children running; each one calls Play, turns the
 * result into a JSON line and writes it to a pipe that the parent reads to its end. Results are
 * stored by file index, so their order doesn't depend on timing. A failed read, start or child
 * becomes a result with its error text set, and the remaining files still get their turn.
 */
#include "LevelReplayer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "level/HeadlessReplay.h"

namespace levels {

using Zephrane::Scripts::LevelHandle::ReplayFile;

namespace {

// Runs in the child. The keys must match those FromJson reads in the parent, because a key missing
// there silently becomes a default value.
nlohmann::json ToJson(const ReplayResult& r) {
    return {{"file", r.file},           {"finished", r.finished}, {"level", r.level},
            {"score", r.score},         {"stars", r.stars},       {"movesLeft", r.movesLeft},
            {"boardHash", r.boardHash}, {"error", r.error},       {"trace", r.trace}};
}

ReplayResult FromJson(const nlohmann::json& j) {
    ReplayResult r;
    r.file = j.value("file", std::string{});
    r.finished = j.value("finished", false);
    r.level = j.value("level", 0);
    r.score = j.value("score", 0);
    r.stars = j.value("stars", 0);
    r.movesLeft = j.value("movesLeft", 0);
    r.boardHash = j.value("boardHash", std::string{});
    r.error = j.value("error", std::string{});
    if (j.contains("trace")) r.trace = j["trace"].get<std::vector<std::pair<int, std::string>>>();
    return r;
}

} // namespace

ReplayResult LevelReplayer::Play(const std::filesystem::path& file, bool trace) const {
    auto replay = ReplayFile::Read(file);
    // The fields are filled by position, so reordering ReplayResult's members would put the error
    // text in the wrong place.
    if (!replay) return ReplayResult{file.string(), false, 0, 0, 0, 0, {}, replay.error(), {}};
    ReplayResult result = PlayReplay(replay.value(), trace);
    result.file = file.string();
    return result;
}

// The replay played the way the server checks it: the same headless world and steps.
ReplayResult LevelReplayer::PlayReplay(const ReplayFile& replay, bool trace) const {
    const auto outcome = Zephrane::Scripts::LevelHandle::HeadlessReplay::Play(contentDir_, replay, trace);
    ReplayResult result;
    result.level = replay.level;
    result.finished = outcome.finished;
    result.error = outcome.error;
    result.trace = outcome.trace;
    // The end values are copied only for a finished replay. Otherwise they stay zero or empty,
    // while the error and trace are still passed on.
    if (outcome.finished) {
        result.score = outcome.end.score;
        result.stars = outcome.end.stars;
        result.movesLeft = outcome.end.movesLeft;
        result.boardHash = outcome.end.boardHash;
    }
    return result;
}

namespace {

struct Child {
    pid_t pid = -1;
    int readEnd = -1;
};

Child Spawn(const LevelReplayer& replayer, const std::filesystem::path& file, bool trace) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string line = ToJson(replayer.Play(file, trace)).dump() + "\n";
        std::size_t written = 0;
        while (written < line.size()) {
            // A write may take only part of the line: if 4096 of 10000 bytes go through, the next
            // one starts at byte 4096.
            const ssize_t n = write(fds[1], line.data() + written, line.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        // Leaves without running the exit handlers or flushing the stdio buffers inherited from
        // the parent.
        _exit(0);
    }
    // The parent must drop its write end, or Collect would never see the end of the pipe.
    close(fds[1]);
    if (pid < 0) close(fds[0]);
    return pid < 0 ? Child{} : Child{pid, fds[0]};
}

ReplayResult Collect(const Child& child, const std::filesystem::path& file) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.readEnd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(child.readEnd);
    int status = 0;
    // Waiting comes after reading: a child with more output than the pipe holds can't exit until
    // someone drains it.
    waitpid(child.pid, &status, 0);
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded()) return FromJson(parsed);
    ReplayResult crashed;
    crashed.file = file.string();
    crashed.error = "the replay crashed or ended without a result";
    return crashed;
}

} // namespace

std::vector<ReplayResult> LevelReplayer::PlayAll(const std::vector<std::filesystem::path>& files, int jobs,
                                                 bool trace) const {
    std::vector<ReplayResult> results(files.size());
    std::vector<std::pair<std::size_t, Child>> running;
    std::size_t next = 0;
    std::fflush(nullptr); // children must not repeat buffered output
    while (next < files.size() || !running.empty()) {
        // A job count of zero or less still runs one replay at a time.
        while (next < files.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
            running.emplace_back(next, Spawn(*this, files[next], trace));
            ++next;
        }
        // Children are collected in the order they started. The pair is copied out, so the erase
        // below doesn't affect it.
        auto [index, child] = running.front();
        running.erase(running.begin());
        results[index] = child.pid < 0
                             ? ReplayResult{files[index].string(), false, 0, 0, 0, 0, {}, "could not start", {}}
                             : Collect(child, files[index]);
    }
    return results;
}

} // namespace levels
