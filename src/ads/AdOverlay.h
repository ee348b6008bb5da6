#pragma once
// The full-screen ad on screen: the creative over a dimmed game, its title,
// and a countdown. An interstitial can be closed once its skip offset has
// passed; a rewarded ad can be closed at any time but pays only when its
// countdown has run out. The overlay counts real time, so it runs while the
// game stands still behind it, and tells the ad service how far it got.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/AdPresenter.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

class AdOverlay : public engine::Component {
public:
    engine::Ref<engine::Image> creative;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::Text> rewardNote;

    void Begin(const platform::AdCreative& ad, std::string sprite,
               std::function<void(platform::AdPlayback)> onPlayback);
    void Update() override;

    void Close();
    void Click();

    double elapsed() const { return elapsed_; }
    bool closable() const;

private:
    void Report(platform::AdPlayback playback);
    void ReportProgress();
    void ShowLabels();

    platform::AdCreative ad_;
    std::function<void(platform::AdPlayback)> onPlayback_;
    double elapsed_ = 0;
    int reported_ = 0; // quartiles reported so far: start, 1/4, 1/2, 3/4, complete
    bool closed_ = false;
};
