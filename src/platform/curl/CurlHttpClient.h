#pragma once
// HTTP on libcurl's multi interface. Nothing runs on another thread: Poll()
// (once per frame) moves every transfer on as far as it can without waiting
// and then runs the continuations of the finished ones, in the order they
// finished. TLS peers and host names are always verified; only http and https
// URLs are fetched, redirects included.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "platform/Http.h"

namespace platform {

class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        std::string userAgent; // empty: no User-Agent header (the backend's requests carry none)
        // The one authority trusted for https; empty: the first of caBundlePlaces
        // that holds a file when a request starts (the services make theirs on
        // their first start, maybe after the game), else the first place; none
        // at all: the system's certificate store.
        std::string caBundleFile;
        std::vector<std::string> caBundlePlaces;
        long maxRedirects = 5;
        // Larger replies fail instead of filling memory.
        std::size_t maxReplyBytes = 32u << 20;

        // The authority a request starting now trusts.
        std::string Authority() const;
    };

    static engine::Result<std::unique_ptr<CurlHttpClient>> Create(Options options);
    static engine::Result<std::unique_ptr<CurlHttpClient>> Create() { return Create(Options{}); }

    // Unfinished requests are dropped; their continuations never run.
    ~CurlHttpClient() override;

    HttpPromise Send(HttpRequest request) override;
    void Poll() override;
    std::size_t Pending() const override;
    bool InternetReachable() const override;

    // Sleeps until a transfer has work or maxWait has passed. For loops that
    // have no frames to wait for (tests, tools); the game just polls.
    void Wait(std::chrono::milliseconds maxWait);

private:
    struct Impl;
    explicit CurlHttpClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
