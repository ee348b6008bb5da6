/*
 * Splits a text into runs that each have one colour, weight and size. With richText off the whole
 * string is one run; otherwise a reader walks through it, where Apply consumes the tags it knows
 * by changing the running style and Append adds everything else to the current run. PlainText
 * joins the same runs, so it agrees with what Runs yields.
 */
#include "engine/Text.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/ComponentRegistry.h"

namespace engine {
namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<Color> ParseHexColour(std::string_view hex) {
    // The length check also keeps hex[i + 1] and bytes[i / 2] in range. Six digits leave alpha at
    // 255: "FF8000" gives 255, 128, 0, 255.
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    int bytes[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (!hi || !lo) return std::nullopt;
        bytes[i / 2] = *hi * 16 + *lo;
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::optional<Color> ParseColour(std::string_view value) {
    if (!value.empty() && value.front() == '#') return ParseHexColour(value.substr(1));
    struct Named {
        std::string_view name;
        Color colour;
    };
    static constexpr Named kNames[] = {
        {"white", Color::White()},     {"black", Color::Black()},      {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
    };
    // Names match exactly, so "Red" is not a colour and its tag stays visible as text.
    for (const auto& named : kNames)
        if (named.name == value) return named.colour;
    return std::nullopt;
}

// With a current size of 20, "150%" gives 30, "+4" gives 24, "-4" gives 16 and "12" gives 12.
// Anything left over after the number, other than a percent sign, rejects the value.
std::optional<float> ParseSize(std::string_view value, float current) {
    if (value.empty()) return std::nullopt;
    // strtof needs a terminated string, which a view into the middle of the text is not.
    const std::string s(value);
    char* end = nullptr;
    const float number = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    const std::string_view rest(end);
    // Tested before the sign, so "+50%" means half the current size, not an addition.
    if (rest == "%") return current * number / 100;
    if (!rest.empty()) return std::nullopt;
    if (value.front() == '+' || value.front() == '-') return current + number;
    return number;
}

std::string_view Unquoted(std::string_view v) {
    // The length check stops a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Applies tags to a running style; a tag it does not know is left as text.
class RichTextReader {
public:
    RichTextReader(Color colour, bool bold, float size) : base_{"", colour, bold, size} {}

    std::vector<TextRun> Read(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            // When the tag is refused, only the '<' is written and reading goes on right after it.
            // In "a < b <b>c</b>" the first '<' pairs with the '>' of "<b>" and is refused, yet
            // "<b>" is still found later.
            const std::size_t close = text[i] == '<' ? text.find('>', i + 1) : std::string_view::npos;
            if (close != std::string_view::npos && Apply(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
            Append(text.substr(i, 1));
            ++i;
        }
        // Moves the result out, so a reader serves for one Read.
        return std::move(runs_);
    }

private:
    // Returns true when the tag was used up and false when it should appear as text. Colour, size
    // and bold are tracked separately, so their tags may overlap without being properly nested.
    bool Apply(std::string_view tag) {
        if (tag == "b") return Push(boldDepth_);
        if (tag == "/b") return Pop(boldDepth_);
        if (tag == "i") return Push(italicDepth_);
        if (tag == "/i") return Pop(italicDepth_);
        if (tag == "/color") return PopStyle(colours_);
        if (tag == "/size") return PopStyle(sizes_);
        if (tag.starts_with("color=")) {
            auto colour = ParseColour(Unquoted(tag.substr(6)));
            if (!colour) return false;
            colours_.push_back(*colour);
            return true;
        }
        if (tag.starts_with("size=")) {
            // Relative sizes build on the enclosing one: from 20, two nested "size=50%" tags give
            // 10, then 5, and closing the inner one returns to 10.
            auto size = ParseSize(Unquoted(tag.substr(5)), Current().size);
            if (!size) return false;
            sizes_.push_back(*size);
            return true;
        }
        return false;
    }
    static bool Push(int& depth) {
        ++depth;
        return true;
    }
    static bool Pop(int& depth) {
        // A closing tag with nothing open is refused and so stays in the text.
        if (depth == 0) return false;
        --depth;
        return true;
    }
    template <class T>
    static bool PopStyle(std::vector<T>& stack) {
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    }

    TextRun Current() const {
        TextRun style = base_;
        if (!colours_.empty()) style.color = colours_.back();
        if (!sizes_.empty()) style.size = sizes_.back();
        // Tags can only add weight; "</b>" doesn't turn off the component's own bold.
        style.bold = base_.bold || boldDepth_ > 0;
        return style;
    }

    void Append(std::string_view piece) {
        TextRun style = Current();
        if (!runs_.empty()) {
            TextRun& last = runs_.back();
            // Read appends one character at a time, so this merge is what forms whole runs. It
            // also joins text across tags that change nothing: "a<b></b>b" is a single run "ab".
            if (last.color == style.color && last.bold == style.bold && last.size == style.size) {
                last.text += piece;
                return;
            }
        }
        style.text = std::string(piece);
        runs_.push_back(std::move(style));
    }

    TextRun base_;
    std::vector<Color> colours_;
    std::vector<float> sizes_;
    int boldDepth_ = 0;
    int italicDepth_ = 0;
    std::vector<TextRun> runs_;
};

} // namespace

std::vector<TextRun> Text::Runs() const {
    // Empty text gives no runs at all, not one empty run.
    if (text.empty()) return {};
    if (!richText) return {TextRun{text, color, bold, fontSize}};
    return RichTextReader(color, bold, fontSize).Read(text);
}

std::string Text::PlainText() const {
    std::string plain;
    for (const auto& run : Runs()) plain += run.text;
    return plain;
}

BW_REGISTER_COMPONENT(Text, "Text") {
    r.Base<Graphic>();
    r.Field("text", &Text::text);
    r.Field("fontSize", &Text::fontSize);
    // Alignment is given by name, so it has its own reader that looks the name up in
    // kTextAnchorNames.
    r.Field("alignment",
            [](Text& t, const Json& j, FieldContext&) { return ReadNamedEnum(j, t.alignment, kTextAnchorNames); });
    r.Field("bold", &Text::bold);
    r.Field("richText", &Text::richText);
    r.Field("wrap", &Text::wrap);
    r.Field("bestFit", &Text::bestFit);
    r.Field("minSize", &Text::minSize);
    r.Field("maxSize", &Text::maxSize);
    r.Field("lineSpacing", &Text::lineSpacing);
}

} // namespace engine
