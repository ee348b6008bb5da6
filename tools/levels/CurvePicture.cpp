/*
 * Paints the difficulty curve pixel by pixel and saves it as a PNG. Shapes are given as signed
 * distance functions, which Fill turns into soft-edged pixels, and ColumnX and PercentY map levels
 * and percentages to positions. Paint works out the bars' scale once and hands it to the bars and
 * to their label, so the two agree. WritePng paints, saves to a temporary file and renames it.
 */
#include "CurvePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "frontend/PictureFile.h"
#include "frontend/Sdf.h"

namespace levels {

namespace {

using engine::Color;
using engine::Vec2;
using frontend::PictureFile;
using frontend::PixelImage;

// The same margins as in CurveChart.cpp, which leave a plot of 1060 by 410 pixels.
constexpr float kLeft = 70, kRight = 70, kTop = 50, kBottom = 60;
constexpr float kWidth = CurveChart::kWidth, kHeight = CurveChart::kHeight;
constexpr float kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;

const Color kBackground = Color::FromBytes(0x2B, 0x23, 0x46);
const Color kGridLine = Color::FromBytes(0x4A, 0x3C, 0x86);
const Color kLabel = Color::FromBytes(0xC9, 0xC1, 0xF0);
// An alpha of 140 out of 255 is about 0.55, the opacity the SVG gives its bars, so grid lines show
// through.
const Color kBar = Color::FromBytes(0x5C, 0xCB, 0x5F, 140);
const Color kCurve = Color::FromBytes(0xFF, 0xCC, 0x29);

// Paints colour where distance (pixels, measured from the top left) is negative, inside the box only.
void Fill(PixelImage& image, float x0, float y0, float x1, float y1, Color colour,
          const std::function<float(Vec2)>& distance) {
    // The box is widened by about two pixels for the soft edge and clipped to the image, so shapes
    // that reach past the border do not write outside it.
    for (int y = std::max(0, static_cast<int>(y0) - 2); y < std::min(image.height(), static_cast<int>(y1) + 3); ++y)
        for (int x = std::max(0, static_cast<int>(x0) - 2); x < std::min(image.width(), static_cast<int>(x1) + 3);
             ++x) {
            // The distance is taken at the pixel's centre and spread over one pixel: -0.5 or less
            // gives full cover, 0 gives half, and 0.5 or more gives none.
            const float coverage = std::clamp(0.5f - distance({x + 0.5f, y + 0.5f}), 0.f, 1.f);
            if (coverage > 0) image.Blend(x, y, colour, coverage);
        }
}

// A rounded box with radius 0, described by its centre and half its size.
void Rectangle(PixelImage& image, float x0, float y0, float x1, float y1, Color colour) {
    const Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2}, half{(x1 - x0) / 2, (y1 - y0) / 2};
    Fill(image, x0, y0, x1, y1, colour, [&](Vec2 p) { return frontend::sdf::RoundedBox(p, centre, half, 0); });
}

// Width is the full thickness, so the distance function gets half of it. The box grows by the
// whole width on each side, which leaves room for the ends and for lines that are exactly level or
// upright.
void Segment(PixelImage& image, Vec2 a, Vec2 b, float width, Color colour) {
    Fill(image, std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width,
         std::max(a.y, b.y) + width, colour, [&](Vec2 p) { return frontend::sdf::Segment(p, a, b, width / 2); });
}

// The column's centre, with the count raised to at least 1 to avoid dividing by zero. Of three
// levels the middle one lands at 70 + 1060 * 1.5 / 3 = 600.
float ColumnX(std::size_t i, std::size_t count) {
    return kLeft + kPlotWidth * (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max<std::size_t>(1, count));
}

// The image counts rows from the top, so a higher percentage gives a smaller y: 50 + 410 * (1 -
// 0.5) = 255 for 50 %.
float PercentY(double percent) { return kTop + kPlotHeight * static_cast<float>(1 - percent / 100.0); }

std::string OneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

} // namespace

