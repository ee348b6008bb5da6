#pragma once
// The request threads of one server. A connection keeps its thread from
// accept to close, kept alive between requests, so a fixed pool of N threads
// leaves the (N+1)-th client with nothing until some other client leaves or
// its keep-alive runs out (seconds). Here a connection that finds every
// thread busy starts a new one, up to `most`; only past that does it wait in
// line. A few threads (`ready`) are kept for the next connections; the ones
// above that end after `idleEnd` without work.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

class ConnectionThreads final : public httplib::TaskQueue {
public:
    ConnectionThreads(std::size_t ready, std::size_t most,
                      std::chrono::milliseconds idleEnd = std::chrono::seconds(30));
    ~ConnectionThreads() override;
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    void enqueue(std::function<void()> job) override;
    // Lets the jobs in line run, then ends and joins every thread.
    void shutdown() override;

    // Threads running now (busy or idle).
    std::size_t Threads();

private:
    using Slot = std::list<std::thread>::iterator;

    // Under the lock: a thread for the job in line when no idle one will take it.
    void StartThreadIfAllBusy();
    void Work(Slot self);
    // Waits for a job; false when this thread should end.
    bool NextJob(std::unique_lock<std::mutex>& lock, std::function<void()>& job);
    // Under the lock: this thread leaves the list; the one that left before it is handed back to be joined.
    std::thread Retire(Slot self);

    const std::size_t ready_;
    const std::size_t most_;
    const std::chrono::milliseconds idleEnd_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::list<std::thread> threads_;
    std::thread retired_; // the last thread that ended for idleness, to be joined
    std::size_t idle_ = 0;
    bool stopping_ = false;
};
