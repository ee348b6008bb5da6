/*
 * Keeps a UTF-8 string, a caret counted in characters and the widgets that show them in step.
 * Typed text goes through InsertText, which decodes it, filters it and inserts it at the caret,
 * while editing keys go through ProcessKey; both end in Changed, which refreshes the label and
 * then tells the listeners. Text set by code takes its own path, which cuts at the limit but does
 * not filter. The focus itself is held by the event system, so activating, deactivating and
 * disabling all go through it, and onEndEdit follows from OnFocusLost.
 */
#include "engine/InputField.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace engine {
namespace {

// Byte offsets where each character of a UTF-8 text starts. A stray
// continuation byte counts as a character of its own, so nothing is lost.
std::vector<std::size_t> CharacterStarts(std::string_view s) {
    // A continuation byte joins the character before it, unless the text begins with it or that
    // character already spans four bytes. "a€" is four bytes long and gives the starts 0 and 1.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 || starts.empty() || i - starts.back() >= 4)
            starts.push_back(i);
    return starts;
}

// The next character of utf8 from pos; false at the end or on a broken sequence
// (pos then skips the broken byte).
bool NextCharacter(std::string_view utf8, std::size_t& pos, char32_t& out, std::string_view& bytes) {
    // Only the end of the input returns false. A broken sequence returns true with empty bytes, so
    // the caller's loop can skip it and go on with what follows.
    if (pos >= utf8.size()) return false;
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // A byte that cannot lead, or a sequence cut off by the end, costs one byte only, so the bytes
    // after it are still looked at on their own.
    if (length == 0 || pos + length > utf8.size()) {
        ++pos;
        out = 0xFFFD;
        bytes = {};
        return true;
    }
    // The mask drops the length bits of the lead byte, and each continuation byte then adds six
    // bits. For "é" (C3 A9) the lead leaves 3, and 3 * 64 + 41 = 233, which is U+00E9.
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(utf8[pos + k]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            out = 0xFFFD;
            bytes = {};
            return true;
        }
        c = (c << 6) | (b & 0x3F);
    }
    bytes = utf8.substr(pos, length);
    out = c;
    pos += length;
    return true;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Covers tab, line feed and carriage return too, which keeps pasted line breaks out of a one-line
// field.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

} // namespace

// ---------------------------------------------------------------- state

bool InputField::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

// Works without an event system too: then no field has the focus.
bool InputField::isFocused() const {
    const auto* events = world().FindSystem<EventSystem>();
    return events && events->focusedInputField() == this;
}

int InputField::characterCount() const { return static_cast<int>(CharacterStarts(text).size()); }

// text is public and can be shortened without the caret being told, so the stored value is brought
// into range at each reading.
int InputField::caretPosition() const { return std::clamp(caret_, 0, characterCount()); }

void InputField::SetCaretPosition(int position) { caret_ = std::clamp(position, 0, characterCount()); }

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password) return text;
    return std::string(static_cast<std::size_t>(characterCount()), '*');
}

// The comparison comes after the cut: with a limit of 3, setting "abcd" over "abc" leaves the text
// as it was and raises nothing.
void InputField::SetText(const std::string& value) {
    const std::string before = text;
    SetTextWithoutNotify(value);
    if (text != before) onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = value;
    if (characterLimit > 0) {
        // Cuts at the byte where the first surplus character starts, so no character is split.
        // "é€a" with a limit of 2 has the starts 0, 2 and 5 and is cut to 5 bytes.
        auto starts = CharacterStarts(text);
        if (static_cast<int>(starts.size()) > characterLimit)
            text.resize(starts[static_cast<std::size_t>(characterLimit)]);
    }
    caret_ = std::clamp(caret_, 0, characterCount());
    UpdateDisplay();
}

// ---------------------------------------------------------------- focus

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    world().System<EventSystem>().SetFocus(this);
    caret_ = characterCount();
}

void InputField::DeactivateInputField() {
    // Without the check this would take the focus away from another field.
    if (isFocused()) world().System<EventSystem>().SetFocus(nullptr);
}

void InputField::OnFocusLost() { onEndEdit.Invoke(text); }

void InputField::OnPointerClick(const PointerEventData&) {
    // A click on the field that already has the focus leaves the caret where it is.
    if (!isFocused()) ActivateInputField();
}

// ---------------------------------------------------------------- editing

