#pragma once
// The desktop's services behind the accounts: the system browser (SDL), the
// Google sign-in through the identity module with a loopback redirect, and
// push messages from the push module over a long poll. Their addresses come
// from the game's backend settings.
#include <functional>
#include <memory>

namespace engine {
class World;
}
namespace platform {
class HttpClient;
}

class AccountServices {
public:
    // Provides the services to the world; the returned call moves them on once per frame.
    static std::function<void()> Provide(engine::World& world, const std::shared_ptr<platform::HttpClient>& http);
};
