#pragma once
// What the game asks of the operating system: the share sheet, the
// clipboard, the browser, links into the game and the device identifier.
#include <functional>
#include <string>

namespace platform {

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // A send intent with a subject and text, offered through a chooser titled
    // chooserTitle.
    virtual void Share(const std::string& subject, const std::string& text, const std::string& chooserTitle) = 0;

    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string ClipboardText() const = 0;

    // False when no browser took the address.
    virtual bool OpenUrl(const std::string& url) = 0;

    // Links into the game ("brindlewick://..."): the one the game was started
    // with, and a handler for those that arrive while it runs.
    virtual std::string LaunchDeepLink() const = 0;
    virtual void SetDeepLinkHandler(std::function<void(const std::string& url)> onDeepLink) = 0;

    // Stable for this install; the game-backend login uses it as custom id.
    virtual std::string DeviceUniqueIdentifier() const = 0;
};

} // namespace platform
