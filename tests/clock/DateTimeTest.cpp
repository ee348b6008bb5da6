// The clocks' reading and writing of date-times: the time service's ISO-8601
// answer with its offset moved onto the player's wall clock, the stored
// MM/dd/yyyy HH:mm:ss form, and day numbers across month and year ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "clock/DateTime.h"
#include "clock/TimeServiceReply.h"
#include "engine/Clock.h"

namespace {

// The tests hand date text and a device offset in seconds to the parsers, check that the result
// holds a value, and compare its formatted text and day number. The day number is the date written
// as digits, year then month then day, so it sorts in calendar order. The clock tests take the
// same path from a fixed ManualClock, and the reply tests start from the JSON around the date
// text.
constexpr int kHour = 3600;

TEST(DateTimeIso, TheOffsetIsMovedOntoTheDeviceWallClock) {
    // The expected reading is the ISO time minus its own offset plus the device's. For 22:00 at
    // -03:00 on June 30 that is 01:00 UTC on July 1, and a device at +3 hours reads 04:00.
    struct Case {
        const char* iso;
        int deviceOffset;
        const char* localText;
        int dayNumber;
    };
    // Fractions of a second are dropped, so 12.345678 reads as 12. An offset may also be written
    // without its colon: +0530 equals the device's 5 hours and 1800 seconds, which leaves 10:00:00
    // unchanged.
    const Case cases[] = {
        {"2024-05-01T13:45:12.345678+02:00", 0, "05/01/2024 11:45:12", 20240501},
        {"2024-05-01T13:45:12.345678+02:00", 2 * kHour, "05/01/2024 13:45:12", 20240501},
        // the offset alone moves the reading into the next year
        {"2024-12-31T23:30:00-01:00", 0, "01/01/2025 00:30:00", 20250101},
        // a device west of UTC is still on the last day of a leap February
        {"2024-03-01T00:15:00+00:00", -kHour, "02/29/2024 23:15:00", 20240229},
        {"2023-03-01T00:15:00Z", -kHour, "02/28/2023 23:15:00", 20230228},
        {"2024-05-01T10:00:00+0530", 5 * kHour + 1800, "05/01/2024 10:00:00", 20240501},
        {"2024-06-30T22:00:00-03:00", 3 * kHour, "07/01/2024 04:00:00", 20240701},
        // no offset: already a wall-clock reading
        {"2024-05-01T10:00:00", 7 * kHour, "05/01/2024 10:00:00", 20240501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.iso) + " on a device at " + std::to_string(c.deviceOffset));
        const auto parsed = DateTime::ParseIso8601(c.iso, c.deviceOffset);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(parsed->Text(), c.localText);
        EXPECT_EQ(parsed->DayNumber(), c.dayNumber);
    }
}

TEST(DateTimeIso, MalformedAnswersAreRefused) {
    // Several entries have the right shape but name no real moment: February 29 in a common year,
    // April 31, hour 24, minute 60. Others break the shape, such as a decimal point with no digits
    // after it or a one-digit offset. In the last, taking off the one-hour offset would lead to
    // 23:30 on the day before year 1 begins.
    const char* cases[] = {
        "",
        "2024-05-01",
        "2024-05-01 ",
        "garbage",
        "2024-13-01T00:00:00Z",
        "2023-02-29T00:00:00Z",
        "2024-04-31T00:00:00Z",
        "2024-05-01T24:00:00Z",
        "2024-05-01T10:60:00Z",
        "2024-05-01T10:00:00+2",
        "2024-05-01T10:00:00+02:00 trailing",
        "2024-05-01T10:00:00.+02:00",
        "2024-5-1T10:00:00Z",
        "0001-01-01T00:30:00+01:00", // before the earliest date-time
    };
    for (const char* text : cases) EXPECT_FALSE(DateTime::ParseIso8601(text, 0)) << '"' << text << '"';
}

