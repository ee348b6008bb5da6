#pragma once
// Where the game keeps its files (preferences, protected storage): the
// --data-dir folder when given, else $XDG_DATA_HOME/brindlewick/, else
// ~/.local/share/brindlewick/. Folders it has to create are made 0700, so
// nobody else on the machine can list or read the player's data.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Result.h"

namespace platform {

// The parts of the environment the choice depends on; tests pass their own.
struct DataFolderEnvironment {
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;

    static DataFolderEnvironment FromProcess();
};

class DataFolder {
public:
    // The folder to use, without touching the disk. Fails when neither
    // variable gives an absolute path and no flag was given.
    static engine::Result<std::filesystem::path> Choose(const std::optional<std::filesystem::path>& dataDirFlag,
                                                        const DataFolderEnvironment& environment);

    // Chooses the folder and creates it (and any missing parent) with 0700.
    // An existing folder is used as it is.
    // A new empty private folder under the system's temporary folder (headless runs
    // without --data-dir play there, never in the player's own save).
    static engine::Result<std::filesystem::path> FreshTemporary();
    static engine::Result<std::filesystem::path> Resolve(
        const std::optional<std::filesystem::path>& dataDirFlag,
        const DataFolderEnvironment& environment = DataFolderEnvironment::FromProcess());
};

} // namespace platform
