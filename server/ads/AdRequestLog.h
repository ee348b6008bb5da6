#pragma once
// What the ad network remembers of each ad it served, by the game's request
// id: which tracking events have fired, and for rewarded kinds whether the
// completion has been paid out. A reward is granted once per completed request.
// The records live in ads.sqlite in the data folder, so a restart of the
// services neither forgets a completion nor pays one a second time. Handlers
// run on the server's worker threads: every call takes the lock, and a claim
// checks and marks in one transaction.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "sqlite/SqliteFile.h"

class AdRequestLog {
public:
    enum class Claim { Granted, NotCompleted, AlreadyGranted, Unknown, NotRewarded, Failed };

    static constexpr const char* kFileName = "ads.sqlite";
    static constexpr std::int64_t kMostRemembered = 20000; // the oldest ads are forgotten beyond this

    // Null (the reason on stderr) when the file cannot be opened or made.
    static std::unique_ptr<AdRequestLog> Open(const std::filesystem::path& dataFolder);

    // False when the request id was already used for another ad. A completion
    // counts only minWatchSeconds (or later) after the ad's start.
    bool Serve(const std::string& request, const std::string& unit, const std::string& kind, double minWatchSeconds);
    // False for an unknown request or an event out of order (complete before
    // start, or sooner after it than the ad runs).
    bool Track(const std::string& request, const std::string& event);
    Claim ClaimReward(const std::string& request);
    bool Completed(const std::string& request);

    static bool IsRewardedKind(const std::string& kind);

private:
    friend class SqliteFile;
    explicit AdRequestLog(SqliteFile file) : file_(std::move(file)), db_(file_.db()) {}
    static std::int64_t NowMs();
    bool CompletionCounts(const std::string& request, std::int64_t now);
    bool Known(const std::string& request);
    bool HasEvent(const std::string& request, const std::string& event);
    void ForgetTheOldest();

    SqliteFile file_;
    sqlite3* db_;
    std::mutex mutex_;
};
