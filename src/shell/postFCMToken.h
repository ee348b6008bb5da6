#pragma once
// The notification switch and the upload of the device's push token with the
// switch's state (PUT user/fcm). The backend keeps the state; every sign-in
// hands it back here through serverStatus and setSliderStatus.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Http.h"

namespace engine {
class Image;
class Slider;
} // namespace engine

class postFCMToken : public engine::Component {
public:
    struct bodyVariables {
        std::string fcmToken;
        bool notification = false;
        std::string message;

        template <class V>
        void Visit(V& v) {
            v("fcmToken", fcmToken);
            v("notification", notification);
            v("message", message);
        }
    };

    platform::HttpRequest currentRequest;
    engine::Ref<engine::Slider> notificationSlider;
    int currentStatus = 0;
    bool Status = false;
    // Sprite names shown behind the switch for on and off.
    std::string EnabledImage = "button";
    std::string DisabledImage = "button";
    engine::Ref<engine::Image> BackgroundImage;
    bool serverStatus = false;
    // Empty: the game's backend settings.
    std::string basePath;

    static postFCMToken* Instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void setSliderStatus();
    void getSliderStatus();
    void postToken();
};
