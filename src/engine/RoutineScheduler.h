#pragma once
// Runs the routines of one world. Routines resume at three points of a frame:
// after each physics step, after the update, and at the end of the frame.
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    void StopEverything();

    void ResumeAfterPhysicsStep();
    void ResumeAfterUpdate();
    void ResumeAtEndOfFrame();

    std::size_t RunningCount() const;
    const Time& time() const { return time_; }
    int64_t physicsSteps() const { return physicsSteps_; }
    int64_t endOfFrames() const { return endOfFrames_; }

private:
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    bool ReadyAfterUpdate(RoutineState& state) const;
    void Compact();

    // A copy of the routine list to walk while routines start and stop others;
    // copies are lent from spare storage so that a frame allocates nothing.
    class Snapshot {
    public:
        explicit Snapshot(RoutineScheduler& scheduler);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        auto begin() { return list_.begin(); }
        auto end() { return list_.end(); }

    private:
        RoutineScheduler& scheduler_;
        std::vector<std::shared_ptr<RoutineState>> list_;
    };

    const Time& time_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::vector<std::shared_ptr<RoutineState>>> spareSnapshots_;
    int64_t physicsSteps_ = 0;
    int64_t endOfFrames_ = 0;
};

} // namespace engine
