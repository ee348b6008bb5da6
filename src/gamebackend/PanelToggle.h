#pragma once
// A panel's own show and hide, for the buttons of the satoshi panels.
#include "engine/Component.h"

class PanelToggle : public engine::Component {
public:
    void Show();
    void Hide();
};
