/*
 * Applies the fixed connection limits to a server before it starts listening.
 */
#include "ConnectionTuning.h"

#include <httplib.h>

void ConnectionTuning::Apply(httplib::Server& server) {
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(kRequestsPerConnection);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
}
