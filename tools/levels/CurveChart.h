#pragma once
// The difficulty curve of the shipped levels as an SVG picture: each level's
// win chance (the line, left scale) and its mean moves left on wins (the bars,
// right scale), read from the results the balancing wrote into the level files.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace levels {

struct CurvePoint {
    int level = 0;
    int winChance = 0; // percent
    double movesLeftOnWins = 0;
};

class CurveChart {
public:
    static constexpr int kWidth = 1200, kHeight = 520;

    // One point per level file that holds balancing results, in level order.
    static engine::Result<std::vector<CurvePoint>> Read(const std::filesystem::path& contentDir);
    static std::string Svg(const std::vector<CurvePoint>& points);
    static engine::Result<bool> Write(const std::filesystem::path& out, const std::vector<CurvePoint>& points);
};

} // namespace levels
