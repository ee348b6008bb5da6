#pragma once
// On an inbox row tagged "history": expanding it shrinks the other rows to
// topValue; collapsing sets every row back to defaultHeight.
#include <vector>

#include "engine/Component.h"

class NotificationExpand : public engine::Component {
public:
    std::vector<engine::GameObject*> belowObjects;
    float expandHeight = 0;
    float defaultHeight = 330;
    float topValue = 120;

    void Expand();
    void Collapse();
};
