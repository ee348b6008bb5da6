#include "ledger/LevelScoreCaps.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

std::optional<json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    json parsed = json::parse(in, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// The largest "score" member anywhere in a template.
std::int64_t HighestScoreIn(const json& node) {
    std::int64_t highest = 0;
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "score" && it->is_number_integer()) highest = std::max(highest, it->get<std::int64_t>());
            highest = std::max(highest, HighestScoreIn(*it));
        }
    } else if (node.is_array()) {
        for (const auto& element : node) highest = std::max(highest, HighestScoreIn(element));
    }
    return highest;
}

std::int64_t HighestPieceScore(const std::filesystem::path& contentFolder) {
    std::int64_t highest = LevelScoreCaps::kDefaultPieceScore;
    for (const char* folder : {"Blocks", "Prefabs", "DoubleBonusPrefabs"}) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(contentFolder / folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".json") continue;
            if (auto parsed = ReadJson(it->path())) highest = std::max(highest, HighestScoreIn(*parsed));
        }
    }
    return highest;
}

std::int64_t MovesPerContinue(const std::filesystem::path& contentFolder) {
    auto settings = ReadJson(contentFolder / "Settings" / "GameSettings.json");
    if (!settings || !settings->is_object()) return 0;
    auto moves = settings->find("movesContinue");
    return moves != settings->end() && moves->is_number_integer() ? std::max<std::int64_t>(0, *moves) : 0;
}

// Cells a piece can stand on: every entry of "Blocks" whose type is not "None".
std::optional<std::int64_t> PlayableCells(const json& level) {
    auto blocks = level.find("Blocks");
    if (blocks == level.end() || !blocks->is_array()) return std::nullopt;
    std::int64_t cells = 0;
    for (const auto& block : *blocks)
        if (!block.is_object() || block.value("type", std::string{}) != "None") ++cells;
    return cells;
}

std::optional<std::pair<std::int64_t, std::int64_t>> NumberAndMoves(const json& level) {
    if (!level.is_object()) return std::nullopt;
    auto num = level.find("num");
    auto moves = level.find("moves");
    if (num == level.end() || moves == level.end() || !num->is_number_integer() || !moves->is_number_integer())
        return std::nullopt;
    return std::make_pair(num->get<std::int64_t>(), std::clamp<std::int64_t>(*moves, 0, 10000));
}

} // namespace

std::int64_t LevelScoreCaps::Cap(std::int64_t cells, std::int64_t moves, std::int64_t movesContinue,
                                 std::int64_t highestPieceScore) {
    const std::int64_t turns = 2 * (moves + kMostContinues * movesContinue);
    return turns * cells * kMostPiecesPerCell * highestPieceScore;
}

LevelScoreCaps LevelScoreCaps::Load(const std::filesystem::path& contentFolder) {
    LevelScoreCaps caps;
    const std::int64_t pieceScore = HighestPieceScore(contentFolder);
    const std::int64_t movesContinue = MovesPerContinue(contentFolder);
    std::error_code error;
    for (std::filesystem::directory_iterator it(contentFolder / "Levels", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("Level_", 0) != 0 || it->path().extension() != ".json") continue;
        auto level = ReadJson(it->path());
        auto header = level ? NumberAndMoves(*level) : std::nullopt;
        auto cells = header ? PlayableCells(*level) : std::nullopt;
        if (!cells) {
            std::cerr << it->path().string() << ": not a level record (\"num\", \"moves\" or \"Blocks\"); it pays nothing\n";
            continue;
        }
        caps.caps_[header->first] = Cap(std::min<std::int64_t>(*cells, 10000), header->second, movesContinue, pieceScore);
    }
    return caps;
}

std::optional<std::int64_t> LevelScoreCaps::CapFor(std::int64_t number) const {
    auto found = caps_.find(number);
    if (found == caps_.end()) return std::nullopt;
    return found->second;
}
