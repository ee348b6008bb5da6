/*
 * Reads the developer switches from JSON and gives them back by name. Load fetches the record and
 * puts its path before an error from FromJson, which fills a fresh object member by member.
 * GetAttribute keeps its own list of the same names, so a new switch has to be added in both
 * places.
 */
#include "level/DebugSettings.h"

#include "engine/ContentStore.h"
#include "engine/FieldCodec.h"

namespace {

using Json = nlohmann::json;

// The calls share one error text: once a member has failed, later calls return at once, so the
// first failure is the one reported. A missing member is no error and keeps its default.
template <class T>
void ReadMember(const Json& record, const char* name, T& field, std::string& error) {
    if (!error.empty()) return;
    const auto it = record.find(name);
    if (it == record.end()) return;
    engine::FieldContext ctx;
    if (auto e = engine::FieldCodec<T>::Read(*it, field, ctx)) error = std::string(name) + ": " + *e;
}

} // namespace

engine::Result<DebugSettings> DebugSettings::Load(const engine::ContentStore& content) {
    auto record = content.Load(kPath);
    if (!record) return engine::Error{record.error()};
    auto settings = FromJson(*record.value());
    if (!settings) return engine::Error{std::string(kPath) + ": " + settings.error()};
    return settings;
}

engine::Result<DebugSettings> DebugSettings::FromJson(const Json& record) {
    if (!record.is_object()) return engine::Error{"expected an object"};
    DebugSettings s;
    std::string error;
    ReadMember(record, "TimeScaleUI", s.TimeScaleUI, error);
    ReadMember(record, "TimeScaleItems", s.TimeScaleItems, error);
    ReadMember(record, "AI", s.AI, error);
    ReadMember(record, "enableShortcuts", s.enableShortcuts, error);
    ReadMember(record, "Win", s.Win, error);
    ReadMember(record, "Lose", s.Lose, error);
    ReadMember(record, "Restart", s.Restart, error);
    ReadMember(record, "Back", s.Back, error);
    ReadMember(record, "Regen", s.Regen, error);
    if (!error.empty()) return engine::Error{error};
    return s;
}

Json DebugSettings::GetAttribute(std::string_view name) const {
    if (name == "TimeScaleUI") return TimeScaleUI;
    if (name == "TimeScaleItems") return TimeScaleItems;
    if (name == "AI") return AI;
    if (name == "enableShortcuts") return enableShortcuts;
    if (name == "Win") return Win;
    if (name == "Lose") return Lose;
    if (name == "Restart") return Restart;
    if (name == "Back") return Back;
    if (name == "Regen") return Regen;
    // Null marks an unknown name; the switches themselves are numbers, booleans or strings.
    return nullptr;
}
