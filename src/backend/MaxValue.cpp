/*
 * Runs a timer between enable and disable; a tick that finds no RestAPI behind the reference does
 * nothing and the timer continues.
 */
#include "backend/MaxValue.h"

#include "backend/RestAPI.h"
#include "engine/ComponentRegistry.h"

void MaxValue::OnEnable() {
    StopCoroutine(repeating_);
    repeating_ = InvokeRepeating([this] { MaxValues(); }, 0.5f, 1.f);
}

void MaxValue::OnDisable() { StopCoroutine(repeating_); }

void MaxValue::MaxValues() {
    if (auto* api = signing.get()) api->MaxValue();
}

BW_REGISTER_COMPONENT(MaxValue, "MaxValue") { r.Field("signing", &MaxValue::signing); }
