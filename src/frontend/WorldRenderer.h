#pragma once
// Draws the world through the main camera: every active, enabled SpriteRenderer,
// LineRenderer and ParticleSystem, back to front by sorting layer, then sorting order, then
// their order in the hierarchy. A sprite marked visibleInsideMask shows only inside the
// scene's first active SpriteMask.
#include <vector>

#include "engine/World.h"
#include "frontend/DrawContext.h"
#include "frontend/SpriteTextures.h"

namespace engine {
class Camera;
class LineRenderer;
class ParticleSystem;
class SpriteMask;
class SpriteRenderer;
} // namespace engine

namespace frontend {

class WorldRenderer {
public:
    WorldRenderer(DrawContext& context, const SpriteTextures& textures) : context_(context), textures_(textures) {}

    void Draw(engine::World& world, const engine::Camera& camera);

    // What gets drawn, in drawing order (exposed for the renderer's tests).
    struct Item {
        int layer = 0;
        int order = 0;
        const engine::SpriteRenderer* sprite = nullptr;
        const engine::LineRenderer* line = nullptr;
        const engine::ParticleSystem* particles = nullptr;
        const engine::SpriteMask* mask = nullptr; // the mask a masked sprite shows inside
    };
    static std::vector<Item> CollectInDrawOrder(engine::World& world);

    // A mask's area as a canvas rectangle through the camera.
    static engine::Rect MaskRectOnCanvas(const engine::SpriteMask& mask, const engine::Camera& camera);

private:
    void DrawSprite(const engine::SpriteRenderer& sprite, const engine::Camera& camera);
    void DrawLine(const engine::LineRenderer& line, const engine::Camera& camera);
    void DrawParticles(const engine::ParticleSystem& system, const engine::Camera& camera);

    DrawContext& context_;
    const SpriteTextures& textures_;
};

} // namespace frontend
