#pragma once
// HTTP without a network: replies are scripted per method and URL, every
// request is recorded, and continuations run in Poll() exactly as with the
// real client (error statuses routed the same way).
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace platform {

class FakeHttpClient final : public HttpClient {
public:
    // The next request for method and url receives this reply. Several
    // replies for one request are used in the order they were scripted.
    void Reply(HttpMethod method, std::string url, int status, std::string body);
    // The next request for method and url reaches no server.
    void FailConnection(HttpMethod method, std::string url, std::string error = "Couldn't connect to server");
    // While false, every request fails as if the network were down.
    void SetInternetReachable(bool reachable) { reachable_ = reachable; }

    // Every request sent so far, in order.
    const std::vector<HttpRequest>& Requests() const { return requests_; }

    HttpPromise Send(HttpRequest request) override;
    // Answers the requests sent before this call; those sent by its
    // continuations wait for the next Poll(), as on a real network.
    void Poll() override;
    std::size_t Pending() const override { return pending_.size(); }
    bool InternetReachable() const override { return reachable_; }

private:
    struct Script {
        HttpMethod method;
        std::string url;
        HttpResponse response;
        std::optional<std::string> connectionError;
    };
    struct Waiting {
        HttpRequest request;
        HttpCompletion completion;
    };

    std::deque<Script> scripts_;
    std::deque<Waiting> pending_;
    std::vector<HttpRequest> requests_;
    bool reachable_ = true;
};

} // namespace platform
