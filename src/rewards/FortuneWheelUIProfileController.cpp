/*
 * Switches on the profile elements whose rewardType names a prize kind on the controller's wheel.
 * The match goes through RewardName, so content must spell the kinds exactly as that table does.
 * Apart from the None case, elements are not hidden here: one whose kind the wheel lacks keeps its
 * state.
 */
#include "rewards/FortuneWheelUIProfileController.h"

#include "engine/ComponentRegistry.h"
#include "rewards/FortuneWheelGameController.h"

namespace FortuneWheel {

BW_REGISTER_COMPONENT(UIProfileController, "FortuneWheel.UIProfileController") {
    r.Field("UIProfileElements",
            std::function<engine::FieldError(UIProfileController&, const engine::Json&, engine::FieldContext&)>(
                [](UIProfileController& c, const engine::Json& j, engine::FieldContext& context) -> engine::FieldError {
                    // A missing rewardType reads as "None" and a missing UIElement is accepted.
                    // The first reference that can't be read ends the load with its error, with
                    // earlier elements already stored.
                    if (!j.is_array()) return std::string("expected an array of {rewardType, UIElement}");
                    c.UIProfileElements.resize(j.size());
                    for (std::size_t i = 0; i < j.size(); ++i) {
                        c.UIProfileElements[i].rewardType = j[i].value("rewardType", "None");
                        if (j[i].contains("UIElement"))
                            if (auto error = engine::FieldCodec<engine::Ref<engine::GameObject>>::Read(
                                    j[i]["UIElement"], c.UIProfileElements[i].UIElement, context))
                                return error;
                    }
                    return std::nullopt;
                }));
}

void UIProfileController::Start() { SetActiveElements(); }

void UIProfileController::SetActiveElements() {
    const GameController* wheel = GameController::ins();
    if (!wheel) return;
    for (std::size_t i = 0; i < wheel->PiecesOfWheel.size(); ++i) {
        const RewardEnum kind = wheel->PiecesOfWheel[i].rewardCategory;
        // None works by position, not by name: a None at piece 3 hides UIProfileElements[3], if
        // the list reaches that far. A later piece can still switch that element on by its type.
        if (kind == RewardEnum::None) {
            if (i < UIProfileElements.size())
                if (auto* element = UIProfileElements[i].UIElement.get()) element->SetActive(false);
            continue;
        }
        for (auto* element : FindThatElement(RewardName(kind))) element->SetActive(true);
    }
}

// Several elements may share a type, so every match is returned; unset references are left out.
std::vector<engine::GameObject*> UIProfileController::FindThatElement(const std::string& type) const {
    std::vector<engine::GameObject*> found;
    for (const auto& element : UIProfileElements)
        if (element.rewardType == type)
            if (auto* object = element.UIElement.get()) found.push_back(object);
    return found;
}

} // namespace FortuneWheel
