#pragma once
// How the account forms mark a field: its background tinted with the error
// colour (212, 173, 173) or set back to white, messages in the labels under
// the fields, panels shown and hidden. Missing widgets are skipped.
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class InputField;
class Text;
} // namespace engine

class FormMarks {
public:
    static constexpr engine::Color kErrorTint{0.83137256f, 0.6784314f, 0.6784314f, 1.f};

    static void Tint(const engine::Ref<engine::InputField>& field);
    static void Untint(const engine::Ref<engine::InputField>& field);
    static std::string TextOf(const engine::Ref<engine::InputField>& field);
    static void Empty(const engine::Ref<engine::InputField>& field);
    static void Say(const engine::Ref<engine::Text>& label, const std::string& text);
    static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
};
