#pragma once
// The difficulty curve painted as a picture (the same layout as the SVG): the
// win chance per level as a line on the left scale, the mean moves left on wins
// as bars on the right scale, with the game's painter and font.
#include <filesystem>
#include <vector>

#include "CurveChart.h"
#include "engine/Result.h"
#include "frontend/PixelImage.h"

namespace levels {

class CurvePicture {
public:
    static frontend::PixelImage Paint(const std::vector<CurvePoint>& points);
    static engine::Result<bool> WritePng(const std::filesystem::path& out, const std::vector<CurvePoint>& points);

private:
    static void PaintGrid(frontend::PixelImage& image);
    static void PaintBars(frontend::PixelImage& image, const std::vector<CurvePoint>& points, double maxMoves);
    static void PaintLine(frontend::PixelImage& image, const std::vector<CurvePoint>& points);
    static void PaintLabels(frontend::PixelImage& image, const std::vector<CurvePoint>& points, double maxMoves);
};

} // namespace levels
