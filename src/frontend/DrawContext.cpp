#include "frontend/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace frontend {
using engine::Color;
using engine::Rect;
using engine::Vec2;

SDL_Color ToSdlColor(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(engine::Mathf::Clamp01(v) * 255.f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

DrawContext::DrawContext(SDL_Renderer* renderer) : renderer_(renderer) {
    const Uint32 pixel = 0xffffffffu;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(&pixel), 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        white_ = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

DrawContext::~DrawContext() {
    if (white_) SDL_DestroyTexture(white_);
}

void DrawContext::BeginFrame(const Letterbox& letterbox, Color background) {
    letterbox_ = letterbox;
    clips_.assign(1, letterbox.viewport());
    // The whole output, every frame: some drivers keep the old viewport after the
    // window changes size (going fullscreen without a window manager).
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Color bg = ToSdlColor(background.WithAlpha(1));
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const PixelRect& v = letterbox.viewport();
    const SDL_Rect canvas{v.x, v.y, v.w, v.h};
    SDL_RenderFillRect(renderer_, &canvas);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ApplyClip();
}

void DrawContext::DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const Placement& p, Color tint) {
    if (!texture || clipEmpty_ || tint.a <= 0 || p.dst.width <= 0 || p.dst.height <= 0) return;
    // A rigid transform of a rectangle is the same rectangle with its pivot moved, turned about the pivot.
    const Vec2 pivotAfter = p.transform.Apply(p.pivot);
    const float degrees = p.transform.degrees + p.extraDegrees;
    const float scale = letterbox_.scale();
    const Vec2 pivotPx = letterbox_.CanvasToDrawable(pivotAfter);
    // The pivot's offset inside the rectangle, in drawable pixels (y down).
    const Vec2 pivotInRect{(p.pivot.x - p.dst.x) * scale, (p.dst.yMax() - p.pivot.y) * scale};
    SDL_FRect dst{pivotPx.x - pivotInRect.x, pivotPx.y - pivotInRect.y, p.dst.width * scale, p.dst.height * scale};
    // Unturned pictures land on whole pixels, edges rounded alike, so the pieces
    // of a nine-sliced panel meet without a seam or an overlap.
    if (degrees == 0) {
        const float x0 = std::round(dst.x), y0 = std::round(dst.y);
        dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
    }
    const SDL_FPoint centrePx{pivotInRect.x, pivotInRect.y};
    const SDL_Color c = ToSdlColor(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, texture, src, &dst, -degrees, &centrePx, static_cast<SDL_RendererFlip>(flip));
}

void DrawContext::FillRect(const Rect& rect, const RigidTransform& transform, Color colour) {
    DrawTexture(white_, nullptr, {rect, transform, 0, rect.Center(), false, false}, colour);
}

void DrawContext::DrawTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& canvasVertices) {
    if (clipEmpty_ || canvasVertices.empty()) return;
    std::vector<SDL_Vertex> out = canvasVertices;
    for (SDL_Vertex& v : out) {
        const Vec2 d = letterbox_.CanvasToDrawable({v.position.x, v.position.y});
        v.position = {d.x, d.y};
    }
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(renderer_, texture, out.data(), static_cast<int>(out.size()), nullptr, 0);
}

void DrawContext::PushClip(const Rect& canvasRect) {
    const PixelRect want = letterbox_.CanvasRectToDrawable(canvasRect);
    const PixelRect& outer = clips_.back();
    const int x0 = std::max(want.x, outer.x), y0 = std::max(want.y, outer.y);
    const int x1 = std::min(want.x + want.w, outer.x + outer.w), y1 = std::min(want.y + want.h, outer.y + outer.h);
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    ApplyClip();
}

void DrawContext::PopClip() {
    if (clips_.size() > 1) clips_.pop_back();
    ApplyClip();
}

// SDL reads an empty clip rectangle as "no clipping", so an empty one draws nothing instead.
void DrawContext::ApplyClip() {
    const PixelRect& c = clips_.back();
    clipEmpty_ = c.w <= 0 || c.h <= 0;
    if (clipEmpty_) return;
    const SDL_Rect rect{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(renderer_, &rect);
}

} // namespace frontend
