#pragma once
// The privacy consent on the start screen. Accepting it is remembered under
// "privacy" and opens the screen at build index 2.
#include "engine/Component.h"
#include "engine/Ref.h"

class PrivacyPanel : public engine::Component {
public:
    static constexpr const char* kKey = "privacy";

    engine::Ref<engine::GameObject> privacyPanel;
    int privacyValue = 0;

    void Start() override;
    void AcceptTerms();
    // The start screen's Play: once consent is stored it opens the home screen
    // (as Accept does); before that it shows the consent again.
    void Play();
};
