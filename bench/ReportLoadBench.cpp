// Load on the services: signed score reports posted over loopback from many
// connections at once to the real server, once on SQLite and once on a
// throwaway PostgreSQL cluster. Bounded in count (kReports) and time (each
// connection gives up after kGiveUpSeconds). Prints reports per second and
// the 99th-percentile latency of one report.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "SignedReports.h"

namespace {

constexpr const char* kKey = "LoadBenchKey0123456789abcdefgh";
constexpr int kConnections = 16;
constexpr int kReports = 2000;
// Checked before each report is begun, so a post already under way is still waited for after the
// limit has passed.
constexpr int kGiveUpSeconds = 60;

// Returns an empty string when there is no reply, the status is not 200 or the token member is
// missing. PostReports takes that as a server that cannot be measured.
std::string Register(int port) {
    httplib::Client client("127.0.0.1", port);
    nlohmann::json body = {{"email", "load@example.com"}, {"password", "secret5"}, {"referred_by", ""}};
    auto reply = client.Post("/user/register", body.dump(), "application/json");
    return reply && reply->status == 200 ? nlohmann::json::parse(reply->body).value("token", "") : "";
}

// One connection's share of the reports; the latency of each, in microseconds.
std::vector<double> PostShare(int port, const std::string& token, int connection, std::atomic<int>& failed) {
    httplib::Client client("127.0.0.1", port);
    // The connection is kept open between reports, so the latencies are those of a report and not
    // of a new TCP handshake each time.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> latencies;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kGiveUpSeconds);
    const std::int64_t base = signed_reports::NowMs();
    // The connections split the indices by stride: connection 3 posts 3, 19, 35 and so on. No
    // index is posted by two connections, and with 2000 reports and 16 connections each has 125.
    for (int i = connection; i < kReports && std::chrono::steady_clock::now() < giveUp; i += kConnections) {
        const std::string body = signed_reports::Body(kKey, 100, "LEVEL1", signed_reports::Id(i), base + i);
        // The clock starts once the body is built and signed, so that work stays out of the
        // latency.
        const auto start = std::chrono::steady_clock::now();
        auto reply = client.Post("/user/scores", {{"jwt", token}}, body, "application/json");
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!reply || reply->status != 200) ++failed;
    }
    return latencies;
}

void PostReports(benchmark::State& state, const std::vector<std::string>& serverArguments) {
    ServerProcess server(kKey, 0, serverArguments);
    const std::string token = server.running() ? Register(server.port()) : "";
    if (token.empty()) return state.SkipWithError("the server did not start");
    for (auto _ : state) {
        std::atomic<int> failed{0};
        // One slot per connection, all made before the threads start. Each thread writes its own
        // slot without a lock, and the slots are read only after the joins; the failure count is
        // shared and therefore atomic.
        std::vector<std::vector<double>> shares(kConnections);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> connections;
        for (int c = 0; c < kConnections; ++c)
            connections.emplace_back([&, c] { shares[c] = PostShare(server.port(), token, c, failed); });
        for (auto& connection : connections) connection.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<double> all;
        for (const auto& share : shares) all.insert(all.end(), share.begin(), share.end());
        std::sort(all.begin(), all.end());
        state.counters["reports/s"] = static_cast<double>(all.size()) / seconds;
        // With 2000 latencies the index is 1980, the 1981st smallest. The index stays below the
        // size for any non-empty list, and the division turns microseconds into milliseconds.
        state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100] / 1000.0;
        state.counters["failed"] = failed.load();
    }
}

void BM_ReportsSqlite(benchmark::State& state) { PostReports(state, {}); }

void BM_ReportsPostgres(benchmark::State& state) {
    // Declared here so that the database outlives the server, which is local to PostReports and is
    // destroyed when that returns.
    PostgresCluster cluster;
    if (!cluster.running()) return state.SkipWithError(cluster.problem().c_str());
    PostReports(state, {"--database", cluster.address()});
}

// One iteration is already the whole bounded batch. Real time is used because the work happens in
// other threads and in the server process, which the calling thread's CPU time would not show.
BENCHMARK(BM_ReportsSqlite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportsPostgres)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
