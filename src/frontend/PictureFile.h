#pragma once
// Pictures painted in code, written out without a window: a line of text
// stamped into a PixelImage with the game's font, and the image saved as a PNG.
// Neither needs a display or a renderer (the level tool draws its charts so).
#include <filesystem>
#include <string>

#include "engine/Math.h"
#include "engine/Result.h"
#include "frontend/PixelImage.h"

namespace frontend {

class PictureFile {
public:
    enum class Align { Left, Centre, Right };

    // Draws text with its baseline's left, middle or right end at (x, baseline), in pixels from the
    // top left. False (nothing drawn) when the font cannot be opened.
    static bool StampText(PixelImage& image, const std::string& text, int x, int baseline, int pixelSize,
                          engine::Color colour, Align align = Align::Left);
    static engine::Result<bool> SavePng(const PixelImage& image, const std::filesystem::path& file);
};

} // namespace frontend
