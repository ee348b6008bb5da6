#pragma once
// A tutorial told in pages: next and back turn them; there is no way back from
// the first page and no way on from the last.
#include <vector>

#include "engine/Ref.h"
#include "screens/Popup.h"

namespace Zephrane::Scripts::Tutorials {

class TutorialPopup : public Popups::Popup {
public:
    std::vector<engine::Ref<engine::GameObject>> tutorials; // the pages
    int32_t i = 0;
    engine::Ref<engine::GameObject> next;
    engine::Ref<engine::GameObject> back;

    void OnEnable() override;

    void Next();
    void Back();
    void SetTutorial();

private:
    int LastPage() const { return static_cast<int>(tutorials.size()) - 1; }
    void HidePage();
};

} // namespace Zephrane::Scripts::Tutorials
