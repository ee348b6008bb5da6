#pragma once
// The start screen's connectivity check: one GET of the probe page when the
// screen starts and on every retry. Any failure to get a reply counts as no
// connection; the retry button and the "No Internet" panel then replace the
// main menu. When the screen starts, a probe that finds nothing listening is
// sent again for a few seconds first: the local services started together
// with the game are still starting up.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Button;
}
namespace platform {
class HttpClient;
}

class CheckInternetConnection : public engine::Component {
public:
    static CheckInternetConnection* instance();

    std::string probeAddress = "https://127.0.0.1:48620/";
    // How long a start-up probe that reaches no server is sent again, one second apart.
    float startGraceSeconds = 5.0f;
    engine::Ref<engine::GameObject> ConnectionErrorText;
    engine::Ref<engine::Button> InternetCheckButton;
    engine::Ref<engine::GameObject> nointernetBackground;
    engine::Ref<engine::GameObject> mainmenuPanel;

    void Start() override;
    void TryAgain();
    // A probe is on its way (a retry may overlap the first check).
    bool checking() const { return checksInFlight_ > 0; }

private:
    struct Outcome {
        bool done = false;
        bool reached = false;
        bool answered = false; // a server replied, even with an error
    };
    engine::Routine Check(float graceSeconds);
    std::shared_ptr<Outcome> SendProbe(platform::HttpClient& http) const;
    void ShowConnected();
    void ShowDisconnected();
    int checksInFlight_ = 0;
};
