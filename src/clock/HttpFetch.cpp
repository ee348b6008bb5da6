/*
 * Starts one GET and returns the handle its callbacks fill in, so a caller can poll done instead
 * of registering callbacks of its own.
 */
#include "clock/HttpFetch.h"

#include "engine/World.h"
#include "platform/Http.h"

std::shared_ptr<HttpFetch> HttpFetch::Get(engine::World& world, const std::string& url) {
    auto fetch = std::make_shared<HttpFetch>();
    auto* http = world.Service<platform::HttpClient>();
    if (!http) {
        fetch->done = true;
        fetch->error = "no HTTP client";
        return fetch;
    }
    http->Send(platform::HttpRequest::Get(url))
        .Then([fetch](const platform::HttpResponse& response) {
            fetch->ok = true;
            fetch->status = response.status;
            fetch->body = response.body;
            // done is set last, so whoever sees it true finds the other fields already filled.
            fetch->done = true;
        })
        .Catch([fetch](const platform::HttpError& failure) {
            fetch->status = failure.status;
            fetch->error = failure.error;
            fetch->done = true;
        });
    return fetch;
}
