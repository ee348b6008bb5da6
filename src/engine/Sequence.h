#pragma once
// Tweens and callbacks laid out one after another. A tween put into a sequence
// is stepped by it and no longer on its own. Sequences play once (loops are not
// supported on them); everything else of a Tween applies.
//
//   tweens.CreateSequence(piece)
//       .Append(tweens.Scale(t, 0.f, 0.3f))
//       .AppendCallback([&] { Recolour(); })
//       .Append(tweens.Scale(t, saved, 0.3f));
#include <functional>

#include "engine/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}

    // After everything so far.
    Sequence& Append(Tween tween);
    // Beside the last appended tween, starting with it.
    Sequence& Join(Tween tween);
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);
};

} // namespace engine
