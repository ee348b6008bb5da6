/*
 * Ties the way past the start screen to one stored consent flag. Start shows or hides the panel
 * from it, AcceptTerms sets it and moves on, and Play reads it again instead of relying on
 * privacyValue, so the preference decides.
 */
#include "shell/PrivacyPanel.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {
constexpr int kNextScreenBuildIndex = 2;
}

BW_REGISTER_COMPONENT(PrivacyPanel, "PrivacyPanel") {
    r.Field("privacyPanel", &PrivacyPanel::privacyPanel);
    r.Operation("AcceptTerms", &PrivacyPanel::AcceptTerms);
    r.Operation("Play", &PrivacyPanel::Play);
}

void PrivacyPanel::Start() {
    auto* prefs = world().Service<platform::Preferences>();
    engine::GameObject* panel = privacyPanel.get();
    if (!prefs || !panel) return;
    // A missing key is told apart from a stored 0: just the missing one forces the panel open and
    // writes the 0.
    if (!prefs->HasKey(kKey)) {
        privacyValue = 0;
        prefs->SetInt(kKey, 0);
        panel->SetActive(true);
    } else if (prefs->GetInt(kKey, 0) != 0) {
        panel->SetActive(false);
    }
    // Present and 0: consent was shown once and not given; the layout decides.
}

void PrivacyPanel::AcceptTerms() {
    privacyValue = 1;
    if (auto* prefs = world().Service<platform::Preferences>()) {
        prefs->SetInt(kKey, 1);
        prefs->Save();
    }
    // Indices start at 0, so index 2 needs at least three scenes; with two, 2 <= 2 stops here,
    // after the consent was stored.
    if (world().sceneCountInBuildSettings() <= kNextScreenBuildIndex) {
        engine::Log::Error("privacy accepted, but there is no screen at build index 2 to open yet");
        return;
    }
    world().LoadScene(kNextScreenBuildIndex);
}

void PrivacyPanel::Play() {
    auto* prefs = world().Service<platform::Preferences>();
    if (prefs && prefs->GetInt(kKey, 0) != 0) {
        if (world().sceneCountInBuildSettings() > kNextScreenBuildIndex) world().LoadScene(kNextScreenBuildIndex);
        return;
    }
    if (engine::GameObject* panel = privacyPanel.get()) panel->SetActive(true);
}
