/*
 * Hands out listener ids and drops listeners by id. Both maps draw from one counter, so an id is
 * in at most one of them and Remove can erase from both; an unknown id changes nothing.
 */
#include "platform/AdListeners.h"

namespace platform {

Ads::ListenerId AdListeners::Add(FullScreenAdFormat format, FullScreenAdListener listener) {
    fullScreen_[next_] = {format, std::move(listener)};
    return next_++;
}

Ads::ListenerId AdListeners::Add(AdViewFormat format, AdViewListener listener) {
    views_[next_] = {format, std::move(listener)};
    return next_++;
}

void AdListeners::Remove(Ads::ListenerId id) {
    fullScreen_.erase(id);
    views_.erase(id);
}

} // namespace platform
