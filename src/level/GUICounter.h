#pragma once
// A whole-number counter shown in a label: coins, lives, moves, score. Never
// below 0. With a preference key it is kept between runs; with a default field
// it takes that GameSettings value on the very first start (before the first
// start has been counted), so a new player begins with coins and full lives.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

class GUICounter : public engine::Component {
public:
    int value = 0;
    std::string saveName;
    std::string defaultField;
    engine::Ref<engine::Text> guiObject;
    engine::Event<int> OnChangeValue;

    void Awake() override;

    void SetValue(int v);
    void IncrementValue(int v);
    void DecrementValue(int v);
    int GetValue() const { return value; }
    void UpdateGUI();
    void RestoreDefault();
};
