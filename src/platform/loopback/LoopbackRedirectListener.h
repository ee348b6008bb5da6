#pragma once
// The desktop's one loopback redirect listener (RFC 8252 section 7.3): a small
// HTTP server on 127.0.0.1 and a port the system picks, answering the browser
// on its own thread; arrivals wait in a queue the main thread takes. A caller
// that knows what its answer must carry (a sign-in's state) has every other
// request to the path turned away while the wait goes on.
#include <functional>
#include <map>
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
    using Query = std::map<std::string, std::string>;
    struct Arrival {
        std::string url; // "http://127.0.0.1:PORT/path?query"
        Query query;
    };

    LoopbackRedirectListener();
    ~LoopbackRedirectListener() override;
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    // Every redirect to path is taken.
    int Listen(const std::string& path) override { return Listen(path, nullptr); }
    // Only redirects whose query accepts allows are taken; the others get a 400 page.
    int Listen(const std::string& path, std::function<bool(const Query&)> accepts);
    std::vector<std::string> TakeArrived() override;
    std::vector<Arrival> TakeArrivals();
    void Stop() override;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<Arrival> arrived_;
};

} // namespace platform
