/*
 * Keeps a value within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * events turn a canvas point into a share of the sliding area, and from there into a value. Set is
 * where a value is clamped, drawn and announced, in that order. LateUpdate redraws each frame from
 * the current range.
 */
#include "engine/Slider.h"

#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"

namespace engine {

float Slider::Clamped(float v) const {
    // The range may run downwards, with minValue above maxValue; the clamp needs its bounds in
    // order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float before = value();
    value_ = Clamped(v);
    UpdateVisuals();
    // Compares the clamped value, so setting 12 on a slider already at its maximum of 10 fires
    // nothing. The visuals are up to date by the time listeners run.
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0;
    // Works for a downward range too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return Mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

bool Slider::IsInteractable() const {
    // Only the pointer handlers ask this; Set does not, so code can still move a slider that the
    // player can't.
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

int Slider::Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }

bool Slider::Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

void Slider::UpdateVisuals() {
    const int axis = Axis();
    // Measured from the left or bottom edge, as anchors are. At 0.25 from right to left, t is
    // 0.75: the fill spans 0.75 to 1 and the handle sits at 0.75.
    const float t = Reversed() ? 1 - normalizedValue() : normalizedValue();
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (Reversed()) set(lo, t);
        else set(hi, t);
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        // Both anchors get the same t along the axis, so the handle moves without being stretched;
        // across it they stay at 0 and 1.
        Vec2 lo{0, 0}, hi{1, 1};
        set(lo, t);
        set(hi, t);
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::Awake() {
    // The value is loaded unclamped, so it is brought into range here, without firing the event.
    value_ = Clamped(value_);
    UpdateVisuals();
}

// A range changed by code still shows the right fill.
void Slider::LateUpdate() { UpdateVisuals(); }

void Slider::OnPointerDown(const PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnBeginDrag(const PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    // Asked again on each move, so a slider that is disabled in mid-drag stops following the
    // pointer.
    if (IsInteractable()) SetFromPointer(event.position);
}

// The value follows the pointer along the area the handle slides in (the
// handle's parent), or else the fill's parent, or else the slider itself.
void Slider::SetFromPointer(Vec2 canvasPoint) {
    const RectTransform* area = nullptr;
    // The parent is measured because the handle itself moves with the value, which would shift the
    // scale under the pointer.
    if (RectTransform* handle = handleRect.get()) area = handle->parentRect();
    if (!area)
        if (RectTransform* fill = fillRect.get()) area = fill->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->WorldRect();
    // An area of 200 starting at 100 puts a pointer at 150 at 0.25, or 0.75 when reversed. An area
    // without size gives 0 instead of dividing by zero.
    const float along = Axis() == 0 ? (r.width > 0 ? (canvasPoint.x - r.x) / r.width : 0)
                                    : (r.height > 0 ? (canvasPoint.y - r.y) / r.height : 0);
    const float t = Mathf::Clamp01(along);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

struct SliderFields {
    static FieldError ReadValue(Slider& s, const Json& j, FieldContext& ctx) {
        // Writes the field directly, past Set, so loading neither clamps nor notifies.
        return FieldCodec<float>::Read(j, s.value_, ctx);
    }
};

namespace {
constexpr std::array<std::string_view, 4> kDirectionNames{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
} // namespace

BW_REGISTER_COMPONENT(Slider, "Slider") {
    r.Field("minValue", &Slider::minValue);
    r.Field("maxValue", &Slider::maxValue);
    r.Field("wholeNumbers", &Slider::wholeNumbers);
    r.Field("interactable", &Slider::interactable);
    r.Field("direction",
            [](Slider& s, const Json& j, FieldContext&) { return ReadNamedEnum(j, s.direction, kDirectionNames); });
    r.Field("value", &SliderFields::ReadValue);
    r.Field("fillRect", &Slider::fillRect);
    r.Field("handleRect", &Slider::handleRect);
    r.Field("onValueChanged", &Slider::onValueChanged);
    r.Operation("SetValue", &Slider::SetValue);
}

} // namespace engine
