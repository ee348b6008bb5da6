/*
 * Keeps the notification slider, the Status flag and the backend in step. A sign-in sets
 * serverStatus and calls setSliderStatus, which moves the slider; getSliderStatus then reads the
 * slider into Status, and postToken sends Status with the stored token. Update separately matches
 * the background sprite to the slider on each frame.
 */
#include "shell/postFCMToken.h"

#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"
#include "backend/JsonRecord.h"
#include "backend/LoginPushSwitch.h"
#include "backend/LoginSecrets.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {

// Every sign-in hands the backend's switch here: shown, then uploaded with the token.
const bool kInstalled = [] {
    // The initialiser of kInstalled does the installing, so no other code has to call it. Without
    // a live postFCMToken the switch is dropped.
    LoginPushSwitch::Install([](engine::World& world, bool isNotification, bool uploadAgain) {
        auto* upload = world.Instance<postFCMToken>();
        if (!upload) return;
        upload->serverStatus = isNotification;
        upload->setSliderStatus();
        // setSliderStatus has already posted once through getSliderStatus, so this sends a further
        // request.
        if (uploadAgain) upload->postToken();
    });
    return true;
}();

} // namespace

postFCMToken* postFCMToken::Instance() { return engine::World::Current().Instance<postFCMToken>(); }

void postFCMToken::Awake() {
    // Just one instance may register; a later one destroys itself before it reads any settings.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(*this);
        return;
    }
    if (basePath.empty()) basePath = BackendSettings::Load(world()).basePath;
}

void postFCMToken::OnDestroy() { world().ClearInstance(*this); }

void postFCMToken::Update() {
    if (!notificationSlider || !BackgroundImage) return;
    // The sprite changes at exactly 0 or 1; a value in between keeps the last one.
    const float value = notificationSlider->value();
    if (value == 1.f) BackgroundImage->sprite = EnabledImage;
    else if (value == 0.f) BackgroundImage->sprite = DisabledImage;
}

void postFCMToken::setSliderStatus() {
    // Set without notifying, so the slider's own change event does not start an upload; the
    // explicit call below does it once.
    if (notificationSlider) notificationSlider->SetValueWithoutNotify(serverStatus ? 1.f : 0.f);
    getSliderStatus();
}

void postFCMToken::getSliderStatus() {
    // The cast drops the fraction, so 0.9 counts as off, and so does a missing slider.
    currentStatus = notificationSlider ? static_cast<int>(notificationSlider->value()) : 0;
    Status = currentStatus == 1;
    postToken();
}

void postFCMToken::postToken() {
    auto* preferences = world().Service<platform::Preferences>();
    auto* http = world().Service<platform::HttpClient>();
    bodyVariables body;
    body.fcmToken = preferences ? preferences->GetString("fcmtoken", "") : std::string{};
    body.notification = Status;
    const std::string token = LoginSecrets::Token(world());
    // Built and kept in currentRequest even when there is no HTTP client to send it.
    currentRequest =
        BackendRequest::Build(platform::HttpMethod::Put, basePath, "user/fcm", backend::ToBody(body), &token, true);
    if (!http) return engine::Log::Info("failure in sending fcm token");
    http->Send(currentRequest)
        .Then([](const platform::HttpResponse& reply) {
            // The reply of an error status arrives here too: it is not a success.
            if (reply.status >= 200 && reply.status < 300) return engine::Log::Info("FCM Token Sent");
            engine::Log::Info(reply.body);
            engine::Log::Info("failure in sending fcm token");
        })
        .Catch([](const platform::HttpError& failure) {
            engine::Log::Info(failure.error);
            engine::Log::Info("failure in sending fcm token");
        });
}

BW_REGISTER_COMPONENT(postFCMToken, "postFCMToken") {
    r.Field("notificationSlider", &postFCMToken::notificationSlider);
    r.Field("EnabledImage", &postFCMToken::EnabledImage);
    r.Field("DisabledImage", &postFCMToken::DisabledImage);
    r.Field("BackgroundImage", &postFCMToken::BackgroundImage);
    r.Field("basePath", &postFCMToken::basePath);
    r.Operation("setSliderStatus", &postFCMToken::setSliderStatus);
    r.Operation("getSliderStatus", &postFCMToken::getSliderStatus);
    r.Operation("postToken", &postFCMToken::postToken);
}
