#pragma once
// Signed score reports on their way to the backend. A report is stored in the
// preferences before its first attempt and leaves only when the backend has
// answered it, so it survives a closed game or a dropped connection. Each
// report carries a random report id that the backend credits once per
// account, so a retry, even one signed again, is never counted twice.
//
// Reports are signed with the backend's clock once it is known (each score
// reply names it), so a device clock that is wrong does not age them.
//
// Replies: 2xx credits the report; a transport failure, a 429 or a 5xx is
// tried again after a pause that doubles from 1 s up to 60 s; 401 holds every
// report until the next successful login; a refusal for its time ("reason":
// "timestamp") signs the same report again with the backend's time and the
// same report id; any other reply ends the report (refused, logged with the
// backend's reason). One report is in flight at a time, oldest first among
// those of the account signed in now: each report carries the account it was
// earned under and is sent only with that account's token; one earned while
// signed out belongs to the next account that signs in.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/Http.h"

namespace engine {
class World;
}

class ScoreOutbox : public engine::Component {
public:
    static constexpr const char* kPreferenceKey = "scoreOutbox";
    static constexpr const char* kClockOffsetKey = "scoreOutboxClockOffset";
    static constexpr float kFirstPause = 1.0f;
    static constexpr float kLongestPause = 60.0f;

    struct Report {
        std::string url;
        std::string body; // the signed record, exactly as first sent
        std::string signature;
        std::string reportId; // tells reports apart; empty in reports kept by older versions
        std::string account;  // the e-mail it was earned under; empty: not claimed yet
    };
    using OnCredited = std::function<void()>;

    static ScoreOutbox* Instance();
    // The live outbox, created (and kept across scenes) on first use.
    static ScoreOutbox& Ensure(engine::World& world);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Stores the report, then sends it when its turn comes. onCredited runs once
    // the backend has accepted it (not after a restart).
    void Add(Report report, OnCredited onCredited = {});
    // A new login token: reports held by a 401 go out again.
    void OnLoginSucceeded();
    // The reports earned while signed out now belong to this account.
    void ClaimUnowned(const std::string& account);
    // A new session: replies to older logins are stale.
    void OnSignedOut();
    int Session() const { return session_; }

    // Milliseconds since 1970 UTC by the backend's clock when a reply has told
    // it, else by the device's.
    std::int64_t SigningTimeMs() const;

    const std::vector<Report>& Reports() const { return reports_; }
    bool WaitingForLogin() const { return waitingForLogin_; }
    float CurrentPause() const { return pause_; }

    // Raised when the backend answers a report with its account-blocked reply.
    engine::Event<> onAccountBlocked;

private:
    void Load();
    void Store();
    bool ReadyToSend() const;
    // The oldest report of the signed-in account, or none.
    Report* NextForCurrentAccount();
    void SendNext();
    std::vector<Report>::iterator InFlight();
    void OnReply(const platform::HttpResponse& reply);
    void OnTransportFailure(const platform::HttpError& failure);
    void Credit();
    void Refuse(const platform::HttpResponse& reply);
    void SignAgain();
    void LearnServerTime(const std::string& replyBody);
    static std::string Key(const Report& report);
    void HoldForLogin();
    void RetryLater();
    float Now() const;

    std::vector<Report> reports_;
    std::map<std::string, OnCredited> onCredited_;
    bool loaded_ = false;
    bool inFlight_ = false;
    bool waitingForLogin_ = false;
    std::string inFlightKey_; // Key() of the report in flight
    int session_ = 0;
    float pause_ = kFirstPause;
    float nextAttemptAt_ = 0;
    std::int64_t serverOffsetMs_ = 0; // backend time minus device time
};
