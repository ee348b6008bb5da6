#pragma once
// Push messaging: the device token the backend sends messages to, and the
// messages delivered while the game runs.
#include <functional>
#include <map>
#include <string>

namespace platform {

struct PushMessage {
    std::string messageId;
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
};

class Push {
public:
    virtual ~Push() = default;

    // Called with the current token, and again whenever the service renews it.
    virtual void SetTokenListener(std::function<void(const std::string& token)> onToken) = 0;
    virtual void SetMessageListener(std::function<void(const PushMessage&)> onMessage) = 0;
    // Empty until the service has handed out a token.
    virtual std::string Token() const = 0;

    // Moves the service on and delivers what arrived, on the main thread; the
    // game calls it once per frame.
    virtual void Poll() {}
};

} // namespace platform
