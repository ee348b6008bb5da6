/*
 * Turns the command line into AppOptions. Parse declares each option with the CLI11 library,
 * partly through two helpers that fill the same AppOptions, then parses once. Values whose absence
 * matters land in plain locals first and are copied into the optional fields afterwards, if their
 * option was given. A parse that stops early yields an exit code and no options.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#ifndef BW_CONTENT_DIR
// Used when the build doesn't define a content folder; being relative, it is looked up from the
// working directory.
#define BW_CONTENT_DIR "content"
#endif

namespace app {

namespace {

// --record, --replay and --trace (app/PlayRecording.h).
void AddReplayOptions(CLI::App& cli, AppOptions& o) {
    // The callbacks run inside cli.parse and write through the reference to o, so o must outlive
    // that call. A flag that isn't given leaves its optional field empty.
    auto* record = cli.add_option_function<std::string>(
        "--record", [&o](const std::string& file) { o.record = file; }, "Write the level's play to FILE when it ends");
    auto* replay = cli.add_option_function<std::string>(
        "--replay", [&o](const std::string& file) { o.replay = file; },
        "Play the replay in FILE back (its level, seed and inputs)");
    cli.add_option_function<std::string>(
        "--trace", [&o](const std::string& file) { o.trace = file; },
        "Write the board hash of every step that changes the board to FILE");
    // CLI11 applies an exclusion in both directions, so giving both flags is a parse error
    // whichever comes first. --trace goes with either.
    replay->excludes(record);
}

// --windowed is the default and is only there to say so; it cannot go with --fullscreen.
void AddWindowOptions(CLI::App& cli, AppOptions& o) {
    auto* windowedFlag = cli.add_flag("--windowed")->description("Play in a window (the default)");
    auto* fullscreenFlag = cli.add_flag("--fullscreen", o.fullscreen, "Play in desktop fullscreen");
    windowedFlag->excludes(fullscreenFlag);
    cli.add_flag("--mute", o.mute, "Start without sound");
}

} // namespace

ParsedCommandLine ParsedCommandLine::Parse(int argc, char** argv) {
    AppOptions o;
    std::string contentDir = BW_CONTENT_DIR, dataDir, screenshot, scene, script;
    int level = 0;
    uint64_t seed = 0;

    CLI::App cli{"Brindlewick: tap groups of same-coloured blocks, watch them burst.", "brindlewick"};
    cli.add_flag("--headless", o.headless, "No window: step the world with a fixed frame time of 1/60 s");
    // Zero passes the check because it means no frame limit, while --level below starts at 1.
    cli.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the game's random source");
    auto* dataOption = cli.add_option("--data-dir", dataDir,
                                      "Where preferences and saves live (default: the XDG data home; with --headless, "
                                      "a fresh temporary folder removed at the end)");
    cli.add_option("--content-dir", contentDir, "Where the game reads its content from")->capture_default_str();
    auto* shotOption =
        cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame (works without a display)");
    AddWindowOptions(cli, o);
    auto* sceneOption = cli.add_option("--scene", scene, "Start scene (default: the first of Scenes/BuildSettings)");
    auto* levelOption =
        cli.add_option("--level", level, "Open the board screen on level N")->check(CLI::PositiveNumber);
    cli.add_flag("--ai", o.ai, "Let the automatic player tap the board");
    AddReplayOptions(cli, o);
    auto* scriptOption =
        cli.add_option("--script", script, "Play an input script, one command a line (see the README)");
    cli.add_flag("--verbose", o.verbose, "Log everything, not only warnings and errors");
    std::string link;
    // A name without dashes makes this a positional argument, so the link is given bare.
    auto* linkOption = cli.add_option("link", link, "A brindlewick:// link to open (the system hands these over)");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for --help also arrives here as an exception. exit prints the help or the error
        // and returns the matching code, 0 for help.
        return {std::nullopt, cli.exit(e)};
    }
    o.contentDir = contentDir;
    // The count tells a given value from the local's initial one: --seed 0 stores a seed of 0,
    // while no --seed leaves the field empty.
    if (seedOption->count()) o.seed = seed;
    if (dataOption->count()) o.dataDir = dataDir;
    if (shotOption->count()) o.screenshot = screenshot;
    if (sceneOption->count()) o.scene = scene;
    if (levelOption->count()) o.level = level;
    if (scriptOption->count()) o.script = script;
    if (linkOption->count()) o.link = link;
    return {o, 0};
}

} // namespace app
