#pragma once
// Shows the banner when its screen opens.
#include "engine/Component.h"

class BannerAds : public engine::Component {
public:
    void Start() override;
};
