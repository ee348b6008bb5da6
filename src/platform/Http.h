#pragma once
// HTTP for the backend calls, the time services and the connectivity probe.
//
// Send() starts a request and returns a promise; its Then and Catch
// continuations run only inside the client's Poll(), which the game calls once
// per frame on the main thread. So every continuation runs on the main thread
// and nothing needs a lock. Set the continuations right after Send().
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post, Put };

const char* HttpMethodName(HttpMethod method);

// Text for a query value or a URL member (RFC 3986): the unreserved
// characters stay, every other byte becomes %XX.
std::string PercentEncoded(std::string_view text);

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent in this order. Names and values may not hold line breaks; such a
    // request fails without being sent.
    std::vector<HttpHeader> headers;
    std::string body;
    // Ask the server for "100 Continue" before sending the body. When off, the
    // request never carries "Expect: 100-continue", whatever the body size.
    bool expect100Continue = false;
    // Deliver replies with status >= 400 to Then instead of Catch.
    bool errorStatusAsReply = false;
    // Follow "Location" replies (never from https to http). Requests that
    // carry the login header "jwt" never follow one, whatever this says: the
    // token must not travel to wherever a reply points.
    bool followRedirects = true;
    // The whole exchange, connection included; 0 waits forever.
    double timeoutSeconds = 30.0;

    static HttpRequest Get(std::string url);
    static HttpRequest Post(std::string url, std::string body = {});
    static HttpRequest Put(std::string url, std::string body = {});

    HttpRequest& Header(std::string name, std::string value);
    // Sets the body and "Content-Type: application/json".
    HttpRequest& JsonBody(std::string json);
};

struct HttpResponse {
    int status = 0;
    std::string body;
};

// Why a request did not succeed. A reply with an error status carries that
// status and the reply body exactly as the server sent it; a request that
// reached no server (refused, unresolved, timed out, TLS rejected) has status
// 0 and an empty body.
struct HttpError {
    int status = 0;
    std::string error;
    std::string body;
};

class HttpPromise {
public:
    using OnSuccess = std::function<void(const HttpResponse&)>;
    using OnFailure = std::function<void(const HttpError&)>;

    HttpPromise& Then(OnSuccess onSuccess);
    HttpPromise& Catch(OnFailure onFailure);
    bool Settled() const;

private:
    friend class HttpCompletion;
    struct State {
        OnSuccess onSuccess;
        OnFailure onFailure;
        bool settled = false;
    };
    explicit HttpPromise(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// The client's side of a promise: settles it once, from inside Poll().
class HttpCompletion {
public:
    HttpCompletion();

    HttpPromise Promise() const;

    // Routes by status: >= 400 goes to the failure path unless the request
    // asked for error statuses as replies.
    void Deliver(const HttpRequest& request, const HttpResponse& response);
    void Succeed(const HttpResponse& response);
    void Fail(const HttpError& error);

private:
    std::shared_ptr<HttpPromise::State> state_;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual HttpPromise Send(HttpRequest request) = 0;

    // Moves every request on and runs the continuations of those that
    // finished. Never blocks. Continuations may call Send().
    virtual void Poll() = 0;

    // Requests started and not yet delivered.
    virtual std::size_t Pending() const = 0;

    // Whether the network looked usable the last time a request finished:
    // true if that request reached a server (whatever its status), false if it
    // reached none. True before any request has finished.
    virtual bool InternetReachable() const = 0;
};

} // namespace platform
