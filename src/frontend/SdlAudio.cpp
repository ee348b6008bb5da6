/*
 * Opens the mixer at most once and plays the synthesised clips on it by name. AllowOpening and
 * SetMuted both lead to OpenWhenDue, which opens the device and then fills clips_. Until open_ is
 * set, PlayOneShot returns without a sound, so callers need not know whether a device exists.
 */
#include "frontend/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "frontend/SoundSynth.h"

namespace frontend {
namespace {
constexpr int kChannels = 16;

// ALSA writes its own lines to stderr when there is no sound card; the game
// says so once in its log instead. SDL loads ALSA itself, so reach it by name.
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // The handle is not closed, so the library stays loaded with the handler in place. Without the
    // library or the function, nothing changes.
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&SilentAlsa);
}
} // namespace

std::shared_ptr<SdlAudio> SdlAudio::Open(bool wanted, bool muted) {
    std::shared_ptr<SdlAudio> audio(new SdlAudio());
    audio->wanted_ = wanted;
    audio->muted_ = muted;
    return audio;
}

void SdlAudio::AllowOpening() {
    allowed_ = true;
    OpenWhenDue();
}

// Muting only holds back new sounds: one already playing runs on, and an open device stays open.
void SdlAudio::SetMuted(bool muted) {
    muted_ = muted;
    OpenWhenDue();
}

void SdlAudio::OpenWhenDue() {
    // Whichever condition is met last opens the device. When AllowOpening comes while muted, this
    // returns with tried_ still false, so a later SetMuted(false) can open it.
    if (!wanted_ || !allowed_ || muted_ || tried_) return;
    tried_ = true;
    if (OpenDevice()) LoadClips();
}

bool SdlAudio::OpenDevice() {
    // Must come before SDL starts audio, or ALSA's lines would already be printed.
    QuietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::Log::Info(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

// Synthesises at the device's rate, then lets SDL convert to its sample format and channels.
void SdlAudio::LoadClips() {
    // The device may have been opened with another rate or channel count than was asked for.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (auto& [name, samples] : SoundSynth(rate).All()) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate, format, static_cast<Uint8>(channels), rate) < 0) continue;
        Clip clip;
        cvt.len = static_cast<int>(samples.size() * sizeof(float));
        // SDL converts in place and may need more room on the way: 1000 floats are 4000 bytes, and
        // a len_mult of 2 makes the buffer 8000.
        clip.bytes.resize(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(clip.bytes.data(), samples.data(), static_cast<std::size_t>(cvt.len));
        cvt.buf = clip.bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) continue;
        // Trim before the chunk is made, as it keeps this pointer and length. Moving the clip into
        // the map keeps the vector's storage, so the pointer stays valid.
        clip.bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
        clip.chunk = Mix_QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size()));
        if (clip.chunk) clips_[name] = std::move(clip);
    }
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback stops first, because playing channels still read the clips' bytes.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) Mix_FreeChunk(clip.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::PlayOneShot(std::string_view name, float volume) {
    if (!open_ || muted_) return;
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    const int channel = Mix_PlayChannel(-1, it->second.chunk, 0);
    if (channel < 0) return; // every channel busy: drop this one
    // With volume 0.5 and master_ 0.5 the level is 0.25, which is 32 of the mixer's 128.
    const float level = std::fmax(0.f, std::fmin(1.f, volume)) * master_;
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

} // namespace frontend