void InputField::InsertText(std::string_view utf8) {
    if (readOnly) return;
    int caret = caretPosition();
    int count = characterCount();
    bool changed = false;
    std::size_t pos = 0;
    char32_t c = 0;
    std::string_view bytes;
    // Each accepted character is put into text before the next is tested, because Accepts looks at
    // text. "1.2.3" typed into an empty decimal field therefore gives "1.23".
    while (NextCharacter(utf8, pos, c, bytes)) {
        if (bytes.empty() || !Accepts(c, caret)) continue;
        // A refused character is merely passed over, but at the limit the rest of the input is
        // dropped.
        if (characterLimit > 0 && count >= characterLimit) break;
        // Found anew for each character, since the last insertion moved the byte offsets behind
        // it.
        auto starts = CharacterStarts(text);
        const std::size_t at = caret < count ? starts[static_cast<std::size_t>(caret)] : text.size();
        text.insert(at, bytes);
        ++caret;
        ++count;
        changed = true;
    }
    // The caret is stored before the listeners run, and they are called once for the whole input,
    // not once per character.
    caret_ = caret;
    if (changed) Changed();
}

// What each kind of field lets through; at is where the character would go.
bool InputField::Accepts(char32_t c, int at) const {
    if (IsControl(c)) return false;
    const bool minusFirst = !text.empty() && text.front() == '-';
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password: return true;
        case ContentType::Email: {
            static constexpr std::u32string_view kSymbols = U"!#$%&'*+-/=?^_`{|}~.";
            if (c == U'@') return text.find('@') == std::string::npos;
            return IsAsciiLetter(c) || IsDigit(c) || kSymbols.find(c) != std::u32string_view::npos;
        }
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber:
            // With "-5" and the caret at 0, both a digit and a second '-' are refused; from
            // position 1 on digits pass.
            if (at == 0 && minusFirst) return false; // nothing goes before the sign
            if (c == U'-') return at == 0;
            if (c == U'.') return contentType == ContentType::DecimalNumber && text.find('.') == std::string::npos;
            return IsDigit(c);
    }
    return false;
}

void InputField::ProcessKey(Key key) {
    const int caret = caretPosition();
    switch (key) {
        case Key::Backspace:
            if (!readOnly && caret > 0) {
                EraseCharacter(caret - 1);
                // Moved before Changed, so a listener reading the caret sees it where the erased
                // character was. Delete needs no such step, as its caret stays put.
                caret_ = caret - 1;
                Changed();
            }
            break;
        case Key::Delete:
            if (!readOnly && caret < characterCount()) {
                EraseCharacter(caret);
                Changed();
            }
            break;
        case Key::Left: caret_ = std::max(0, caret - 1); break;
        case Key::Right: caret_ = std::min(characterCount(), caret + 1); break;
        case Key::Home: caret_ = 0; break;
        case Key::End: caret_ = characterCount(); break;
        // onEndEdit is not raised here; it comes through the loss of focus.
        case Key::Enter: DeactivateInputField(); break;
        default: break;
    }
}

// index must be below characterCount(); ProcessKey checks that before it calls.
void InputField::EraseCharacter(int index) {
    auto starts = CharacterStarts(text);
    const auto i = static_cast<std::size_t>(index);
    // The last character has no following start and runs to the end of the text.
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    text.erase(starts[i], end - starts[i]);
}

// The label is refreshed first, so listeners find it already showing the new text.
void InputField::Changed() {
    UpdateDisplay();
    onValueChanged.Invoke(text);
}

// ---------------------------------------------------------------- display

void InputField::UpdateDisplay() {
    if (Text* shown = textComponent.get()) {
        shown->richText = false; // typed "<b>" is text, not a tag
        shown->text = DisplayText();
    }
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(text.empty());
}

// Text loaded from content is cut at the limit and shown, without an event.
void InputField::Awake() { SetTextWithoutNotify(text); }

void InputField::OnDisable() {
    if (auto* events = world().FindSystem<EventSystem>()) events->DropFocus(*this);
}

// Code may write text directly; the label follows within the frame.
void InputField::LateUpdate() { UpdateDisplay(); }

namespace {
// The names stand in the order of ContentType's values and must stay so when one is added.
constexpr std::array<std::string_view, 5> kContentTypeNames{"Standard", "Password", "Email", "IntegerNumber",
                                                            "DecimalNumber"};
} // namespace

BW_REGISTER_COMPONENT(InputField, "InputField") {
    r.Field("text", &InputField::text);
    r.Field("contentType", [](InputField& f, const Json& j, FieldContext&) {
        return ReadNamedEnum(j, f.contentType, kContentTypeNames);
    });
    r.Field("characterLimit", &InputField::characterLimit);
    r.Field("interactable", &InputField::interactable);
    r.Field("readOnly", &InputField::readOnly);
    r.Field("textComponent", &InputField::textComponent);
    r.Field("placeholder", &InputField::placeholder);
    r.Field("onValueChanged", &InputField::onValueChanged);
    r.Field("onEndEdit", &InputField::onEndEdit);
    r.Operation("SetText", &InputField::SetText);
    r.Operation("ActivateInputField", &InputField::ActivateInputField);
    r.Operation("DeactivateInputField", &InputField::DeactivateInputField);
}

} // namespace engine
