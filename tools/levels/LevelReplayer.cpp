#include "LevelReplayer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "LevelSimulator.h"
#include "board/BoardHash.h"
#include "board/Field.h"
#include "board/PlayInputs.h"
#include "engine/Clock.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/memory/MemoryPreferences.h"

namespace levels {

using Zephrane::Scripts::LevelHandle::BoardLaunchOptions;
using Zephrane::Scripts::LevelHandle::PlayInputs;
using Zephrane::Scripts::LevelHandle::ReplayFile;

namespace {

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

void TraceInto(engine::World& world, PlayInputs& inputs) {
    engine::World* w = &world;
    inputs.TraceBoard([w] {
        auto* field = w->Instance<Zephrane::Scripts::LevelHandle::Field>();
        return field ? Zephrane::Scripts::LevelHandle::BoardHash(*field).substr(0, 16) : std::string{};
    });
}

} // namespace

ReplayResult LevelReplayer::Play(const std::filesystem::path& file, bool trace) const {
    auto replay = ReplayFile::Read(file);
    if (!replay) return ReplayResult{file.string(), false, 0, 0, 0, 0, {}, replay.error(), {}};
    ReplayResult result = PlayReplay(replay.value(), trace);
    result.file = file.string();
    return result;
}

// The world the level tool plays in, with the replay's seed and inputs in place of the automatic player's taps.
ReplayResult LevelReplayer::PlayReplay(const ReplayFile& replay, bool trace) const {
    ReplayResult result;
    result.level = replay.level;
    auto hash = Zephrane::Scripts::LevelHandle::LevelFileHash(engine::ContentStore(contentDir_), replay.level);
    if (!hash) return result.error = hash.error(), result;
    if (hash.value() != replay.levelHash) return result.error = "it was played on another file of this level", result;
    auto clock = std::make_shared<engine::ManualClock>(engine::Clock::TimePoint{std::chrono::seconds(1'800'000'000)});
    engine::World world(engine::WorldOptions{contentDir_, replay.seed, clock});
    world.ProvideService<platform::Preferences>(std::make_shared<platform::MemoryPreferences>());
    auto launch = std::make_shared<BoardLaunchOptions>();
    launch->ai = replay.autoPlayer;
    launch->level = replay.level;
    world.ProvideService(std::move(launch));
    PlayInputs& inputs = PlayInputs::Of(world);
    inputs.UseSeed(replay.seed);
    inputs.Replay(replay.inputs);
    if (trace) TraceInto(world, inputs);
    world.CreateGameObject("GameManager").AddComponent<GameManager>();
    if (auto loaded = world.LoadSceneNow("game"); !loaded) return result.error = loaded.error(), result;
    while (!inputs.ended() && inputs.failure().empty() && world.time().frameCount < 60 * 60 * 60) {
        clock->Advance(std::chrono::duration<double>(LevelSimulator::kFrameSeconds));
        world.Step(LevelSimulator::kFrameSeconds);
    }
    result.trace = inputs.trace();
    result.error = inputs.failure();
    if (const auto& end = inputs.end()) {
        result.finished = true;
        result.score = end->score;
        result.stars = end->stars;
        result.movesLeft = end->movesLeft;
        result.boardHash = end->boardHash;
    } else if (result.error.empty()) {
        result.error = "the inputs do not finish the level";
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
            const ssize_t n = write(fds[1], line.data() + written, line.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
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
        while (next < files.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
            running.emplace_back(next, Spawn(*this, files[next], trace));
            ++next;
        }
        auto [index, child] = running.front();
        running.erase(running.begin());
        results[index] = child.pid < 0
                             ? ReplayResult{files[index].string(), false, 0, 0, 0, 0, {}, "could not start", {}}
                             : Collect(child, files[index]);
    }
    return results;
}

} // namespace levels
