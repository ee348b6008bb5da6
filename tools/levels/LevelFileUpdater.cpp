#include "LevelFileUpdater.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace levels {

engine::Result<bool> LevelFileUpdater::WriteAggregate(const std::filesystem::path& levelFile,
                                                      const std::vector<RunResult>& runs, int winChance) {
    std::ifstream in(levelFile);
    if (!in) return engine::Error{levelFile.string() + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    auto level = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (level.is_discarded() || !level.is_object()) return engine::Error{levelFile.string() + ": not a JSON object"};

    nlohmann::ordered_json aggregate = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunResult& run = runs[i];
        aggregate.push_back({{"id", static_cast<int>(i) + 1},
                             {"score", run.score},
                             {"stars", run.stars},
                             {"level", run.level},
                             {"colors", run.colors},
                             {"moves", run.movesMade},
                             {"fail", !run.won},
                             {"winChance", winChance}});
    }
    level["simulationAggregate"] = std::move(aggregate);

    const std::filesystem::path temporary = levelFile.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) return engine::Error{temporary.string() + ": cannot be written"};
        out << level.dump(2) << "\n";
        out.flush();
        if (!out) return engine::Error{temporary.string() + ": write failed"};
    }
    std::error_code error;
    std::filesystem::rename(temporary, levelFile, error);
    if (error) return engine::Error{levelFile.string() + ": " + error.message()};
    return true;
}

} // namespace levels
