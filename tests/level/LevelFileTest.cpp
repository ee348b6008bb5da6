// Level files: what is refused and how the error names it; the star rule;
// the target expansion; the simulation records' number parse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ContentStore.h"
#include "leveldata/Level.h"
#include "leveldata/TSVParseObject.h"
#include "leveldata/TargetSprite.h"

namespace {

using namespace Zephrane::Scripts::LevelHandle;
using engine::Json;

// The store is a local static, built at the first call and shared by the tests that follow. They
// get it as a const reference, so one test cannot change the content another one sees.
const engine::ContentStore& Content() {
    static const engine::ContentStore store(BW_CONTENT_DIR);
    return store;
}

// Each call parses a fresh document, so a test may spoil its copy freely. The parts agree with
// each other: a size of 2 by 1 needs 2 cells, and "Blocks" holds exactly 2.
Json TwoByOne() {
    return Json::parse(R"({"num": 3, "moves": 12, "colors": 3, "size": [2, 1],
        "stars": [10, 20, 30],
        "targets": [{"index": 0, "target": "Blocks", "count": [4, 0, 2]}],
        "Blocks": [{"type": "Square"}, {"type": "Item", "prefab": "Item", "color": 2, "rotate": true}]})");
}

// FromJson takes a parsed document, so nothing is read from the path given here; the path serves
// to name the file in errors.
TEST(LevelFile, ReadsEveryFieldOfAGoodLevel) {
    auto level = Level::FromJson(TwoByOne(), "content/Levels/Level_3.json", Content());
    ASSERT_TRUE(level.ok()) << level.error();
    const Level& l = level.value();
    EXPECT_EQ(l.num, 3);
    EXPECT_EQ(l.moves, 12);
    EXPECT_EQ(l.colors, 3);
    EXPECT_EQ(l.size, (Vector2Int{2, 1}));
    EXPECT_EQ(l.stars.values, (std::vector<int32_t>{10, 20, 30}));
    ASSERT_EQ(l.targets.size(), 1u);
    // The document only names the target "Blocks". The six pictures are not in it, so this number
    // depends on the shipped content and can change when that does.
    EXPECT_EQ(l.targets[0].target.targetSprites.size(), 6u);
    EXPECT_EQ(l.targets[0].count.values[2], 2);
    // BlockAt takes the column first: (1, 0) is the second entry of "Blocks", the item cell.
    EXPECT_EQ(l.BlockAt(1, 0).type, BlocksTypes::Item);
    EXPECT_EQ(l.BlockAt(1, 0).prefab, "Item");
    EXPECT_EQ(l.BlockAt(1, 0).color, 2);
    EXPECT_TRUE(l.BlockAt(1, 0).rotate);
}

TEST(LevelFile, MissingStarsTakeTheDefaultThresholds) {
    Json doc = TwoByOne();
    doc.erase("stars");
    auto level = Level::FromJson(doc, "x", Content());
    ASSERT_TRUE(level.ok());
    EXPECT_EQ(level.value().stars.values, (std::vector<int32_t>{100, 200, 300}));
}

// One way to break a good level. The spoil function makes one change to an otherwise good
// document, so the refusal can only come from that change.
struct BadLevel {
    const char* name;
    std::function<void(Json&)> spoil;
    const char* field; // the error must name it
};

class LevelFileErrors : public ::testing::TestWithParam<BadLevel> {};

TEST_P(LevelFileErrors, RefusedNamingTheFileAndTheField) {
    Json doc = TwoByOne();
    GetParam().spoil(doc);
    auto level = Level::FromJson(doc, "content/Levels/Level_3.json", Content());
    ASSERT_FALSE(level.ok()) << GetParam().name;
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the error begins with the file name.
    EXPECT_EQ(level.error().rfind("content/Levels/Level_3.json: ", 0), 0u) << level.error();
    EXPECT_NE(level.error().find(GetParam().field), std::string::npos) << level.error();
}

