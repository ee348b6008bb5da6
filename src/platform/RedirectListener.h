#pragma once
// The desktop's way back from the browser after an OAuth login (RFC 8252):
// the game listens on a loopback port of its own choosing for the one
// redirect it expects, answers the browser with a short page, and hands the
// full address to the game on the main thread.
#include <string>
#include <vector>

namespace platform {

class RedirectListener {
public:
    virtual ~RedirectListener() = default;
    // Listens on 127.0.0.1 for GET path; the port, or 0 when no port could be had.
    // A second call keeps the port already open.
    virtual int Listen(const std::string& path) = 0;
    // "http://127.0.0.1:PORT/path?query" of every redirect that arrived since the last call.
    virtual std::vector<std::string> TakeArrived() = 0;
    virtual void Stop() = 0;
};

} // namespace platform
