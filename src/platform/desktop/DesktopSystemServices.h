#pragma once
// What the desktop offers the game: the browser through xdg-open (started
// directly, never through a shell), a clipboard within the game, a share
// that copies the text, links into the game handed over at start, and an
// install identifier kept in the data folder.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/SystemServices.h"

namespace platform {

class DesktopSystemServices final : public SystemServices {
public:
    DesktopSystemServices(std::filesystem::path dataFolder, std::string launchDeepLink);

    void Share(const std::string& subject, const std::string& text, const std::string& chooserTitle) override;
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string ClipboardText() const override { return clipboard_; }
    bool OpenUrl(const std::string& url) override;
    std::string LaunchDeepLink() const override { return launchDeepLink_; }
    void SetDeepLinkHandler(std::function<void(const std::string& url)> onDeepLink) override {
        onDeepLink_ = std::move(onDeepLink);
    }
    std::string DeviceUniqueIdentifier() const override;

    // A link that reached the running game.
    void DeliverDeepLink(const std::string& url) {
        if (onDeepLink_) onDeepLink_(url);
    }

private:
    std::filesystem::path dataFolder_;
    std::string launchDeepLink_;
    std::string clipboard_;
    std::function<void(const std::string&)> onDeepLink_;
    mutable std::string deviceId_;
};

} // namespace platform
