/*
 * Answers queued requests from scripts instead of a network. Send records the request and parks it
 * with its completion, and nothing is answered until Poll takes the parked batch and settles each
 * promise. A request with no matching script fails with an error naming the method and URL, so a
 * missing Reply shows up in the test.
 */
#include "platform/fake/FakeHttpClient.h"

#include <algorithm>

namespace platform {

void FakeHttpClient::Reply(HttpMethod method, std::string url, int status, std::string body) {
    scripts_.push_back({method, std::move(url), {status, std::move(body)}, std::nullopt});
}

void FakeHttpClient::FailConnection(HttpMethod method, std::string url, std::string error) {
    scripts_.push_back({method, std::move(url), {}, std::move(error)});
}

HttpPromise FakeHttpClient::Send(HttpRequest request) {
    requests_.push_back(request);
    Waiting waiting{std::move(request), HttpCompletion()};
    HttpPromise promise = waiting.completion.Promise();
    pending_.push_back(std::move(waiting));
    return promise;
}

void FakeHttpClient::Poll() {
    std::deque<Waiting> answering;
    // Swapped out first, so a continuation that calls Send adds to the emptied pending_ and not to
    // the deque being walked.
    answering.swap(pending_);
    for (Waiting& waiting : answering) {
        const HttpRequest& request = waiting.request;
        if (!reachable_) {
            waiting.completion.Fail({0, "Could not resolve host", {}});
            continue;
        }
        auto script = std::find_if(scripts_.begin(), scripts_.end(),
                                   [&](const Script& s) { return s.method == request.method && s.url == request.url; });
        if (script == scripts_.end()) {
            waiting.completion.Fail(
                {0, std::string("no reply scripted for ") + HttpMethodName(request.method) + " " + request.url, {}});
            continue;
        }
        // Taken out and erased before the completion runs: a continuation that scripts another
        // reply would invalidate the iterator.
        Script reply = std::move(*script);
        scripts_.erase(script);
        if (reply.connectionError) {
            waiting.completion.Fail({0, *reply.connectionError, {}});
        } else {
            waiting.completion.Deliver(request, reply.response);
        }
    }
}

} // namespace platform
