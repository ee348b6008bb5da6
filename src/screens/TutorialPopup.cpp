/*
 * Shows one page at a time: OnEnable hides them all and opens the first, then Next and Back hide
 * the current page, move i by one and let SetTutorial show the new page and update the buttons.
 */
#include "screens/TutorialPopup.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace Zephrane::Scripts::Tutorials {

BW_REGISTER_COMPONENT(TutorialPopup, "TutorialPopup") {
    r.Base<Popups::Popup>();
    r.Field("tutorials", &TutorialPopup::tutorials);
    r.Field("next", &TutorialPopup::next);
    r.Field("back", &TutorialPopup::back);
    r.Operation("Next", &TutorialPopup::Next);
    r.Operation("Back", &TutorialPopup::Back);
}

void TutorialPopup::OnEnable() {
    for (auto& page : tutorials)
        if (page) page->SetActive(false);
    i = 0;
    SetTutorial();
}

void TutorialPopup::SetTutorial() {
    if (i >= 0 && i <= LastPage())
        if (auto& page = tutorials[static_cast<std::size_t>(i)]) page->SetActive(true);
    // With three pages back shows only at i = 1, next at 0 and 1.
    if (back) back->SetActive(i > 0 && i < LastPage());
    if (next) next->SetActive(i < LastPage());
}

void TutorialPopup::HidePage() {
    if (i >= 0 && i <= LastPage())
        if (auto& page = tutorials[static_cast<std::size_t>(i)]) page->SetActive(false);
}

void TutorialPopup::Next() {
    HidePage();
    // For an empty list LastPage is -1; max keeps clamp's upper bound from falling below its lower
    // one.
    i = std::clamp(i + 1, 0, std::max(0, LastPage()));
    SetTutorial();
}

void TutorialPopup::Back() {
    HidePage();
    i = std::clamp(i - 1, 0, std::max(0, LastPage()));
    SetTutorial();
}

} // namespace Zephrane::Scripts::Tutorials
