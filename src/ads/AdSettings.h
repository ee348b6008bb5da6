#pragma once
// The ad network's address, SDK keys and ad units, from "Settings/AdSettings".
// A key or unit of the wrong form is kept (the network refuses it, and the
// manager's retry shows that in the log) but is warned about once, naming the
// file and the field.
#include <string>

namespace engine {
class World;
}

struct AdSettings {
    std::string baseUrl;
    std::string sdkKey;       // 86 letters and digits
    std::string secondSdkKey; // 86 letters, digits, '-' and '_' (the lucky wheel's)
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string bannerUnit;
    std::string appOpenUnit;
    std::string wheelRewardedUnit;
    std::string rewardedInterstitialUnit; // still the network's placeholder text
    std::string mrecUnit;                 // still the network's placeholder text

    static AdSettings Load(const engine::World& world);
    static bool IsUnitId(const std::string& text);
};
