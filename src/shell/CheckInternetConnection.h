#pragma once
// The start screen's connectivity check: one GET of the probe page when the
// screen starts and on every retry. Any failure to get a reply counts as no
// connection; the retry button and the "No Internet" panel then replace the
// main menu.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Button;
}

class CheckInternetConnection : public engine::Component {
public:
    static CheckInternetConnection* instance();

    std::string probeAddress = "https://127.0.0.1:48620/";
    engine::Ref<engine::GameObject> ConnectionErrorText;
    engine::Ref<engine::Button> InternetCheckButton;
    engine::Ref<engine::GameObject> nointernetBackground;
    engine::Ref<engine::GameObject> mainmenuPanel;

    void Start() override;
    void TryAgain();
    // A probe is on its way (a retry may overlap the first check).
    bool checking() const { return checksInFlight_ > 0; }

private:
    engine::Routine Check();
    void ShowConnected();
    void ShowDisconnected();
    int checksInFlight_ = 0;
};
