#pragma once
// The flight of a star from the tapped piece to its mark on the progress bar.
// The object's timeline plays the star's own look (it pops, turns, settles); this
// moves it: along x and along y it has come curveX and curveY of the way at each
// point of the timeline's normalised time, so different curves make an arc.
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class RectTransform;
class Timeline;
} // namespace engine

namespace Zephrane::Scripts::GameGUI {

class StarAnimation : public engine::Component {
public:
    engine::Vec2 startPosition; // canvas units
    engine::Ref<engine::RectTransform> target;
    engine::AnimationCurve curveX;
    engine::AnimationCurve curveY;
    engine::Ref<engine::Timeline> timeline; // the object's own when not set

    void Awake() override;
    void LateUpdate() override;

    // Puts the star where the timeline's time says.
    void Place();
};

} // namespace Zephrane::Scripts::GameGUI
