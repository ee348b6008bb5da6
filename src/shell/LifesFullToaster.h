#pragma once
// On the life button when the lives are full: a press shows a toast for five
// seconds, and the button cannot be pressed again until it has gone.
#include "engine/Component.h"
#include "engine/Ref.h"

class LifesFullToaster : public engine::Component {
public:
    static constexpr float kToastSeconds = 5.0f;

    engine::Ref<engine::GameObject> Toaster;

    void showToast();

private:
    void SetButtonInteractable(bool interactable);
};
