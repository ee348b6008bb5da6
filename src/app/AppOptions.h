#pragma once
// The game's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
    bool headless = false;
    int frames = 0; // 0: run until the window closes
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::filesystem::path contentDir;
    std::optional<std::filesystem::path> screenshot;
    bool fullscreen = false;
    bool mute = false;
    std::optional<std::string> scene;            // default: build index 0
    std::optional<int> level;                    // open the board screen on this level
    bool ai = false;                             // the automatic player taps for you
    std::optional<std::filesystem::path> record; // write the level's play here when it ends
    std::optional<std::filesystem::path> replay; // play this replay back instead of live input
    std::optional<std::filesystem::path> trace;  // write the board hash of each changing step here
    std::optional<std::filesystem::path> script; // an input script to play (see engine/InputScript.h)
    bool verbose = false;                        // info lines on stderr too, not only warnings and errors
    std::optional<std::string> link;             // a brindlewick:// address the game was opened with
};

// Either the options, or the exit code to leave with at once (--help, a bad flag).
struct ParsedCommandLine {
    std::optional<AppOptions> options;
    int exitCode = 0;

    static ParsedCommandLine Parse(int argc, char** argv);
};

} // namespace app
