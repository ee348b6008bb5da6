#pragma once
// A value between minValue and maxValue shown as a fill and a handle (progress
// bars, the withdrawal bar, volume). The value is always clamped to the range and,
// with wholeNumbers, rounded; onValueChanged fires only when it really changes.
// Pressing or dragging on the slider sets the value from the pointer.
#include "engine/BindableEvent.h"
#include "engine/Component.h"
#include "engine/PointerHandlers.h"
#include "engine/Ref.h"

namespace engine {

class RectTransform;

class Slider : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;   // stretched from the start to the value
    Ref<RectTransform> handleRect; // pinned at the value
    BindableEvent<float> onValueChanged;

    float value() const { return Clamped(value_); }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0..1 along the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

    bool IsInteractable() const;
    // Places the fill and the handle for the current value.
    void UpdateVisuals();

    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

private:
    friend struct SliderFields;
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 canvasPoint);
    int Axis() const;
    bool Reversed() const;

    float value_ = 0;
};

} // namespace engine
