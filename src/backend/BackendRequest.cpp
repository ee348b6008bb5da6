/*
 * Assembles one HTTP request from its parts without sending it. A null jwt leaves the token header
 * out, and the caller chooses through errorStatusAsReply how an error status comes back. Address
 * and path are joined as they stand.
 */
#include "backend/BackendRequest.h"

#include <utility>

platform::HttpRequest BackendRequest::Build(platform::HttpMethod method, const std::string& basePath,
                                            const std::string& path, std::string body, const std::string* jwt,
                                            bool errorStatusAsReply) {
    platform::HttpRequest request;
    request.method = method;
    request.url = basePath + path;
    request.headers.push_back({"Content-Type", "application/json"});
    if (jwt) request.headers.push_back({"jwt", *jwt});
    request.body = std::move(body);
    request.expect100Continue = true;
    request.errorStatusAsReply = errorStatusAsReply;
    // A backend that answers "look elsewhere" is not the backend: no call follows it.
    request.followRedirects = false;
    return request;
}
