/*
 * Changes the widgets of the account forms in place, with the test for an unassigned ref kept here
 * so that the forms need none of their own. Tint and Untint both go through Colour and differ only
 * in the colour they pass.
 */
#include "backend/FormMarks.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Text.h"

namespace {

void Colour(const engine::Ref<engine::InputField>& field, engine::Color colour) {
    if (!field) return;
    // The background is the Image on the same object as the input field; a field without one keeps
    // its look.
    if (auto* background = field->gameObject().GetComponent<engine::Image>()) background->color = colour;
}

} // namespace

void FormMarks::Tint(const engine::Ref<engine::InputField>& field) { Colour(field, kErrorTint); }

void FormMarks::Untint(const engine::Ref<engine::InputField>& field) { Colour(field, engine::Color::White()); }

std::string FormMarks::TextOf(const engine::Ref<engine::InputField>& field) {
    // A missing field reads as empty, so a form treats it like one the player left blank.
    return field ? field->text : std::string{};
}

void FormMarks::Empty(const engine::Ref<engine::InputField>& field) {
    if (field) field->SetText("");
}

void FormMarks::Say(const engine::Ref<engine::Text>& label, const std::string& text) {
    // Forms clear a message by passing empty text; the label itself stays active.
    if (label) label->text = text;
}

void FormMarks::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
