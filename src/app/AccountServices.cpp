#include "app/AccountServices.h"

#include "backend/BackendSettings.h"
#include "engine/World.h"
#include "frontend/SdlSystemServices.h"
#include "platform/Preferences.h"
#include "platform/oidc/LoopbackSignIn.h"
#include "platform/openssl/OpenSslRandom.h"
#include "platform/pushpoll/LongPollPush.h"
#include "shell/PushMessages.h"

std::function<void()> AccountServices::Provide(engine::World& world,
                                               const std::shared_ptr<platform::HttpClient>& http) {
    const BackendSettings settings = BackendSettings::Load(world);
    std::shared_ptr<platform::SystemServices> system = std::make_shared<frontend::SdlSystemServices>();
    world.ProvideService<platform::SystemServices>(system);
    auto signIn = std::make_shared<platform::LoopbackSignIn>(http, system, std::make_shared<platform::OpenSslRandom>(),
                                                             settings.identityBasePath);
    if (!settings.signInClientId.empty()) signIn->Configure({settings.signInClientId, true, true});
    world.ProvideService<platform::SignIn>(signIn);
    auto* preferences = world.Service<platform::Preferences>();
    auto push = std::make_shared<platform::LongPollPush>(http, settings.pushBasePath,
                                                         preferences ? preferences->GetString("fcmtoken", "") : "");
    world.ProvideService<platform::Push>(push);
    PushMessages::Attach(world);
    return [signIn, push] {
        signIn->Poll();
        push->Poll();
    };
}
