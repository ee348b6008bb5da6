/*
 * Reads the tutorial list from the content store and gives up at the first bad entry, so callers
 * get the full list or an error. Load fetches the record, and FromJson checks its structure and
 * leaves each window to TutorialLevelDescription::FromJson, passing down its position for
 * messages.
 */
#include "screens/TutorialSettings.h"

namespace Zephrane::Scripts {

engine::Result<TutorialSettings> TutorialSettings::Load(const engine::ContentStore& content) {
    auto record = content.Load(kPath);
    if (!record) return engine::Error{record.error()};
    auto settings = FromJson(*record.value());
    // Puts the path in front, as in "Settings/TutorialSettings: tutorials[2].level: expected a
    // level number".
    if (!settings) return engine::Error{std::string(kPath) + ": " + settings.error()};
    return settings;
}

engine::Result<TutorialSettings> TutorialSettings::FromJson(const engine::Json& record) {
    if (!record.is_object()) return engine::Error{"expected an object"};
    TutorialSettings settings;
    const auto list = record.find("tutorials");
    // A record without the list is valid and means no level has a tutorial.
    if (list == record.end()) return settings;
    if (!list->is_array()) return engine::Error{"tutorials: expected a list"};
    for (std::size_t i = 0; i < list->size(); ++i) {
        const engine::Json& entry = (*list)[i];
        const std::string where = "tutorials[" + std::to_string(i) + "]";
        if (!entry.is_object()) return engine::Error{where + ": expected an object"};
        TutorialLevel tutorial;
        const auto level = entry.find("level");
        if (level == entry.end() || !level->is_number_integer())
            return engine::Error{where + ".level: expected a level number"};
        tutorial.level = level->get<int32_t>();
        // Unlike level, windows may be absent; the entry is still kept, with an empty list.
        if (const auto windows = entry.find("windows"); windows != entry.end()) {
            if (!windows->is_array()) return engine::Error{where + ".windows: expected a list"};
            for (std::size_t w = 0; w < windows->size(); ++w) {
                auto window = Tutorials::TutorialLevelDescription::FromJson(
                    (*windows)[w], where + ".windows[" + std::to_string(w) + "]");
                if (!window) return engine::Error{window.error()};
                tutorial.windows.push_back(std::move(window).value());
            }
        }
        settings.tutorials.push_back(std::move(tutorial));
    }
    return settings;
}

} // namespace Zephrane::Scripts
