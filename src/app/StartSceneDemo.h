#pragma once
// The start scene's show of the pieces working together: pressing Play pulses
// the title and spins the pinwheel (tweens), then counts down on the status
// label and sends a wave over the blocks, each hopping with a pop and a burst
// of sparks (a routine), and ends on a chime.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}

namespace app {

class StartSceneDemo : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> blocks;
    engine::Ref<engine::GameObject> title; // pulses as a whole (the label and its shadow)
    engine::Ref<engine::Text> status;
    engine::Ref<engine::GameObject> pinwheel;
    float hopHeight = 0.45f;    // world units
    float waveStep = 0.09f;     // seconds between neighbouring blocks
    float countdownStep = 0.5f; // seconds per number

    void Start() override;
    // Bound to the Play button in content. A press while the show runs is ignored.
    void Play();
    bool playing() const { return playing_; }

private:
    engine::Routine CountdownAndWave();
    void PulseTitle();
    void SpinPinwheel();
    void Hop(std::size_t index);
    void SetStatus(const std::string& line);
    void Sound(const char* clip, float volume = 1.f);

    std::vector<engine::Vec3> restingPositions_;
    bool playing_ = false;
};

} // namespace app
