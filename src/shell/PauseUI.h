#pragma once
// The pause screen's home button.
#include "engine/Component.h"

class PauseUI : public engine::Component {
public:
    void Home();
};
