#pragma once
// Read-only content: JSON documents under the content folder, loaded by a path
// without extension ("Levels/Level_1" reads content/Levels/Level_1.json).
// Errors name the file, so a bad level or template is easy to find.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace engine {

using Json = nlohmann::json;
using JsonPtr = std::shared_ptr<const Json>;

class ContentStore {
public:
    explicit ContentStore(std::filesystem::path root);

    Result<JsonPtr> Load(std::string_view path) const;
    bool Exists(std::string_view path) const;
    // Number of documents directly inside a folder ("Levels" -> every Levels/*.json).
    int CountFiles(std::string_view folder) const;
    // Document paths directly inside a folder, in natural order (Level_2 before Level_10).
    std::vector<std::string> List(std::string_view folder) const;

    // How a path is named in messages: "content/Levels/Level_1.json".
    static std::string DisplayName(std::string_view path);
    const std::filesystem::path& root() const { return root_; }
    void ClearCache() const { cache_.clear(); }

private:
    // Content paths are relative and may not climb out of the content folder.
    static bool IsSafePath(std::string_view path);
    std::filesystem::path FileFor(std::string_view path) const;

    std::filesystem::path root_;
    mutable std::map<std::string, JsonPtr, std::less<>> cache_;
};

} // namespace engine
