#pragma once
// A label showing extraText, a space and one GameSettings field, set once.
#include <string>

#include "engine/Component.h"

class ValueFromSettings : public engine::Component {
public:
    std::string extraText;
    std::string settingsField;

    void Start() override;
};
