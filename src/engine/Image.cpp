/*
 * Sizes an image from its sprite's catalog entry and registers its content fields, with the two
 * enums readable by name or number.
 */
#include "engine/Image.h"

#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"
#include "engine/SpriteCatalog.h"

namespace engine {

void Image::SetNativeSize() {
    const SpriteInfo* info = SpriteCatalog::Get().Find(sprite);
    RectTransform* rt = rectTransform();
    // An unknown sprite or a missing RectTransform leaves the size as it was.
    if (!info || !rt) return;
    // Axis 0 is the width and axis 1 the height.
    rt->SetSizeWithCurrentAnchors(0, static_cast<float>(info->width));
    rt->SetSizeWithCurrentAnchors(1, static_cast<float>(info->height));
}

namespace {
// ReadNamedEnum casts the index to the enum, so the names must stay in the enum's order: "Sliced"
// and 1 both store value 1.
constexpr std::array<std::string_view, 3> kTypeNames{"Simple", "Sliced", "Filled"};
constexpr std::array<std::string_view, 3> kFillMethodNames{"Horizontal", "Vertical", "Radial360"};
} // namespace

BW_REGISTER_COMPONENT(Image, "Image") {
    r.Base<Graphic>();
    r.Field("sprite", &Image::sprite);
    // "type" names the component in content, so the image type is "imageType" there.
    r.Field("imageType",
            [](Image& image, const Json& j, FieldContext&) { return ReadNamedEnum(j, image.type, kTypeNames); });
    r.Field("fillMethod", [](Image& image, const Json& j, FieldContext&) {
        return ReadNamedEnum(j, image.fillMethod, kFillMethodNames);
    });
    r.Field("fillAmount", &Image::fillAmount);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillClockwise", &Image::fillClockwise);
    r.Field("preserveAspect", &Image::preserveAspect);
}

} // namespace engine
