/*
 * Registers two listeners on the push service. Both hold the world by reference, so it must
 * outlive them, and both look up their receiver when news arrives, so the screen open at that
 * moment decides who gets it.
 */
#include "shell/PushMessages.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "platform/Push.h"
#include "shell/PushToaster.h"
#include "shell/postFCMToken.h"

void PushMessages::Attach(engine::World& world) {
    auto* push = world.Service<platform::Push>();
    if (!push) return;
    push->SetTokenListener([&world](const std::string& token) {
        auto* preferences = world.Service<platform::Preferences>();
        if (!preferences || preferences->GetString("fcmtoken", "") == token) return;
        // Stored before the upload, because postToken reads "fcmtoken" back from the preferences.
        preferences->SetString("fcmtoken", token);
        preferences->Save();
        engine::Log::Info("push token received");
        if (auto* upload = world.Instance<postFCMToken>(); upload && preferences->GetInt("signin", 0) == 1)
            upload->getSliderStatus();
    });
    push->SetMessageListener([&world](const platform::PushMessage& message) {
        if (auto* toaster = world.FindObjectOfType<PushToaster>()) toaster->Show(message.title, message.body);
        else engine::Log::Info("push message: " + message.title);
    });
}
