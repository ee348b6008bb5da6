#pragma once
// An RGBA picture the painter draws into, before anything is uploaded to SDL.
// Shapes come as signed distance functions (negative inside, in pixels), so
// every edge gets its exact partial coverage: smooth, antialiased outlines
// without supersampling. Pixels are kept premultiplied while painting, which
// makes layering translucent strokes over each other exact.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace frontend {

class PixelImage {
public:
    // While one lives, images made on this thread keep their size but hold no
    // pixels, and drawing into them does nothing: the painter then tells every
    // sprite's size, pivot and borders without painting.
    class SizesOnly {
    public:
        SizesOnly() : before_(sizesOnly_) { sizesOnly_ = true; }
        ~SizesOnly() { sizesOnly_ = before_; }
        SizesOnly(const SizesOnly&) = delete;
        SizesOnly& operator=(const SizesOnly&) = delete;

    private:
        bool before_;
    };

    PixelImage() = default;
    PixelImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel's centre in painting space: pixels from the image centre, y up.
    engine::Vec2 PointOf(int x, int y) const;

    // Source-over paints colour(p) where distance(p) <= 0, with softness pixels of
    // blur at the edge (1 is a crisp antialiased edge).
    template <class Distance, class Paint>
    void Draw(Distance distance, Paint colour, float softness = 1.f) {
        if (premultiplied_.empty()) return; // sizes only
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const engine::Vec2 p = PointOf(x, y);
                const float coverage = engine::Mathf::Clamp01(0.5f - distance(p) / softness);
                if (coverage > 0) Blend(x, y, colour(p), coverage);
            }
    }

    void Blend(int x, int y, engine::Color colour, float coverage);
    // Straight (not premultiplied) colour of a pixel; x, y from the top left.
    engine::Color At(int x, int y) const;
    // RGBA bytes, rows from the top, straight alpha.
    std::vector<uint8_t> Bytes() const;

    // The painting as it is kept (r, g, b, a premultiplied per pixel), to store and restore it exactly.
    const std::vector<float>& premultiplied() const { return premultiplied_; }
    static PixelImage FromPremultiplied(int width, int height, std::vector<float> pixels) {
        PixelImage image;
        image.width_ = width;
        image.height_ = height;
        image.premultiplied_ = std::move(pixels);
        return image;
    }

    bool hasPixels() const { return !premultiplied_.empty(); }

private:
    static inline thread_local bool sizesOnly_ = false;

    int width_ = 0;
    int height_ = 0;
    std::vector<float> premultiplied_; // r, g, b, a per pixel
};

} // namespace frontend
