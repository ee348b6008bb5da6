#pragma once
// What the desktop offers the game: the browser through xdg-open (started
// directly, never through a shell), a clipboard within the game, a share
// that copies the text, links into the game (the one it was started with,
// and those a later start hands over on the link channel), and an install
// identifier kept in the data folder.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/SystemServices.h"
#include "platform/desktop/LinkChannel.h"

namespace platform {

class DesktopSystemServices final : public SystemServices {
public:
    DesktopSystemServices(std::filesystem::path dataFolder, std::string launchDeepLink);

    void Share(const std::string& subject, const std::string& text, const std::string& chooserTitle) override;
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string ClipboardText() const override { return clipboard_; }
    bool OpenUrl(const std::string& url) override;
    std::string LaunchDeepLink() const override { return launchDeepLink_; }
    void SetDeepLinkHandler(std::function<void(const std::string& url)> onDeepLink) override;
    std::string DeviceUniqueIdentifier() const override;

    // A link that reached the running game; kept until a handler is set.
    void DeliverDeepLink(const std::string& url);
    // Once a frame, on the main thread: the links later starts handed over.
    void PollLinks();
    bool takesLinks() const { return links_.listening(); }

private:
    std::filesystem::path dataFolder_;
    std::string launchDeepLink_;
    std::string clipboard_;
    std::function<void(const std::string&)> onDeepLink_;
    std::vector<std::string> waitingLinks_;
    LinkChannel links_;
    mutable std::string deviceId_;
};

} // namespace platform
