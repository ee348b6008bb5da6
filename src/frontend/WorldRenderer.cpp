/*
 * Draws the world's sprites, lines and particle systems through the camera. CollectInDrawOrder
 * gathers the visible ones into a single list sorted by layer and order, and Draw passes each item
 * to the method for its kind, wrapping masked sprites in a clip. Positions go through the camera
 * to screen points and sizes are multiplied by its pixels per unit, so both must come from the
 * same camera.
 */
#include "frontend/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SortingLayers.h"
#include "engine/SpriteCatalog.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"

namespace frontend {
using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {
template <class R>
bool Visible(const R& r) {
    return r.enabled() && r.gameObject().activeInHierarchy();
}

// The first visible mask found serves every sprite that asks for one. With no mask the result is
// null, and Draw then draws those sprites unclipped.
const engine::SpriteMask* FirstMask(engine::World& world) {
    for (auto* root : world.roots()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* mask : root->GetComponentsInChildren<engine::SpriteMask>())
            if (Visible(*mask)) return mask;
    }
    return nullptr;
}
} // namespace

std::vector<WorldRenderer::Item> WorldRenderer::CollectInDrawOrder(engine::World& world) {
    const auto& layers = world.System<engine::SortingLayers>();
    std::vector<Item> items;
    const engine::SpriteMask* mask = FirstMask(world);
    // Objects are visited depth first in sibling order, which is the hierarchy order ties fall back to.
    for (auto* root : world.roots()) {
        if (!root->activeInHierarchy()) continue;
        // Within one root all sprites are added before its lines, and lines before its particle
        // systems, so equal layer and order draw in that sequence.
        for (auto* s : root->GetComponentsInChildren<engine::SpriteRenderer>())
            if (Visible(*s) && !s->sprite.empty())
                items.push_back({layers.IndexOf(s->sortingLayerName), s->sortingOrder, s, nullptr, nullptr,
                                 s->visibleInsideMask ? mask : nullptr});
        for (auto* l : root->GetComponentsInChildren<engine::LineRenderer>())
            if (Visible(*l) && l->positions.size() >= 2)
                items.push_back({layers.IndexOf(l->sortingLayerName), l->sortingOrder, nullptr, l, nullptr});
        for (auto* p : root->GetComponentsInChildren<engine::ParticleSystem>())
            if (Visible(*p) && p->particleCount() > 0)
                items.push_back({layers.IndexOf(p->sortingLayerName), p->sortingOrder, nullptr, nullptr, p});
    }
    // The sort has to be stable, or items with equal layer and order could swap places. Layer
    // decides first: layer 1 with order 9 is drawn before layer 2 with order 0.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    return items;
}

void WorldRenderer::Draw(engine::World& world, const engine::Camera& camera) {
    for (const Item& item : CollectInDrawOrder(world)) {
        if (item.sprite && item.mask) {
            // The clip is pushed and popped around each masked sprite, so it never reaches the
            // next item in the list.
            context_.PushClip(MaskRectOnCanvas(*item.mask, camera));
            DrawSprite(*item.sprite, camera);
            context_.PopClip();
        } else if (item.sprite) {
            DrawSprite(*item.sprite, camera);
        }
        if (item.line) DrawLine(*item.line, camera);
        if (item.particles) DrawParticles(*item.particles, camera);
    }
}

