#pragma once
// --script: plays an input script against the running world, once per frame
// before its update, and remembers how it ended (0 done, 1 an expectation failed).
#include <filesystem>
#include <optional>

#include "engine/InputScript.h"
#include "engine/World.h"

namespace app {

class ScriptRun {
public:
    explicit ScriptRun(engine::InputScript script, bool quitAtEnd)
        : script_(std::move(script)), quitAtEnd_(quitAtEnd) {}

    void BeforeUpdate(engine::World& world);
    // The screenshot the script asked for this frame, once.
    std::optional<std::filesystem::path> TakeScreenshot();
    int exitCode() const { return exitCode_.value_or(0); }

private:
    engine::InputScript script_;
    bool quitAtEnd_;
    std::optional<std::filesystem::path> screenshot_;
    std::optional<int> exitCode_;
};

} // namespace app
