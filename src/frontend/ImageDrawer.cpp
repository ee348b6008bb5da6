/*
 * Turns a UI image into textured rectangles or triangles for the DrawContext. Draw settles the
 * tint, the pixel source and the box, then hands over to one method per image type. Upright pieces
 * go through DrawPiece, while turned nine-slices and radial fills build a triangle mesh. Canvas y
 * grows upwards and texture rows grow downwards, so each path that cuts up the texture flips the
 * vertical axis itself.
 */
#include "frontend/ImageDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/SpriteCatalog.h"

namespace frontend {
using engine::Color;
using engine::Image;
using engine::Rect;
using engine::Vec2;

namespace {
constexpr float kReferencePixelsPerUnit = 100; // a sprite at 100 pixels per unit shows one pixel per canvas unit

// The largest rectangle of the sprite's shape that fits, centred.
Rect FitAspect(const Rect& rect, float aspect) {
    // A 200 x 100 rectangle with aspect 1 gives a 100 x 100 box moved right by 50; a 100 x 200 one
    // with aspect 2 gives 100 x 50 moved up by 75. A shape that cannot be divided by returns the
    // rectangle unchanged.
    if (aspect <= 0 || rect.height <= 0) return rect;
    if (rect.width / rect.height > aspect) {
        const float w = rect.height * aspect;
        return {rect.x + (rect.width - w) / 2, rect.y, w, rect.height};
    }
    const float h = rect.width / aspect;
    return {rect.x, rect.y + (rect.height - h) / 2, rect.width, h};
}

// Where a ray from the rectangle's centre at this angle leaves it.
Vec2 EdgePoint(const Rect& rect, float degrees) {
    const float a = degrees * engine::Mathf::Deg2Rad;
    const Vec2 d{std::cos(a), std::sin(a)};
    const float hw = rect.width / 2, hh = rect.height / 2;
    // The ray stops at whichever side it meets first, so the smaller distance wins. In a 100 x 50
    // rectangle at 45 degrees the distances are about 70.7 and 35.4, giving a point 25 right of
    // and 25 above the centre. A nearly zero component is skipped, as that ray runs along those
    // sides and would divide by zero.
    float t = 1e9f;
    if (std::fabs(d.x) > 1e-6f) t = std::min(t, hw / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-6f) t = std::min(t, hh / std::fabs(d.y));
    return rect.Center() + d * t;
}
} // namespace

// A sprite is used only when both its texture and its catalogue entry are found. Otherwise the
// white texture stands in as a 1 x 1 source with null info, which later methods read as "plain
// rectangle".
ImageDrawer::Source ImageDrawer::SourceFor(const Image& image) const {
    if (!image.sprite.empty())
        if (SDL_Texture* texture = textures_.Find(image.sprite))
            if (const auto* info = engine::SpriteCatalog::Get().Find(image.sprite))
                return {texture, info, info->width, info->height};
    return {context_.whiteTexture(), nullptr, 1, 1};
}

void ImageDrawer::Draw(const Image& image, const Rect& rect, const RigidTransform& transform, float alpha) {
    const Color tint = image.color.WithAlpha(image.color.a * alpha);
    if (tint.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const Source source = SourceFor(image);
    // Sliced images are left out because their middle pieces stretch to fill the whole rectangle;
    // a plain rectangle has no shape to keep.
    const bool keepShape = image.preserveAspect && source.info && image.type != Image::Type::Sliced;
    const Rect box =
        keepShape ? FitAspect(rect, static_cast<float>(source.width) / static_cast<float>(source.height)) : rect;
    switch (image.type) {
        case Image::Type::Simple: DrawSimple(source, box, transform, tint); break;
        case Image::Type::Sliced: DrawSliced(source, box, transform, tint); break;
        case Image::Type::Filled: DrawFilled(image, source, box, transform, tint); break;
    }
}

void ImageDrawer::DrawPiece(const Source& source, SDL_Rect src, const Rect& dst, const RigidTransform& transform,
                            Color tint) {
    // A border of 0 yields an empty source piece, which is dropped here so that callers need not
    // check.
    if (src.w <= 0 || src.h <= 0) return;
    context_.DrawTexture(source.texture, &src, {dst, transform, 0, dst.Center(), false, false}, tint);
}

void ImageDrawer::DrawSimple(const Source& source, const Rect& rect, const RigidTransform& transform, Color tint) {
    DrawPiece(source, {0, 0, source.width, source.height}, rect, transform, tint);
}

void ImageDrawer::DrawSliced(const Source& source, const Rect& rect, const RigidTransform& transform, Color tint) {
    if (!source.info) return DrawSimple(source, rect, transform, tint);
    const float* border = source.info->border; // left, bottom, right, top, in sprite pixels
    // Border sizes on the canvas depend on the sprite's density: 20 pixels at 200 pixels per unit
    // become 10 canvas units, while the source cuts below stay in pixels.
    const float unitsPerPixel = kReferencePixelsPerUnit / source.info->pixelsPerUnit;
    float left = border[0] * unitsPerPixel, bottom = border[1] * unitsPerPixel;
    float right = border[2] * unitsPerPixel, top = border[3] * unitsPerPixel;
    // A rectangle smaller than its borders shrinks them evenly rather than overlapping them.
    if (left + right > rect.width && left + right > 0) {
        // With left 30 and right 10 in a width of 20, k is 0.5: they become 15 and 5, and the
        // middle column has no width left.
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
    const int w = source.width, h = source.height;
    const int bl = static_cast<int>(border[0]), bb = static_cast<int>(border[1]);
    const int br = static_cast<int>(border[2]), bt = static_cast<int>(border[3]);
    const int sx[4] = {0, bl, w - br, w};
    const int sy[4] = {h, h - bb, bt, 0}; // pixel rows run downwards; canvas rows upwards
    if (transform.degrees != 0) return DrawSlicedMesh(source, xs, ys, sx, sy, transform, tint);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The piece's top pixel row is the later entry of sy. For height 64, bottom border 10
            // and top border 6, sy is 64, 54, 6, 0, so row 0 reads 10 rows from 54 on: the bottom
            // border.
            const SDL_Rect src{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
            const Rect dst{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            DrawPiece(source, src, dst, transform, tint);
        }
}

// Turned, the nine pieces are one mesh: pieces turned one by one would not meet exactly.
void ImageDrawer::DrawSlicedMesh(const Source& source, const float xs[4], const float ys[4], const int sx[4],
                                 const int sy[4], const RigidTransform& transform, Color tint) {
    const SDL_Color colour = ToSdlColor(tint);
    auto vertex = [&](int col, int row) {
        // DrawTriangles takes no transform, so the turn is applied to each corner here.
        // Neighbouring cells compute shared corners from the same inputs and therefore meet
        // exactly.
        const Vec2 at = transform.Apply({xs[col], ys[row]});
        return SDL_Vertex{{at.x, at.y},
                          colour,
                          {static_cast<float>(sx[col]) / static_cast<float>(source.width),
                           static_cast<float>(sy[row]) / static_cast<float>(source.height)}};
    };
    std::vector<SDL_Vertex> triangles;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Vertex a = vertex(col, row), b = vertex(col + 1, row), c = vertex(col + 1, row + 1),
                             d = vertex(col, row + 1);
            for (const SDL_Vertex& v : {a, b, c, a, c, d}) triangles.push_back(v);
        }
    context_.DrawTriangles(source.texture, triangles);
}

void ImageDrawer::DrawFilled(const Image& image, const Source& source, const Rect& rect,
                             const RigidTransform& transform, Color tint) {
    const float amount = engine::Mathf::Clamp01(image.fillAmount);
    if (amount <= 0) return;
    if (image.fillMethod == Image::FillMethod::Radial360) return DrawRadial(image, source, rect, transform, tint);
    const bool horizontal = image.fillMethod == Image::FillMethod::Horizontal;
    // Horizontal: origin 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    const bool fromFar = image.fillOrigin == 1;
    Rect dst = rect;
    SDL_Rect src{0, 0, source.width, source.height};
    if (horizontal) {
        dst.width = rect.width * amount;
        // The canvas side keeps the exact share while the source rounds to whole pixels: 64 pixels
        // at 0.3 give 19. At least one pixel is kept, or DrawPiece would drop a thin fill and any
        // partial fill of the 1 x 1 source that rounds to 0.
        src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(source.width) * amount)));
        if (fromFar) {
            dst.x = rect.xMax() - dst.width;
            src.x = source.width - src.w;
        }
    } else {
        dst.height = rect.height * amount;
        src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(source.height) * amount)));
        // Filling from the top keeps src.y at 0, the texture's first row. From the bottom, 64 rows
        // at 0.25 take 16 rows starting at 48.
        if (fromFar) dst.y = rect.yMax() - dst.height;
        else src.y = source.height - src.h;
    }
    DrawPiece(source, src, dst, transform, tint);
}

