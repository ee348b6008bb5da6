/*
 * Hit-tests a graphic against its RectTransform and registers its content fields.
 */
#include "engine/Graphic.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::ContainsCanvasPoint(Vec2 canvasPoint) const {
    const RectTransform* rt = rectTransform();
    // Without a RectTransform on the same object the graphic contains no point.
    return rt && rt->WorldRect().Contains(canvasPoint);
}

BW_REGISTER_COMPONENT(Graphic, "Graphic") {
    r.Field("color", &Graphic::color);
    r.Field("raycastTarget", &Graphic::raycastTarget);
}

} // namespace engine
