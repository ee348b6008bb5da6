#pragma once
// Walks its object along a Path from one waypoint to another at Speed units a
// second, then calls back once.
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Zephrane::MapScripts {

class Path;

class WaypointsMover : public engine::Component {
public:
    engine::Ref<::Zephrane::MapScripts::Path> Path;
    float Speed = 3.f; // world units per second

    // The running state.
    bool isMoving = false;
    int currentIndex = 0; // the waypoint the marker left last
    int nextIndex = 0;    // the waypoint it walks towards
    int finishIndex = 0;
    int direction = 1; // +1 forward along the list, -1 back
    float t = 0;       // progress along the current curved part

    void Move(engine::GameObject* from, engine::GameObject* to, std::function<void()> finished);
    // Stands still where it is; the walk's callback is dropped.
    void Stop();
    void Update() override;

private:
    void StepStraight(float dt);
    void StepCurved(float dt);
    // Arrived at nextIndex: stop there when it is the finish, else head on.
    void TakeNextWaypoint();
    void Finish();

    std::function<void()> finished_;
};

} // namespace Zephrane::MapScripts
