/*
 * Keeps a date-time as one count of microseconds since the start of 01/01/0001 and converts it to
 * and from calendar fields and text. Parsers read fixed-width fields through a Reader, then
 * FromParts checks the ranges and builds the count by way of DaysFromCivil. Going the other way,
 * CivilDate recovers the date and the remainder within the day gives the time. The count carries
 * no time zone: an explicit offset in ISO text is converted to local time while parsing.
 */
#include "clock/DateTime.h"

#include <algorithm>
#include <cstdio>

#include "engine/Clock.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMicrosPerDay = kSecondsPerDay * DateTime::kMicrosPerSecond;
// Days from 01/01/0001 to the Unix epoch, 01/01/1970.
constexpr int64_t kDaysToUnixEpoch = 719162;
constexpr int kMaxYear = 9999;

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table directly.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days since 01/01/0001 of a proleptic Gregorian date.
int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of the year and cannot shift
    // the months before it.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = y / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    // Gives the days before each month counted from March: April (mp 1) gives 31, May (mp 2) gives
    // 61.
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 01/01/1970 has y 1969, era 4, yoe 369 and doy 306, so doe is 135080 and the result is 584388
    // + 135080 - 306 = 719162, the epoch constant above.
    return era * 146097 + doe - 306; // 0000-03-01 based count moved to 0001-01-01
}

// A cursor over a text that reads fixed-width digit fields and literal characters.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    // On failure neither the cursor nor out changes.
    bool Digits(int count, int& out) {
        if (pos_ + static_cast<std::size_t>(count) > text_.size()) return false;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text_[pos_ + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos_ += static_cast<std::size_t>(count);
        out = value;
        return true;
    }
    bool Literal(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool AtEnd() const { return pos_ == text_.size(); }
    // Digits after a decimal point, as microseconds (beyond six digits dropped).
    bool Fraction(int64_t& micros) {
        // The first digit is worth 100000, so "25" gives 250000. After six digits the scale is 0,
        // and further digits are consumed without adding anything.
        int64_t scale = 100000;
        std::size_t digits = 0;
        micros = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            micros += (text_[pos_] - '0') * scale;
            scale /= 10;
            ++pos_;
            ++digits;
        }
        return digits > 0;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

engine::Error Malformed(std::string_view what, std::string_view text) {
    return engine::Error{"not a " + std::string(what) + ": \"" + std::string(text) + "\""};
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads Z, +HH:MM, -HH:MM, +HHMM or -HHMM; false when none is there or it is broken.
bool ReadOffset(Reader& in, int& offsetSeconds, bool& present) {
    present = false;
    // The end of the text is accepted with present left false, which tells the caller that no zone
    // was given.
    if (in.AtEnd()) return true;
    if (in.Literal('Z')) {
        present = true;
        offsetSeconds = 0;
        return true;
    }
    int sign = 0;
    if (in.Literal('+')) sign = 1;
    else if (in.Literal('-')) sign = -1;
    else return false;
    int hours = 0, minutes = 0;
    if (!in.Digits(2, hours)) return false;
    // The colon is optional, so the result is ignored on purpose.
    in.Literal(':');
    if (!in.Digits(2, minutes) || hours > 14 || minutes > 59) return false;
    present = true;
    // The sign covers hours and minutes together: -05:30 gives -19800.
    offsetSeconds = sign * (hours * 3600 + minutes * 60);
    return true;
}

} // namespace

engine::Result<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                             int64_t micros) {
    // The month is tested before DaysInMonth is called, and the short-circuit keeps a bad month
    // away from its table. Year 1 as the lower limit keeps the count from going negative.
    if (year < 1 || year > kMaxYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || micros < 0 ||
        micros >= kMicrosPerSecond)
        return engine::Error{"date-time field out of range"};
    const int64_t seconds = DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    return DateTime(seconds * kMicrosPerSecond + micros);
}

DateTime DateTime::LocalNow(const engine::Clock& clock) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(clock.NowLocal().time_since_epoch());
    // The clock counts from 1970, so the days before that are added to reach this type's origin.
    return DateTime(kDaysToUnixEpoch * kMicrosPerDay + sinceEpoch.count());
}

engine::Result<DateTime> DateTime::ParseText(std::string_view text) {
    Reader in(text);
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Every field has a fixed width and the text must end after the seconds, so 1/2/2024 is
    // refused for its missing zeros.
    const bool shaped = in.Digits(2, month) && in.Literal('/') && in.Digits(2, day) && in.Literal('/') &&
                        in.Digits(4, year) && in.Literal(' ') && in.Digits(2, hour) && in.Literal(':') &&
                        in.Digits(2, minute) && in.Literal(':') && in.Digits(2, second) && in.AtEnd();
    if (!shaped) return Malformed("MM/dd/yyyy HH:mm:ss date-time", text);
    auto parsed = FromParts(year, month, day, hour, minute, second);
    if (!parsed) return Malformed("MM/dd/yyyy HH:mm:ss date-time", text);
    return parsed;
}

