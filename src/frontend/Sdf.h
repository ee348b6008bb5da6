#pragma once
// Signed distances to the shapes the painter builds its sprites from: negative
// inside, positive outside, in pixels. Subtracting r from a distance rounds a
// shape by r; min() of two distances is their union, max() their intersection.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Math.h"

namespace frontend::sdf {
using engine::Vec2;

inline float Circle(Vec2 p, Vec2 centre, float radius) { return (p - centre).Length() - radius; }

inline float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 d{std::fabs(p.x - centre.x) - half.x + radius, std::fabs(p.y - centre.y) - half.y + radius};
    const Vec2 outside{std::max(d.x, 0.f), std::max(d.y, 0.f)};
    return outside.Length() + std::min(std::max(d.x, d.y), 0.f) - radius;
}

inline float Ellipse(Vec2 p, Vec2 centre, Vec2 radii) {
    // Not exact, but close enough near the edge for smooth coverage.
    const Vec2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
    const float k = q.Length();
    return (k - 1) * std::min(radii.x, radii.y);
}

inline float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = engine::Mathf::Clamp01(Vec2::Dot(pa, ba) / Vec2::Dot(ba, ba));
    return (pa - ba * h).Length() - halfWidth;
}

// Any simple polygon, vertices in order.
inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = Vec2::Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * engine::Mathf::Clamp01(Vec2::Dot(w, e) / Vec2::Dot(e, e));
        d = std::min(d, Vec2::Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Outline of a shape: a band of the given half width around its edge.
inline float Stroke(float distance, float halfWidth) { return std::fabs(distance) - halfWidth; }

inline Vec2 Rotate(Vec2 p, float degrees) {
    const float r = degrees * engine::Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

inline std::vector<Vec2> RegularPolygon(int sides, float radius, float startDegrees, Vec2 centre = {}) {
    std::vector<Vec2> out;
    for (int i = 0; i < sides; ++i)
        out.push_back(centre +
                      Rotate({radius, 0}, startDegrees + 360.f * static_cast<float>(i) / static_cast<float>(sides)));
    return out;
}

inline std::vector<Vec2> StarPoints(int points, float outer, float inner, Vec2 centre = {}) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        out.push_back(centre + Rotate({0, radius}, -180.f * static_cast<float>(i) / static_cast<float>(points)));
    }
    return out;
}

// The classic heart curve, about size pixels from the middle to the lobes' top.
inline std::vector<Vec2> HeartPoints(float size, Vec2 centre = {}) {
    std::vector<Vec2> out;
    const int steps = 72;
    for (int i = 0; i < steps; ++i) {
        const float t = 2 * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(steps);
        const float x = 16 * std::pow(std::sin(t), 3.f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        out.push_back(centre + Vec2{x, y + 2.5f} * (size / 15.f));
    }
    return out;
}

} // namespace frontend::sdf
