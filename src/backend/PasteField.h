#pragma once
// A paste button beside an input field: the system clipboard's text goes
// into the field (a friend's referral code copied from a message).
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class InputField;
}

class PasteField : public engine::Component {
public:
    engine::Ref<engine::InputField> target;

    void Paste();
};
