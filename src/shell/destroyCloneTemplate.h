#pragma once
// A list row made from a template, like destroyClone, that the inbox can also
// remove on purpose when there is nothing to list.
#include "engine/Component.h"

class destroyCloneTemplate : public engine::Component {
public:
    static constexpr float kDelaySeconds = 0.1f;
    static destroyCloneTemplate* Instance();

    void OnDisable() override;
    void DestroyTemplate();
};
