#pragma once
// The threads replays are checked on, apart from the threads that answer
// requests: a fixed number of workers and a bounded queue. A request hands its
// check in and waits for the answer; when the queue is full the check is not
// taken at all and the request is answered "busy, try again".
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "level/HeadlessReplay.h"

class VerifyPool {
public:
    using Outcome = Zephrane::Scripts::LevelHandle::ReplayOutcome;
    using Job = std::function<Outcome()>;

    // workers 0: one per core; mostWaiting 0: four per worker.
    VerifyPool(std::size_t workers, std::size_t mostWaiting);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    // The job's outcome to come; none when mostWaiting jobs already wait.
    std::optional<std::future<Outcome>> Submit(Job job);
    std::size_t workers() const { return threads_.size(); }

private:
    void Work();

    std::size_t mostWaiting_ = 1;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<Outcome()>> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
