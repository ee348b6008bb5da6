#pragma once
// Delivers the ad service's due events once per frame, on the main thread.
// The ad managers bring it into their world when they wake.
#include "engine/WorldSystem.h"

class AdServicePump : public engine::WorldSystem {
public:
    using engine::WorldSystem::WorldSystem;
    void OnUpdate() override;
};
