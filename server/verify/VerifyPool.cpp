/*
 * Runs replay checks on a fixed set of threads fed from one bounded queue. Submit queues a job and
 * returns its future, Work takes jobs in order of arrival, and mutex_ guards the queue and
 * stopping_.
 */
#include "verify/VerifyPool.h"

#include <algorithm>

VerifyPool::VerifyPool(std::size_t workers, std::size_t mostWaiting) {
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    // Only waiting jobs count: 8 workers give a limit of 32, besides the 8 running.
    mostWaiting_ = mostWaiting == 0 ? 4 * workers : mostWaiting;
    for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

// Jobs still waiting are run to their end: a request waits on each of them.
VerifyPool::~VerifyPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so a worker about to sleep cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::optional<std::future<VerifyPool::Outcome>> VerifyPool::Submit(Job job) {
    std::packaged_task<Outcome()> task(std::move(job));
    std::future<Outcome> outcome = task.get_future();
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || waiting_.size() >= mostWaiting_) return std::nullopt;
        waiting_.push_back(std::move(task));
    }
    wake_.notify_one();
    return outcome;
}

void VerifyPool::Work() {
    for (;;) {
        std::packaged_task<Outcome()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Awake with an empty queue means stopping; until then queued jobs are still taken.
            if (waiting_.empty()) return;
            task = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Runs without the lock, so other workers go on; an exception from the job lands in its
        // future.
        task();
    }
}
