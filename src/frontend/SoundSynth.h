#pragma once
// The game's sound effects, synthesised at start: short envelopes over sine
// waves and noise. SDL-free; SdlAudio turns the samples into mixer chunks.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct SynthClip {
    std::string name;
    std::vector<float> samples; // mono, -1..1
};

class SoundSynth {
public:
    explicit SoundSynth(int sampleRate) : rate_(sampleRate) {}

    // pop (a block bursts), click (a button), whoosh (a rocket), chime (a win), bomb.
    std::vector<SynthClip> All() const;

    std::vector<float> Pop() const;
    std::vector<float> Click() const;
    std::vector<float> Whoosh() const;
    std::vector<float> Chime() const;
    std::vector<float> Bomb() const;

private:
    std::vector<float> Silence(float seconds) const;
    float Seconds(std::size_t i) const { return static_cast<float>(i) / static_cast<float>(rate_); }

    int rate_;
};

} // namespace frontend
