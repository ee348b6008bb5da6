/*
 * Passes a sign-in's notification state on through one process-wide handler slot, which stays
 * empty until Install fills it.
 */
#include "backend/LoginPushSwitch.h"

void LoginPushSwitch::Handle(engine::World& world, bool isNotification, bool uploadAgain) {
    if (Installed()) Installed()(world, isNotification, uploadAgain);
}

void LoginPushSwitch::Install(Handler handler) { Installed() = std::move(handler); }

LoginPushSwitch::Handler& LoginPushSwitch::Installed() {
    static Handler handler;
    return handler;
}
