#pragma once
// The start screen carries the app's Play show, which lives in the app and is
// not linked into the subsystem suites. This stand-in takes its place under
// the same name, accepting its content fields and doing nothing, so these
// suites load the start screen exactly as the game's content describes it.
// Include it from one source file per suite: it registers on inclusion.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"

namespace startscreen {

class StartDemoStandIn : public engine::Component {
public:
    engine::Json blocks, title, status, pinwheel, hopHeight, waveStep, countdownStep;
};

BW_REGISTER_COMPONENT(StartDemoStandIn, "StartSceneDemo") {
    r.Field("blocks", &StartDemoStandIn::blocks);
    r.Field("title", &StartDemoStandIn::title);
    r.Field("status", &StartDemoStandIn::status);
    r.Field("pinwheel", &StartDemoStandIn::pinwheel);
    r.Field("hopHeight", &StartDemoStandIn::hopHeight);
    r.Field("waveStep", &StartDemoStandIn::waveStep);
    r.Field("countdownStep", &StartDemoStandIn::countdownStep);
}

} // namespace startscreen
