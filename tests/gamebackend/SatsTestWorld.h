#pragma once
// A world holding the game's sat object ("PlayFab_New" from its template) over
// in-memory services: the game-backend fake, preferences, protected storage,
// a seeded random source, a desktop that records the addresses it opens, and
// a redirect listener the test feeds.
#include <memory>
#include <string>
#include <vector>

#include "engine/Harness.h"
#include "platform/RedirectListener.h"
#include "platform/SystemServices.h"
#include "platform/fake/FakeGameBackend.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "platform/fake/FakeSecureRandom.h"

class RecordingSystem final : public platform::SystemServices {
public:
    std::vector<std::string> opened;
    std::string launchLink;
    std::function<void(const std::string&)> handler;

    void Share(const std::string&, const std::string&, const std::string&) override {}
    void SetClipboardText(const std::string&) override {}
    std::string ClipboardText() const override { return {}; }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::string LaunchDeepLink() const override { return launchLink; }
    void SetDeepLinkHandler(std::function<void(const std::string&)> onDeepLink) override {
        handler = std::move(onDeepLink);
    }
    std::string DeviceUniqueIdentifier() const override { return "device-under-test"; }
};

class QueuedRedirects final : public platform::RedirectListener {
public:
    int port = 40123;
    std::string path;
    std::vector<std::string> arrived;
    bool listening = false;

    int Listen(const std::string& wanted) override {
        path = wanted;
        listening = true;
        return port;
    }
    std::vector<std::string> TakeArrived() override {
        std::vector<std::string> out;
        out.swap(arrived);
        return out;
    }
    void Stop() override { listening = false; }
};

struct SatsTestWorld {
    SatsTestWorld();
    // Builds the sat object from its template and lets it start.
    void Create(const char* templatePath = "Prefabs/PlayFab_New");
    void Frames(int count = 1) { harness.Frames(count); }
    // Paths below the sat object ("WithdrawPanel/Window/BarText").
    std::string TextAt(const std::string& path) const;
    bool Active(const std::string& path) const;
    std::vector<std::string> CloudNames() const;
    int CountCalls(const std::string& name) const;

    engine::Harness harness;
    std::shared_ptr<platform::FakeGameBackend> backend = std::make_shared<platform::FakeGameBackend>();
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeProtectedStorage> secrets = std::make_shared<platform::FakeProtectedStorage>();
    std::shared_ptr<RecordingSystem> system = std::make_shared<RecordingSystem>();
    std::shared_ptr<QueuedRedirects> redirects = std::make_shared<QueuedRedirects>();
    engine::GameObject* root = nullptr;
};
