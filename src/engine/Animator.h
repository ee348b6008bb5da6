#pragma once
// Plays a controller from content (field "controller": "Animations/Piece") on its
// object: parameters, layers blended by weight, states with clips, transitions,
// clip events and state behaviours (AnimatorController.h has the format).
//
// Clip events raise onSignal with their number, and a named message goes to the
// components of this object with the number as argument. Triggers stay set until
// a transition takes them or ResetTrigger. When the object becomes active again
// the animator starts over from its default states with default parameters
// (pooled pieces come back clean), unless keepStateOnDisable.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorController.h"
#include "engine/ClipBindings.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Result.h"
#include "engine/StateBehaviour.h"

namespace engine {

class Animator : public Component {
public:
    std::string controller; // content path
    float speed = 1;
    bool unscaledTime = false;
    bool keepStateOnDisable = false;
    // Properties the controller animates somewhere but no playing state does go
    // back to their rest values; off, they keep whatever they were left at.
    bool writeDefaults = true;

    Event<int> onSignal;

    // Loads a controller now and starts it from its default states.
    Result<bool> SetController(const std::string& path);
    bool ready() const { return controller_ != nullptr; }
    const AnimatorController* controllerDescription() const { return controller_.get(); }

    // --- parameters (an unknown name is logged and ignored)
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool HasParameter(std::string_view name) const;

    // --- layers
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // --- states
    // Jumps to a state at once (the first layer that has it).
    void Play(const std::string& state);
    void PlayAt(const std::string& state, int layer, float normalizedTime);
    bool HasState(std::string_view state) const;
    std::string_view CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentStateName(layer) == state; }
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    // Back to the default states and parameter values.
    void Rebind();

    // One animation step of `seconds` (before speed); the animation system calls it every frame.
    void Step(float seconds);
    // The time of the step being run (for state behaviours).
    float deltaTime() const { return stepSeconds_; }

    void Awake() override;
    void OnEnable() override;

private:
    struct Playhead {
        int state = -1;
        float time = 0;        // seconds into the state's clip, unwrapped
        float eventsFrom = -1; // events after this time are still to come
    };
    struct LayerRun {
        Playhead current;
        Playhead next; // the state being faded to, when next.state >= 0
        float fade = 0;
        float fadeDuration = 0;
        float weight = 1;
        int generation = 0; // changes whenever the layer changes state
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours; // per state
        std::vector<std::vector<int>> bindings;                               // per state, per curve
    };

    void Bind();
    void ResetStates();
    void EnterDefaultStates();
    void StepLayer(int layer, float seconds);
    bool Advance(int layer, Playhead& head, float seconds);
    void UpdateBehaviours(int layer, const Playhead& head);
    bool TryTransitions(int layer);
    bool Holds(int layer, const AnimatorTransition& transition) const;
    void Take(int layer, const AnimatorTransition& transition);
    void Enter(int layer, Playhead& head, int state, float time);
    void Exit(int layer, const Playhead& head);
    void Sample();
    void SampleState(int layer, const Playhead& head, std::vector<float>& values, std::vector<char>& has) const;

    int Parameter(std::string_view name, const char* use) const;
    AnimatorStateInfo InfoOf(int layer, const Playhead& head) const;
    float NormalizedOf(int layer, const Playhead& head) const;
    const AnimatorStateDescription& StateOf(int layer, int state) const;
    bool StillRunning(int layer, int generation) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> parameters_;
    std::vector<LayerRun> layers_;
    ClipBindings bindings_;
    bool entered_ = false;
    int bindGeneration_ = 0; // changes whenever the layers are rebuilt or reset
    float stepSeconds_ = 0;
    mutable std::set<std::string, std::less<>> warnedParameters_;
    // Scratch space for blending, kept to spare allocations every frame.
    std::vector<float> values_, layerValues_, fromValues_, toValues_;
    std::vector<char> touched_, layerHas_, fromHas_, toHas_;
};

} // namespace engine
