#pragma once
// Runs layout-bound actions when its panel is shown (after a delay) or
// hidden; the leaderboard panel loads its lists this way. Its finale drops
// the panel under physics and, five seconds on, asks it to run "GameOver".
#include "engine/BindableEvent.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class OnEnableScriptLeaderboard : public engine::Component {
public:
    float DelayTime = 0;
    engine::BindableEvent<> InvokeFunc;
    engine::BindableEvent<> InvokeDisFunc;
    engine::BindableEvent<> OnAnimCompleteEvent;

    void OnEnable() override;
    void OnDisable() override;

    void InvokeStart();
    void OnCompleteScene();
    void RigidBodyOn();
    void WaitFor();
    void DestroyObject();

private:
    engine::Routine Finale();
};
