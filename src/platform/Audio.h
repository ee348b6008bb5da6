#pragma once
// Sound effects: one-shot clips by name and a master volume. Volumes run from
// 0 (silent) to 1 (full).
#include <string_view>

namespace platform {

class Audio {
public:
    virtual ~Audio() = default;

    // Fire and forget; an unknown clip name plays nothing.
    virtual void PlayOneShot(std::string_view clip, float volume = 1.0f) = 0;

    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;

    // Muting keeps the master volume, so unmuting restores it.
    virtual void SetMuted(bool muted) = 0;
    virtual bool Muted() const = 0;
};

} // namespace platform