void CurvePicture::PaintGrid(PixelImage& image) {
    // This covers the whole image with the background, so the grid has to be painted before
    // anything else.
    Rectangle(image, 0, 0, kWidth, kHeight, kBackground);
    for (int percent = 0; percent <= 100; percent += 25) {
        const float y = PercentY(percent);
        Segment(image, {kLeft, y}, {kLeft + kPlotWidth, y}, 1, kGridLine);
        PictureFile::StampText(image, std::to_string(percent) + "%", static_cast<int>(kLeft - 8),
                               static_cast<int>(y + 4), 13, kLabel, PictureFile::Align::Right);
    }
}

void CurvePicture::PaintBars(PixelImage& image, const std::vector<CurvePoint>& points, double maxMoves) {
    // Bars take 60 % of their column and never get thinner than one pixel, however many levels
    // there are.
    const float barWidth =
        std::max(1.f, kPlotWidth / static_cast<float>(std::max<std::size_t>(1, points.size())) * 0.6f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // maxMoves must be above zero, which Paint ensures. With a maximum of 10, a mean of 5
        // gives a bar of 205 pixels, half the plot.
        const float height = kPlotHeight * static_cast<float>(points[i].movesLeftOnWins / maxMoves);
        const float x = ColumnX(i, points.size());
        Rectangle(image, x - barWidth / 2, kTop + kPlotHeight - height, x + barWidth / 2, kTop + kPlotHeight, kBar);
    }
}

void CurvePicture::PaintLine(PixelImage& image, const std::vector<CurvePoint>& points) {
    // Starts at 1 because each segment joins a level to the one before it. A single level
    // therefore gets no line, and an empty list is fine too.
    for (std::size_t i = 1; i < points.size(); ++i)
        Segment(image, {ColumnX(i - 1, points.size()), PercentY(points[i - 1].winChance)},
                {ColumnX(i, points.size()), PercentY(points[i].winChance)}, 3, kCurve);
}

// Level numbers appear under level 1 and multiples of 5, chosen by the level itself and not by its
// place in the list.
void CurvePicture::PaintLabels(PixelImage& image, const std::vector<CurvePoint>& points, double maxMoves) {
    PictureFile::StampText(image, "Brindlewick levels: win chance (line) and moves left on wins (bars)",
                           static_cast<int>(kLeft), 30, 18, Color::White());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].level % 5 == 0 || points[i].level == 1)
            PictureFile::StampText(image, std::to_string(points[i].level),
                                   static_cast<int>(std::lround(ColumnX(i, points.size()))),
                                   static_cast<int>(kTop + kPlotHeight + 20), 13, kLabel, PictureFile::Align::Centre);
    // The bars' scale: its top, right-aligned over the plot's right end.
    PictureFile::StampText(image, "bars up to " + OneDecimal(maxMoves) + " moves", static_cast<int>(kWidth - 8),
                           static_cast<int>(kTop - 10), 13, kBar, PictureFile::Align::Right);
    PictureFile::StampText(image, "level", static_cast<int>(kLeft + kPlotWidth / 2), static_cast<int>(kHeight - 18), 13,
                           kLabel, PictureFile::Align::Centre);
}

PixelImage CurvePicture::Paint(const std::vector<CurvePoint>& points) {
    PixelImage image(CurveChart::kWidth, CurveChart::kHeight);
    // Starts at 5, as in the SVG, so both pictures scale alike and the maximum is never zero.
    double maxMoves = 5;
    for (const auto& p : points) maxMoves = std::max(maxMoves, p.movesLeftOnWins);
    // Later layers cover earlier ones: the background first, then the bars, the curve over them
    // and the text on top.
    PaintGrid(image);
    PaintBars(image, points, maxMoves);
    PaintLine(image, points);
    PaintLabels(image, points, maxMoves);
    return image;
}

engine::Result<bool> CurvePicture::WritePng(const std::filesystem::path& out, const std::vector<CurvePoint>& points) {
    // Saved beside the target under another name, so a failed save leaves an existing picture as
    // it was.
    const auto temporary = std::filesystem::path(out.string() + ".part.png");
    if (auto saved = PictureFile::SavePng(Paint(points), temporary); !saved) return engine::Error{saved.error()};
    std::error_code error;
    // The error_code form reports a failed rename through error instead of throwing, so it can be
    // returned like the save's failure.
    std::filesystem::rename(temporary, out, error);
    if (error) return engine::Error{"cannot write " + out.string() + ": " + error.message()};
    return true;
}

} // namespace levels