std::vector<Vec2> ImageDrawer::RadialOutline(const Rect& rect, float amount, int origin, bool clockwise) {
    // The double remainder brings negative origins into 0 to 3 as well: -1 becomes 3, the left
    // side at 180 degrees.
    const float start = -90.f + 90.f * static_cast<float>(((origin % 4) + 4) % 4); // bottom, right, top, left
    const float direction = clockwise ? -1.f : 1.f;
    const float sweep = 360.f * engine::Mathf::Clamp01(amount);
    std::vector<float> steps;
    for (float s = 0; s < sweep; s += 6.f) steps.push_back(s);
    steps.push_back(sweep);
    // The corners, so the fill keeps the rectangle's square edges.
    const float cornerX = rect.width / 2, cornerY = rect.height / 2;
    for (Vec2 corner :
         {Vec2{cornerX, cornerY}, Vec2{-cornerX, cornerY}, Vec2{-cornerX, -cornerY}, Vec2{cornerX, -cornerY}}) {
        const float angle = std::atan2(corner.y, corner.x) * engine::Mathf::Rad2Deg;
        // This is how far along the sweep the corner lies, whichever way it turns; adding 720
        // keeps fmod's result from going negative. In a square filled from the bottom, the first
        // corner comes at 45 either way.
        const float s = std::fmod(direction * (angle - start) + 720.f, 360.f);
        if (s > 0 && s < sweep) steps.push_back(s);
    }
    // The corners were appended after the regular steps, and the fan needs its points in sweep
    // order or its triangles would fold back over each other.
    std::sort(steps.begin(), steps.end());
    std::vector<Vec2> outline{rect.Center()};
    for (float s : steps) outline.push_back(EdgePoint(rect, start + direction * s));
    return outline;
}

void ImageDrawer::DrawRadial(const Image& image, const Source& source, const Rect& rect,
                             const RigidTransform& transform, Color tint) {
    const std::vector<Vec2> outline = RadialOutline(rect, image.fillAmount, image.fillOrigin, image.fillClockwise);
    const SDL_Color colour = ToSdlColor(tint);
    auto vertex = [&](Vec2 p) {
        const Vec2 at = transform.Apply(p);
        // Texture coordinates come from the point before the transform, so the picture turns with
        // the shape. Draw has already turned away empty rectangles, so neither division is by
        // zero.
        return SDL_Vertex{{at.x, at.y}, colour, {(p.x - rect.x) / rect.width, (rect.yMax() - p.y) / rect.height}};
    };
    std::vector<SDL_Vertex> triangles;
    // A fan around the centre, one triangle per pair of neighbouring edge points. A quarter of a
    // square has 17 edge points and so 16 triangles; at a full sweep the last point meets the
    // first and closes the shape.
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        triangles.push_back(vertex(outline[0]));
        triangles.push_back(vertex(outline[i]));
        triangles.push_back(vertex(outline[i + 1]));
    }
    context_.DrawTriangles(source.texture, triangles);
}

} // namespace frontend
