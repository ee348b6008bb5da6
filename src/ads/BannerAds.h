#pragma once
// Shows the banner when its screen opens, and takes it away again when that
// screen goes, so the banner never covers the buttons of the next one.
#include "engine/Component.h"

class BannerAds : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    bool shown_ = false;
};
