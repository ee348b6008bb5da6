/*
 * Waits for one sign-in redirect. Start opens the port and its thread, the handler stores the
 * first query with the right state, and the caller polls Answer, which shuts the server down once
 * there is one.
 */
#include "platform/oidc/LoopbackListener.h"

#include <httplib.h>

namespace platform {

namespace {

constexpr const char* kDonePage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Brindlewick</title></head>"
    "<body style=\"font-family:sans-serif;background:#6CBF58;color:#3A2F66\"><main style=\"max-width:28em;"
    "margin:3em auto;background:#fff;border-radius:16px;padding:1.5em\"><h1>Signed in</h1>"
    "<p>You can close this page and return to Brindlewick.</p></main></body></html>";

} // namespace

LoopbackListener::LoopbackListener() = default;

LoopbackListener::~LoopbackListener() { Stop(); }

std::string LoopbackListener::Start(const std::string& path, const std::string& state) {
    // Any earlier server thread must be gone first: state_ and answer_ are replaced below without
    // the lock, and assigning over a joinable std::thread would end the program.
    Stop();
    server_ = std::make_unique<httplib::Server>();
    state_ = state;
    answer_.reset();
    server_->Get(path, [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        // Once an answer is stored, even a repeat with the right state gets the 400.
        if (answer_ || req.get_param_value("state") != state_) {
            res.status = 400;
            res.set_content("This is not the sign-in Brindlewick is waiting for.", "text/plain");
            return;
        }
        Query query;
        for (const auto& [name, value] : req.params) query.emplace(name, value);
        answer_ = std::move(query);
        res.set_content(kDonePage, "text/html; charset=utf-8");
    });
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        server_.reset();
        return {};
    }
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::optional<LoopbackListener::Query> LoopbackListener::Answer() {
    std::optional<Query> answer;
    {
        std::lock_guard lock(mutex_);
        answer = answer_;
    }
    // The lock is released by now; joining while holding it could deadlock with a handler waiting
    // for mutex_. answer_ stays set until the next Start.
    if (answer) Stop();
    return answer;
}

void LoopbackListener::Stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

} // namespace platform
