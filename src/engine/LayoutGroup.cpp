/*
 * Lines up a group's active children one after another along axis_ and aligns them across it,
 * resizing the group around them if fitToChildren is set. LayOut gathers the children and compares
 * everything the layout depends on with the state after the last pass; only if something differs,
 * or that pass had still changed something, does Place run. Place measures all children first,
 * then fits the group, then sets anchors, sizes and positions.
 */
#include "engine/LayoutGroup.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace engine {
namespace {
// How far along the free space an alignment puts things: 0 at the start
// (left, or top), 0.5 centred, 1 at the end.
float AlignmentShare(TextAnchor anchor, int axis) {
    // Relies on TextAnchor being numbered row by row from the upper left, three to a row. Value 5
    // gives 5 % 3 = 2, so 1 across (right), and 5 / 3 = 1, so 0.5 down (middle).
    const int index = static_cast<int>(anchor);
    return axis == 0 ? static_cast<float>(index % 3) / 2 : static_cast<float>(index / 3) / 2;
}
float& Along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
} // namespace

// The children's order in the hierarchy is the order of the layout. Inactive ones, and those
// without a RectTransform, take up no space.
void LayoutGroup::CollectLaidOutChildren() {
    children_.clear();
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf()) continue;
        if (auto* rt = o.GetComponent<RectTransform>()) children_.push_back(rt);
    }
}

Vec2 LayoutGroup::ChildSize(const RectTransform& child, Vec2 inner, std::size_t count) const {
    const Rect own = child.rect();
    Vec2 size{own.width, own.height};
    const bool controlX = childControlWidth && childForceExpandWidth;
    const bool controlY = childControlHeight && childForceExpandHeight;
    // count must be at least 1. With 320 units inside, a spacing of 10 and three children, each
    // gets (320 - 20) / 3 = 100.
    const float shared = (Along(inner, axis_) - spacing * static_cast<float>(count - 1)) / static_cast<float>(count);
    // A size is imposed only where control and expand are both set: an equal share along the axis,
    // the full inner extent across it. Otherwise the child keeps its own size.
    if (controlX) size.x = axis_ == 0 ? shared : inner.x;
    if (controlY) size.y = axis_ == 1 ? shared : inner.y;
    return size;
}

void LayoutGroup::Capture(const RectTransform& self, State& into) const {
    into.area = self.rect();
    into.outer = {};
    // The parent's rectangle counts only while fitting; otherwise it stays empty, and a change of
    // the parent matters only if it alters the group's own area.
    if (fitToChildren) {
        if (const RectTransform* parent = self.parentRect()) into.outer = parent->rect();
    }
    into.anchorMin = self.anchorMin;
    into.anchorMax = self.anchorMax;
    into.sizeDelta = self.sizeDelta;
    into.padding = padding;
    into.spacing = spacing;
    into.childAlignment = childAlignment;
    into.controlWidth = childControlWidth;
    into.controlHeight = childControlHeight;
    into.expandWidth = childForceExpandWidth;
    into.expandHeight = childForceExpandHeight;
    into.fit = fitToChildren;
    into.children.clear();
    // The pointers are recorded in order, so adding, removing or reordering children shows up as a
    // change.
    for (const RectTransform* c : children_)
        into.children.push_back({c, c->anchorMin, c->anchorMax, c->pivot, c->anchoredPosition, c->sizeDelta});
}

// A value added to State must be compared here as well, or a change in it would not bring a new
// layout.
bool LayoutGroup::Same(const State& a, const State& b) {
    const auto& p = a.padding;
    const auto& q = b.padding;
    return a.area == b.area && a.outer == b.outer && a.anchorMin == b.anchorMin && a.anchorMax == b.anchorMax &&
           a.sizeDelta == b.sizeDelta && p.left == q.left && p.right == q.right && p.top == q.top &&
           p.bottom == q.bottom && a.spacing == b.spacing && a.childAlignment == b.childAlignment &&
           a.controlWidth == b.controlWidth && a.controlHeight == b.controlHeight && a.expandWidth == b.expandWidth &&
           a.expandHeight == b.expandHeight && a.fit == b.fit && a.children == b.children;
}

void LayoutGroup::LayOut() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    CollectLaidOutChildren();
    Capture(*self, before_);
    // Equal states alone are not enough to skip: the last pass must also have left everything as
    // it found it.
    if (settled_ && Same(before_, after_)) return;
    Place(*self);
    Capture(*self, after_);
    // A pass that moved something leaves this false, so the next call runs once more to confirm
    // that the result holds.
    settled_ = Same(before_, after_);
}

void LayoutGroup::Place(RectTransform& selfRect) {
    RectTransform* self = &selfRect;
    const auto& children = children_;
    const int cross = 1 - axis_;

    auto& sizes = sizes_;
    sizes.clear();
    float total = 0;
    Rect area = self->rect();
    Vec2 inner{area.width - padding.left - padding.right, area.height - padding.top - padding.bottom};
    // Every child is measured before the group is resized, since a child with stretched anchors
    // would change size along with it.
    for (auto* child : children) {
        sizes.push_back(ChildSize(*child, inner, children.size()));
        total += Along(sizes.back(), axis_);
    }
    // For an empty group size() - 1 would wrap round to a huge unsigned number.
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);

    if (fitToChildren) {
        // Two children of 100 with a spacing of 10 and a padding of 5 on both sides make 210 + 10
        // = 220. An empty group shrinks to its padding.
        const float padded = total + (axis_ == 0 ? padding.left + padding.right : padding.top + padding.bottom);
        self->SetSizeWithCurrentAnchors(axis_, padded);
        area = self->rect();
        inner = {area.width - padding.left - padding.right, area.height - padding.top - padding.bottom};
    }

    // Positions measured from the group's top-left corner inside the padding:
    // x grows right, "down" grows downwards.
    float cursor = AlignmentShare(childAlignment, axis_) * std::max(0.f, Along(inner, axis_) - total);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const Vec2 size = sizes[i];
        // Free space never goes below zero, here or along the axis, so children too large for the
        // group start at the padding and overflow at the far end.
        const float crossFree = std::max(0.f, Along(inner, cross) - Along(size, cross));
        const float crossStart = AlignmentShare(childAlignment, cross) * crossFree;
        const float left = padding.left + (axis_ == 0 ? cursor : crossStart);
        const float down = padding.top + (axis_ == 1 ? cursor : crossStart);
        // With both anchors on the group's top-left corner, sizeDelta is the size itself and the
        // position is measured from that corner.
        child.anchorMin = {0, 1};
        child.anchorMax = {0, 1};
        child.sizeDelta = size;
        // The position is that of the pivot, with y up. A 100 x 40 child with a centred pivot at
        // left 10 and down 20 gets (60, -40).
        child.anchoredPosition = {left + child.pivot.x * size.x, -(down + (1 - child.pivot.y) * size.y)};
        cursor += Along(size, axis_) + spacing;
    }
}

BW_REGISTER_COMPONENT(LayoutGroup, "LayoutGroup") {
    r.Field("padding", &LayoutGroup::padding);
    r.Field("spacing", &LayoutGroup::spacing);
    r.Field("childAlignment", [](LayoutGroup& g, const Json& j, FieldContext&) {
        return ReadNamedEnum(j, g.childAlignment, kTextAnchorNames);
    });
    r.Field("childControlWidth", &LayoutGroup::childControlWidth);
    r.Field("childControlHeight", &LayoutGroup::childControlHeight);
    r.Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth);
    r.Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
    r.Field("fitToChildren", &LayoutGroup::fitToChildren);
}

} // namespace engine
