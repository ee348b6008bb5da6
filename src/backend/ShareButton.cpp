/*
 * Starts a share or a quit from a button; the share goes through a coroutine, so the click returns
 * before the system is asked.
 */
#include "backend/ShareButton.h"

#include "engine/ComponentRegistry.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "platform/SystemServices.h"

namespace {

engine::Routine ShareAtEndOfFrame(ShareButton& button) {
    co_await engine::WaitForEndOfFrame();
    // subject and body are read after the wait, so a change made earlier in the frame is still
    // shared. Without the service nothing happens.
    if (auto* system = button.world().Service<platform::SystemServices>())
        system->Share(button.subject, button.body, ShareButton::kChooserTitle);
}

} // namespace

void ShareButton::OnAndroidTextSharingClick() { StartCoroutine(ShareAtEndOfFrame(*this)); }

void ShareButton::exitGame() { world().Quit(); }

BW_REGISTER_COMPONENT(ShareButton, "ShareButton") {
    r.Field("subject", &ShareButton::subject);
    r.Field("body", &ShareButton::body);
    r.Operation("OnAndroidTextSharingClick", &ShareButton::OnAndroidTextSharingClick);
    r.Operation("OniOSTextSharingClick", &ShareButton::OniOSTextSharingClick);
    r.Operation("exitGame", &ShareButton::exitGame);
}
