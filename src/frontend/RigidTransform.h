#pragma once
// A turn and a shift in canvas units: how the rotations of a UI object and its
// parents move its rectangle. Layout ignores rotation; drawing applies it, each
// object turning about its own pivot and carrying its children along.
#include <cmath>

#include "engine/Math.h"

namespace frontend {

struct RigidTransform {
    float degrees = 0;
    engine::Vec2 shift;

    engine::Vec2 Apply(engine::Vec2 p) const {
        if (degrees == 0) return p + shift;
        const float r = degrees * engine::Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
        return engine::Vec2{p.x * c - p.y * s, p.x * s + p.y * c} + shift;
    }
    // This transform after a turn of degrees about the point pivot.
    RigidTransform TurnedAbout(engine::Vec2 pivot, float turn) const {
        const float r = turn * engine::Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
        const engine::Vec2 turnedPivot{pivot.x * c - pivot.y * s, pivot.x * s + pivot.y * c};
        RigidTransform out;
        out.degrees = degrees + turn;
        out.shift = Apply(pivot - turnedPivot);
        return out;
    }
};

} // namespace frontend
