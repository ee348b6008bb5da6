/*
 * Runs a timer between enable and disable. The first refresh comes a full interval, 3 s, after
 * showing, not at once.
 */
#include "backend/PayoutWatch.h"

#include "backend/RestAPI.h"
#include "engine/ComponentRegistry.h"

void PayoutWatch::OnEnable() {
    StopCoroutine(repeating_);
    repeating_ = InvokeRepeating(
        [this] {
            if (auto* api = signing.get()) api->RefreshPendingPayouts();
        },
        kEverySeconds, kEverySeconds);
}

void PayoutWatch::OnDisable() { StopCoroutine(repeating_); }

BW_REGISTER_COMPONENT(PayoutWatch, "PayoutWatch") { r.Field("signing", &PayoutWatch::signing); }
