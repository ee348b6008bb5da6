// The request threads of the guarded server: a job (a connection) that finds
// every thread busy gets a new one up to the ceiling, then waits in line;
// threads above the ready few end when idle; shutting down still runs the
// jobs in line (each holds a socket to close).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "limits/ConnectionThreads.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

// Jobs meet here: each waits until `count` have arrived or the test opens it.
class Gate {
public:
    explicit Gate(int count) : count_(count) {}

    // True when everyone arrived (or the gate was opened) within the patience.
    bool ArriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        peak_ = std::max(peak_, arrived_ - left_);
        changed_.notify_all();
        const bool met = changed_.wait_for(lock, kPatience, [this] { return open_ || arrived_ >= count_; });
        ++left_;
        return met;
    }
    // True when `waiting` jobs are at the gate at once within the patience.
    bool WaitForWaiting(int waiting) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return arrived_ - left_ >= waiting; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int Peak() {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const int count_;
    int arrived_ = 0;
    int left_ = 0;
    int peak_ = 0;
    bool open_ = false;
};

TEST(ConnectionThreads, AJobFindingEveryThreadBusyGetsAThreadOfItsOwn) {
    // Twenty kept-alive connections on two ready threads: each is served
    // while the others are still open.
    constexpr int kJobs = 20;
    Gate gate(kJobs);
    std::atomic<int> met{0};
    ConnectionThreads threads(2, kJobs);
    for (int i = 0; i < kJobs; ++i)
        threads.enqueue([&] {
            if (gate.ArriveAndWait()) ++met;
        });
    threads.shutdown();
    EXPECT_EQ(met.load(), kJobs);
}

TEST(ConnectionThreads, PastTheCeilingJobsWaitInLineAndAllRun) {
    Gate gate(1000);
    std::atomic<int> done{0};
    ConnectionThreads threads(1, 3);
    for (int i = 0; i < 6; ++i)
        threads.enqueue([&] {
            gate.ArriveAndWait();
            ++done;
        });
    ASSERT_TRUE(gate.WaitForWaiting(3));
    EXPECT_EQ(threads.Threads(), 3u);
    EXPECT_EQ(done.load(), 0);
    gate.Open();
    threads.shutdown();
    EXPECT_EQ(done.load(), 6);
    EXPECT_EQ(gate.Peak(), 3);
}

TEST(ConnectionThreads, IdleThreadsAboveTheReadyOnesEndAndTheRestStillServe) {
    constexpr int kJobs = 8;
    Gate gate(kJobs);
    std::atomic<int> met{0};
    ConnectionThreads threads(1, kJobs, std::chrono::milliseconds(20));
    for (int i = 0; i < kJobs; ++i)
        threads.enqueue([&] {
            if (gate.ArriveAndWait()) ++met;
        });
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while ((met.load() < kJobs || threads.Threads() > 1) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(met.load(), kJobs);
    EXPECT_EQ(threads.Threads(), 1u);
    std::atomic<bool> ran{false};
    threads.enqueue([&] { ran = true; });
    threads.shutdown();
    EXPECT_TRUE(ran.load());
}

TEST(ConnectionThreads, ShuttingDownRunsTheJobsStillInLine) {
    Gate gate(1000);
    std::atomic<int> done{0};
    ConnectionThreads threads(1, 1);
    threads.enqueue([&] {
        gate.ArriveAndWait();
        ++done;
    });
    for (int i = 0; i < 3; ++i) threads.enqueue([&] { ++done; });
    ASSERT_TRUE(gate.WaitForWaiting(1));
    gate.Open();
    threads.shutdown();
    EXPECT_EQ(done.load(), 4);
}

} // namespace
