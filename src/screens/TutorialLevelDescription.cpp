/*
 * Turns one JSON window record into a TutorialLevelDescription, or into an error that names the
 * entry and field at fault. The small field readers share one contract: an absent key leaves the
 * struct's default standing, a value of the wrong type gives a message, and the target is written
 * only on success. FromJson reads the flat fields first, then passes the nested selection object
 * to SelectionFromJson with a longer where path. Keys that no reader asks for are ignored.
 */
#include "screens/TutorialLevelDescription.h"

#include <array>
#include <optional>
#include <string_view>

namespace Zephrane::Scripts::Tutorials {

namespace {

// What is wrong with a field, if anything.
using Problem = std::optional<std::string>;

// Accepts either a name, matched with exact case, or its position in names. The position is cast
// straight to the enumeration, so each table below must keep the order of the enumerators' values:
// "SelectBlock" and 3 give the same result.
template <class E, std::size_t N>
engine::Result<E> ReadEnum(const engine::Json& value, const std::array<std::string_view, N>& names,
                           const std::string& where) {
    // The sign is tested before the value is read as size_t, where a negative number would wrap to
    // a huge one. With the five conditions 4 is accepted, while 5 and -1 drop through to the
    // error.
    if (value.is_number_integer() && value.get<int>() >= 0 && value.get<std::size_t>() < N)
        return static_cast<E>(value.get<int>());
    if (value.is_string())
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == value.get<std::string>()) return static_cast<E>(i);
    std::string known;
    for (auto name : names) known += (known.empty() ? "" : ", ") + std::string(name);
    return engine::Error{where + ": expected one of " + known};
}

constexpr std::array<std::string_view, 7> kSelectionTypes{
    "SelectMatch", "SelectBonus", "SelectAllBlocks", "SelectBlock", "DontSelectBlocks", "SelectRow", "SelectColumn"};
constexpr std::array<std::string_view, 5> kConditions{"Equals", "MoreOrEquals", "More", "Less", "LessOrEquals"};
constexpr std::array<std::string_view, 4> kBonusTypes{"Rocket", "Bomb", "Pinwheel", "None"};
constexpr std::array<std::string_view, 3> kShowNext{"OnTouch", "AfterFinishMove", "None"};

// A number written with a fraction, even 3.0, is not an integer to the JSON library and is refused
// rather than rounded.
Problem ReadInt(const engine::Json& record, const char* key, int32_t& out, const std::string& where) {
    const auto value = record.find(key);
    if (value == record.end()) return {};
    if (!value->is_number_integer()) return where + "." + key + ": expected a whole number";
    out = value->get<int32_t>();
    return {};
}

Problem ReadBool(const engine::Json& record, const char* key, bool& out, const std::string& where) {
    const auto value = record.find(key);
    if (value == record.end()) return {};
    if (!value->is_boolean()) return where + "." + key + ": expected true or false";
    out = value->get<bool>();
    return {};
}

Problem ReadText(const engine::Json& record, const char* key, std::string& out, const std::string& where) {
    const auto value = record.find(key);
    if (value == record.end()) return {};
    if (!value->is_string()) return where + "." + key + ": expected a text";
    out = value->get<std::string>();
    return {};
}

// Adds the key to the path before ReadEnum builds its message, so a bad value reads like
// "selection.condition: expected one of Equals, MoreOrEquals, ...".
template <class E, std::size_t N>
Problem ReadNamed(const engine::Json& record, const char* key, E& out, const std::array<std::string_view, N>& names,
                  const std::string& where) {
    const auto value = record.find(key);
    if (value == record.end()) return {};
    auto read = ReadEnum<E>(*value, names, where + "." + key);
    if (!read) return Problem{read.error()};
    out = read.value();
    return {};
}

} // namespace

engine::Result<TutorialSelection> TutorialLevelDescription::SelectionFromJson(const engine::Json& record,
                                                                              const std::string& where) {
    TutorialSelection s;
    if (!record.is_object()) return engine::Error{where + ": expected an object"};
    // The braced list runs all six readers before the loop looks at the first result. With several
    // bad fields, the one listed first is reported, and the partly filled s is dropped.
    for (auto error : {ReadNamed(record, "selectionTypes", s.selectionTypes, kSelectionTypes, where),
                       ReadInt(record, "selectMatch", s.selectMatch, where),
                       ReadNamed(record, "condition", s.condition, kConditions, where),
                       ReadNamed(record, "selectBonusItemType", s.selectBonusItemType, kBonusTypes, where),
                       ReadBool(record, "selectAllBlocks", s.selectAllBlocks, where),
                       ReadInt(record, "selectRowColumn", s.selectRowColumn, where)})
        if (error) return engine::Error{*error};
    // The size is tested before the elements are indexed, so a short list gives the error instead
    // of a read past its end. [2, 5] becomes x 2 and y 5.
    if (const auto cell = record.find("selectBlock"); cell != record.end()) {
        if (!cell->is_array() || cell->size() != 2 || !(*cell)[0].is_number_integer() ||
            !(*cell)[1].is_number_integer())
            return engine::Error{where + ".selectBlock: expected a cell [x, y]"};
        s.selectBlock = {(*cell)[0].get<int32_t>(), (*cell)[1].get<int32_t>()};
    }
    return s;
}

engine::Result<TutorialLevelDescription> TutorialLevelDescription::FromJson(const engine::Json& record,
                                                                            const std::string& where) {
    // Without this check a number or a list would pass as a window made of defaults, because find
    // on anything but an object finds nothing.
    if (!record.is_object()) return engine::Error{where + ": expected an object"};
    TutorialLevelDescription w;
    for (auto error :
         {ReadText(record, "description", w.description, where), ReadBool(record, "showButton", w.showButton, where),
          ReadText(record, "tutorialPopup", w.tutorialPopup, where), ReadBool(record, "noFade", w.noFade, where),
          ReadText(record, "uiHighlightObject", w.uiHighlightObject, where),
          ReadNamed(record, "showNextWindowOn", w.showNextWindowOn, kShowNext, where)})
        if (error) return engine::Error{*error};
    // A window without this key keeps the default DontSelectBlocks, but a key that is present must
    // hold an object: null is an error.
    if (const auto selection = record.find("selection"); selection != record.end()) {
        auto read = SelectionFromJson(*selection, where + ".selection");
        if (!read) return engine::Error{read.error()};
        w.selection = read.value();
    }
    return w;
}

} // namespace Zephrane::Scripts::Tutorials
