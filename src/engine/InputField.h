#pragma once
// A one-line text entry (login, e-mail, withdrawal amount). A click focuses it;
// the event system then hands it the typed text and the editing keys; Enter or a
// press anywhere outside it ends the editing (onEndEdit). Typed characters are
// filtered by contentType and cut at characterLimit; every change raises
// onValueChanged. Positions count characters (code points), not bytes, so
// Backspace removes a whole "é" or "€".
//
// The text shows through a child Text (textComponent), which gets DisplayText():
// the text itself, or one '*' per character in Password mode. The placeholder
// graphic is shown while the text is empty.
#include <string>
#include <string_view>

#include "engine/BindableEvent.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/PointerHandlers.h"
#include "engine/Ref.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Component, public IPointerClickHandler {
public:
    enum class ContentType { Standard, Password, Email, IntegerNumber, DecimalNumber };

    std::string text; // UTF-8
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0; // 0: no limit
    bool interactable = true;
    bool readOnly = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    BindableEvent<std::string> onValueChanged;
    BindableEvent<std::string> onEndEdit;

    bool IsInteractable() const;
    bool isFocused() const;
    // The caret's place in characters, 0..length; meaningful while focused.
    int caretPosition() const;
    void SetCaretPosition(int position);
    std::string DisplayText() const;
    int characterCount() const;

    // Code setting the text: cut at the limit, onValueChanged when it changes.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    void ActivateInputField();
    void DeactivateInputField();

    // From the event system while focused.
    void InsertText(std::string_view utf8);
    void ProcessKey(Key key);
    void OnFocusLost();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerClick(const PointerEventData& event) override;

private:
    bool Accepts(char32_t c, int at) const;
    void EraseCharacter(int index);
    void Changed();
    void UpdateDisplay();

    int caret_ = 0;
};

} // namespace engine
