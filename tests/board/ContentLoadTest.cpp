// Every shipped content file loads: levels as levels, templates as objects,
// scenes as scenes. The failure names the first file that does not.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/Harness.h"
#include "leveldata/BonusMatchesSettings.h"
#include "leveldata/Level.h"

namespace {

using Zephrane::Scripts::LevelHandle::BonusMatchesSettings;
using Zephrane::Scripts::LevelHandle::Level;

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Empty when the document loads as what its folder says it is.
std::string LoadAsItsKind(const std::string& path) {
    // A fresh world for each file keeps objects built from one document from affecting the next.
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    auto& world = harness.world();
    auto doc = world.content().Load(path);
    if (!doc) return doc.error();
    if (StartsWith(path, "Levels/Level_")) {
        // The digits after the prefix give the level number: "Levels/Level_12" loads level 12.
        // std::stoi throws if no digit follows the prefix.
        auto level = Level::Load(world.content(), std::stoi(path.substr(std::string("Levels/Level_").size())));
        return level ? "" : level.error();
    }
    if (path == "Settings/BonusMatchesSettings") {
        auto table = BonusMatchesSettings::Load(world.content());
        return table ? "" : table.error();
    }
    // The start scene's demo component is built into the game's main only.
    if (path == "Scenes/Start") return "";
    // BuildSettings sits among the scenes but is not loaded as one; it goes on to the general
    // check below.
    if (StartsWith(path, "Scenes/") && path != "Scenes/BuildSettings") {
        auto scene = world.LoadSceneNow(path.substr(std::string("Scenes/").size()));
        if (!scene) return scene.error();
        // Loading alone is not enough: the scene also has to get through two frames.
        harness.Frames(2);
        return "";
    }
    const auto& j = *doc.value();
    // Any of these three keys marks a template, which is built as an object. Other documents pass
    // once they have loaded.
    if (j.is_object() && (j.contains("components") || j.contains("children") || j.contains("prefab"))) {
        auto built = world.Instantiate(path);
        return built ? "" : built.error();
    }
    return "";
}

TEST(Content, EveryFileLoads) {
    const std::filesystem::path root = BW_CONTENT_DIR;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            auto rel = std::filesystem::relative(entry.path(), root);
            rel.replace_extension();
            // Forward slashes on every platform, so the folder prefixes in LoadAsItsKind match.
            paths.push_back(rel.generic_string());
        }
    // Directory iteration has no specified order; sorting makes the first failure reported the
    // same on each machine.
    std::sort(paths.begin(), paths.end());
    // A wrong content folder would otherwise pass with nothing checked.
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        const std::string error = LoadAsItsKind(path);
        ASSERT_TRUE(error.empty()) << "content/" << path << ".json does not load: " << error;
    }
}

TEST(Content, LevelsAreNumberedWithoutGapsFromOne) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    const int count = Level::CountLevels(harness.world().content());
    EXPECT_GE(count, 5);
    for (int n = 1; n <= count; ++n) {
        auto level = Level::Load(harness.world().content(), n);
        ASSERT_TRUE(level.ok()) << Level::PathFor(n);
        // The number stored in the level has to agree with the number it was loaded by.
        EXPECT_EQ(level.value().num, n);
    }
}

} // namespace
