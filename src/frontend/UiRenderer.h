#pragma once
// Draws the UI canvases over the world, lowest sortingOrder first. Each canvas
// is walked depth first, children in sibling order (later ones on top),
// skipping inactive objects and disabled components; canvas groups fade what is
// below them, RectMask2D clips it, and rotations turn it about each pivot.
#include "engine/World.h"
#include "frontend/DrawContext.h"
#include "frontend/ImageDrawer.h"
#include "frontend/TextDrawer.h"

namespace frontend {

class UiRenderer {
public:
    UiRenderer(DrawContext& context, const SpriteTextures& textures, TextCache& text)
        : context_(context), images_(context, textures), texts_(context, text) {}

    void Draw(engine::World& world);
    void EndFrame() { texts_.EndFrame(); }

private:
    void DrawTree(engine::GameObject& object, RigidTransform transform, float time);
    void DrawGraphics(engine::GameObject& object, const RigidTransform& transform, float time);

    DrawContext& context_;
    ImageDrawer images_;
    TextDrawer texts_;
};

} // namespace frontend
