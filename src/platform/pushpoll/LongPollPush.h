#pragma once
// Push messaging on the desktop, against the push module of the local
// services: the device token comes from POST register (or is the one handed
// out in an earlier run), and messages arrive over a long poll that is sent
// again as soon as it answers. A failed poll is tried again after a pause
// that doubles up to a minute.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/Push.h"

namespace platform {

class LongPollPush : public Push {
public:
    static constexpr int kWaitSeconds = 25;

    // pushBase: the push module's address ending in "/"; knownToken: the token of an earlier run, or
    // empty; waitSeconds: how long one poll may wait on the module.
    LongPollPush(std::shared_ptr<HttpClient> http, std::string pushBase, std::string knownToken,
                 int waitSeconds = kWaitSeconds);

    void SetTokenListener(std::function<void(const std::string& token)> onToken) override;
    void SetMessageListener(std::function<void(const PushMessage&)> onMessage) override;
    std::string Token() const override { return token_; }
    void Poll() override;

private:
    void Register();
    void Listen();
    void OnMessages(const std::string& body);
    void TryAgainLater();

    std::shared_ptr<HttpClient> http_;
    std::string base_;
    std::string token_;
    int waitSeconds_;
    std::function<void(const std::string&)> onToken_;
    std::function<void(const PushMessage&)> onMessage_;
    bool busy_ = false;
    std::chrono::steady_clock::time_point nextTry_{};
    std::chrono::seconds pause_{1};
};

} // namespace platform
