#pragma once
// Keeps its object shown, whatever else hides it during the frame.
#include "engine/Component.h"

class EmailActive : public engine::Component {
public:
    void Update() override;
};
