#pragma once
// A list row made from a template: once hidden, it removes itself shortly
// after, unless it is the template row itself (named "template").
#include "engine/Component.h"

class destroyClone : public engine::Component {
public:
    static constexpr float kDelaySeconds = 0.1f;

    void OnDisable() override;
};
