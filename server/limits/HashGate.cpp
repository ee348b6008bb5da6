#include "limits/HashGate.h"

HashGate::Permit::Permit(HashGate& gate, std::chrono::milliseconds wait) : gate_(gate) {
    std::unique_lock lock(gate_.mutex_);
    held_ = gate_.freed_.wait_for(lock, wait, [this] { return gate_.running_ < gate_.most_; });
    if (held_) ++gate_.running_;
}

HashGate::Permit::~Permit() {
    if (!held_) return;
    {
        std::lock_guard lock(gate_.mutex_);
        --gate_.running_;
    }
    gate_.freed_.notify_one();
}

std::size_t HashGate::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}
