#pragma once
// Audio that plays nothing and remembers what it was asked to play.
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform {

class FakeAudio final : public Audio {
public:
    struct Played {
        std::string clip;
        float volume = 1.0f;
        bool muted = false; // muted at the time: the player heard nothing
    };

    void PlayOneShot(std::string_view clip, float volume = 1.0f) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return masterVolume_; }
    void SetMuted(bool muted) override { muted_ = muted; }
    bool Muted() const override { return muted_; }

    const std::vector<Played>& PlayedClips() const { return played_; }
    void Clear() { played_.clear(); }

private:
    std::vector<Played> played_;
    float masterVolume_ = 1.0f;
    bool muted_ = false;
};

} // namespace platform
