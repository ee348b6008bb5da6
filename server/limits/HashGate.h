#pragma once
// A bound on password hashes running at once: each Argon2 hash takes 64 MiB,
// so a burst of logins must wait its turn instead of taking the memory.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

class HashGate {
public:
    explicit HashGate(std::size_t most) : most_(most == 0 ? 1 : most) {}

    // Holds one of the places while it lives; ok() is false when none came free in time.
    class Permit {
    public:
        Permit(HashGate& gate, std::chrono::milliseconds wait);
        ~Permit();
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;
        bool ok() const { return held_; }

    private:
        HashGate& gate_;
        bool held_;
    };

    std::size_t Running() const;
    std::size_t Most() const { return most_; }

private:
    std::size_t most_;
    std::size_t running_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
};
