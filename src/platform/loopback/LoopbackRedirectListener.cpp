/*
 * Collects browser redirects on a server thread and hands them to whoever polls. Listen binds a
 * port and starts the thread, the request handler queues each accepted arrival under mutex_, and
 * TakeArrivals or TakeArrived empties that one queue, so an arrival is given out once. Stop leaves
 * the queue alone: what has arrived can still be taken until a new Listen clears it.
 */
#include "platform/loopback/LoopbackRedirectListener.h"

#include <httplib.h>

namespace platform {

namespace {

constexpr const char* kDonePage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Brindlewick</title></head>"
    "<body style=\"font-family:sans-serif;background:#6CBF58;color:#3A2F66\"><main style=\"max-width:28em;"
    "margin:3em auto;background:#fff;border-radius:16px;padding:1.5em\"><h1>All set!</h1>"
    "<p>You can close this page and go back to Brindlewick.</p></main></body></html>";

} // namespace

// Defined here because the header only forward-declares httplib::Server, and the unique_ptr needs
// the full type to destroy it.
LoopbackRedirectListener::LoopbackRedirectListener() = default;

LoopbackRedirectListener::~LoopbackRedirectListener() { Stop(); }

// A second call keeps the port already open (and what it accepts).
int LoopbackRedirectListener::Listen(const std::string& path, std::function<bool(const Query&)> accepts) {
    if (port_ > 0) return port_;
    {
        std::lock_guard lock(mutex_);
        arrived_.clear(); // what came for an earlier wait is not this one's answer
    }
    server_ = std::make_unique<httplib::Server>();
    server_->Get(path, [this, accepts](const httplib::Request& req, httplib::Response& res) {
        Query query;
        for (const auto& [name, value] : req.params) query.emplace(name, value);
        // This runs on a server thread and outside the lock, so accepts must not touch unguarded
        // state of the main thread.
        if (accepts && !accepts(query)) {
            res.status = 400;
            res.set_content("This is not the answer Brindlewick is waiting for.", "text/plain");
            return;
        }
        {
            std::lock_guard lock(mutex_);
            arrived_.push_back({"http://127.0.0.1:" + std::to_string(port_) + req.target, std::move(query)});
        }
        res.set_content(kDonePage, "text/html; charset=utf-8");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        server_.reset();
        port_ = 0;
        return 0;
    }
    // The thread holds a bare pointer to the server, which is why Stop joins it before the reset.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    return port_;
}

std::vector<LoopbackRedirectListener::Arrival> LoopbackRedirectListener::TakeArrivals() {
    std::lock_guard lock(mutex_);
    std::vector<Arrival> out;
    out.swap(arrived_);
    return out;
}

std::vector<std::string> LoopbackRedirectListener::TakeArrived() {
    std::vector<std::string> urls;
    for (auto& arrival : TakeArrivals()) urls.push_back(std::move(arrival.url));
    return urls;
}

void LoopbackRedirectListener::Stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    port_ = 0;
}

} // namespace platform
