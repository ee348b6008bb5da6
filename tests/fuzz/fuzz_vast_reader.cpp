// The ad network's answers: any bytes as a VAST document, and as the clock
// texts of its durations and skip offsets.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/local/VastParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto ad = platform::VastParser::Parse(text); ad && ad.value().filled && ad.value().linear) {
        // A linear ad that was read has a real length to play.
        if (!std::isfinite(ad.value().durationSeconds) || ad.value().durationSeconds < 0) std::abort();
    }
    const double clock = platform::VastParser::ParseClock(text);
    if (std::isnan(clock)) std::abort();
    return 0;
}
