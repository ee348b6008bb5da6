/*
 * Works out how large a sprite is and which world box it covers, and registers the fields content
 * may set. Both methods look the sprite up by name on each call, so a changed name or size takes
 * effect at once.
 */
#include "engine/SpriteRenderer.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/SpriteCatalog.h"
#include "engine/Transform.h"

namespace engine {

Vec2 SpriteRenderer::LocalSize() const {
    // Both sides must be positive to override; (3, 0) still uses the catalog size.
    if (size.x > 0 && size.y > 0) return size;
    const SpriteInfo* info = SpriteCatalog::Get().Find(sprite);
    return info ? info->WorldSize() : Vec2{};
}

Rect SpriteRenderer::WorldBounds() const {
    const Vec2 local = LocalSize();
    const Vec3 scale = transform().lossyScale();
    const Vec3 centre = transform().position();
    const SpriteInfo* info = SpriteCatalog::Get().Find(sprite);
    const Vec2 pivot = info ? info->pivot : Vec2{0.5f, 0.5f};
    // A negative scale mirrors the sprite, so its absolute value keeps the box's width and height
    // from going negative.
    const float w = local.x * std::fabs(scale.x), h = local.y * std::fabs(scale.y);
    return {centre.x - w * pivot.x, centre.y - h * pivot.y, w, h};
}

BW_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer") {
    r.Field("sprite", &SpriteRenderer::sprite);
    r.Field("color", &SpriteRenderer::color);
    r.Field("sortingLayerName", &SpriteRenderer::sortingLayerName);
    r.Field("sortingOrder", &SpriteRenderer::sortingOrder);
    r.Field("flipX", &SpriteRenderer::flipX);
    r.Field("flipY", &SpriteRenderer::flipY);
    r.Field("size", &SpriteRenderer::size);
    r.Field("visibleInsideMask", &SpriteRenderer::visibleInsideMask);
}

} // namespace engine
