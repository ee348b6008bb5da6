#pragma once
// Developer switches, read from the content record "Settings/DebugSettings".
// The shortcut keys are key names; empty means no key.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace engine {
class ContentStore;
}

class DebugSettings {
public:
    static constexpr const char* kPath = "Settings/DebugSettings";

    float TimeScaleUI = 1.0f;
    float TimeScaleItems = 1.0f;
    bool AI = false;
    bool enableShortcuts = true;
    std::string Win;
    std::string Lose;
    std::string Restart;
    std::string Back;
    std::string Regen;

    static engine::Result<DebugSettings> Load(const engine::ContentStore& content);
    static engine::Result<DebugSettings> FromJson(const nlohmann::json& record);
    nlohmann::json GetAttribute(std::string_view name) const;
};
