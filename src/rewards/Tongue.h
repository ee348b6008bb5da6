#pragma once
// The wheel's pointer flap: clicks each time a peg of the wheel hits it.
#include <string>

#include "engine/Component.h"
#include "engine/ContactListener.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

class Tongue : public engine::Component, public engine::ContactListener {
public:
    std::string clip = "tick";
    float auSource = 1.0f; // the sound source's volume

    void OnCollisionEnter2D(engine::Collider2D& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
