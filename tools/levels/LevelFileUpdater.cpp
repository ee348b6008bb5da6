/*
 * Puts the results of a balancing run into a level file while keeping its other members and their
 * order. WriteAggregate parses the file, replaces the run records, has the star thresholds
 * recalculated from the runs and swaps the new text in by renaming a temporary file. LevelText
 * lays out the members and uses Inline for each value. The ordered JSON type matters throughout,
 * as the plain one would sort the members by name.
 */
#include "LevelFileUpdater.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "StarThresholds.h"

namespace levels {

namespace {

using Json = nlohmann::ordered_json;

// One value on one line, spaced as the level files are written by hand: {"a": 1, "b": [1, 2]}.
std::string Inline(const Json& value) {
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The key is dumped as a JSON string of its own, which adds the quotes and escapes
            // special characters.
            out += (first ? "" : ", ") + Json(it.key()).dump() + ": " + Inline(it.value());
            first = false;
        }
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Inline(value[i]);
        return out + "]";
    }
    // Numbers, strings, booleans and null end the recursion here.
    return value.dump();
}

// The level's own layout: one line per member, the cells one board row per line and one
// simulation record per line, so a balancing run changes only the lines it must.
std::string LevelText(const Json& level) {
    // Stays 0 when the level has no usable size, and Blocks then falls back to one cell per line.
    // A width below 1 is raised to 1, because a step of 0 would never end the loop below.
    int rowLength = 0;
    if (auto size = level.find("size");
        size != level.end() && size->is_array() && !size->empty() && (*size)[0].is_number_integer())
        rowLength = std::max(1, (*size)[0].get<int>());
    std::string out = "{\n";
    std::size_t member = 0;
    for (auto it = level.begin(); it != level.end(); ++it, ++member) {
        out += "  " + Json(it.key()).dump() + ": ";
        const Json& value = it.value();
        // An empty array is not listed, so it is written as [] on its member's line.
        const bool listed =
            value.is_array() && !value.empty() && (it.key() == "Blocks" || it.key() == "simulationAggregate");
        if (listed) {
            // With a size of [3, 2], six Blocks come out as two lines of three cells.
            const std::size_t perLine = it.key() == "Blocks" && rowLength > 0 ? static_cast<std::size_t>(rowLength) : 1;
            out += "[\n";
            for (std::size_t i = 0; i < value.size(); i += perLine) {
                out += "    ";
                // The min lets the last line be shorter when the cells do not fill a whole row.
                for (std::size_t k = i; k < std::min(value.size(), i + perLine); ++k)
                    out += (k > i ? ", " : "") + Inline(value[k]);
                out += i + perLine < value.size() ? ",\n" : "\n";
            }
            out += "  ]";
        } else {
            out += Inline(value);
        }
        out += member + 1 < level.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

} // namespace

engine::Result<bool> LevelFileUpdater::WriteAggregate(const std::filesystem::path& levelFile,
                                                      const std::vector<RunResult>& runs, int winChance) {
    std::ifstream in(levelFile);
    if (!in) return engine::Error{levelFile.string() + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    // Parsed without exceptions, so broken text comes back as discarded and the file is left
    // alone.
    auto level = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (level.is_discarded() || !level.is_object()) return engine::Error{levelFile.string() + ": not a JSON object"};

    nlohmann::ordered_json aggregate = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunResult& run = runs[i];
        // Ids count from 1 in run order. The moves member holds the moves made, which CurveChart
        // subtracts from the level's limit, and each record carries the same winChance.
        aggregate.push_back({{"id", static_cast<int>(i) + 1},
                             {"score", run.score},
                             {"stars", run.stars},
                             {"level", run.level},
                             {"colors", run.colors},
                             {"moves", run.movesMade},
                             {"fail", !run.won},
                             {"winChance", winChance}});
    }
    // An existing member is replaced in its place, and a new one goes to the end.
    level["simulationAggregate"] = std::move(aggregate);
    // Levels without a stars array do not gain one.
    if (auto stars = level.find("stars"); stars != level.end() && stars->is_array())
        *stars = StarThresholds::FirstWithinEveryWin(stars->get<std::vector<int32_t>>(), runs);

    const std::filesystem::path temporary = levelFile.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) return engine::Error{temporary.string() + ": cannot be written"};
        out << LevelText(level);
        // Flushed before the check so that a failed write of buffered text is noticed while the
        // level file is still untouched.
        out.flush();
        if (!out) return engine::Error{temporary.string() + ": write failed"};
    }
    std::error_code error;
    // The block above has closed the temporary file, so the rename puts a complete level in place
    // of the old one.
    std::filesystem::rename(temporary, levelFile, error);
    if (error) return engine::Error{levelFile.string() + ": " + error.message()};
    return true;
}

} // namespace levels
