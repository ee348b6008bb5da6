#pragma once
// A replay played against the server's own copy of the level files, with the
// game's own play code (cmake links it whole into the server: the board, the
// level and the popups a level scene holds; no front end). A replay counts
// when its level hash is that of the server's file of the level, every input
// can be applied on its step and cell, and the inputs win the level.
#include <filesystem>
#include <ostream>

#include "board/ReplayFile.h"
#include "engine/Result.h"
#include "level/HeadlessReplay.h"

class ReplayCheck {
public:
    using Outcome = Zephrane::Scripts::LevelHandle::ReplayOutcome;
    using Replay = Zephrane::Scripts::LevelHandle::ReplayFile;

    // The outcome of a replay that won its level, or why it does not count.
    static engine::Result<Outcome> Play(const std::filesystem::path& content, const Replay& replay);
    // Why a played outcome does not count, if it does not.
    static engine::Result<Outcome> Counted(Outcome outcome);

    // brindlewick-server verify FILE: prints the level-end line of a replay
    // that counts (exit 0), or why it does not (exit 1); a file that is not a
    // replay exits 2.
    static int VerifyFile(const std::filesystem::path& content, const std::filesystem::path& file, std::ostream& out,
                          std::ostream& err);
};
