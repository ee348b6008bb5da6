#pragma once
// The limits on the calls that check or set a password (login, register,
// forget): attempts per address, failed logins per account, and password
// hashes running at once. A call over a limit is answered 429 with
// "Retry-After"; a hash that finds no free place in time, 503.
#include <chrono>
#include <cstddef>
#include <string>

#include "limits/AttemptLimiter.h"
#include "limits/HashGate.h"

class AuthThrottle {
public:
    struct Settings {
        std::size_t attemptsPerAddress = 300; // per addressWindow, all three calls together
        std::chrono::seconds addressWindow{60};
        std::size_t failuresPerAccount = 10; // failed logins per accountWindow
        std::chrono::seconds accountWindow{15 * 60};
        std::size_t hashesAtOnce = 2;
        std::chrono::milliseconds hashWait{5000};
    };

    explicit AuthThrottle(Settings settings)
        : settings_(settings),
          addresses_(settings.attemptsPerAddress, settings.addressWindow),
          accounts_(settings.failuresPerAccount, settings.accountWindow),
          hashes_(settings.hashesAtOnce) {}
    AuthThrottle() : AuthThrottle(Settings{}) {}

    // Seconds to wait, 0 to go on (and the attempt is counted).
    int AddressAttempt(const std::string& address) { return addresses_.Take(address); }
    int AccountLocked(const std::string& email) { return accounts_.RetryAfter(Key(email)); }
    void AccountFailed(const std::string& email) { accounts_.Count(Key(email)); }

    HashGate::Permit HashPermit() { return HashGate::Permit(hashes_, settings_.hashWait); }
    const HashGate& hashes() const { return hashes_; }

private:
    static std::string Key(std::string email);

    Settings settings_;
    AttemptLimiter addresses_;
    AttemptLimiter accounts_;
    HashGate hashes_;
};
