/*
 * Colours are layered as premultiplied floats and turned back into straight alpha only when read.
 * Blend is the one place here that changes pixels, and Bytes reads each of them through At.
 */
#include "frontend/PixelImage.h"

#include <cmath>

namespace frontend {
using engine::Color;
using engine::Vec2;

PixelImage::PixelImage(int width, int height)
    : width_(width),
      height_(height),
      premultiplied_(sizesOnly_ ? 0 : static_cast<std::size_t>(width * height) * 4, 0.f) {}

// In a 4 by 4 image, pixel (0, 0) maps to (-1.5, 1.5).
Vec2 PixelImage::PointOf(int x, int y) const {
    return {static_cast<float>(x) + 0.5f - static_cast<float>(width_) / 2,
            static_cast<float>(height_) / 2 - (static_cast<float>(y) + 0.5f)};
}

void PixelImage::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || premultiplied_.empty()) return;
    float* px = &premultiplied_[static_cast<std::size_t>(y * width_ + x) * 4];
    // Half-transparent white over opaque black gives a = 0.5, so each colour channel becomes 0.5
    // and alpha stays 0.5 + 1 * 0.5 = 1.
    const float a = engine::Mathf::Clamp01(c.a * coverage);
    px[0] = c.r * a + px[0] * (1 - a);
    px[1] = c.g * a + px[1] * (1 - a);
    px[2] = c.b * a + px[2] * (1 - a);
    px[3] = a + px[3] * (1 - a);
}

Color PixelImage::At(int x, int y) const {
    const float* px = &premultiplied_[static_cast<std::size_t>(y * width_ + x) * 4];
    // An untouched pixel has no colour to recover, and dividing by its alpha would divide by zero.
    if (px[3] <= 0) return Color::Clear();
    return {px[0] / px[3], px[1] / px[3], px[2] / px[3], px[3]};
}

std::vector<uint8_t> PixelImage::Bytes() const {
    std::vector<uint8_t> out(static_cast<std::size_t>(width_ * height_) * 4);
    auto toByte = [](float v) { return static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(v) * 255.f)); };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Color c = At(x, y);
            uint8_t* o = &out[static_cast<std::size_t>(y * width_ + x) * 4];
            o[0] = toByte(c.r);
            o[1] = toByte(c.g);
            o[2] = toByte(c.b);
            o[3] = toByte(c.a);
        }
    return out;
}

} // namespace frontend
