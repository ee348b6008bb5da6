/*
 * Starts ad loads and tries again after a failure: LoadFailed counts the attempt and starts
 * LoadAfter, which waits and then calls Load. The attempt counters belong to the callers and are
 * changed by reference. The banner's listener only logs.
 */
#include "ads/AdLoader.h"

#include "ads/AdRetry.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/World.h"

platform::AdViewListener AdLoader::BannerListener() {
    using platform::AdError;
    using platform::AdInfo;
    platform::AdViewListener on;
    on.onLoaded = [](const AdInfo&) { engine::Log::Info("Banner ad loaded"); };
    on.onLoadFailed = [](const std::string&, const AdError& error) {
        engine::Log::Info(std::string("Banner ad failed to load with error code: ") + error.name());
    };
    on.onClicked = [](const AdInfo&) { engine::Log::Info("Banner ad clicked"); };
    on.onRevenuePaid = [](const AdInfo&) { engine::Log::Info("Banner ad revenue paid"); };
    return on;
}

void AdLoader::Load(platform::FullScreenAdFormat format, const std::string& unit) const {
    // Without an Ads service in the world, the request is dropped silently.
    if (auto* ads = owner_.world().Service<platform::Ads>()) ads->Load(format, unit);
}

void AdLoader::Loaded(int& attempt) const {
    // Under any other setting the count stays, and the next failure goes on from it.
    if (afterLoad_ == AfterLoad::ResetAttempts) attempt = 0;
}

void AdLoader::LoadFailed(int& attempt, platform::FullScreenAdFormat format, const std::string& unit) const {
    // Counted first, so a counter at 0 asks for DelayFor(1).
    ++attempt;
    owner_.StartCoroutine(LoadAfter(AdRetry::DelayFor(attempt), format, unit));
}

// The routine belongs to the manager: it ends with it.
engine::Routine AdLoader::LoadAfter(float seconds, platform::FullScreenAdFormat format, std::string unit) const {
    // The unit is the routine's own copy, since the caller's string may be gone when the wait
    // ends.
    co_await engine::WaitForSecondsRealtime(seconds);
    Load(format, unit);
}
