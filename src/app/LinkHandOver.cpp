#include "app/LinkHandOver.h"

#include <iostream>

#include "platform/DataFolder.h"
#include "platform/desktop/LinkChannel.h"

namespace app {

std::optional<int> LinkHandOver::Try(const AppOptions& options) {
    // A headless run without its own data folder starts on a fresh one, where no game can be running.
    if (!options.link || (options.headless && !options.dataDir)) return std::nullopt;
    auto folder = platform::DataFolder::Resolve(options.dataDir);
    if (!folder) return std::nullopt;
    const auto channel = platform::LinkChannel::PathFor(folder.value());
    if (!channel) return std::nullopt;
    switch (platform::LinkChannel::HandOver(*channel, *options.link)) {
        case platform::LinkChannel::Handed::NoGameRunning: return std::nullopt;
        case platform::LinkChannel::Handed::Delivered:
            std::cerr << "brindlewick: the link went to the game already running\n";
            return 0;
        case platform::LinkChannel::Handed::Refused: break;
    }
    std::cerr << "brindlewick: the game already running did not take the link " << *options.link << "\n";
    return 1;
}

} // namespace app
