/*
 * Ties a scratch folder to the lifetime of an object, and adds static file helpers that take a
 * full path and so work outside that folder too.
 */
#pragma once
// A fresh private folder under the system's temporary folder, removed with
// everything in it when the test ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-platform-XXXXXX").string();
        // mkdtemp fills in the X characters in place, hence the writable string, and creates the
        // folder with mode 0700.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // Deleting entries needs write and search rights on the folder, which a test may have
        // taken away. The error_code overloads report failures without throwing from the
        // destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        // A missing file reads as empty.
        if (error) return {};
        std::string content(size, '\0');
        std::ifstream(file, std::ios::binary).read(content.data(), static_cast<std::streamsize>(size));
        return content;
    }
    static void WriteFile(const std::filesystem::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }
    // Permission bits only (e.g. 0600).
    static unsigned Mode(const std::filesystem::path& file) {
        struct stat info {};
        // Above 07777, so it equals no real mode.
        if (::stat(file.c_str(), &info) != 0) return 0xffffu;
        return static_cast<unsigned>(info.st_mode & 07777);
    }

private:
    std::filesystem::path path_;
};
