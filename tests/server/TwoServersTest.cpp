// Two server processes on one PostgreSQL database, as behind a load balancer:
// the same report and the same spend posted to both at once change the
// balance once each.
#include <gtest/gtest.h>

#include <httplib.h>

#include <unistd.h>

#include <fstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "SignedReports.h"

namespace {

// Both server processes get this key and the bodies below are signed with it, so one signed body
// is good at either server.
constexpr const char* kKey = "TwoServersKey123456789abcdefgh";

// Servers of one player base share the login-token secret.
std::string SharedSecretFile(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto file = folder / "shared-token-secret";
    // The temporary stream closes at the end of this statement, so the secret is on disk before a
    // server is given its path.
    std::ofstream(file) << "a-login-token-secret-both-servers-share-0123456789";
    return file.string();
}

TEST(TwoServersOnePostgres, TheSameReportAndTheSameSpendPostedToBothAtOnceCountOnce) {
    // Declared before the servers, so it is destroyed after them and the database outlives both
    // processes.
    PostgresCluster cluster;
    ASSERT_TRUE(cluster.running()) << cluster.problem();
    const std::filesystem::path shared = std::filesystem::temp_directory_path();
    const std::string secret = SharedSecretFile(shared / ("bw-two-" + std::to_string(::getpid())));
    const std::vector<std::string> arguments = {"--database", cluster.address(), "--token-secret-file", secret};
    ServerProcess first(kKey, 0, arguments);
    ServerProcess second(kKey, 0, arguments);
    ASSERT_TRUE(first.running() && second.running());

    // The account is registered at the first server only. Its token is then used at both, which
    // works because they share the token secret and the database.
    httplib::Client one("127.0.0.1", first.port());
    nlohmann::json account = {{"email", "ann@example.com"}, {"password", "secret5"}, {"referred_by", ""}};
    auto registered = one.Post("/user/register", account.dump(), "application/json");
    ASSERT_TRUE(registered && registered->status == 200);
    const std::string token = nlohmann::json::parse(registered->body)["token"];

    // Each body is built once, outside the threads, so all eight posts of it carry the same report
    // id. The win and the spend have different ids and count separately.
    const std::string win = signed_reports::Body(kKey, 900, "LEVEL3", signed_reports::Id(1));
    const std::string spend = signed_reports::Body(kKey, -600, "Bought_boost", signed_reports::Id(2));
    std::vector<std::thread> posts;
    for (int i = 0; i < 8; ++i)
        posts.emplace_back([&, i] {
            // Odd threads use the first server and even ones the second, four each. Within a
            // thread the win's post has returned before the spend is sent.
            httplib::Client client("127.0.0.1", (i % 2 ? first : second).port());
            client.Post("/user/scores", {{"jwt", token}}, win, "application/json");
            client.Post("/user/scores", {{"jwt", token}}, spend, "application/json");
        });
    for (auto& post : posts) post.join();

    // Both servers must answer 900 - 600 = 300. A win credited twice would give 1200, and a spend
    // debited twice -300.
    for (const ServerProcess* server : {&first, &second}) {
        httplib::Client client("127.0.0.1", server->port());
        auto total = client.Get("/user/scores?gameId=5", {{"jwt", token}});
        ASSERT_TRUE(total && total->status == 200);
        EXPECT_EQ(nlohmann::json::parse(total->body)["score"], 300) << "one credit of 900, one debit of 600";
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(secret).parent_path(), ignored);
}

} // namespace
