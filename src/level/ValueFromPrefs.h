#pragma once
// A label showing extraText and then a whole-number preference, set once when
// the screen starts (after the counters have taken their first-start values).
#include <string>

#include "engine/Component.h"

class ValueFromPrefs : public engine::Component {
public:
    std::string extraText;
    std::string playerPrefKey;

    void Start() override;
};
