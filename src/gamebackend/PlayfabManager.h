#pragma once
// A smaller component with the same login as the controller, reading no balances.
#include "engine/Component.h"

class PlayfabManager : public engine::Component {
public:
    void Start() override;
};
