#pragma once
// Lays the active children of its object out in a row or a column, every
// LateUpdate (skipped while nothing it reads has changed since a layout that
// moved nothing), so that a scroll list of rows built at run time needs no manual
// placing. A child keeps its own size unless the group controls that size with
// force-expand (then the children share the space). With fitToChildren the group
// also grows or shrinks along its axis to hold them (the content of a scroll list).
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"

#include <nlohmann/json.hpp>

namespace engine {

struct LayoutPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LayoutPadding, left, right, top, bottom)

// Everything a layout reads and writes: the group's own rectangle and settings
// and each laid-out child's placement fields.
struct LayoutChildState {
    const RectTransform* child = nullptr;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool operator==(const LayoutChildState&) const = default;
};
struct LayoutState {
    Rect area, outer;
    Vec2 anchorMin, anchorMax, sizeDelta;
    LayoutPadding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlWidth = false, controlHeight = false, expandWidth = false, expandHeight = false, fit = false;
    std::vector<LayoutChildState> children;
};

class LayoutGroup : public Component {
public:
    LayoutPadding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool fitToChildren = false;

    // Places the children now (a scroll list asks before it measures its content).
    void LayOut();

    void LateUpdate() override { LayOut(); }

protected:
    // 0: a row along x; 1: a column along y (downwards).
    explicit LayoutGroup(int axis) : axis_(axis) {}

private:
    using ChildState = LayoutChildState;
    using State = LayoutState;
    void CollectLaidOutChildren();
    void Capture(const RectTransform& self, State& into) const;
    static bool Same(const State& a, const State& b);
    void Place(RectTransform& self);
    Vec2 ChildSize(const RectTransform& child, Vec2 inner, std::size_t count) const;

    int axis_;
    // Kept between frames so that laying out allocates nothing.
    std::vector<RectTransform*> children_;
    std::vector<Vec2> sizes_;
    // The state after the last layout, and whether that layout changed nothing:
    // the same state then lays out to itself again, so the layout can be skipped.
    State before_, after_;
    bool settled_ = false;
};

} // namespace engine
