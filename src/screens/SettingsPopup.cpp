/*
 * Keeps the sound and music switches in the preferences and mirrors them on two labels. Reads go
 * through Stored, a toggle flips and saves the number before the labels are redrawn, and only the
 * sound switch is passed on to the audio service here.
 */
#include "screens/SettingsPopup.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"

namespace Zephrane::Scripts::Popups {
namespace {
bool Stored(engine::World& world, const char* key) {
    auto* prefs = world.Service<platform::Preferences>();
    // Without a preferences service the switch reads as on, as does any stored number but 0.
    return !prefs || prefs->GetInt(key, 1) != 0;
}
} // namespace

BW_REGISTER_COMPONENT(SettingsPopup, "SettingsPopup") {
    r.Base<Popup>();
    r.Field("soundLabel", &SettingsPopup::soundLabel);
    r.Field("musicLabel", &SettingsPopup::musicLabel);
    r.Operation("ToggleSound", &SettingsPopup::ToggleSound);
    r.Operation("ToggleMusic", &SettingsPopup::ToggleMusic);
}

bool SettingsPopup::SoundOn(engine::World& world) { return Stored(world, kSoundKey); }
bool SettingsPopup::MusicOn(engine::World& world) { return Stored(world, kMusicKey); }

void SettingsPopup::ApplyStoredSound(engine::World& world) {
    // This can only mute; sound comes back through ToggleSound.
    if (auto* audio = world.Service<platform::Audio>(); audio && !SoundOn(world)) audio->SetMuted(true);
}

void SettingsPopup::ShowBeforeAnimation() { ShowLabels(); }

void SettingsPopup::ToggleSound() {
    Toggle(kSoundKey);
    // The mute state is read back from the preferences, so the toggle has to come first.
    if (auto* audio = world().Service<platform::Audio>()) audio->SetMuted(!SoundOn(world()));
}

void SettingsPopup::ToggleMusic() { Toggle(kMusicKey); }

void SettingsPopup::Toggle(const char* key) {
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs) return;
    prefs->SetInt(key, Stored(world(), key) ? 0 : 1);
    prefs->Save();
    ShowLabels();
}

void SettingsPopup::ShowLabels() {
    if (engine::Text* label = soundLabel.get()) label->text = SoundOn(world()) ? "Sound: on" : "Sound: off";
    if (engine::Text* label = musicLabel.get()) label->text = MusicOn(world()) ? "Music: on" : "Music: off";
}

} // namespace Zephrane::Scripts::Popups
