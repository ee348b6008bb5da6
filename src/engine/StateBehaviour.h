#pragma once
// Code attached to an animator state in content. Each animator makes its own
// instances from the controller's description, so a behaviour may keep state
// (a blink timer) per animated object. Classes register by name with
// BW_REGISTER_STATE_BEHAVIOUR (StateBehaviourRegistry.h).
#include <string_view>

namespace engine {

class Animator;

struct AnimatorStateInfo {
    std::string_view name;
    int layer = 0;
    float normalizedTime = 0; // 1 at the end of the first pass, 2.5 halfway through the third
    float length = 0;         // seconds of one pass
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class StateBehaviour {
public:
    StateBehaviour() = default;
    virtual ~StateBehaviour() = default;
    StateBehaviour(const StateBehaviour&) = delete;
    StateBehaviour& operator=(const StateBehaviour&) = delete;

    // When the state is entered (the start of a transition into it).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    // Every animator update while the state plays, including during transitions.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    // When the state is left (the end of a transition out of it).
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

} // namespace engine
