/*
 * Fills the linked toast parts, restarts the hide timer and asks the inbox, if there is one, to
 * reload.
 */
#include "shell/PushToaster.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "shell/GetUserNotification.h"

void PushToaster::Show(const std::string& title, const std::string& body) {
    if (titleText) titleText->text = title;
    if (bodyText) bodyText->text = body;
    if (toast) toast->SetActive(true);
    // Without this, a message 3 s after another would be hidden at 5 s, not at 8 s.
    StopCoroutine(hide_);
    hide_ = Invoke(
        [this] {
            if (toast) toast->SetActive(false);
        },
        kShowSeconds);
    if (auto* inbox = GetUserNotification::Instance()) inbox->getUserPushNotifications();
}

BW_REGISTER_COMPONENT(PushToaster, "PushToaster") {
    r.Field("toast", &PushToaster::toast);
    r.Field("titleText", &PushToaster::titleText);
    r.Field("bodyText", &PushToaster::bodyText);
}
