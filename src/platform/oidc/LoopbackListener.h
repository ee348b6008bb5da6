#pragma once
// The one redirect of a native app's sign-in (RFC 8252 section 7.3): a small
// HTTP server on 127.0.0.1 and a port the system picks, waiting on its own
// thread for the browser to come back to PATH with the sign-in's answer. The
// first request to that path with the expected state is the answer; anything
// else is turned away and the wait goes on.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform {

class LoopbackListener {
public:
    using Query = std::map<std::string, std::string>;

    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Listens for path with this state; the redirect address, or empty when no port could be had.
    std::string Start(const std::string& path, const std::string& state);
    // The answer's query once it came (then the listener has stopped).
    std::optional<Query> Answer();
    void Stop();

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::mutex mutex_;
    std::optional<Query> answer_;
    std::string state_;
};

} // namespace platform
