#include "backend/PasteField.h"

#include "engine/ComponentRegistry.h"
#include "engine/InputField.h"
#include "engine/World.h"
#include "platform/SystemServices.h"

void PasteField::Paste() {
    auto* system = world().Service<platform::SystemServices>();
    if (!target || !system) return;
    std::string text = system->ClipboardText();
    // A code is one line: whatever follows a line break is not part of it.
    text = text.substr(0, text.find_first_of("\r\n"));
    target->SetText(text);
}

BW_REGISTER_COMPONENT(PasteField, "PasteField") {
    r.Field("target", &PasteField::target);
    r.Operation("Paste", &PasteField::Paste);
}
