/*
 * Logs the device in to the game backend once, when the component starts, and logs the outcome.
 * The id comes from the system service, or from the stored preference only when that service is
 * absent; an empty id ends the start without a login.
 */
#include "gamebackend/PlayfabManager.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/GameBackend.h"
#include "platform/Preferences.h"
#include "platform/SystemServices.h"

BW_REGISTER_COMPONENT(PlayfabManager, "PlayfabManager") {}

void PlayfabManager::Start() {
    auto* backend = world().Service<platform::GameBackend>();
    if (!backend) return;
    std::string device;
    if (auto* system = world().Service<platform::SystemServices>()) device = system->DeviceUniqueIdentifier();
    else if (auto* prefs = world().Service<platform::Preferences>())
        device = prefs->GetString("deviceUniqueIdentifier");
    if (device.empty()) return; // the controller makes the identifier on its first start
    backend->LoginWithCustomId(
        {device, true, {}}, [](const platform::GameBackendLoginResult&) { engine::Log::Info("Successfull login"); },
        [](const platform::GameBackendError& error) { engine::Log::Warning(error.errorReport); });
}
