#include "limits/HashWorkers.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Hashes yield to the threads answering requests when the cores are busy.
void LowerThisThreadsPriority() {
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, ::getpriority(PRIO_PROCESS, thread) + 5);
}

} // namespace

HashWorkers::HashWorkers(std::size_t workers, std::size_t queued) : queued_(queued == 0 ? 1 : queued) {
    const std::size_t count = workers == 0 ? 1 : workers;
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

HashWorkers::~HashWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool HashWorkers::RunJob(std::function<void()> work, std::chrono::milliseconds wait) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock lock(mutex_);
    if (stopping_ || queue_.size() >= queued_) return false;
    queue_.push_back(job);
    ready_.notify_one();
    if (!finished_.wait_for(lock, wait, [&] { return job->started; })) {
        std::erase(queue_, job); // no worker came free in time: nobody runs it
        return false;
    }
    finished_.wait(lock, [&] { return job->done; });
    return true;
}

void HashWorkers::Work() {
    LowerThisThreadsPriority();
    std::unique_lock lock(mutex_);
    while (auto job = NextJob(lock)) {
        ++running_;
        lock.unlock();
        job->work();
        lock.lock();
        --running_;
        job->done = true;
        finished_.notify_all();
    }
}

// The oldest waiting job; none once the workers stop.
std::shared_ptr<HashWorkers::Job> HashWorkers::NextJob(std::unique_lock<std::mutex>& lock) {
    ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return nullptr;
    auto job = std::move(queue_.front());
    queue_.pop_front();
    job->started = true;
    finished_.notify_all(); // its caller now waits for the answer
    return job;
}

std::size_t HashWorkers::Waiting() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t HashWorkers::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}
