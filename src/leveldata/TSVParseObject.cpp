/*
 * Turns the three setting texts into numbers, stopping at the first that fails and passing on an
 * error that names its field.
 */
#include "leveldata/TSVParseObject.h"

#include <charconv>

namespace Zephrane::Scripts::Gameplay::LevelHandle {

namespace {
engine::Result<int32_t> ParseDecimal(const std::string& text, const char* field) {
    int32_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin; // a leading plus is still a decimal integer
    auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    // Parsing stops at the first character that is no digit, so "12a" fails on ptr, while
    // "3000000000" fails on ec as out of range.
    if (text.empty() || ec != std::errc{} || ptr != end)
        return engine::Error{std::string(field) + ": \"" + text + "\" is not a decimal integer"};
    return value;
}
} // namespace

engine::Result<bool> TSVParseObject::JsonLevelSettingsToInt(const JsonLevelSettings& settings) {
    auto l = ParseDecimal(settings.level, "level");
    if (!l) return engine::Error{l.error()};
    auto c = ParseDecimal(settings.colors, "colors");
    if (!c) return engine::Error{c.error()};
    auto m = ParseDecimal(settings.moves, "moves");
    if (!m) return engine::Error{m.error()};
    // Nothing is assigned until all three texts have parsed; a bad moves text must not leave a new
    // level beside old moves.
    level = l.value();
    colors = c.value();
    moves = m.value();
    return true;
}

} // namespace Zephrane::Scripts::Gameplay::LevelHandle
