#pragma once
// Loading a full-screen ad unit, and loading it again after a failure, for
// both ad managers: a failed load waits 2, 4, 8, 16, 32, 64 seconds (then 64 s
// for every later attempt) on the real clock, so a frozen game still gets its
// next ad. The level side never forgets its failures; the home side starts
// again at 2 s once a load succeeds.
#include <string>

#include "engine/Routine.h"
#include "platform/Ads.h"

namespace engine {
class Component;
}

class AdLoader {
public:
    enum class AfterLoad { ResetAttempts, KeepCounting };

    AdLoader(engine::Component& owner, AfterLoad afterLoad) : owner_(owner), afterLoad_(afterLoad) {}

    // The banner's events, which both managers only log.
    static platform::AdViewListener BannerListener();

    void Load(platform::FullScreenAdFormat format, const std::string& unit) const;
    void Loaded(int& attempt) const;
    // One more failure of this unit: counts it and loads again after its wait.
    void LoadFailed(int& attempt, platform::FullScreenAdFormat format, const std::string& unit) const;

private:
    engine::Routine LoadAfter(float seconds, platform::FullScreenAdFormat format, std::string unit) const;

    engine::Component& owner_;
    AfterLoad afterLoad_;
};
