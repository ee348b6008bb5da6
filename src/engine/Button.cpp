/*
 * Turns pointer events into two flags, pressed and hovered, and derives the button's state from
 * them on demand. Handlers update a flag and then retint, while LateUpdate retints for changes
 * that arrive without an event. Clicks from the pointer and from code both pass through Click,
 * which checks that the button may respond.
 */
#include "engine/Button.h"

#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Button::State Button::CurrentState() const {
    // Tested first, so a button that may not respond looks disabled even while held.
    if (!IsInteractable()) return State::Disabled;
    // Sliding off while holding shows Normal; pressed_ survives the exit, so sliding back shows
    // Pressed again.
    if (pressed_ && hovered_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::Awake() {
    if (!targetGraphic)
        if (auto* own = GetComponent<Graphic>()) targetGraphic = own->ref<Graphic>();
    ApplyTint();
}

void Button::OnDisable() {
    // Without this, a button switched off in mid-press would come back looking held.
    pressed_ = false;
    hovered_ = false;
}

// Every frame, so that a canvas group turning interaction off greys the button at once.
void Button::LateUpdate() { ApplyTint(); }

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

Color Button::TintFor(State state) const {
    switch (state) {
        case State::Normal: return normalColor;
        case State::Highlighted: return highlightedColor;
        case State::Pressed: return pressedColor;
        case State::Disabled: return disabledColor;
    }
    return normalColor;
}

void Button::ApplyTint() {
    Graphic* target = targetGraphic.get();
    if (!target || transition != Transition::ColorTint) return;
    // A colour other than the last one written here was set from outside and becomes the new base.
    // If it still matches, the base stays, so the tint is not multiplied in again every frame.
    if (!tinted_ || target->color != lastApplied_) baseColor_ = target->color;
    target->color = baseColor_ * TintFor(CurrentState());
    lastApplied_ = target->color;
    tinted_ = true;
}

namespace {
constexpr std::array<std::string_view, 2> kTransitionNames{"None", "ColorTint"};
} // namespace

BW_REGISTER_COMPONENT(Button, "Button") {
    r.Field("interactable", &Button::interactable);
    r.Field("transition",
            [](Button& b, const Json& j, FieldContext&) { return ReadNamedEnum(j, b.transition, kTransitionNames); });
    r.Field("targetGraphic", &Button::targetGraphic);
    r.Field("normalColor", &Button::normalColor);
    r.Field("highlightedColor", &Button::highlightedColor);
    r.Field("pressedColor", &Button::pressedColor);
    r.Field("disabledColor", &Button::disabledColor);
    r.Field("onClick", &Button::onClick);
    r.Operation("Click", &Button::Click);
}

} // namespace engine
