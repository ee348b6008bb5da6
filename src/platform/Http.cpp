/*
 * Builds requests through chained calls and settles each one through a state block shared by
 * HttpCompletion, the client's end, and the HttpPromise given to the caller. Then and Catch store
 * their continuations in that block; Succeed or Fail marks it settled and runs at most one of
 * them. A continuation attached after that is stored but never run.
 */
#include "platform/Http.h"

#include <cstdio>

namespace platform {

std::string PercentEncoded(std::string_view text) {
    std::string out;
    // Unsigned, since a negative char would widen to an int that prints as FFFFFFC3 instead of C3.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
            continue;
        }
        // Room for '%', two hex digits and the terminating zero: a space becomes "%20".
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        out += escaped;
    }
    return out;
}

const char* HttpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
    }
    return "GET";
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::Post(std::string url, std::string body) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(body);
    return request;
}

HttpRequest HttpRequest::Put(std::string url, std::string body) {
    HttpRequest request = Post(std::move(url), std::move(body));
    request.method = HttpMethod::Put;
    return request;
}

HttpRequest& HttpRequest::Header(std::string name, std::string value) {
    // Appends without replacing, so a name given twice stays in the list twice.
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

HttpRequest& HttpRequest::JsonBody(std::string json) {
    body = std::move(json);
    return Header("Content-Type", "application/json");
}

HttpPromise& HttpPromise::Then(OnSuccess onSuccess) {
    state_->onSuccess = std::move(onSuccess);
    return *this;
}

HttpPromise& HttpPromise::Catch(OnFailure onFailure) {
    state_->onFailure = std::move(onFailure);
    return *this;
}

bool HttpPromise::Settled() const { return state_->settled; }

HttpCompletion::HttpCompletion() : state_(std::make_shared<HttpPromise::State>()) {}

HttpPromise HttpCompletion::Promise() const { return HttpPromise(state_); }

void HttpCompletion::Deliver(const HttpRequest& request, const HttpResponse& response) {
    // With the flag off, 404 fails as "HTTP error 404" while 304 still succeeds.
    if (response.status >= 400 && !request.errorStatusAsReply) {
        Fail({response.status, "HTTP error " + std::to_string(response.status), response.body});
    } else {
        Succeed(response);
    }
}

void HttpCompletion::Succeed(const HttpResponse& response) {
    // The first outcome wins; a later one is ignored.
    if (state_->settled) return;
    state_->settled = true;
    // Moved out first: the continuation may drop the last promise handle.
    auto onSuccess = std::move(state_->onSuccess);
    // Releases whatever the unused continuation captured, which could include this promise itself.
    state_->onFailure = nullptr;
    if (onSuccess) onSuccess(response);
}

void HttpCompletion::Fail(const HttpError& error) {
    if (state_->settled) return;
    state_->settled = true;
    auto onFailure = std::move(state_->onFailure);
    state_->onSuccess = nullptr;
    if (onFailure) onFailure(error);
}

} // namespace platform
