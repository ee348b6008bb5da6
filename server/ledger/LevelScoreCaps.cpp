/*
 * Works out the highest score each level may pay, from the game's own content files. Load reads
 * the best piece score and the moves per continue once, then combines them with the cells and
 * moves of each level through Cap. The results sit in a map that CapFor looks up later, so changed
 * content counts only after another Load. Missing or malformed files lead to defaults or to a
 * level without a cap, not to an exception from the JSON parser.
 */
#include "ledger/LevelScoreCaps.h"

#include <cctype>

#include <algorithm>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/ContentStore.h"
#include "leveldata/Level.h"

namespace {

using nlohmann::json;

// A file that can't be opened and one that isn't valid JSON both give nullopt; the callers treat
// them alike.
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
            // Only integers count, and the search goes on below every member, so a score nested in
            // a child object is found too. Negative scores can't lower the result, which starts at
            // 0.
            if (it.key() == "score" && it->is_number_integer()) highest = std::max(highest, it->get<std::int64_t>());
            highest = std::max(highest, HighestScoreIn(*it));
        }
    } else if (node.is_array()) {
        for (const auto& element : node) highest = std::max(highest, HighestScoreIn(element));
    }
    return highest;
}

std::int64_t HighestPieceScore(const std::filesystem::path& contentFolder) {
    // Starting from the default means that content without any score still yields a usable factor
    // for the cap.
    std::int64_t highest = LevelScoreCaps::kDefaultPieceScore;
    for (const char* folder : {"Blocks", "Prefabs", "DoubleBonusPrefabs"}) {
        std::error_code error;
        // The error code keeps a missing folder from throwing: the loop for that folder ends and
        // the next one starts with a fresh code.
        for (std::filesystem::recursive_directory_iterator it(contentFolder / folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".json") continue;
            if (auto parsed = ReadJson(it->path())) highest = std::max(highest, HighestScoreIn(*parsed));
        }
    }
    return highest;
}

// A missing file, a missing or non-integer member and a negative value all count as 0, so
// continues then add nothing to the cap.
std::int64_t MovesPerContinue(const std::filesystem::path& contentFolder) {
    auto settings = ReadJson(contentFolder / "Settings" / "GameSettings.json");
    if (!settings || !settings->is_object()) return 0;
    auto moves = settings->find("movesContinue");
    return moves != settings->end() && moves->is_number_integer() ? std::max<std::int64_t>(0, *moves) : 0;
}

// Cells a piece can stand on: every block of the level that is not "None".
std::int64_t PlayableCells(const Zephrane::Scripts::LevelHandle::Level& level) {
    using Zephrane::Scripts::LevelHandle::BlocksTypes;
    return std::count_if(level.Blocks.begin(), level.Blocks.end(),
                         [](const auto& block) { return block.type != BlocksTypes::None; });
}

// The n of "Level_<n>.json"; none for any other name.
std::optional<int> LevelNumber(const std::filesystem::path& file) {
    const std::string name = file.stem().string();
    // The prefix has 6 characters, so a total of 7 to 15 leaves one to nine digits, which stoi can
    // hold in an int. "Level_12.json" gives 12.
    if (name.rfind("Level_", 0) != 0 || file.extension() != ".json" || name.size() <= 6 || name.size() > 15)
        return std::nullopt;
    const std::string digits = name.substr(6);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoi(digits);
}

} // namespace

std::int64_t LevelScoreCaps::Cap(std::int64_t cells, std::int64_t moves, std::int64_t movesContinue,
                                 std::int64_t highestPieceScore) {
    // With 20 moves and movesContinue 0 this gives 40 turns; on 81 cells that makes 3240, still to
    // be multiplied by the pieces per cell and the piece score.
    const std::int64_t turns = 2 * (moves + kMostContinues * movesContinue);
    return turns * cells * kMostPiecesPerCell * highestPieceScore;
}

// Each level as the game reads it (the level data's own reader), so the caps
// follow the same files and the same rules.
LevelScoreCaps LevelScoreCaps::Load(const std::filesystem::path& contentFolder) {
    LevelScoreCaps caps;
    const engine::ContentStore content(contentFolder);
    const std::int64_t pieceScore = HighestPieceScore(contentFolder);
    const std::int64_t movesContinue = MovesPerContinue(contentFolder);
    std::error_code error;
    // Without a "Levels" folder the map stays empty, and CreditRules then refuses every level
    // report.
    for (std::filesystem::directory_iterator it(contentFolder / "Levels", error), end; !error && it != end;
         it.increment(error)) {
        const auto number = LevelNumber(it->path());
        if (!number) continue;
        auto level = Zephrane::Scripts::LevelHandle::Level::Load(content, *number);
        if (!level.ok()) {
            // Skipping leaves the level out of the map, so CapFor finds nothing and its reports
            // are refused as "no such level".
            std::cerr << level.error() << "; that level pays nothing\n";
            continue;
        }
        // A negative count could make the cap negative and refuse even a score of 0; the upper
        // bound keeps one odd file from inflating the product.
        const std::int64_t moves = std::clamp<std::int64_t>(level.value().moves, 0, 10000);
        caps.caps_[*number] = Cap(PlayableCells(level.value()), moves, movesContinue, pieceScore);
    }
    return caps;
}

// No value means an unknown level, which differs from a cap of 0: that level exists and accepts a
// report of exactly 0.
std::optional<std::int64_t> LevelScoreCaps::CapFor(std::int64_t number) const {
    auto found = caps_.find(number);
    if (found == caps_.end()) return std::nullopt;
    return found->second;
}
