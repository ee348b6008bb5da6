/*
 * Finds the folder for the game's data and makes sure it exists. FromProcess gathers the
 * environment, Choose picks a path from the flag, XDG_DATA_HOME or the home folder in that order,
 * and Resolve then creates it. Choose creates nothing on disk. FreshTemporary stands apart and
 * makes a new folder at each successful call.
 */
#include "platform/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the next source gets its turn.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// Creates each missing folder on the way with 0700; umask can only narrow it.
engine::Result<std::filesystem::path> CreatePrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        // Folders that already exist, from the root down, answer EEXIST and are passed over with
        // their permissions unchanged.
        if (::mkdir(current.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return engine::Error{"cannot create data folder " + current.string() + ": " + std::strerror(errno)};
    }
    struct stat info {};
    // EEXIST is also the answer when a plain file has the name, so the final path is checked here.
    // stat follows links, so a link to a folder is accepted.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return engine::Error{"data folder " + folder.string() + " is not a folder"};
    }
    return folder;
}

} // namespace

DataFolderEnvironment DataFolderEnvironment::FromProcess() {
    DataFolderEnvironment environment;
    environment.xdgDataHome = Variable("XDG_DATA_HOME");
    environment.home = Variable("HOME");
    // The user database is asked only when HOME is unset or empty. A relative HOME is kept here
    // and later passed over by Choose.
    if (!environment.home) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            // getpwuid may reuse its storage on a later call, so the text is copied at once.
            environment.home = std::string(entry->pw_dir);
        }
    }
    return environment;
}

engine::Result<std::filesystem::path> DataFolder::Choose(const std::optional<std::filesystem::path>& dataDirFlag,
                                                         const DataFolderEnvironment& environment) {
    if (dataDirFlag && !dataDirFlag->empty()) {
        std::error_code error;
        auto absolute = std::filesystem::absolute(*dataDirFlag, error);
        if (error) return engine::Error{"cannot resolve --data-dir " + dataDirFlag->string() + ": " + error.message()};
        // Run from /srv, the flag "saves/../data" gives /srv/data. The dots are resolved in the
        // text alone, without looking at links on disk.
        return absolute.lexically_normal();
    }
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    if (environment.xdgDataHome && std::filesystem::path(*environment.xdgDataHome).is_absolute()) {
        return (std::filesystem::path(*environment.xdgDataHome) / "brindlewick").lexically_normal();
    }
    if (environment.home && std::filesystem::path(*environment.home).is_absolute()) {
        return (std::filesystem::path(*environment.home) / ".local" / "share" / "brindlewick").lexically_normal();
    }
    return engine::Error{"no data folder: give --data-dir, or set XDG_DATA_HOME or HOME to an absolute path"};
}

engine::Result<std::filesystem::path> DataFolder::Resolve(const std::optional<std::filesystem::path>& dataDirFlag,
                                                          const DataFolderEnvironment& environment) {
    auto chosen = Choose(dataDirFlag, environment);
    if (!chosen) return chosen;
    return CreatePrivateFolders(chosen.value());
}

engine::Result<std::filesystem::path> DataFolder::FreshTemporary() {
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    if (error) return engine::Error{"no temporary folder: " + error.message()};
    // mkdtemp needs the six trailing X characters and overwrites them in place, so the string must
    // be writable and afterwards holds the real folder name. The folder is open to its owner only,
    // and removing it is left to the caller.
    std::string pattern = (base / "brindlewick-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return engine::Error{"cannot create a temporary data folder in " + base.string() + ": " + std::strerror(errno)};
    return std::filesystem::path(pattern);
}

} // namespace platform
