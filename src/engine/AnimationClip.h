#pragma once
// Keyframed curves on properties of an object or of a child named by path, and
// events at times. Played by an Animator state or by a Timeline.
//
//   { "length": 0.6, "loop": false,
//     "curves": [ { "path": "Sprites", "property": "scale.x", "interpolation": "smooth",
//                   "keys": [[0, 1], [0.3, 0.6], [0.6, 1]] },
//                 { "property": "alpha", "keys": [[0, 1], [0.6, 0]] } ],
//     "events": [ { "time": 0.3, "signal": 1, "message": "OnStartRow" } ] }
//
// Properties: position.x, position.y (local), scale.x, scale.y, rotation
// (degrees), alpha (of the first coloured component: sprite, UI graphic, canvas
// group), active (on at 0.5 and above). The length defaults to the last key or
// event. An event raises its signal number; with a message it also sends that
// message, with the number as argument, to the components of the animated object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/FieldCodec.h"
#include "engine/Result.h"

namespace engine {

enum class AnimatedProperty { PositionX, PositionY, ScaleX, ScaleY, Rotation, Alpha, Active };

struct ClipCurve {
    std::string path; // "" is the animated object itself
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;
};

struct ClipEvent {
    float time = 0;
    int signal = 0;
    std::string message;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events; // by time

    // source names the file in errors; field is where the clip sits inside it ("" for a file of its own).
    static Result<std::shared_ptr<const AnimationClip>> Parse(const Json& description, const std::string& source,
                                                              const std::string& field = "");
    static Result<AnimatedProperty> PropertyFromName(std::string_view name);

    // Where in the clip a playhead that has run `time` seconds stands (wrapped when looping).
    float ClipTime(float time) const;
    // Calls fn for every event the playhead passes moving from `from` (excluded) to
    // `to` (included), pass by pass when looping. Stops early when fn returns false.
    void ForEachEventBetween(float from, float to, const std::function<bool(const ClipEvent&)>& fn) const;
};

} // namespace engine
