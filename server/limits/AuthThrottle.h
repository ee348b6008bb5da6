#pragma once
// The limits on the calls that check or set a password (login, register,
// forget): attempts per address, failed logins per account, and password
// hashes running at once (on workers of their own, see HashWorkers). A call
// over a limit is answered 429 with "Retry-After"; a hash that finds the queue
// full or does not finish in time, 503.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "limits/AttemptLimiter.h"
#include "limits/HashWorkers.h"

class AuthThrottle {
public:
    struct Settings {
        std::size_t attemptsPerAddress = 300; // per addressWindow, all three calls together
        std::chrono::seconds addressWindow{60};
        std::size_t failuresPerAccount = 10; // failed logins per accountWindow
        std::chrono::seconds accountWindow{15 * 60};
        std::size_t hashesAtOnce = 2;
        std::size_t hashesQueued = 32; // waiting for a worker; more are answered busy at once
        std::chrono::milliseconds hashWait{5000};
    };

    explicit AuthThrottle(Settings settings)
        : settings_(settings),
          addresses_(settings.attemptsPerAddress, settings.addressWindow),
          accounts_(settings.failuresPerAccount, settings.accountWindow),
          hashes_(settings.hashesAtOnce, settings.hashesQueued) {}
    AuthThrottle() : AuthThrottle(Settings{}) {}

    // Seconds to wait, 0 to go on (and the attempt is counted).
    int AddressAttempt(const std::string& address) { return addresses_.Take(address); }
    int AccountLocked(const std::string& email) { return accounts_.RetryAfter(Key(email)); }
    void AccountFailed(const std::string& email) { accounts_.Count(Key(email)); }

    // The answer of a hash run on the hash workers; nothing when they are too busy.
    template <class T>
    std::optional<T> Hash(std::function<T()> work) {
        return hashes_.Run(std::move(work), settings_.hashWait);
    }
    const HashWorkers& hashes() const { return hashes_; }

private:
    static std::string Key(std::string email);

    Settings settings_;
    AttemptLimiter addresses_;
    AttemptLimiter accounts_;
    HashWorkers hashes_;
};