Rect WorldRenderer::MaskRectOnCanvas(const engine::SpriteMask& mask, const engine::Camera& camera) {
    const Rect& a = mask.area;
    const Vec2 p = camera.WorldToScreenPoint({a.x, a.y, 0});
    const Vec2 q = camera.WorldToScreenPoint({a.xMax(), a.yMax(), 0});
    // Projection can swap which corner is lower, so the rectangle is built from minimums and
    // absolute differences: corners (10, 50) and (40, 20) give x 10, y 20 and a size of 30 by 30.
    return Rect{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
}

void WorldRenderer::DrawSprite(const engine::SpriteRenderer& sprite, const engine::Camera& camera) {
    SDL_Texture* texture = textures_.Find(sprite.sprite);
    const engine::SpriteInfo* info = engine::SpriteCatalog::Get().Find(sprite.sprite);
    // A sprite needs both its texture and its catalogue entry, which supplies the pivot; without
    // either nothing is drawn.
    if (!texture || !info) return;
    const engine::Transform& t = sprite.transform();
    const Vec2 local = sprite.LocalSize();
    const Vec3 scale = t.lossyScale();
    const float ppu = camera.PixelsPerUnit();
    // A negative scale mirrors the sprite, as a flip does.
    const bool flipX = sprite.flipX != (scale.x < 0);
    // A flip and a negative scale on the same axis cancel out. The sign is used up here, so the
    // size below takes the absolute scale.
    const bool flipY = sprite.flipY != (scale.y < 0);
    const float w = local.x * std::fabs(scale.x) * ppu, h = local.y * std::fabs(scale.y) * ppu;
    // The pivot is mirrored with the image so that the same point of the picture stays on the
    // object's position. With pivot 0.25 and width 100, a flipped sprite starts 75 to the left of
    // it instead of 25.
    const Vec2 pivot{flipX ? 1 - info->pivot.x : info->pivot.x, flipY ? 1 - info->pivot.y : info->pivot.y};
    const Vec2 at = camera.WorldToScreenPoint(t.position());
    DrawContext::Placement placement{
        Rect{at.x - w * pivot.x, at.y - h * pivot.y, w, h}, {}, t.rotation(), at, flipX, flipY};
    context_.DrawTexture(texture, nullptr, placement, sprite.color);
}

// Each segment is a quad, its width and colour running from the start values to the end values.
void WorldRenderer::DrawLine(const engine::LineRenderer& line, const engine::Camera& camera) {
    const std::vector<Vec3> points = line.WorldPositions();
    const float ppu = camera.PixelsPerUnit();
    // Progress along the line goes by point index, not distance: four points sit at 0, 1/3, 2/3
    // and 1 however far apart they are.
    const float last = static_cast<float>(points.size() - 1);
    std::vector<SDL_Vertex> vertices;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = camera.WorldToScreenPoint(points[i]), b = camera.WorldToScreenPoint(points[i + 1]);
        const Vec2 d = b - a;
        const float length = d.Length();
        // Two points in the same place give no direction, and the normal would divide by zero.
        if (length <= 0) continue;
        const Vec2 normal{-d.y / length, d.x / length};
        const float ta = static_cast<float>(i) / last, tb = static_cast<float>(i + 1) / last;
        // Half the width goes to each side of the centre line. From width 0.4 to 0.2 at 100 pixels
        // per unit, the halfway point gets 0.3 * 100 / 2 = 15.
        const float wa = engine::Mathf::LerpUnclamped(line.startWidth, line.endWidth, ta) * ppu / 2;
        const float wb = engine::Mathf::LerpUnclamped(line.startWidth, line.endWidth, tb) * ppu / 2;
        const SDL_Color ca = ToSdlColor(Color::Lerp(line.startColor, line.endColor, ta));
        const SDL_Color cb = ToSdlColor(Color::Lerp(line.startColor, line.endColor, tb));
        const SDL_Vertex quad[4] = {{{a.x + normal.x * wa, a.y + normal.y * wa}, ca, {0, 0}},
                                    {{a.x - normal.x * wa, a.y - normal.y * wa}, ca, {0, 0}},
                                    {{b.x - normal.x * wb, b.y - normal.y * wb}, cb, {0, 0}},
                                    {{b.x + normal.x * wb, b.y + normal.y * wb}, cb, {0, 0}}};
        // The corners run around the outline, so triangles 0-1-2 and 0-2-3 share a diagonal and
        // fill the quad.
        for (int k : {0, 1, 2, 0, 2, 3}) vertices.push_back(quad[k]);
    }
    context_.DrawTriangles(nullptr, vertices);
}

// A particle is its sprite (the soft round "particle" by default) at its size, turned and tinted.
void WorldRenderer::DrawParticles(const engine::ParticleSystem& system, const engine::Camera& camera) {
    const std::string name = system.sprite.empty() ? std::string("particle") : system.sprite;
    SDL_Texture* texture = textures_.Find(name);
    const engine::SpriteInfo* info = engine::SpriteCatalog::Get().Find(name);
    if (!texture || !info) return;
    // The particle's size is its height, and the width follows the sprite's shape: a 64 by 32
    // sprite at size 0.5 and 100 pixels per unit is drawn 100 by 50. An entry without a height
    // counts as square.
    const float aspect = info->height > 0 ? static_cast<float>(info->width) / static_cast<float>(info->height) : 1.f;
    const float ppu = camera.PixelsPerUnit();
    for (const engine::Particle& p : system.particles()) {
        const float h = p.size * ppu, w = h * aspect;
        // A particle with no size left covers nothing and is skipped.
        if (h <= 0) continue;
        const Vec2 at = camera.WorldToScreenPoint(p.position);
        // Centred on the particle's position whatever the sprite's own pivot, unlike DrawSprite.
        const Rect dst{at.x - w / 2, at.y - h / 2, w, h};
        context_.DrawTexture(texture, nullptr, {dst, {}, p.rotation, at, false, false}, p.color);
    }
}

} // namespace frontend
