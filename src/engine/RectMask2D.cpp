#include "engine/RectMask2D.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

Rect RectMask2D::ClipRect() const {
    const auto* rt = GetComponent<RectTransform>();
    return rt ? rt->WorldRect() : RectTransform::kCanvasRect;
}

BW_REGISTER_COMPONENT(RectMask2D, "RectMask2D") {}

} // namespace engine
