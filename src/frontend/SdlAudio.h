#pragma once
// Sound effects through SDL_mixer. The clips are synthesised in the device's
// own format (SoundSynth) when the device opens. Opening a device takes from
// tens to hundreds of milliseconds (sound servers, ALSA's configuration, device
// probes), so it waits until the first frame is on screen, and a game started
// muted opens none until the sound is switched on. Where there is no sound
// device the game simply plays silently: one log line, no failure.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace frontend {

class SdlAudio final : public platform::Audio {
public:
    // Silent until AllowOpening; never opens a device when wanted is false.
    static std::shared_ptr<SdlAudio> Open(bool wanted, bool muted);
    // From now on the default device opens as soon as the sound is on (at once when it is).
    void AllowOpening();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(std::string_view clip, float volume = 1.0f) override;
    void SetMasterVolume(float volume) override { master_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }
    float MasterVolume() const override { return master_; }
    void SetMuted(bool muted) override;
    bool Muted() const override { return muted_; }

    bool hasDevice() const { return open_; }

private:
    SdlAudio() = default;
    void OpenWhenDue();
    bool OpenDevice();
    void LoadClips();

    struct Clip {
        std::vector<uint8_t> bytes; // the chunk points into these
        Mix_Chunk* chunk = nullptr;
    };

    bool wanted_ = false;
    bool allowed_ = false;
    bool tried_ = false; // a device was asked for (once: a missing device is not probed again)
    bool open_ = false;
    bool muted_ = false;
    float master_ = 1;
    std::map<std::string, Clip, std::less<>> clips_;
};

} // namespace frontend
