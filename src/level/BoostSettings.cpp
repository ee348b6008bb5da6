/*
 * Reads the booster list from content and checks it entry by entry. Load fetches the record and
 * hands it to FromJson, which passes each element to EntryFromJson and collects the results. The
 * first bad entry ends the load with an error that names its place, so a caller gets a complete
 * list or none.
 */
#include "level/BoostSettings.h"

#include <utility>

namespace Zephrane::Scripts::Boosts {

// The result points into the vector, so it holds only while this object lives and its list is not
// changed.
const BoostParameters* BoostSettings::Find(BoostType type) const {
    for (const auto& entry : boosts)
        if (entry.boostType == type) return &entry;
    return nullptr;
}

engine::Result<BoostSettings> BoostSettings::Load(const engine::ContentStore& content) {
    auto record = content.Load(kPath);
    if (!record) return engine::Error{record.error()};
    return FromJson(*record.value(), engine::ContentStore::DisplayName(kPath));
}

engine::Result<BoostSettings> BoostSettings::FromJson(const engine::Json& record, const std::string& sourceName) {
    if (!record.is_object() || !record.contains("boosts") || !record["boosts"].is_array())
        return engine::Error{sourceName + ": boosts: expected a list"};
    BoostSettings settings;
    const auto& list = record["boosts"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = sourceName + ": boosts[" + std::to_string(i) + "]";
        auto entry = EntryFromJson(list[i], where);
        if (!entry) return engine::Error{entry.error()};
        // Find sees the entries accepted so far, so the error lands on the second of two equal
        // types. Without this check Find would return the first, while a loop over the list, as in
        // FirstTimePlay, would store the second one's startCount last.
        if (settings.Find(entry->boostType))
            return engine::Error{where + ".boostType: " + entry->name + " is listed twice"};
        settings.boosts.push_back(std::move(entry).value());
    }
    return settings;
}

// The booster type is given by its name ("Hammer") or its number.
engine::Result<BoostParameters> BoostSettings::EntryFromJson(const engine::Json& entry, const std::string& where) {
    if (!entry.is_object()) return engine::Error{where + ": expected an object"};
    BoostParameters p;
    const auto type = entry.find("boostType");
    if (type != entry.end() && type->is_string()) {
        auto named = BoostTypeFromName(type->get<std::string>());
        if (!named || *named == BoostType::None) return engine::Error{where + ".boostType: unknown booster"};
        p.boostType = *named;
    } else if (type != entry.end() && type->is_number_integer() && type->get<int>() >= 0 && type->get<int>() < 7) {
        // The range ends before 7, so None is refused by number as it is by name: 3 becomes
        // Hammer, 7 is an error.
        p.boostType = static_cast<BoostType>(type->get<int>());
    } else {
        return engine::Error{where + ".boostType: expected a booster name"};
    }
    // Taken from the type, not from the record, because this name is also the preference key for
    // the owned units.
    p.name = BoostTypeName(p.boostType);
    for (auto [key, field] : {std::pair{"cost", &p.cost},
                              {"purchasingAmount", &p.purchasingAmount},
                              {"startCount", &p.startCount},
                              {"countItems", &p.countItems},
                              {"openLevel", &p.openLevel}}) {
        // A missing key keeps the default from BoostParameters, such as 1 for countItems; a
        // negative or fractional value fails the entry.
        const auto value = entry.find(key);
        if (value == entry.end()) continue;
        if (!value->is_number_integer() || value->get<int>() < 0)
            return engine::Error{where + "." + key + ": expected a whole number, 0 or more"};
        *field = value->get<int32_t>();
    }
    if (const auto text = entry.find("description"); text != entry.end()) {
        if (!text->is_string()) return engine::Error{where + ".description: expected a text"};
        p.description = text->get<std::string>();
    }
    return p;
}

} // namespace Zephrane::Scripts::Boosts
