#pragma once
// Keeps the payout list current while a payout is on its way: while the
// list is shown and the last payout list had a pending payout, both lists are
// loaded again every few seconds, never while an earlier load is still out.
// Hiding the list stops it, so the player sees "pending" turn "completed"
// without pressing Refresh.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class RestAPI;

class PayoutWatch : public engine::Component {
public:
    static constexpr float kEverySeconds = 3.f;

    engine::Ref<RestAPI> signing;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::RoutineHandle repeating_;
};
