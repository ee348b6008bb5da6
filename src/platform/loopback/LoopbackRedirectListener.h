#pragma once
// The redirect listener over a small HTTP server on the loopback interface,
// answering on its own thread; arrivals wait in a queue the main thread takes.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/RedirectListener.h"

namespace httplib {
class Server;
}

namespace platform {

class LoopbackRedirectListener final : public RedirectListener {
public:
    LoopbackRedirectListener();
    ~LoopbackRedirectListener() override;

    int Listen(const std::string& path) override;
    std::vector<std::string> TakeArrived() override;
    void Stop() override;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> arrived_;
};

} // namespace platform
