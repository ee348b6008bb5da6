/*
 * Polls the ad service every frame, if there is one.
 */
#include "ads/AdServicePump.h"

#include "engine/World.h"
#include "platform/Ads.h"

void AdServicePump::OnUpdate() {
    if (auto* ads = world().Service<platform::Ads>()) ads->Poll();
}
