#pragma once
// The listeners of an ad service, by format, and the delivery of one event to
// every listener of its format. A listener removed while an event is being
// delivered gets no further events.
#include <map>
#include <vector>

#include "platform/Ads.h"

namespace platform {

class AdListeners {
public:
    Ads::ListenerId Add(FullScreenAdFormat format, FullScreenAdListener listener);
    Ads::ListenerId Add(AdViewFormat format, AdViewListener listener);
    void Remove(Ads::ListenerId id);

    // Calls member(listener) for every live listener of the format that has it set.
    template <class Member, class... Args>
    void Raise(FullScreenAdFormat format, Member member, const Args&... args) {
        for (Ads::ListenerId id : IdsOf(fullScreen_, format)) {
            auto it = fullScreen_.find(id);
            if (it == fullScreen_.end() || !(it->second.second.*member)) continue;
            auto call = it->second.second.*member; // the listener may remove itself while it runs
            call(args...);
        }
    }
    template <class Member, class... Args>
    void Raise(AdViewFormat format, Member member, const Args&... args) {
        for (Ads::ListenerId id : IdsOf(views_, format)) {
            auto it = views_.find(id);
            if (it == views_.end() || !(it->second.second.*member)) continue;
            auto call = it->second.second.*member;
            call(args...);
        }
    }

private:
    template <class Map, class Format>
    static std::vector<Ads::ListenerId> IdsOf(const Map& map, Format format) {
        std::vector<Ads::ListenerId> ids;
        for (const auto& [id, entry] : map)
            if (entry.first == format) ids.push_back(id);
        return ids;
    }

    Ads::ListenerId next_ = 1;
    std::map<Ads::ListenerId, std::pair<FullScreenAdFormat, FullScreenAdListener>> fullScreen_;
    std::map<Ads::ListenerId, std::pair<AdViewFormat, AdViewListener>> views_;
};

} // namespace platform
