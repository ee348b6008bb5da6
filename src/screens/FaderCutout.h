#pragma once
// The dimming with a hole: while a tutorial highlights part of the screen, the
// fader's colour is drawn as four bands around that rectangle, so the part
// shows undimmed and taps inside it reach what lies below.
#include <array>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Image;
}

namespace Zephrane::Scripts::Popups {

class FaderCutout : public engine::Component {
public:
    // The four bands: below, above, left and right of the hole (made when not set).
    std::array<engine::Ref<engine::Image>, 4> bands;

    void Awake() override;
    void LateUpdate() override;

    // The hole, in reference-canvas units from the lower left.
    void Cut(engine::Rect hole);
    void Clear();
    bool cutting() const { return cutting_; }
    engine::Rect hole() const { return hole_; }

private:
    void PlaceBands();

    engine::Rect hole_;
    bool cutting_ = false;
};

} // namespace Zephrane::Scripts::Popups
