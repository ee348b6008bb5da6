#pragma once
// Draws a UI Image in its rectangle: stretched (Simple), with the sprite's
// nine-slice borders kept at their size (Sliced), or partly shown (Filled:
// horizontal, vertical, or a radial sweep for round timers). An image without a
// sprite is a plain rectangle of its colour.
#include <vector>

#include "engine/Image.h"
#include "frontend/DrawContext.h"
#include "frontend/SpriteTextures.h"

namespace engine {
struct SpriteInfo;
}

namespace frontend {

class ImageDrawer {
public:
    ImageDrawer(DrawContext& context, const SpriteTextures& textures) : context_(context), textures_(textures) {}

    void Draw(const engine::Image& image, const engine::Rect& rect, const RigidTransform& transform, float alpha);

    // The points of a radial fill's outline, going round from the fill origin:
    // the centre, then points on the rectangle's edge (its corners included).
    static std::vector<engine::Vec2> RadialOutline(const engine::Rect& rect, float amount, int origin, bool clockwise);

private:
    struct Source {
        SDL_Texture* texture;
        const engine::SpriteInfo* info; // null for a plain rectangle
        int width, height;              // pixels
    };
    Source SourceFor(const engine::Image& image) const;
    void DrawSimple(const Source& source, const engine::Rect& rect, const RigidTransform& transform,
                    engine::Color tint);
    void DrawSliced(const Source& source, const engine::Rect& rect, const RigidTransform& transform,
                    engine::Color tint);
    void DrawSlicedMesh(const Source& source, const float xs[4], const float ys[4], const int sx[4], const int sy[4],
                        const RigidTransform& transform, engine::Color tint);
    void DrawFilled(const engine::Image& image, const Source& source, const engine::Rect& rect,
                    const RigidTransform& transform, engine::Color tint);
    void DrawRadial(const engine::Image& image, const Source& source, const engine::Rect& rect,
                    const RigidTransform& transform, engine::Color tint);
    void DrawPiece(const Source& source, SDL_Rect src, const engine::Rect& dst, const RigidTransform& transform,
                   engine::Color tint);

    DrawContext& context_;
    const SpriteTextures& textures_;
};

} // namespace frontend
