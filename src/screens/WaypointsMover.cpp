#include "screens/WaypointsMover.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "screens/Path.h"

namespace Zephrane::MapScripts {

using engine::Vec3;

void WaypointsMover::Move(engine::GameObject* from, engine::GameObject* to, std::function<void()> finished) {
    auto* path = Path.get();
    const int start = path ? path->IndexOf(from) : -1;
    const int finish = path ? path->IndexOf(to) : -1;
    finished_ = std::move(finished);
    if (start < 0 || finish < 0) {
        // A point off the road cannot be walked to: stand on the target at once,
        // so the arrival is still reported and the map does not wait forever.
        engine::Log::Warning("WaypointsMover: the start or the end is not a waypoint of the path");
        if (to) transform().SetPosition(to->transform().position());
        Finish();
        return;
    }
    direction = start < finish ? 1 : -1;
    currentIndex = start;
    finishIndex = finish;
    nextIndex = start + direction;
    t = 0;
    transform().SetPosition(path->WaypointPosition(start));
    if (start == finish) {
        Finish();
        return;
    }
    isMoving = true;
}

void WaypointsMover::Stop() {
    isMoving = false;
    finished_ = {};
}

void WaypointsMover::Update() {
    if (!isMoving || !Path) return;
    const float dt = world().time().deltaTime;
    if (Path->IsCurved) StepCurved(dt);
    else StepStraight(dt);
}

void WaypointsMover::StepStraight(float dt) {
    const Vec3 here = transform().position();
    const Vec3 target = Path->WaypointPosition(nextIndex);
    const Vec3 toTarget = target - here;
    const float step = Speed * dt;
    const float distance = toTarget.Length();
    if (step >= distance) {
        transform().SetPosition(target);
        TakeNextWaypoint();
        return;
    }
    transform().SetPosition(here + toTarget * (step / distance));
}

void WaypointsMover::StepCurved(float dt) {
    // The part between the two waypoints is the same segment either way; walking
    // back runs its parameter from 1 down to 0.
    const int part = direction > 0 ? currentIndex : nextIndex;
    const float length = Path->GetLength(part);
    const float duration = Speed > 0 ? length / Speed : 0;
    t += duration > 0 ? dt / duration : 1.f;
    if (t > 1) {
        t = 0;
        transform().SetPosition(Path->WaypointPosition(nextIndex));
        TakeNextWaypoint();
        return;
    }
    transform().SetPosition(Path->PointOnPart(part, direction > 0 ? t : 1 - t));
}

void WaypointsMover::TakeNextWaypoint() {
    if (nextIndex == finishIndex) {
        currentIndex = finishIndex;
        Finish();
        return;
    }
    currentIndex = nextIndex;
    nextIndex += direction;
}

void WaypointsMover::Finish() {
    isMoving = false;
    // The callback may start the next walk, which sets a new one.
    auto done = std::move(finished_);
    finished_ = {};
    if (done) done();
}

BW_REGISTER_COMPONENT(WaypointsMover, "WaypointsMover") {
    r.Field("Path", &WaypointsMover::Path);
    r.Field("Speed", &WaypointsMover::Speed);
}

} // namespace Zephrane::MapScripts
