#pragma once
// "Settings/BoostSettings": the parameters of every booster.
#include <string>
#include <vector>

#include "engine/ContentStore.h"
#include "engine/Result.h"
#include "level/BoostParameters.h"

namespace Zephrane::Scripts::Boosts {

class BoostSettings {
public:
    static constexpr const char* kPath = "Settings/BoostSettings";

    std::vector<BoostParameters> boosts;

    // The entry of this booster, or none.
    const BoostParameters* Find(BoostType type) const;

    static engine::Result<BoostSettings> Load(const engine::ContentStore& content);
    static engine::Result<BoostSettings> FromJson(const engine::Json& record, const std::string& sourceName);

private:
    static engine::Result<BoostParameters> EntryFromJson(const engine::Json& entry, const std::string& where);
};

} // namespace Zephrane::Scripts::Boosts