TEST(DateTimeText, TheStoredFormIsExactAndReadsBack) {
    const auto parsed = DateTime::ParseText("05/01/2024 13:45:12");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Text(), "05/01/2024 13:45:12");
    EXPECT_EQ(parsed->DateText(), "05/01/2024");
    EXPECT_EQ(parsed->TimeText(), "13:45:12");
    EXPECT_EQ(parsed->Year(), 2024);
    EXPECT_EQ(parsed->Month(), 5);
    EXPECT_EQ(parsed->Day(), 1);

    // The arguments run year, month, day, hour, minute, second. Year 7 must come out as 0007,
    // because the stored form has fixed widths and ParseText refuses shorter fields such as
    // "5/1/2024".
    const auto padded = DateTime::FromParts(7, 1, 5, 3, 4, 5);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->Text(), "01/05/0007 03:04:05");
    EXPECT_EQ(DateTime::ParseText(padded->Text()).value(), padded.value());

    // February 30 and month 13 show that the calendar is checked as well as the layout. The
    // trailing space is refused here, while ParseAny below accepts white space around its text.
    for (const char* bad : {"5/1/2024 13:45:12", "05/01/2024 13:45", "05/01/2024T13:45:12", "02/30/2024 00:00:00",
                            "05/01/2024 13:45:12 ", "13/01/2024 00:00:00", ""})
        EXPECT_FALSE(DateTime::ParseText(bad)) << '"' << bad << '"';
}

TEST(DateTimeText, TheTemplateScriptMayAnswerInEitherForm) {
    EXPECT_EQ(DateTime::ParseAny("05/01/2024 13:45:12\n", 0).value().Text(), "05/01/2024 13:45:12");
    // The leading space is skipped and the offset applied: 13:45:12 at +01:00 is 12:45:12 on a
    // device at UTC.
    EXPECT_EQ(DateTime::ParseAny(" 2024-05-01T13:45:12+01:00", 0).value().Text(), "05/01/2024 12:45:12");
    EXPECT_FALSE(DateTime::ParseAny("Thursday", 0));
}

TEST(DayNumber, EarliestDateAndCalendarOrder) {
    // Year 1, month 1, day 1 gives 1 * 10000 + 1 * 100 + 1 = 10101.
    EXPECT_EQ(DateTime::MinValue().DayNumber(), 10101);
    EXPECT_EQ(DateTime::MinValue().Text(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::FromParts(2024, 1, 5).value().DayNumber(), 20240105);

    // One second at a time over a month end, a leap day and a year end.
    for (const char* before : {"01/31/2024 23:59:59", "02/28/2024 23:59:59", "02/29/2024 23:59:59",
                               "12/31/2024 23:59:59", "12/31/1999 23:59:59"}) {
        const DateTime last = DateTime::ParseText(before).value();
        const DateTime next = last.AddSeconds(1);
        SCOPED_TRACE(before);
        EXPECT_EQ(next.Hour(), 0);
        // Since 2024 is a leap year, the second after February 28 falls on the 29th (1 + 28). The
        // other starting points all lead to the 1st.
        EXPECT_EQ(next.Day(), 1 + (std::string(before) == "02/28/2024 23:59:59" ? 28 : 0));
        // Only the order is compared, because day numbers have gaps: 19991231 is followed by
        // 20000101, so their difference is not a count of days.
        EXPECT_GT(next.DayNumber(), last.DayNumber());
        EXPECT_DOUBLE_EQ(next.SecondsSince(last), 1.0);
    }
}

TEST(DateTimeClock, DeviceNowIsTheClocksLocalReading) {
    using namespace std::chrono;
    const engine::ManualClock epoch(system_clock::time_point{}, kHour);
    EXPECT_EQ(DateTime::LocalNow(epoch).Text(), "01/01/1970 01:00:00");
    // The count is 19844 whole days, which reach May 1, 2024, plus 49512 seconds, which are
    // 13:45:12.
    const engine::ManualClock later(system_clock::time_point{} + seconds(1714571112), 0);
    EXPECT_EQ(DateTime::LocalNow(later).Text(), "05/01/2024 13:45:12");
}

TEST(TimeServiceReply, OnlyDatetimeIsRead) {
    // Read takes the text out of the JSON, and the offset is applied only later by LocalDateTime.
    // The refused replies below show that utc_datetime does not stand in for a missing datetime
    // and that a number in its place is not accepted.
    const auto reply = TimeServiceReply::Read(
        R"({"abbreviation":"CEST","datetime":"2024-05-01T13:45:12.345678+02:00","unixtime":1714563912})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->LocalDateTime(0).value().Text(), "05/01/2024 11:45:12");

    for (const char* bad : {"", "not json", "[]", R"({"utc_datetime":"2024-05-01T11:45:12Z"})", R"({"datetime":12})"})
        EXPECT_FALSE(TimeServiceReply::Read(bad)) << bad;
}

} // namespace
