/*
 * Checks how the save folder is picked and then made ready on disk. Choose works from a flag and
 * an environment passed in as plain values, so its cases need no real folders or variables.
 * Resolve is run inside temporary folders, where the tests look at the modes of what it creates,
 * at a folder that was already there and at a path it cannot create.
 */
#include "platform/DataFolder.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace platform {
namespace {

TEST(DataFolder, ChoosesFlagThenXdgThenHome) {
    // A flag is taken as the folder itself, while the XDG value gets the game's folder name added
    // and the home folder gets .local/share before it. An unusable entry falls through to the next
    // one, and an error comes only when none is left.
    const struct {
        const char* name;
        std::optional<std::filesystem::path> flag;
        DataFolderEnvironment environment;
        std::optional<std::string> expected; // nullopt: no folder can be chosen
    } cases[] = {
        {"flag wins", "/srv/saves", {"/xdg", "/home/ann"}, "/srv/saves"},
        {"flag is normalised", "/srv/./saves/", {"/xdg", "/home/ann"}, "/srv/saves/"},
        {"xdg data home", std::nullopt, {"/xdg", "/home/ann"}, "/xdg/brindlewick"},
        {"relative xdg is ignored", std::nullopt, {"data", "/home/ann"}, "/home/ann/.local/share/brindlewick"},
        {"home only", std::nullopt, {std::nullopt, "/home/ann"}, "/home/ann/.local/share/brindlewick"},
        {"empty flag falls through", std::filesystem::path(), {"/xdg", std::nullopt}, "/xdg/brindlewick"},
        {"nothing usable", std::nullopt, {"relative", "also-relative"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = DataFolder::Choose(c.flag, c.environment);
        ASSERT_EQ(chosen.ok(), c.expected.has_value()) << (chosen.ok() ? chosen.value().string() : chosen.error());
        if (c.expected) {
            EXPECT_EQ(chosen.value(), std::filesystem::path(*c.expected));
        }
    }
}

TEST(DataFolder, RelativeFlagIsMadeAbsolute) {
    // The empty environment shows that a flag needs no other source. A relative flag is resolved
    // against the current folder, whereas a relative XDG value is skipped.
    const auto chosen = DataFolder::Choose(std::filesystem::path("saves"), {});
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(chosen.value(), std::filesystem::current_path() / "saves");
}

TEST(DataFolder, ResolveCreatesMissingFoldersPrivate) {
    TempFolder root;
    // Neither xdg nor the folder below it exists yet, so the mode checks cover both levels that
    // get created.
    const auto resolved = DataFolder::Resolve(std::nullopt, {(root / "xdg").string(), std::nullopt});
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    EXPECT_EQ(resolved.value(), root / "xdg" / "brindlewick");
    EXPECT_EQ(TempFolder::Mode(root / "xdg"), 0700u);
    EXPECT_EQ(TempFolder::Mode(resolved.value()), 0700u);
}

TEST(DataFolder, ResolveLeavesAnExistingFolderAsItIs) {
    TempFolder root;
    std::filesystem::create_directory(root / "saves");
    // The mode is set separately because the umask affects what create_directory gives. 0750
    // differs from the 0700 of new folders, so any tightening would show.
    std::filesystem::permissions(root / "saves", std::filesystem::perms(0750));
    const auto resolved = DataFolder::Resolve(root / "saves", {});
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    EXPECT_EQ(TempFolder::Mode(root / "saves"), 0750u);
}

TEST(DataFolder, ResolveReportsAFileInTheWay) {
    TempFolder root;
    TempFolder::WriteFile(root / "saves", "not a folder");
    // A plain file stands where a parent folder is needed, so creating inner must fail, and the
    // error has to name the path.
    const auto resolved = DataFolder::Resolve(root / "saves" / "inner", {});
    ASSERT_FALSE(resolved.ok());
    EXPECT_NE(resolved.error().find("saves"), std::string::npos) << resolved.error();
}

} // namespace
} // namespace platform
