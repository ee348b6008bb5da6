#pragma once
// The password hashes run here, on a few threads of their own, never on the
// threads that answer requests: each Argon2 hash takes 64 MiB and tens of
// milliseconds of a core, so a burst of logins waits in a short queue for one
// of the workers instead of taking the memory and the cores the other calls
// need. A call that finds the queue full, or whose hash no worker took up in
// its wait, gets no answer (the caller replies "busy") and its hash leaves the
// queue unstarted; a hash a worker took up is waited for to its end.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class HashWorkers {
public:
    HashWorkers(std::size_t workers, std::size_t queued);
    ~HashWorkers();
    HashWorkers(const HashWorkers&) = delete;
    HashWorkers& operator=(const HashWorkers&) = delete;

    // Runs the work on a worker, waiting up to `wait` for one to take it up and
    // then for its answer.
    template <class T>
    std::optional<T> Run(std::function<T()> work, std::chrono::milliseconds wait) {
        auto answer = std::make_shared<std::optional<T>>();
        const bool done = RunJob([answer, work = std::move(work)] { *answer = work(); }, wait);
        if (!done) return std::nullopt;
        return std::move(*answer);
    }

    std::size_t Running() const;
    std::size_t Waiting() const;
    std::size_t Most() const { return threads_.size(); }

private:
    struct Job {
        std::function<void()> work;
        bool started = false;
        bool done = false;
    };

    bool RunJob(std::function<void()> work, std::chrono::milliseconds wait);
    void Work();
    std::shared_ptr<Job> NextJob(std::unique_lock<std::mutex>& lock);

    std::size_t queued_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::deque<std::shared_ptr<Job>> queue_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
};
