/*
 * Walks each active canvas's object tree, drawing an object before its children, with images
 * before texts on the same object. DrawTree carries the accumulated rotation down and keeps the
 * clip stack balanced, while DrawGraphics works out fading and placement and hands over to the
 * image and text drawers.
 */
#include "frontend/UiRenderer.h"

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace frontend {
using engine::GameObject;
using engine::Rect;
using engine::Vec2;

namespace {
// Where the caret goes, when this label shows the text of a focused input field.
std::optional<int> CaretFor(const engine::Text& text) {
    const auto* field = text.gameObject().GetComponentInParent<engine::InputField>();
    // A field can have other labels below it, so only the one it names as its text component gets
    // the caret.
    if (!field || !field->isFocused() || field->textComponent.get() != &text) return std::nullopt;
    return field->caretPosition();
}
} // namespace

void UiRenderer::Draw(engine::World& world) {
    const float time = world.time().unscaledTime;
    for (engine::Canvas* canvas : engine::Canvas::AllInDrawOrder(world))
        if (canvas->gameObject().activeInHierarchy()) DrawTree(canvas->gameObject(), {}, time);
}

// The transform is taken by value, so a rotation reaches this object's children but not its
// siblings.
void UiRenderer::DrawTree(GameObject& object, RigidTransform transform, float time) {
    const auto* rt = object.GetComponent<engine::RectTransform>();
    if (rt && object.transform().localRotation != 0) {
        const Rect r = rt->WorldRect();
        const Vec2 pivot{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
        transform = transform.TurnedAbout(pivot, object.transform().localRotation);
    }
    const auto* mask = object.GetComponent<engine::RectMask2D>();
    const bool clips = mask && mask->enabled();
    // Pushed before the object's own graphics, so the mask clips those as well as its children;
    // the pop must follow the last child.
    if (clips) context_.PushClip(mask->ClipRect());
    if (rt) DrawGraphics(object, transform, time);
    // Checking the child's own flag is enough, because the walk only gets here through active
    // parents.
    for (engine::Transform* child : object.transform().children())
        if (child->gameObject().activeSelf()) DrawTree(child->gameObject(), transform, time);
    if (clips) context_.PopClip();
}

// The object must have a RectTransform, which DrawTree checks before calling.
void UiRenderer::DrawGraphics(GameObject& object, const RigidTransform& transform, float time) {
    const auto* rt = object.GetComponent<engine::RectTransform>();
    const auto images = object.GetComponents<engine::Image>();
    const auto texts = object.GetComponents<engine::Text>();
    if (images.empty() && texts.empty()) return;
    const float alpha = engine::EffectiveAlpha(object);
    if (alpha <= 0) return;
    const engine::RectTransform::Placement placement = rt->ComputePlacement();
    for (const engine::Image* image : images)
        if (image->enabled()) images_.Draw(*image, rt->WorldRect(), transform, alpha);
    for (const engine::Text* text : texts)
        if (text->enabled()) texts_.Draw(*text, placement, transform, alpha, CaretFor(*text), time);
}

} // namespace frontend
