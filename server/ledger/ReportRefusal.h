#pragma once
// Why a score report is not credited, in a form the game's outbox acts on:
//   {"code":400,"message":...,"reason":"timestamp","serverTime":<ms>}
//       the report's time is outside the window: sign it again with a time
//       near serverTime and send it once more (same reportId);
//   {"code":400,"message":...,"reason":"content"}
//       the report itself is refused: drop it and log the message.
// The game also reads a score reply of 93 characters as "account blocked",
// so no refusal is ever that long.
#include <cstdint>
#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

class ReportRefusal {
public:
    static void Time(httplib::Response& res, std::int64_t serverTimeMs);
    static void Content(httplib::Response& res, int status, std::string_view why);
    // Empty, or 8-4-4-4-12 hexadecimal digits.
    static bool LooksLikeReportId(std::string_view id);
};
