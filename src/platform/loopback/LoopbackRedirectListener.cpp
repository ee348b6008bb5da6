#include "platform/loopback/LoopbackRedirectListener.h"

#include <httplib.h>

#include <chrono>

namespace platform {

namespace {
constexpr const char* kDonePage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Brindlewick</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
    "<h1>All set!</h1><p>You can close this tab and go back to Brindlewick.</p></body></html>";
}

LoopbackRedirectListener::LoopbackRedirectListener() = default;

LoopbackRedirectListener::~LoopbackRedirectListener() { Stop(); }

int LoopbackRedirectListener::Listen(const std::string& path) {
    if (port_ > 0) return port_;
    server_ = std::make_unique<httplib::Server>();
    server_->Get(path, [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            arrived_.push_back("http://127.0.0.1:" + std::to_string(port_) + req.target);
        }
        res.set_content(kDonePage, "text/html");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        server_.reset();
        port_ = 0;
        return 0;
    }
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    return port_;
}

std::vector<std::string> LoopbackRedirectListener::TakeArrived() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(arrived_);
    return out;
}

void LoopbackRedirectListener::Stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    port_ = 0;
}

} // namespace platform
