// When the sound device opens: never before the first frame is on screen (the
// game asks for it then), never while the game is muted, never headless, and
// as soon as a muted game's sound is switched on. SDL's dummy driver stands in
// for a sound card, so a device that is due really opens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "frontend/SdlAudio.h"

namespace {

struct Case {
    const char* name;
    bool wanted, startMuted;
    bool openAfterFirstFrame; // once AllowOpening ran
    bool openAfterSoundOn;    // then SetMuted(false)
};

class SdlAudioOpening : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy"); }
};

TEST_P(SdlAudioOpening, TheDeviceOpensOnlyWhenTheGameIsShownAndTheSoundIsOn) {
    const Case& c = GetParam();
    auto audio = frontend::SdlAudio::Open(c.wanted, c.startMuted);
    EXPECT_FALSE(audio->hasDevice()) << "no device before the first frame";
    audio->SetMuted(false); // switching the sound on early does not open it either
    audio->SetMuted(c.startMuted);
    EXPECT_FALSE(audio->hasDevice());
    audio->AllowOpening();
    EXPECT_EQ(audio->hasDevice(), c.openAfterFirstFrame);
    EXPECT_EQ(audio->Muted(), c.startMuted);
    audio->SetMuted(false);
    EXPECT_EQ(audio->hasDevice(), c.openAfterSoundOn);
    audio->PlayOneShot("pop"); // plays (or is dropped) without a fault either way
}

INSTANTIATE_TEST_SUITE_P(Starts, SdlAudioOpening,
                         testing::Values(Case{"SoundOn", true, false, true, true},
                                         Case{"StartedMuted", true, true, false, true},
                                         Case{"Headless", false, false, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SdlAudio, AMutedGameThatIsNeverUnmutedOpensNoDevice) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto audio = frontend::SdlAudio::Open(true, true);
    audio->AllowOpening();
    audio->SetMasterVolume(0.5f);
    audio->PlayOneShot("pop");
    audio->SetMuted(true);
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

} // namespace
