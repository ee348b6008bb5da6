#include "limits/ConnectionThreads.h"

#include <algorithm>
#include <system_error>
#include <utility>

ConnectionThreads::ConnectionThreads(std::size_t ready, std::size_t most, std::chrono::milliseconds idleEnd)
    : ready_(std::min(ready, most)), most_(std::max<std::size_t>(most, 1)), idleEnd_(idleEnd) {}

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    StartThreadIfAllBusy();
    wake_.notify_one();
}

void ConnectionThreads::StartThreadIfAllBusy() {
    // Every job in line beyond the idle threads would wait for a busy one to finish.
    if (jobs_.size() <= idle_ || threads_.size() >= most_) return;
    threads_.emplace_back();
    const Slot slot = std::prev(threads_.end());
    try {
        *slot = std::thread([this, slot] { Work(slot); });
    } catch (const std::system_error&) {
        // The system has no thread to give: the job waits for one of ours.
        threads_.erase(slot);
    }
}

void ConnectionThreads::Work(Slot self) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::function<void()> job;
    while (NextJob(lock, job)) {
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
    if (stopping_) return; // shutdown joins this thread
    std::thread previous = Retire(self);
    lock.unlock();
    if (previous.joinable()) previous.join();
}

bool ConnectionThreads::NextJob(std::unique_lock<std::mutex>& lock, std::function<void()>& job) {
    while (jobs_.empty()) {
        if (stopping_) return false;
        ++idle_;
        const bool woken = wake_.wait_for(lock, idleEnd_, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        if (!woken && threads_.size() > ready_) return false;
    }
    job = std::move(jobs_.front());
    jobs_.pop_front();
    return true;
}

std::thread ConnectionThreads::Retire(Slot self) {
    std::thread previous = std::move(retired_);
    retired_ = std::move(*self);
    threads_.erase(self);
    return previous;
}

void ConnectionThreads::shutdown() {
    std::list<std::thread> running;
    std::thread last;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        running.swap(threads_);
        last = std::move(retired_);
    }
    wake_.notify_all();
    for (std::thread& thread : running) thread.join();
    if (last.joinable()) last.join();
}

std::size_t ConnectionThreads::Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}
