#pragma once
// On an animator state: entering it switches animator layers on or off.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/StateBehaviour.h"

struct LayerEnable {
    int layerID = 0;
    bool enable = false;
};
void from_json(const nlohmann::json& j, LayerEnable& out);

class ControlLayerBehaviour : public engine::StateBehaviour {
public:
    std::vector<LayerEnable> layers;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};
