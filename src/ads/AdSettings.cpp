/*
 * Reads the ad settings from the content store into an AdSettings and logs a warning for what is
 * missing or malformed. Load does not fail: a missing file gives empty fields, and a malformed
 * value is passed on as it stands.
 */
#include "ads/AdSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/ContentStore.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

constexpr const char* kPath = "Settings/AdSettings";

// A missing or non-text member becomes an empty string after a warning, so loading goes on with
// the other fields.
std::string Read(const engine::Json& settings, const char* name) {
    auto member = settings.find(name);
    if (member != settings.end() && member->is_string()) return member->get<std::string>();
    engine::Log::Warning(engine::ContentStore::DisplayName(kPath) + ": " + name + ": missing or not a text");
    return {};
}

// Tests length and alphabet only; dashes also admits '-' and '_', which the second key may
// contain.
bool IsKey(const std::string& text, bool dashes) {
    return text.size() == 86 && std::all_of(text.begin(), text.end(), [dashes](char c) {
               // The cast matters: isalnum is undefined for negative values, which a plain char
               // can hold.
               return std::isalnum(static_cast<unsigned char>(c)) || (dashes && (c == '-' || c == '_'));
           });
}

void WarnUnlessUnit(const std::string& unit, const char* name) {
    if (!AdSettings::IsUnitId(unit))
        engine::Log::Warning(engine::ContentStore::DisplayName(kPath) + ": " + name +
                             ": not an ad unit id (16 lowercase hexadecimal characters)");
}

} // namespace

// Capitals are refused: "0123456789abcdef" passes, "0123456789ABCDEF" does not.
bool AdSettings::IsUnitId(const std::string& text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

AdSettings AdSettings::Load(const engine::World& world) {
    AdSettings s;
    auto loaded = world.content().Load(kPath);
    // The ok() test must come first, since value() is looked at only for a successful load.
    if (!loaded.ok() || !loaded.value()->is_object()) {
        engine::Log::Warning(engine::ContentStore::DisplayName(kPath) + " is missing; no ads will load");
        return s;
    }
    const engine::Json& json = *loaded.value();
    s.baseUrl = Read(json, "baseUrl");
    s.sdkKey = Read(json, "sdkKey");
    s.secondSdkKey = Read(json, "secondSdkKey");
    s.interstitialUnit = Read(json, "interstitialUnit");
    s.rewardedUnit = Read(json, "rewardedUnit");
    s.bannerUnit = Read(json, "bannerUnit");
    s.appOpenUnit = Read(json, "appOpenUnit");
    s.wheelRewardedUnit = Read(json, "wheelRewardedUnit");
    s.rewardedInterstitialUnit = Read(json, "rewardedInterstitialUnit");
    s.mrecUnit = Read(json, "mrecUnit");
    // A key that Read left empty fails this test as well.
    if (!IsKey(s.sdkKey, false))
        engine::Log::Warning(engine::ContentStore::DisplayName(kPath) + ": sdkKey: not 86 letters and digits");
    if (!IsKey(s.secondSdkKey, true))
        engine::Log::Warning(engine::ContentStore::DisplayName(kPath) + ": secondSdkKey: not 86 characters");
    // The pairs hold pointers, so no text is copied. The rewarded interstitial and MRec units are
    // left out: they still hold placeholder text and would warn on every load.
    for (auto [unit, name] : {std::pair{&s.interstitialUnit, "interstitialUnit"},
                              {&s.rewardedUnit, "rewardedUnit"},
                              {&s.bannerUnit, "bannerUnit"},
                              {&s.appOpenUnit, "appOpenUnit"},
                              {&s.wheelRewardedUnit, "wheelRewardedUnit"}})
        WarnUnlessUnit(*unit, name);
    return s;
}
