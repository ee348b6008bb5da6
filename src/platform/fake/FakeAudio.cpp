/*
 * Stores each clip's volume clamped to 0..1; the master volume is kept apart, not multiplied in.
 */
#include "platform/fake/FakeAudio.h"

#include <algorithm>

namespace platform {

void FakeAudio::PlayOneShot(std::string_view clip, float volume) {
    played_.push_back({std::string(clip), std::clamp(volume, 0.0f, 1.0f), muted_});
}

void FakeAudio::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

} // namespace platform
