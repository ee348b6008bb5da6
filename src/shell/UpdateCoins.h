#pragma once
// The withdrawal screen's coin display: the coin total in the amount field
// and in the "required" label, once when the screen starts.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class InputField;
class Text;
} // namespace engine

class UpdateCoins : public engine::Component {
public:
    engine::Ref<engine::InputField> totalAmountforWithdraw;
    engine::Ref<engine::Text> requiredAmount;

    void Start() override;
};
