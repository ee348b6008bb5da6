/*
 * Builds the account-side services from the backend settings, registers them with the world and
 * returns the function that polls two of them. Sign-in is given the same system services object
 * that the world gets, so that one is made first. Preferences are only looked up, so they must
 * have been provided before this runs; App does so by setting up storage ahead of the network.
 */
#include "app/AccountServices.h"

#include <cstdlib>

#include "backend/BackendSettings.h"
#include "backend/ShareChooser.h"
#include "engine/World.h"
#include "frontend/SdlSystemServices.h"
#include "platform/Preferences.h"
#include "platform/http/StorePurchasing.h"
#include "platform/oidc/LoopbackSignIn.h"
#include "platform/openssl/OpenSslRandom.h"
#include "platform/pushpoll/LongPollPush.h"
#include "shell/PushMessages.h"

namespace {

// The in-app store's address: Settings/CoinShop's storeBaseUrl, else beside the backend.
std::string StoreBaseUrl(const engine::World& world, const BackendSettings& backend) {
    // A missing file, a non-object or a non-string member all fall through to the address beside
    // the backend. So does a set BRINDLEWICK_BACKEND_URL, which keeps the store on the same
    // backend as the rest. The plain join below needs basePath to end in a slash.
    if (auto loaded = world.content().Load("Settings/CoinShop"); loaded.ok() && loaded.value()->is_object()) {
        auto member = loaded.value()->find("storeBaseUrl");
        if (member != loaded.value()->end() && member->is_string() && !std::getenv("BRINDLEWICK_BACKEND_URL"))
            return member->get<std::string>();
    }
    return backend.basePath + "store/";
}

} // namespace

std::function<void()> AccountServices::Provide(engine::World& world,
                                               const std::shared_ptr<platform::HttpClient>& http) {
    const BackendSettings settings = BackendSettings::Load(world);
    auto desktop = std::make_shared<frontend::SdlSystemServices>();
    // The desktop's share sheet is a chooser window in the game.
    desktop->SetChooser([&world](const std::string& subject, const std::string& text, const std::string& title) {
        return ShareChooser::Open(world, subject, text, title);
    });
    std::shared_ptr<platform::SystemServices> system = desktop;
    world.ProvideService<platform::SystemServices>(system);
    world.ProvideService<platform::InAppPurchasing>(
        std::make_shared<platform::StorePurchasing>(http, StoreBaseUrl(world, settings)));
    auto signIn = std::make_shared<platform::LoopbackSignIn>(http, system, std::make_shared<platform::OpenSslRandom>(),
                                                             settings.identityBasePath);
    // Without a client id the sign-in service is still registered, just not configured.
    if (!settings.signInClientId.empty()) signIn->Configure({settings.signInClientId, true, true});
    world.ProvideService<platform::SignIn>(signIn);
    // With no preferences, or no token stored yet, the push client starts with an empty token.
    auto* preferences = world.Service<platform::Preferences>();
    auto push = std::make_shared<platform::LongPollPush>(http, settings.pushBasePath,
                                                         preferences ? preferences->GetString("fcmtoken", "") : "");
    world.ProvideService<platform::Push>(push);
    // Attach is handed nothing but the world, so the push service is registered there first.
    PushMessages::Attach(world);
    // The captured pointers keep both services alive as long as the caller holds this function.
    // App calls it each frame right after polling the HTTP client they share.
    return [signIn, push] {
        signIn->Poll();
        push->Poll();
    };
}
