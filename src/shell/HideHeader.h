#pragma once
// Sits on a full-screen panel: while the panel is shown the header stays
// hidden, even if something else switches it back on.
#include "engine/Component.h"
#include "engine/Ref.h"

class HideHeader : public engine::Component {
public:
    engine::Ref<engine::GameObject> headerBG;
    bool thisEnabled = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowHeader(bool shown);
};