INSTANTIATE_TEST_SUITE_P(
    Level, LevelFileErrors,
    ::testing::Values(
        BadLevel{"too few cells", [](Json& d) { d["Blocks"].erase(1); }, "Blocks: holds 1 cells"},
        BadLevel{"too many cells",
                 [](Json& d) {
                     // One by one needs 1 cell while the document still lists 2. The case before
                     // it is the reverse: the size asks for 2 and one has been erased.
                     d["size"] = {1, 1};
                 },
                 "Blocks: holds 2 cells"},
        BadLevel{"unknown template", [](Json& d) { d["Blocks"][1]["prefab"] = "Nope"; },
                 "Blocks[1].prefab: unknown item template \"Nope\""},
        BadLevel{"unknown overlay", [](Json& d) { d["Blocks"][0]["overlapBlockObject"] = "Lid"; },
                 "Blocks[0].overlapBlockObject"},
        BadLevel{"item cell without a template", [](Json& d) { d["Blocks"][1].erase("prefab"); }, "Blocks[1].prefab"},
        BadLevel{"unknown cell type", [](Json& d) { d["Blocks"][0]["type"] = "Lava"; }, "Blocks[0].type"},
        BadLevel{"moves not a number", [](Json& d) { d["moves"] = "ten"; }, "moves: expected an integer"},
        BadLevel{"size not a pair", [](Json& d) { d["size"] = {2}; }, "size:"},
        BadLevel{"star not a number", [](Json& d) { d["stars"][1] = "x"; }, "stars[1]"},
        BadLevel{"unknown target kind", [](Json& d) { d["targets"][0]["target"] = "Gems"; }, "targets[0].target"},
        BadLevel{"no cells at all", [](Json& d) { d.erase("Blocks"); }, "Blocks: missing"},
        BadLevel{"not an object", [](Json& d) { d = Json::array(); }, "expected a level object"}),
    [](const ::testing::TestParamInfo<BadLevel>& p) {
        // GoogleTest accepts only letters, digits and underscores in a parameterized test's name,
        // so "too few cells" becomes "too_few_cells". The names must stay different after this
        // change too.
        std::string n = p.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

// The path carries no file extension, and its number is not padded, unlike the progress keys,
// where level 7 is written as 007.
TEST(LevelFile, LookupPathHasNoLeadingZeros) {
    EXPECT_EQ(Level::PathFor(12), "Levels/Level_12");
    EXPECT_EQ(Level::PathFor(7), "Levels/Level_7");
}

// This relies on the shipped content having no level 9999.
TEST(LevelFile, MissingLevelIsAnError) { EXPECT_FALSE(Level::Load(Content(), 9999).ok()); }

struct StarCase {
    int score;
    int stars;
};

class StarRule : public ::testing::TestWithParam<StarCase> {};

// A new StarsArray brings the thresholds 100, 200 and 300. A score equal to a threshold earns its
// star: 99 gives none, 100 gives one, 250 passes two, and 5000 stays at three because there are
// only three thresholds.
TEST_P(StarRule, CountsThresholdsAtOrBelowTheScore) {
    StarsArray s;
    EXPECT_EQ(s.GetEarnedStars(GetParam().score), GetParam().stars);
}

INSTANTIATE_TEST_SUITE_P(Level, StarRule,
                         ::testing::Values(StarCase{99, 0}, StarCase{100, 1}, StarCase{250, 2}, StarCase{300, 3},
                                           StarCase{5000, 3}));

// The rule must look at every threshold. For 200, both 100 and 200 count, while a loop that
// stopped at the first one too high would stop at 300 and give 0.
TEST(StarRule, UnsortedThresholdsStillCount) {
    StarsArray s;
    s.values = {300, 100, 200};
    EXPECT_EQ(s.GetEarnedStars(200), 2);
}

// The counts are written by index into the array that a new Target already has, so there must not
// be more of them than it holds. A target counted from the board also gets a prefab name.
Target MakeTarget(std::vector<SpriteObject> sprites, std::vector<int32_t> counts, bool fromField = false) {
    Target t;
    t.target.targetSprites = std::move(sprites);
    t.target.countFromField = fromField;
    t.target.prefab = fromField ? "Crate" : "";
    for (std::size_t i = 0; i < counts.size(); ++i) t.count.values[i] = counts[i];
    return t;
}

TEST(TargetExpansion, AllZeroCountsShowNothing) {
    EXPECT_TRUE(TargetSprite::Expand({MakeTarget({{"a", true}, {"b", true}}, {0, 0})}).empty());
}

// Each display picture starts a target of its own, followed by the pictures that are not for
// display. A count belongs to the picture at the same index: blue is third in the list and takes
// the 7, not the 0 beside red_small.
TEST(TargetExpansion, TwoDisplayPicturesMakeTwoTargetsCarryingTheExtraPictures) {
    const auto out =
        TargetSprite::Expand({MakeTarget({{"red", true}, {"red_small", false}, {"blue", true}}, {5, 0, 7})});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].sprites, (std::vector<std::string>{"red", "red_small"}));
    EXPECT_EQ(out[0].count, 5);
    EXPECT_EQ(out[1].sprites, (std::vector<std::string>{"blue", "red_small"}));
    EXPECT_EQ(out[1].count, 7);
}

