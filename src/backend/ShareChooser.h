#pragma once
// The desktop's share sheet: a small chooser window over the game that shows
// what would be shared and offers "copy to clipboard" (the system clipboard)
// and "open an e-mail" (a mailto: address handed to the system's opener).
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
class World;
} // namespace engine

class ShareChooser : public engine::Component {
public:
    engine::Ref<engine::Text> title, preview;
    std::string subject, text;

    // Shows the live chooser with this share; false when the screen has none.
    static bool Open(engine::World& world, const std::string& subject, const std::string& text,
                     const std::string& chooserTitle);

    void CopyToClipboard();
    void OpenEmail();
    void Close();

    // "mailto:?subject=...&body=..." with both parts percent-encoded, so no
    // shared text can add fields or recipients to the address.
    static std::string MailtoAddress(const std::string& subject, const std::string& body);
};
