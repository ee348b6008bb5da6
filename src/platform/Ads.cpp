/*
 * Maps ad error codes and playback steps to fixed names. The returned pointers refer to string
 * literals, so they stay valid for the whole run and must not be freed.
 */
#include "platform/Ads.h"

namespace platform {

const char* AdErrorCodeName(AdErrorCode code) {
    // There is no default case, so a compiler that checks enum switches can warn when a new code
    // has no name here.
    switch (code) {
        case AdErrorCode::Unspecified: return "UNSPECIFIED";
        case AdErrorCode::NoFill: return "NO_FILL";
        case AdErrorCode::NetworkError: return "NETWORK_ERROR";
        case AdErrorCode::NetworkTimeout: return "NETWORK_TIMEOUT";
        case AdErrorCode::InvalidAdUnit: return "INVALID_AD_UNIT_ID";
        case AdErrorCode::AdLoadFailed: return "AD_LOAD_FAILED";
        case AdErrorCode::FullscreenAdAlreadyShowing: return "FULLSCREEN_AD_ALREADY_SHOWING";
        case AdErrorCode::FullscreenAdNotReady: return "FULLSCREEN_AD_NOT_READY";
        case AdErrorCode::NotInitialized: return "NOT_INITIALIZED";
        case AdErrorCode::RewardNotVerified: return "REWARD_NOT_VERIFIED";
    }
    // Reached when the value matches no enumerator, for example a number cast straight to the
    // enum; it then reads like an unspecified error.
    return "UNSPECIFIED";
}

} // namespace platform

#include "platform/AdPresenter.h"

namespace platform {

const char* AdPlaybackEventName(AdPlayback playback) {
    switch (playback) {
        case AdPlayback::Started: return "start";
        case AdPlayback::FirstQuartile: return "firstQuartile";
        case AdPlayback::Midpoint: return "midpoint";
        case AdPlayback::ThirdQuartile: return "thirdQuartile";
        case AdPlayback::Complete: return "complete";
        case AdPlayback::Clicked: return "click";
        case AdPlayback::Closed: return "closeLinear";
    }
    // As above, this handles values outside the enum, but here no event name is given.
    return "";
}

} // namespace platform
