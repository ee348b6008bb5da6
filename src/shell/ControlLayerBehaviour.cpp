/*
 * Sets the weight of each listed animator layer when the state is entered; layers not in the list
 * keep theirs.
 */
#include "shell/ControlLayerBehaviour.h"

#include "engine/Animator.h"
#include "engine/StateBehaviourRegistry.h"

BW_REGISTER_STATE_BEHAVIOUR(ControlLayerBehaviour, "ControlLayerBehaviour") {
    r.Field("layers", &ControlLayerBehaviour::layers);
}

// A missing key reads as layer 0, switched off.
void from_json(const nlohmann::json& j, LayerEnable& out) {
    out.layerID = j.value("layerID", 0);
    out.enable = j.value("enable", false);
}

// Entries apply in list order, so the last one wins for a repeated layerID.
void ControlLayerBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    for (const LayerEnable& entry : layers) animator.SetLayerWeight(entry.layerID, entry.enable ? 1.f : 0.f);
}
