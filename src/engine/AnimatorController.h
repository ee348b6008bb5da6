#pragma once
// A state machine for an Animator, from content ("Animations/<Name>"):
//
//   { "parameters": [ { "name": "fall", "type": "trigger" },
//                     { "name": "isPlay", "type": "bool", "default": false },
//                     { "name": "speed", "type": "float", "default": 1 },
//                     { "name": "step", "type": "int" } ],
//     "layers": [ { "name": "Base", "weight": 1, "default": "Idle",
//                   "states": [ { "name": "Idle", "clip": "Animations/Clips/Idle", "speed": 1,
//                                 "behaviours": [ { "type": "AutomaticBlinkerBehaviour" } ] },
//                               { "name": "Fall", "clip": { "curves": [...], "events": [...] } } ],
//                   "transitions": [
//                     { "from": "Any", "to": "Fall", "conditions": [ { "parameter": "fall" } ] },
//                     { "from": "Fall", "to": "Idle", "exitTime": 1, "duration": 0.1 },
//                     { "from": "Idle", "to": "Fall", "conditions": [ { "parameter": "speed", "mode": "greater",
//                     "value": 2 } ] } ] } ] }
//
// A state's clip is a content path or a clip written in place; a state without
// one animates nothing. The default state is the first unless "default" names
// one. Transitions are tried in order, those from "Any" first; each needs
// conditions, an exit time (normalised time of the state it leaves), or both.
// duration is the cross-fade in seconds (0: at once). Condition modes: "if"
// (the default: a trigger set, a bool true), "ifNot", "greater", "less",
// "equals", "notEqual" against "value". A transition from "Any" may enter the
// state that is already playing, unless "canTransitionToSelf" is false.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/FieldCodec.h"
#include "engine/Result.h"

namespace engine {

enum class ParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    float defaultValue = 0; // bools and triggers: 0 or 1
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<TransitionCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0;
    bool canTransitionToSelf = true;
};

struct AnimatorStateDescription {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; // may be null
    float speed = 1;
    std::vector<Json> behaviours; // checked descriptions; each animator makes its own
};

struct AnimatorLayerDescription {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorStateDescription> states;
    std::vector<AnimatorTransition> transitions;

    int FindState(std::string_view name) const;
};

class AnimatorController {
public:
    using ClipLoader = std::function<Result<std::shared_ptr<const AnimationClip>>(const std::string& path)>;

    std::string source;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDescription> layers;

    // source names the file in errors ("content/Animations/Piece.json").
    static Result<std::shared_ptr<const AnimatorController>> Parse(const Json& description, const std::string& source,
                                                                   const ClipLoader& loadClip);
    int FindParameter(std::string_view name) const;
};

} // namespace engine