engine::Result<DateTime> DateTime::ParseIso8601(std::string_view text, int localOffsetSeconds) {
    Reader in(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t micros = 0;
    bool shaped = in.Digits(4, year) && in.Literal('-') && in.Digits(2, month) && in.Literal('-') &&
                  in.Digits(2, day) && (in.Literal('T') || in.Literal(' ')) && in.Digits(2, hour) && in.Literal(':') &&
                  in.Digits(2, minute) && in.Literal(':') && in.Digits(2, second);
    // The fraction may be absent, but a point must be followed by at least one digit.
    if (shaped && in.Literal('.')) shaped = in.Fraction(micros);
    int offset = 0;
    bool hasOffset = false;
    shaped = shaped && ReadOffset(in, offset, hasOffset) && in.AtEnd();
    if (!shaped) return Malformed("ISO-8601 date-time", text);
    auto reading = FromParts(year, month, day, hour, minute, second, micros);
    if (!reading) return Malformed("ISO-8601 date-time", text);
    // A reading without an offset is taken as local time already.
    if (!hasOffset) return reading;
    // Removes the text's offset and adds the local one: 12:00+02:00 with a local offset of 3600
    // shifts by -3600 seconds and gives 11:00.
    const int64_t shifted = reading.value().micros_ + (localOffsetSeconds - offset) * kMicrosPerSecond;
    // A time early in year 1 can be shifted to before the origin, which the count must not hold.
    if (shifted < 0) return Malformed("ISO-8601 date-time", text);
    return DateTime(shifted);
}

engine::Result<DateTime> DateTime::ParseAny(std::string_view text, int localOffsetSeconds) {
    const std::string_view body = Trimmed(text);
    // Both parsers demand the whole text, so trying one after the other cannot accept a partial
    // match.
    if (auto stored = ParseText(body)) return stored;
    if (auto iso = ParseIso8601(body, localOffsetSeconds)) return iso;
    return Malformed("date-time", body);
}

DateTime::Civil DateTime::CivilDate() const {
    // Inverse of DaysFromCivil.
    const int64_t z = micros_ / kMicrosPerDay + 306;
    // Splits off whole 400-year cycles of 146097 days; the 306 added above moves the origin back
    // to March of year 0.
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For 01/01/1970 doe is 135080, giving (135080
    // - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so one is added back: 369 + 1600
    // + 1 = 1970.
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int64_t DateTime::MicrosOfDay() const { return micros_ % kMicrosPerDay; }

int DateTime::Year() const { return CivilDate().year; }
int DateTime::Month() const { return CivilDate().month; }
int DateTime::Day() const { return CivilDate().day; }
int DateTime::Hour() const { return static_cast<int>(MicrosOfDay() / (3600 * kMicrosPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(MicrosOfDay() / (60 * kMicrosPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(MicrosOfDay() / kMicrosPerSecond % 60); }

std::string DateTime::DateText() const {
    const Civil c = CivilDate();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", c.month, c.day, c.year);
    return buffer;
}

std::string DateTime::TimeText() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", Hour(), Minute(), Second());
    return buffer;
}

std::string DateTime::Text() const { return DateText() + " " + TimeText(); }

// The digits read as year, month, day: 5 March 2024 gives 20240305. Numbers sort by date, but
// their difference is not a count of days.
int DateTime::DayNumber() const {
    const Civil c = CivilDate();
    return c.year * 10000 + c.month * 100 + c.day;
}

DateTime DateTime::AddSeconds(double seconds) const {
    // The cast drops anything below a microsecond, towards zero for negative values too.
    const auto delta = static_cast<int64_t>(seconds * static_cast<double>(kMicrosPerSecond));
    // The last microsecond of year 9999, found as one less than the start of year 10000; results
    // are held between it and the origin.
    const int64_t maxMicros = DaysFromCivil(kMaxYear + 1, 1, 1) * kMicrosPerDay - 1;
    return DateTime(std::clamp<int64_t>(micros_ + delta, 0, maxMicros));
}

// Negative when the argument is in fact the later time.
double DateTime::SecondsSince(const DateTime& earlier) const {
    return static_cast<double>(micros_ - earlier.micros_) / static_cast<double>(kMicrosPerSecond);
}
