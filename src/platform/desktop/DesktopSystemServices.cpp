/*
 * Starts the browser, keeps an install id and routes links into the game. The constructor stores
 * the start link for LaunchDeepLink() and never passes it to the handler. Links from later starts
 * are taken off the channel by PollLinks() and go through DeliverDeepLink() to the handler, or
 * wait in a list that SetDeepLinkHandler() empties.
 */
#include "platform/desktop/DesktopSystemServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>
#include <utility>

#include "engine/Log.h"
#include "platform/Crypto.h"
#include "platform/openssl/OpenSslRandom.h"

extern char** environ;

namespace platform {

DesktopSystemServices::DesktopSystemServices(std::filesystem::path dataFolder, std::string launchDeepLink)
    : dataFolder_(std::move(dataFolder)) {
    // Only the game's own links are taken; anything else on the command line is not one.
    if (launchDeepLink.rfind("brindlewick://", 0) == 0) launchDeepLink_ = std::move(launchDeepLink);
    else if (!launchDeepLink.empty()) engine::Log::Warning("not a brindlewick:// link, ignored: " + launchDeepLink);
    // Construction succeeds even without a channel; takesLinks() is then false and PollLinks()
    // finds nothing.
    if (const auto channel = LinkChannel::PathFor(dataFolder_)) links_.Listen(*channel);
}

void DesktopSystemServices::SetDeepLinkHandler(std::function<void(const std::string& url)> onDeepLink) {
    onDeepLink_ = std::move(onDeepLink);
    if (!onDeepLink_) return;
    // The list is moved out before the first call, so a handler set later does not get the same
    // links again.
    for (const auto& url : std::exchange(waitingLinks_, {})) onDeepLink_(url);
}

void DesktopSystemServices::DeliverDeepLink(const std::string& url) {
    if (onDeepLink_) onDeepLink_(url);
    else waitingLinks_.push_back(url);
}

void DesktopSystemServices::PollLinks() {
    for (const auto& url : links_.TakeArrived()) {
        engine::Log::Info("a link came from another start of the game");
        DeliverDeepLink(url);
    }
}

void DesktopSystemServices::Share(const std::string&, const std::string& text, const std::string&) {
    clipboard_ = text;
    engine::Log::Info("The invitation text is on the clipboard.");
}

bool DesktopSystemServices::OpenUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    // True from here on means only that xdg-open was started, not that a page opened.
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::Log::Warning("No browser could be started; open this address yourself: " + url);
        return false;
    }
    // xdg-open hands the address to the browser and ends; its exit is collected without waiting on the frame.
    std::thread([child] {
        // Without waitpid the ended child would stay as a zombie. The thread captures only the
        // pid, so it may outlive this object.
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

std::string DesktopSystemServices::DeviceUniqueIdentifier() const {
    if (!deviceId_.empty()) return deviceId_;
    const auto file = dataFolder_ / "device-id";
    std::ifstream in(file);
    std::getline(in, deviceId_);
    // A hyphenated GUID has 36 characters; a missing or cut-off file gives another length, and a
    // new id replaces it.
    if (deviceId_.size() == 36) return deviceId_;
    OpenSslRandom random;
    deviceId_ = random.Guid().value_or("");
    // When no id could be made, nothing is stored and deviceId_ stays empty, so the next call
    // tries again.
    if (!deviceId_.empty() && !dataFolder_.empty()) std::ofstream(file, std::ios::trunc) << deviceId_ << "\n";
    return deviceId_;
}

} // namespace platform
