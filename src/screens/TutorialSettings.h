#pragma once
// "Settings/TutorialSettings": which levels open with a guided tutorial, and
// the windows each plays one after the other.
#include <string>
#include <vector>

#include "engine/ContentStore.h"
#include "engine/Result.h"
#include "screens/TutorialLevelDescription.h"

namespace engine {
class ContentStore;
}

namespace Zephrane::Scripts {

struct TutorialLevel {
    int32_t level = 0;
    std::vector<Tutorials::TutorialLevelDescription> windows;
};

class TutorialSettings {
public:
    static constexpr const char* kPath = "Settings/TutorialSettings";

    std::vector<TutorialLevel> tutorials;

    static engine::Result<TutorialSettings> Load(const engine::ContentStore& content);
    static engine::Result<TutorialSettings> FromJson(const engine::Json& record);
};

} // namespace Zephrane::Scripts