// A zero count normally hides a picture, as in the all-zero test above; here countFromField keeps
// it.
TEST(TargetExpansion, CountedFromTheBoardEvenWithZeroCounts) {
    const auto out = TargetSprite::Expand({MakeTarget({{"crate", true}}, {0}, true)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].countFromField);
    EXPECT_EQ(out[0].prefab, "Crate");
}

TEST(TargetExpansion, PicturesWithoutADisplayPictureAfterThemAreDropped) {
    const auto out = TargetSprite::Expand({MakeTarget({{"a", true}, {"b", false}}, {3, 4})});
    // Only "a" is a display picture, so the count of 4 beside "b" makes no target of its own.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].sprites, (std::vector<std::string>{"a", "b"}));
}

struct ParseCase {
    const char* level;
    const char* colors;
    const char* moves;
    bool ok;
};

class SimulationParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SimulationParse, AcceptsOnlyDecimalIntegers) {
    using Zephrane::Scripts::Gameplay::LevelHandle::TSVParseObject;
    TSVParseObject row;
    const auto& c = GetParam();
    auto parsed = row.JsonLevelSettingsToInt({c.level, c.colors, c.moves});
    EXPECT_EQ(parsed.ok(), c.ok);
    // All three texts must be parsed before any is stored. With "7", "four", "30" the level itself
    // is a good number, yet it must still be 0 after the failure.
    if (!c.ok) {
        EXPECT_EQ(row.level, 0) << "a failed parse leaves the record as it was";
    }
}

// A sign is accepted in front, a leading space is not. 3000000000 is all digits but is refused
// because it is above 2147483647, the largest 32-bit signed integer.
INSTANTIATE_TEST_SUITE_P(Level, SimulationParse,
                         ::testing::Values(ParseCase{"12", "4", "30", true}, ParseCase{"-3", "+4", "0", true},
                                           ParseCase{"1.5", "4", "30", false}, ParseCase{"", "4", "30", false},
                                           ParseCase{"7", "four", "30", false},
                                           ParseCase{"7", "4", "3000000000", false},
                                           ParseCase{"0x10", "4", "30", false}, ParseCase{"7", "4", " 30", false}));

TEST(SimulationParse, StoresTheThreeNumbers) {
    Zephrane::Scripts::Gameplay::LevelHandle::TSVParseObject row;
    ASSERT_TRUE(row.JsonLevelSettingsToInt({"12", "5", "28"}).ok());
    EXPECT_EQ(row.level, 12);
    EXPECT_EQ(row.colors, 5);
    EXPECT_EQ(row.moves, 28);
}

// A level file copied to a new name keeps its old "num"; the file name decides
// the level, or its progress and score would land on the old level.
TEST(LevelFile, TheFileItWasLoadedFromNamesTheLevel) {
    // The process id keeps test programs running at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("bw-levelnum-" + std::to_string(::getpid()));
    std::filesystem::copy(BW_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    Json copied = TwoByOne();
    copied["num"] = 2;
    // The stream is a temporary that ends with this statement, so the file is written out and
    // closed before the store below is opened.
    std::ofstream(root / "Levels" / "Level_10.json") << copied.dump();
    const engine::ContentStore store(root);
    auto level = Level::Load(store, 10);
    // The folder is removed before the checks because a failing ASSERT leaves the test at once and
    // would leave the copy behind.
    std::filesystem::remove_all(root);
    ASSERT_TRUE(level.ok()) << level.error();
    EXPECT_EQ(level.value().num, 10);
}

} // namespace
