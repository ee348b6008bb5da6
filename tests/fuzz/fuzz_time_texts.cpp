// Time-service replies: any bytes as a date-time text in each form the
// clocks read, and as the JSON reply of the public time service.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clock/DateTime.h"
#include "clock/TimeServiceReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)DateTime::ParseText(text);
    (void)DateTime::ParseIso8601(text, 3600);
    (void)DateTime::ParseAny(text, -5 * 3600);
    (void)TimeServiceReply::Read(text);
    return 0;
}
