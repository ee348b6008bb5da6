#pragma once
// A pressable widget. A click (press and release on the button, without a drag)
// raises onClick while the button is interactable and no canvas group above it
// forbids interaction. Its target graphic is tinted by state: normal,
// highlighted (pointer over), pressed, disabled.
#include "engine/BindableEvent.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerHandlers.h"
#include "engine/Ref.h"

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic; // default: a graphic on the button's own object
    Color normalColor = Color::White();
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    BindableEvent<> onClick;

    // Interactable here and allowed by every canvas group above.
    bool IsInteractable() const;
    State CurrentState() const;
    // Raises onClick as a click would (tutorials, the automatic player).
    void Click();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;
    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;

private:
    void ApplyTint();
    Color TintFor(State state) const;

    bool pressed_ = false;
    bool hovered_ = false;
    // The target's own colour, which the tint multiplies; a colour the game sets
    // on the target later becomes the new own colour.
    Color baseColor_;
    Color lastApplied_;
    bool tinted_ = false;
};

} // namespace engine
