#pragma once
// A throwaway PostgreSQL cluster for one test: initdb and pg_ctl (Debian's,
// under /usr/lib/postgresql/*/bin) on a temporary folder, reachable only on a
// Unix socket in that folder. PostgreSQL refuses to run as root, so when the
// tests run as root the cluster runs as the unprivileged user "nobody" and
// its folder belongs to that user. Stopped and deleted when the test ends.
#include <filesystem>
#include <string>

class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    bool running() const { return running_; }
    // Why it did not start, for the test's message.
    const std::string& problem() const { return problem_; }
    // A libpq address of the cluster's "postgres" database.
    std::string address() const;

private:
    int Run(const std::string& command) const;

    std::filesystem::path bin_;
    std::filesystem::path folder_;
    bool running_ = false;
    std::string problem_;
};
