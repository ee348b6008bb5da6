#pragma once
// The level screen's pause popup: sound and music switched on or off (kept in
// the preferences under "Sound" and "Music", 1 on, 0 off, on by default),
// resume, and leave the level. Sound off mutes every effect at once and at the
// next start.
#include "engine/Ref.h"
#include "engine/Text.h"
#include "screens/Popup.h"

namespace Zephrane::Scripts::Popups {

class SettingsPopup : public Popup {
public:
    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kMusicKey = "Music";

    engine::Ref<engine::Text> soundLabel;
    engine::Ref<engine::Text> musicLabel;

    void ShowBeforeAnimation() override;
    void ToggleSound();
    void ToggleMusic();

    static bool SoundOn(engine::World& world);
    static bool MusicOn(engine::World& world);
    // Mutes the audio when the player switched the sound off in an earlier run.
    static void ApplyStoredSound(engine::World& world);

private:
    void Toggle(const char* key);
    void ShowLabels();
};

} // namespace Zephrane::Scripts::Popups
