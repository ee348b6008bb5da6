#pragma once
// Every backend call is built the same way: base address + path (no "/" is
// added or removed), the JSON content type also on calls without a body, the
// login token as the header "jwt" exactly as stored, and the 100-continue
// handshake. Nothing else goes into the headers.
#include <string>

#include "platform/Http.h"

class BackendRequest {
public:
    static platform::HttpRequest Build(platform::HttpMethod method, const std::string& basePath,
                                       const std::string& path, std::string body, const std::string* jwt,
                                       bool errorStatusAsReply);
};
