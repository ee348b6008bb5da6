#include "ConnectionTuning.h"

#include <httplib.h>

#include <algorithm>
#include <thread>

std::size_t ConnectionTuning::RequestThreads() {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max(kFewestThreads, 4 * cores);
}

void ConnectionTuning::Apply(httplib::Server& server) {
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(kRequestsPerConnection);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    const std::size_t threads = RequestThreads();
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
}
