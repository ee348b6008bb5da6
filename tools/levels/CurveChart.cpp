/*
 * Turns the balancing results in the level files into points and the points into an SVG text. Read
 * collects one point per level through PointOf, Svg lays them out in equal columns, and Write
 * stores that text by way of a temporary file. Failures come back as error results that name the
 * file concerned.
 */
#include "CurveChart.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

namespace levels {

namespace {

// Margins around the plot in pixels. CurvePicture.cpp repeats them, and both pictures must change
// together to keep the same layout.
constexpr double kLeft = 70, kRight = 70, kTop = 50, kBottom = 60;

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

engine::Result<CurvePoint> PointOf(const std::filesystem::path& file, int level) {
    std::ifstream in(file);
    // With exceptions switched off, a file that cannot be opened or parsed comes back as a
    // discarded document.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return engine::Error{file.string() + ": not a JSON document"};
    CurvePoint point{level, 0, 0};
    const auto runs = doc.find("simulationAggregate");
    // A level without results still gets a point, at 0 % and 0 moves, so the curve has no gap
    // there.
    if (runs == doc.end() || !runs->is_array() || runs->empty()) return point;
    // Each record keeps the moves its play made; what was left is the level's limit less those.
    const int limit = doc.value("moves", 0);
    int wins = 0;
    for (const auto& run : *runs) {
        // The win chance belongs to the whole batch and is repeated in each record, so taking the
        // last one read is enough.
        point.winChance = run.value("winChance", 0);
        // A record without a fail flag counts as lost and stays out of the mean.
        if (run.value("fail", true)) continue;
        ++wins;
        // Clamped so that a limit lowered after the balancing cannot add negative moves.
        point.movesLeftOnWins += std::max(0, limit - run.value("moves", 0));
    }
    if (wins > 0) point.movesLeftOnWins /= wins;
    return point;
}

} // namespace

engine::Result<std::vector<CurvePoint>> CurveChart::Read(const std::filesystem::path& contentDir) {
    std::vector<CurvePoint> points;
    for (int level = 1;; ++level) {
        const auto file = contentDir / "Levels" / ("Level_" + std::to_string(level) + ".json");
        // The first missing number ends the curve, so files after a gap are not read.
        if (!std::filesystem::exists(file)) break;
        auto point = PointOf(file, level);
        // One unreadable level fails the whole read, and the points gathered so far are dropped.
        if (!point) return engine::Error{point.error()};
        points.push_back(point.value());
    }
    return points;
}

std::string CurveChart::Svg(const std::vector<CurvePoint>& points) {
    const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
    // At least one column, so an empty list does not divide by zero.
    const double n = std::max<double>(1, static_cast<double>(points.size()));
    // The bars' scale never tops out below 5 moves. This keeps small values from filling the plot
    // and the division by maxMoves valid when no level was won.
    double maxMoves = 5;
    for (const auto& p : points) maxMoves = std::max(maxMoves, p.movesLeftOnWins);
    // The middle of column i: with three levels the centres are about 246.7, 600 and 953.3.
    auto x = [&](std::size_t i) { return kLeft + w * (static_cast<double>(i) + 0.5) / n; };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
                      std::to_string(kHeight) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#2B2346\"/>\n";
    svg += "<text x=\"" + Number(kLeft) +
           "\" y=\"30\" fill=\"#FFFFFF\" font-size=\"18\">Brindlewick levels: win chance "
           "(line) and moves left on wins (bars)</text>\n";
    for (int pct = 0; pct <= 100; pct += 25) {
        // SVG rows grow downwards, hence 1 - pct / 100: 100 % lies at 50, 50 % at 255 and 0 % at
        // 460.
        const double y = kTop + h * (1 - pct / 100.0);
        svg += "<line x1=\"" + Number(kLeft) + "\" x2=\"" + Number(kLeft + w) + "\" y1=\"" + Number(y) + "\" y2=\"" +
               Number(y) + "\" stroke=\"#4A3C86\"/>\n<text x=\"" + Number(kLeft - 8) + "\" y=\"" + Number(y + 4) +
               "\" fill=\"#C9C1F0\" text-anchor=\"end\">" + std::to_string(pct) + "%</text>\n";
    }
    const double barWidth = std::max(1.0, w / n * 0.6);
    std::string line;
    // One pass writes the bars and labels at once and gathers the curve's corners in line for
    // later.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double barHeight = h * points[i].movesLeftOnWins / maxMoves;
        svg += "<rect x=\"" + Number(x(i) - barWidth / 2) + "\" y=\"" + Number(kTop + h - barHeight) + "\" width=\"" +
               Number(barWidth) + "\" height=\"" + Number(barHeight) + "\" fill=\"#5CCB5F\" opacity=\"0.55\"/>\n";
        line += (i ? " " : "") + Number(x(i)) + "," + Number(kTop + h * (1 - points[i].winChance / 100.0));
        if (points[i].level % 5 == 0 || points[i].level == 1)
            svg += "<text x=\"" + Number(x(i)) + "\" y=\"" + Number(kTop + h + 20) +
                   "\" fill=\"#C9C1F0\" text-anchor=\"middle\">" + std::to_string(points[i].level) + "</text>\n";
    }
    // Added after the bars because SVG paints in document order, which puts the curve on top of
    // them.
    svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#FFCC29\" stroke-width=\"3\"/>\n";
    svg += "<text x=\"" + Number(kLeft + w + 8) + "\" y=\"" + Number(kTop + 4) + "\" fill=\"#5CCB5F\">" +
           Number(maxMoves) + " moves</text>\n";
    svg += "<text x=\"" + Number(kLeft + w / 2) + "\" y=\"" + Number(kHeight - 18.0) +
           "\" fill=\"#C9C1F0\" text-anchor=\"middle\">level</text>\n</svg>\n";
    return svg;
}

engine::Result<bool> CurveChart::Write(const std::filesystem::path& out, const std::vector<CurvePoint>& points) {
    // The temporary file sits beside the target, so the rename stays within one file system and a
    // half-written chart never takes the target's name.
    const auto temporary = std::filesystem::path(out.string() + ".part");
    {
        std::ofstream file(temporary, std::ios::trunc);
        if (!file) return engine::Error{"cannot write " + out.string()};
        file << Svg(points);
        // Text can still be in the stream's buffer, so the flush is what brings a full disk to
        // light. The block then closes the file before the rename.
        if (!file.flush()) return engine::Error{"cannot write " + out.string()};
    }
    std::error_code error;
    std::filesystem::rename(temporary, out, error);
    if (error) return engine::Error{"cannot write " + out.string() + ": " + error.message()};
    return true;
}

} // namespace levels
