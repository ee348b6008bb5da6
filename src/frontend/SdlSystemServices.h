#pragma once
// What the desktop offers of the operating system's services through SDL:
// the system browser (SDL_OpenURL) and the clipboard. The share sheet is a
// chooser the game shows; there are no links into the game on the desktop;
// the device identifier is the machine's id.
#include <functional>
#include <string>

#include "platform/SystemServices.h"

namespace frontend {

class SdlSystemServices : public platform::SystemServices {
public:
    void Share(const std::string& subject, const std::string& text, const std::string& chooserTitle) override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() const override;
    bool OpenUrl(const std::string& url) override;
    std::string LaunchDeepLink() const override { return {}; }
    void SetDeepLinkHandler(std::function<void(const std::string& url)> onDeepLink) override;
    std::string DeviceUniqueIdentifier() const override;

    // The desktop has no share sheet of its own: the game shows a chooser. It
    // answers false when it could not show one.
    using Chooser = std::function<bool(const std::string& subject, const std::string& text, const std::string& title)>;
    void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

private:
    Chooser chooser_;
};

} // namespace frontend
