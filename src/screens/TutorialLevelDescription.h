#pragma once
// One tutorial window as the tutorial settings write it: its text, what it
// highlights, which popup shows it and when the next window follows.
#include <string>

#include "engine/ContentStore.h"
#include "engine/Result.h"
#include "screens/ShowNextTutorial.h"
#include "screens/TutorialSelection.h"

namespace Zephrane::Scripts::Tutorials {

struct TutorialLevelDescription {
    static constexpr const char* kDefaultPopup = "Popups/TutorialGamePopup";

    std::string description;
    TutorialSelection selection;
    bool showButton = false;
    std::string tutorialPopup = kDefaultPopup;
    bool noFade = false;
    std::string uiHighlightObject;
    ShowNextTutorial showNextWindowOn = ShowNextTutorial::OnTouch;

    // Enumerations are written by name ("SelectMatch") or number; where names the entry in errors.
    static engine::Result<TutorialLevelDescription> FromJson(const engine::Json& record, const std::string& where);

private:
    static engine::Result<TutorialSelection> SelectionFromJson(const engine::Json& record, const std::string& where);
};

} // namespace Zephrane::Scripts::Tutorials
