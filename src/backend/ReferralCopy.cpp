/*
 * Copies the label's current text and shows a notice that a timer hides again. Without a label
 * nothing happens.
 */
#include "backend/ReferralCopy.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/SystemServices.h"

void ReferralCopy::CopyToClipboard() {
    if (!referralCode) return;
    if (auto* system = world().Service<platform::SystemServices>()) system->SetClipboardText(referralCode->text);
    if (!referralSuccess) return;
    referralSuccess->SetActive(true);
    // The timer holds its own reference and tests it again, because the notice may be gone when
    // the delay ends.
    auto notice = referralSuccess;
    Invoke(
        [notice] {
            if (notice) notice->SetActive(false);
        },
        kNoticeSeconds);
}

BW_REGISTER_COMPONENT(ReferralCopy, "ReferralCopy") {
    r.Field("referralCode", &ReferralCopy::referralCode);
    r.Field("referralSuccess", &ReferralCopy::referralSuccess);
    r.Operation("CopyToClipboard", &ReferralCopy::CopyToClipboard);
}
