/*
 * Reads a table of group-size ranges from JSON and answers lookups by walking it from the front,
 * so the order of entries matters where they overlap. Load fetches the document and passes it to
 * FromJson, which stops at the first problem and returns an error saying where it is.
 */
#include "leveldata/BonusMatchesSettings.h"

namespace Zephrane::Scripts::LevelHandle {

// Both ends of a range count. With 1 to 4 for bonus 0 and 5 to 6 for bonus 1, a group of 5 gives
// 1; a size outside every range gives 0.
int BonusMatchesSettings::BonusNumFor(int groupSize) const {
    for (const auto& m : BonusMatches)
        if (m.minMatches <= groupSize && groupSize <= m.maxMatches) return m.bonusNum;
    return 0;
}

// Compares the bonusNum field, not the position in the list; null means no entry has that number.
const BonusMatch* BonusMatchesSettings::EntryFor(int bonusNum) const {
    for (const auto& m : BonusMatches)
        if (m.bonusNum == bonusNum) return &m;
    return nullptr;
}

// The first entry with bonusNum 0 sets the limit, and without such an entry it is 1000.
int BonusMatchesSettings::MaxMatchesWithoutBonus() const {
    const BonusMatch* none = EntryFor(0);
    return none ? none->maxMatches : 1000;
}

engine::Result<BonusMatchesSettings> BonusMatchesSettings::FromJson(const engine::Json& doc,
                                                                    const std::string& sourceName) {
    BonusMatchesSettings settings;
    if (!doc.is_object() || !doc.contains("BonusMatches") || !doc["BonusMatches"].is_array())
        return engine::Error{sourceName + ": BonusMatches: expected an array"};
    const auto& list = doc["BonusMatches"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string where = sourceName + ": BonusMatches[" + std::to_string(i) + "]";
        if (!e.is_object()) return engine::Error{where + ": expected an object"};
        BonusMatch m;
        for (auto [key, field] :
             {std::pair{"minMatches", &m.minMatches}, {"maxMatches", &m.maxMatches}, {"bonusNum", &m.bonusNum}}) {
            if (!e.contains(key) || !e[key].is_number_integer())
                return engine::Error{where + "." + key + ": expected an integer"};
            *field = e[key].get<int32_t>();
        }
        if (e.contains("prefab") && e["prefab"].is_string()) m.prefab = e["prefab"].get<std::string>();
        // A negative number gets past this test and is refused by the range check after the loop.
        if (m.bonusNum > 0 && m.prefab.empty()) return engine::Error{where + ".prefab: a bonus needs a template"};
        settings.BonusMatches.push_back(m);
    }
    // The move relies on every bonus number naming an entry of the table.
    for (const auto& m : settings.BonusMatches)
        if (m.bonusNum < 0 || m.bonusNum >= static_cast<int>(settings.BonusMatches.size()))
            return engine::Error{sourceName + ": BonusMatches: bonusNum " + std::to_string(m.bonusNum) +
                                 " is not below the number of entries"};
    return settings;
}

engine::Result<BonusMatchesSettings> BonusMatchesSettings::Load(const engine::ContentStore& content) {
    auto doc = content.Load("Settings/BonusMatchesSettings");
    if (!doc) return engine::Error{doc.error()};
    return FromJson(*doc.value(), engine::ContentStore::DisplayName("Settings/BonusMatchesSettings"));
}

} // namespace Zephrane::Scripts::LevelHandle
