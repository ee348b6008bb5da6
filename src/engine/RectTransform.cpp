#include "engine/RectTransform.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace engine {

bool RectTransform::IsCanvasRoot() const {
    auto* canvas = gameObject().GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

RectTransform::Placement RectTransform::ComputePlacement() const {
    const Placement canvas{{0, 0}, {1, 1}, kCanvasRect};
    if (IsCanvasRoot()) return canvas;
    const RectTransform* parent = parentRect();
    const Placement outer = parent ? parent->ComputePlacement() : canvas;

    const Vec2 parentSize{outer.rect.width, outer.rect.height};
    const Vec2 regionMin{outer.rect.x + anchorMin.x * parentSize.x, outer.rect.y + anchorMin.y * parentSize.y};
    const Vec2 regionMax{outer.rect.x + anchorMax.x * parentSize.x, outer.rect.y + anchorMax.y * parentSize.y};
    const Vec2 size{regionMax.x - regionMin.x + sizeDelta.x, regionMax.y - regionMin.y + sizeDelta.y};
    const Vec3 moved = transform().localPosition;
    const Vec2 pivotInParent{regionMin.x + (regionMax.x - regionMin.x) * pivot.x + anchoredPosition.x + moved.x,
                             regionMin.y + (regionMax.y - regionMin.y) * pivot.y + anchoredPosition.y + moved.y};
    const Vec3 own = transform().localScale;

    Placement placement;
    placement.origin = {outer.origin.x + outer.scale.x * pivotInParent.x,
                        outer.origin.y + outer.scale.y * pivotInParent.y};
    placement.scale = {outer.scale.x * own.x, outer.scale.y * own.y};
    placement.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return placement;
}

Rect RectTransform::WorldRect() const {
    const Placement p = ComputePlacement();
    const float x0 = p.origin.x + p.scale.x * p.rect.x, x1 = p.origin.x + p.scale.x * p.rect.xMax();
    const float y0 = p.origin.y + p.scale.y * p.rect.y, y1 = p.origin.y + p.scale.y * p.rect.yMax();
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

Vec2 RectTransform::ParentScale() const {
    if (IsCanvasRoot()) return {1, 1};
    const RectTransform* parent = parentRect();
    return parent ? parent->ComputePlacement().scale : Vec2{1, 1};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = parentRect();
    const Rect outer = parent ? parent->rect() : kCanvasRect;
    if (axis == 0) sizeDelta.x = size - outer.width * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - outer.height * (anchorMax.y - anchorMin.y);
}

Vec2 RectTransform::CanvasToLocal(Vec2 canvasPoint) const {
    const Placement p = ComputePlacement();
    const float sx = p.scale.x == 0 ? 0 : 1 / p.scale.x;
    const float sy = p.scale.y == 0 ? 0 : 1 / p.scale.y;
    return {(canvasPoint.x - p.origin.x) * sx, (canvasPoint.y - p.origin.y) * sy};
}

BW_REGISTER_COMPONENT(RectTransform, "RectTransform") {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
}

} // namespace engine
