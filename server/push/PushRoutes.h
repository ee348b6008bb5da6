#pragma once
// The push module of the local services, under /push/: it hands a running
// game a device token and delivers that device's messages over a long poll.
//   POST /push/register               -> {"token": "..."}
//   GET  /push/poll?token=T&wait=S    -> {"messages": [{"messageId","title","body","data":{...}}]}
// A poll answers as soon as something waits for the device, or empty after S
// seconds (at most kLongestWait). Messages are queued by the notify command.
#include <atomic>

#include "push/PushStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class PushRoutes {
public:
    static constexpr int kLongestWait = 30;

    explicit PushRoutes(PushStore& store) : store_(store) {}
    void Mount(httplib::Server& server);
    // Ends the waiting polls so the server can stop at once (safe in a signal handler).
    static void StopWaiting() { stopping_ = true; }

private:
    void Register(httplib::Response& res);
    void Poll(const httplib::Request& req, httplib::Response& res);

    PushStore& store_;
    static inline std::atomic<bool> stopping_{false};
};
