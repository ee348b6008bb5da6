#pragma once
// Sound effects through SDL_mixer. The clips are synthesised at start
// (SoundSynth) in the device's own format. Where there is no sound device the
// game simply plays silently: one log line, no failure.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace frontend {

class SdlAudio final : public platform::Audio {
public:
    // Opens the default device; silent when it cannot (or when wanted is false).
    static std::shared_ptr<SdlAudio> Open(bool wanted, bool muted);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(std::string_view clip, float volume = 1.0f) override;
    void SetMasterVolume(float volume) override { master_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }
    float MasterVolume() const override { return master_; }
    void SetMuted(bool muted) override { muted_ = muted; }
    bool Muted() const override { return muted_; }

    bool hasDevice() const { return open_; }

private:
    SdlAudio() = default;
    bool OpenDevice();
    void LoadClips();

    struct Clip {
        std::vector<uint8_t> bytes; // the chunk points into these
        Mix_Chunk* chunk = nullptr;
    };

    bool open_ = false;
    bool muted_ = false;
    float master_ = 1;
    std::map<std::string, Clip, std::less<>> clips_;
};

} // namespace frontend
