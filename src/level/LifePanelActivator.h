#pragma once
// Shown with the life shop: tells the layout whether the lives are full, so it
// can show the "already full" or the "refill" face.
#include "engine/BindableEvent.h"
#include "engine/Component.h"

class LifePanelActivator : public engine::Component {
public:
    engine::BindableEvent<> IsLifeFull;
    engine::BindableEvent<> IsLifeNonFull;

    void OnEnable() override;
};
