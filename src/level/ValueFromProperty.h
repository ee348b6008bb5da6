#pragma once
// A label showing extraText, a space and a value read from another object by a
// dotted path: "GameManager.coinsReward" is the field coinsReward of the
// GameManager component on the target object; further parts step into the
// value (a record's member or a list's index). Set once, or every frame when
// update is on.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

class ValueFromProperty : public engine::Component {
public:
    std::string extraText;
    engine::Ref<engine::GameObject> target; // default: this object
    std::string propertyPath;
    bool update = false;

    void Start() override;
    void Update() override;

    // The text of the value at the path, or nothing when a part of the path does not exist.
    std::optional<std::string> ReadValue() const;

private:
    void Show();
};
