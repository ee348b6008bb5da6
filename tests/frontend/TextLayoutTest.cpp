// Laying labels out: wrapping at word boundaries, alignment in the box, runs of
// different sizes on one baseline, and best fit. A made-up monospaced font keeps
// the numbers readable: every character is half the size wide, the ascent is
// 0.8 of the size and a line is 1.2 of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/TextLayout.h"

using engine::Color;
using engine::TextAnchor;
using engine::TextRun;
using frontend::TextBlock;
using frontend::TextBox;
using frontend::TextLayout;

namespace {

class MonoMetrics : public frontend::TextMetrics {
public:
    float Width(std::string_view utf8, float size, bool) const override {
        float n = 0;
        for (unsigned char c : utf8) n += (c & 0xC0) != 0x80; // code points, not bytes
        return n * size / 2;
    }
    float Ascent(float size, bool) const override { return size * 0.8f; }
    float LineHeight(float size, bool) const override { return size * 1.2f; }
};

std::vector<TextRun> Plain(const std::string& text, float size = 20) {
    return {TextRun{text, Color::White(), false, size}};
}

std::vector<std::string> Texts(const TextBlock& block) {
    std::vector<std::string> out;
    for (const auto& piece : block.pieces) out.push_back(piece.text);
    return out;
}

class TextLayoutTest : public ::testing::Test {
protected:
    MonoMetrics metrics;
    TextLayout layout{metrics};
};

TEST_F(TextLayoutTest, WrapsAtWordsAndDropsTheSpaceAtTheBreak) {
    // 10 units a character: "one two" is 70 wide, the box 100.
    const TextBlock block = layout.Lay(Plain("one two three"), {100, 200, TextAnchor::UpperLeft, true, 1});
    EXPECT_EQ(Texts(block), (std::vector<std::string>{"one two", "three"}));
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_FLOAT_EQ(block.lines[0].width, 70);
    EXPECT_FLOAT_EQ(block.pieces[1].topLeft.y, 24); // one line of 1.2 x 20 down
}

TEST_F(TextLayoutTest, WithoutWrapALongLineStaysWholeAndDoesNotFit) {
    const TextBlock block = layout.Lay(Plain("one two three"), {100, 200, TextAnchor::UpperLeft, false, 1});
    EXPECT_EQ(Texts(block), (std::vector<std::string>{"one two three"}));
    EXPECT_FALSE(block.fits);
}

TEST_F(TextLayoutTest, LineBreaksInTheTextAreKept) {
    const TextBlock block = layout.Lay(Plain("a\n\nb"), {100, 200, TextAnchor::UpperLeft, true, 1});
    ASSERT_EQ(block.lines.size(), 3u); // the empty line still takes its height
    EXPECT_FLOAT_EQ(block.pieces[1].topLeft.y, 48);
}

struct AlignmentCase {
    TextAnchor alignment;
    float x, y; // of the single piece "abcd" (40 x 24) in a 100 x 100 box
};

class TextAlignmentTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignmentTest, PlacesTheTextInTheBox) {
    const TextBlock block = layout.Lay(Plain("abcd"), {100, 100, GetParam().alignment, true, 1});
    ASSERT_EQ(block.pieces.size(), 1u);
    EXPECT_FLOAT_EQ(block.pieces[0].topLeft.x, GetParam().x);
    EXPECT_FLOAT_EQ(block.pieces[0].topLeft.y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(
    NineAnchors, TextAlignmentTest,
    ::testing::Values(AlignmentCase{TextAnchor::UpperLeft, 0, 0}, AlignmentCase{TextAnchor::UpperCenter, 30, 0},
                      AlignmentCase{TextAnchor::UpperRight, 60, 0}, AlignmentCase{TextAnchor::MiddleLeft, 0, 38},
                      AlignmentCase{TextAnchor::MiddleCenter, 30, 38}, AlignmentCase{TextAnchor::MiddleRight, 60, 38},
                      AlignmentCase{TextAnchor::LowerLeft, 0, 76}, AlignmentCase{TextAnchor::LowerCenter, 30, 76},
                      AlignmentCase{TextAnchor::LowerRight, 60, 76}));

TEST_F(TextLayoutTest, RunsOfDifferentSizesShareOneBaseline) {
    const std::vector<TextRun> runs{{"ab", Color::White(), false, 20}, {"CD", Color{1, 0, 0}, true, 40}};
    const TextBlock block = layout.Lay(runs, {200, 100, TextAnchor::UpperLeft, true, 1});
    ASSERT_EQ(block.pieces.size(), 2u);
    const auto& small = block.pieces[0];
    const auto& big = block.pieces[1];
    EXPECT_FLOAT_EQ(small.topLeft.y + metrics.Ascent(20, false), big.topLeft.y + metrics.Ascent(40, true));
    EXPECT_FLOAT_EQ(big.topLeft.x, 20); // right after "ab"
    EXPECT_TRUE(big.bold);
    EXPECT_EQ(big.color, (Color{1, 0, 0}));
}

TEST_F(TextLayoutTest, MultiByteCharactersCountOnceWhenMeasuring) {
    const TextBlock block = layout.Lay(Plain("\u00e9t\u00e9"), {100, 100, TextAnchor::UpperLeft, true, 1});
    EXPECT_FLOAT_EQ(block.width, 30);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    // "hello world" at size s: one line 5.5 s wide, or two lines of 2.5 s wide and 2.4 s tall.
    const TextBox box{100, 60, TextAnchor::UpperLeft, true, 1};
    const TextBlock block = layout.LayBestFit(Plain("hello world", 30), box, 30, 10, 40);
    EXPECT_FLOAT_EQ(block.size, 25); // two lines: 2.4 x 25 = 60 tall, 62.5 wide
    EXPECT_TRUE(block.fits);
    EXPECT_EQ(block.lines.size(), 2u);
}

TEST_F(TextLayoutTest, BestFitStopsAtTheSmallestSizeWhenNothingFits) {
    const TextBox box{20, 10, TextAnchor::UpperLeft, true, 1};
    const TextBlock block = layout.LayBestFit(Plain("far too long to fit", 30), box, 30, 12, 40);
    EXPECT_FLOAT_EQ(block.size, 12);
    EXPECT_FALSE(block.fits);
}

TEST_F(TextLayoutTest, BestFitScalesEveryRunWithTheBaseSize) {
    const std::vector<TextRun> runs{{"a", Color::White(), false, 20}, {"b", Color::White(), false, 40}};
    const TextBlock block = layout.LayBestFit(runs, {1000, 1000, TextAnchor::UpperLeft, true, 1}, 20, 10, 30);
    ASSERT_EQ(block.pieces.size(), 2u);
    EXPECT_FLOAT_EQ(block.pieces[0].size, 30);
    EXPECT_FLOAT_EQ(block.pieces[1].size, 60);
}

} // namespace
