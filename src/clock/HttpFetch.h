#pragma once
// One GET whose outcome a routine waits on. The routine keeps the shared
// handle in its frame and hands the wait only a plain pointer:
//   co_await engine::WaitUntil([pending = fetch.get()] { return pending->done; });
// (with GCC 12, a shared handle captured by a lambda inside the co_await
// expression was released once too often, freeing the fetch before the
// routine resumed).
// A world with no HTTP client answers at once with a failure, as a missing
// network would.
#include <memory>
#include <string>

namespace engine {
class World;
}

struct HttpFetch {
    bool done = false;
    bool ok = false;
    int status = 0;
    std::string body;
    std::string error;

    static std::shared_ptr<HttpFetch> Get(engine::World& world, const std::string& url);
};
