#pragma once
// Sharing the game's title and page through the share sheet ("Share Via").
#include <string>

#include "engine/Component.h"

class ShareButton : public engine::Component {
public:
    static constexpr const char* kChooserTitle = "Share Via";

    std::string subject = "Brindlewick: Earn BTC, ETH";
    std::string body = "https://play.google.com/store/apps/details?id=com.brindlewick.game";

    // The request is built at the end of the current frame.
    void OnAndroidTextSharingClick();
    void OniOSTextSharingClick() {}
    void exitGame();
};
