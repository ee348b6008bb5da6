/*
 * Turns the settings record into a GameSettings value and answers lookups of single fields by
 * name. Load fetches the JSON and hands it to FromJson, which runs a reader for one member after
 * another over a default-built object. The readers share one error string: the first that fails
 * fills it, and those after it return at once. GetAttribute and GetIntAttribute then work on the
 * loaded object, so a new setting needs a reader call in FromJson and, to be found by name, a row
 * in GetAttribute's table.
 */
#include "level/GameSettings.h"

#include <array>
#include <functional>

#include "engine/ContentStore.h"
#include "engine/FieldCodec.h"

namespace {

using Json = nlohmann::json;
// The order must follow the values of MapTypes, because GetAttribute indexes this array with the
// enum: mapType 2 reads as "GridLevels".
constexpr std::array<std::string_view, 3> kMapTypeNames = {"NoMap", "ScrollingsMap", "GridLevels"};

// Reads one member into a field when present; the error names the member.
template <class T>
bool ReadMember(const Json& record, const char* name, T& field, std::string& error) {
    // An error from an earlier member is kept, so the message names the first bad member in
    // reading order.
    if (!error.empty()) return false;
    const auto it = record.find(name);
    // A missing member counts as success and leaves the field's default in place.
    if (it == record.end()) return true;
    engine::FieldContext ctx;
    if (auto e = engine::FieldCodec<T>::Read(*it, field, ctx)) {
        error = std::string(name) + ": " + *e;
        return false;
    }
    return true;
}

bool ReadMapType(const Json& record, MapTypes& field, std::string& error) {
    if (!error.empty()) return false;
    const auto it = record.find("mapType");
    if (it == record.end()) return true;
    if (auto e = engine::ReadNamedEnum(*it, field, kMapTypeNames)) {
        error = "mapType: " + *e;
        return false;
    }
    return true;
}

// given turns true only after the curve parsed, so a caller can tell a curve from the record from
// the default one.
bool ReadCurve(const Json& record, engine::AnimationCurve& field, bool& given, std::string& error) {
    if (!error.empty()) return false;
    const auto it = record.find("fallingCurve");
    if (it == record.end()) return true;
    auto curve = engine::AnimationCurve::FromJson(*it);
    if (!curve) {
        error = "fallingCurve: " + curve.error();
        return false;
    }
    field = curve.value();
    given = true;
    return true;
}

} // namespace

engine::Result<GameSettings> GameSettings::Load(const engine::ContentStore& content) {
    auto record = content.Load(kPath);
    if (!record) return engine::Error{record.error()};
    auto settings = FromJson(*record.value());
    // The path goes in front of the member's name, giving messages such as "Settings/GameSettings:
    // coins: ...".
    if (!settings) return engine::Error{std::string(kPath) + ": " + settings.error()};
    return settings;
}

engine::Result<GameSettings> GameSettings::FromJson(const Json& record) {
    if (!record.is_object()) return engine::Error{"expected an object"};
    GameSettings s;
    std::string error;
    ReadMember(record, "CapOfLife", s.CapOfLife, error);
    ReadMember(record, "coins", s.coins, error);
    ReadMember(record, "refillLifeCost", s.refillLifeCost, error);
    ReadMember(record, "TotalTimeForRestLifeHours", s.TotalTimeForRestLifeHours, error);
    ReadMember(record, "TotalTimeForRestLifeMin", s.TotalTimeForRestLifeMin, error);
    ReadMember(record, "TotalTimeForRestLifeSec", s.TotalTimeForRestLifeSec, error);
    ReadMember(record, "failAttempts", s.failAttempts, error);
    ReadMember(record, "continuePrice", s.continuePrice, error);
    ReadMember(record, "movesContinue", s.movesContinue, error);
    ReadMember(record, "goMap", s.goMap, error);
    ReadMember(record, "afterLevel", s.afterLevel, error);
    ReadMember(record, "openMenuPlay", s.openMenuPlay, error);
    ReadMember(record, "coinsReward", s.coinsReward, error);
    ReadMapType(record, s.mapType, error);
    ReadCurve(record, s.fallingCurve, s.fallingCurveGiven, error);
    if (!error.empty()) return engine::Error{error};
    return s;
}

Json GameSettings::GetAttribute(std::string_view name) const {
    // Built once, on the first call. The array size must equal the number of rows: a spare slot
    // would hold an empty name and an empty function. fallingCurve has no row, so asking for it
    // gives null.
    static const std::array<std::pair<std::string_view, std::function<Json(const GameSettings&)>>, 14> fields = {{
        {"CapOfLife", [](const GameSettings& s) { return Json(s.CapOfLife); }},
        {"coins", [](const GameSettings& s) { return Json(s.coins); }},
        {"refillLifeCost", [](const GameSettings& s) { return Json(s.refillLifeCost); }},
        {"TotalTimeForRestLifeHours", [](const GameSettings& s) { return Json(s.TotalTimeForRestLifeHours); }},
        {"TotalTimeForRestLifeMin", [](const GameSettings& s) { return Json(s.TotalTimeForRestLifeMin); }},
        {"TotalTimeForRestLifeSec", [](const GameSettings& s) { return Json(s.TotalTimeForRestLifeSec); }},
        {"failAttempts", [](const GameSettings& s) { return Json(s.failAttempts); }},
        {"continuePrice", [](const GameSettings& s) { return Json(s.continuePrice); }},
        {"movesContinue", [](const GameSettings& s) { return Json(s.movesContinue); }},
        {"goMap", [](const GameSettings& s) { return Json(s.goMap); }},
        {"afterLevel", [](const GameSettings& s) { return Json(s.afterLevel); }},
        {"openMenuPlay", [](const GameSettings& s) { return Json(s.openMenuPlay); }},
        {"coinsReward", [](const GameSettings& s) { return Json(s.coinsReward); }},
        {"mapType", [](const GameSettings& s) { return Json(kMapTypeNames[static_cast<std::size_t>(s.mapType)]); }},
    }};
    for (const auto& [field, read] : fields)
        if (field == name) return read(*this);
    return nullptr;
}

int GameSettings::GetIntAttribute(std::string_view name) const {
    const Json value = GetAttribute(name);
    // Booleans, names and fractions are not whole numbers in JSON, so they read as 0 too: goMap
    // gives 0 even when it is true.
    return value.is_number_integer() ? value.get<int>() : 0;
}

std::string GameSettings::HomeSceneName() const {
    switch (mapType) {
        case MapTypes::ScrollingsMap: return "map";
        case MapTypes::GridLevels: return "grid";
        // NoMap leaves the switch and shares the "main" fallback with a value outside the enum.
        case MapTypes::NoMap: break;
    }
    return "main";
}
