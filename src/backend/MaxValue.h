#pragma once
// Keeps the withdraw form's amount field showing what all the coins are worth:
// while shown, RestAPI::MaxValue 0.5 s after showing and then every second.
// Hiding stops the repetition, so showing the panel again never adds a second one.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class RestAPI;

class MaxValue : public engine::Component {
public:
    engine::Ref<RestAPI> signing;

    void OnEnable() override;
    void OnDisable() override;
    void MaxValues();

private:
    engine::RoutineHandle repeating_;
};
