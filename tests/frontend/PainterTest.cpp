// The painted art: each block keeps its own colour and its own symbol (players
// who cannot tell the colours apart go by the symbol), edges are antialiased,
// and panels and buttons carry the borders nine-slicing needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BlockHue.h"
#include "engine/SpriteCatalog.h"
#include "frontend/Painter.h"

using engine::Color;
using frontend::PaintedSprite;
using frontend::Painter;
using frontend::PixelImage;

namespace {

// Paints sprites in memory and judges them by counting pixels. The helpers sort pixels into
// coloured ones, whose strongest and weakest channels differ by more than 0.25 so that white and
// grey drop out, and those of the white symbol. The block tests share one set of painted blocks,
// while the sprite set tests paint their own and check catalog entries, soft edges and borders.
bool Saturated(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.25f; }

using blockhue::Hue;
using blockhue::HueDistance;
using blockhue::NearestBlockColour;

// The white symbol: near-white, opaque pixels.
std::vector<bool> SymbolMask(const PixelImage& image) {
    // Filled row by row, so pixel (x, y) is entry y * width + x. Two masks can be compared entry
    // by entry only if their images have the same size.
    std::vector<bool> mask;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Color c = image.At(x, y);
            // Testing the weakest channel means all three are high: a pale tint such as (1, 0.9,
            // 0.8) does not count as white.
            mask.push_back(c.a > 0.95f && std::min({c.r, c.g, c.b}) > 0.85f);
        }
    return mask;
}

class BlockArt : public ::testing::Test {
protected:
    // Painted once for the whole suite, as the tests only read the images. The position in the
    // list is the colour index, which the colour test relies on.
    static void SetUpTestSuite() {
        for (int i = 0; i < Painter::kBlockColours; ++i) blocks_.push_back(Painter::PaintBlock(i));
    }
    static std::vector<PaintedSprite> blocks_;
};
std::vector<PaintedSprite> BlockArt::blocks_;

TEST_F(BlockArt, EveryBlockIsMostlyItsOwnColour) {
    for (int i = 0; i < Painter::kBlockColours; ++i) {
        const PixelImage& image = blocks_[static_cast<std::size_t>(i)].image;
        int coloured = 0, own = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Color c = image.At(x, y);
                // Leaves out the margin, the blended edge and the white symbol, which say nothing
                // about the block's colour.
                if (c.a < 0.99f || !Saturated(c)) continue;
                ++coloured;
                own += NearestBlockColour(c) == i;
            }
        // Without this floor, an almost empty image with a few right pixels would pass the share
        // check below.
        EXPECT_GT(coloured, image.width() * image.height() / 3) << "block_" << i;
        // More than nine tenths must be nearest to the block's own colour: of 6000 coloured
        // pixels, at least 5401.
        EXPECT_GT(own, coloured * 9 / 10) << "block_" << i << " reads as another colour";
    }
}

TEST_F(BlockArt, EverySymbolDiffersClearlyFromEveryOther) {
    std::vector<std::vector<bool>> masks;
    for (const auto& block : blocks_) masks.push_back(SymbolMask(block.image));
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const auto area = std::count(masks[i].begin(), masks[i].end(), true);
        // Also guards the comparison below, where an empty mask would differ from any real symbol.
        EXPECT_GT(area, 600) << "block_" << i << " has no symbol to speak of";
        // Starting after i compares each pair once and never a block with itself.
        for (std::size_t j = i + 1; j < masks.size(); ++j) {
            int both = 0, either = 0;
            for (std::size_t k = 0; k < masks[i].size(); ++k) {
                // Counts the overlap and the union, so either - both is the area only one symbol
                // covers. With a union of 1000, an overlap of 700 leaves 300 and passes, while 850
                // leaves 150, under the 200 needed.
                both += masks[i][k] && masks[j][k];
                either += masks[i][k] || masks[j][k];
            }
            // At least a fifth of the two symbols' combined area belongs to only one of them.
            EXPECT_GT(either - both, either / 5) << "block_" << i << " and block_" << j << " look alike";
        }
    }
}

TEST_F(BlockArt, TheEdgeFadesThroughPartialCoverage) {
    // Along the middle row, from the transparent margin into the opaque body.
    for (const auto& block : blocks_) {
        const PixelImage& image = block.image;
        const int y = image.height() / 2;
        int partial = 0;
        for (int x = 0; x < image.width() / 2; ++x) {
            const float a = image.At(x, y).a;
            // Counts alpha strictly between nearly clear and nearly solid. A hard edge jumps from
            // 0 to 1 and adds nothing.
            partial += a > 0.02f && a < 0.98f;
        }
        EXPECT_GE(partial, 1) << block.name << " has a hard, aliased edge";
        // This and the next check prove that the row really runs from clear margin to solid body,
        // so the partial pixels belong to the outline.
        EXPECT_LT(image.At(0, y).a, 0.05f) << block.name;
        EXPECT_GT(image.At(image.width() / 4, y).a, 0.98f) << block.name;
    }
}

TEST(SpriteSet, EveryNamedSpriteIsPaintedAndRegistered) {
    const auto sprites = Painter::PaintAll();
    engine::SpriteCatalog catalog;
    Painter::Register(sprites, catalog);
    const char* names[] = {"block_0",  "block_1", "block_2", "block_3", "block_4", "block_5", "rocket", "bomb",
                           "pinwheel", "panel",   "button",  "star",    "coin",    "heart",   "white",  "particle"};
    for (const char* name : names) {
        const engine::SpriteInfo* info = catalog.Find(name);
        // Stops the test here, as the lines below read through the pointer.
        ASSERT_NE(info, nullptr) << name;
        EXPECT_GT(info->width, 0) << name;
        EXPECT_GT(info->pixelsPerUnit, 0) << name;
    }
}

TEST(SpriteSet, ShapedSpritesHaveSoftEdgesAndThePlainSquareHasNone) {
    for (const auto& sprite : Painter::PaintAll()) {
        int partial = 0, opaque = 0;
        for (int y = 0; y < sprite.image.height(); ++y)
            for (int x = 0; x < sprite.image.width(); ++x) {
                const float a = sprite.image.At(x, y).a;
                partial += a > 0.02f && a < 0.98f;
                opaque += a >= 0.98f;
            }
        // The plain square must be free of partial pixels altogether, so it is held to exactly
        // zero.
        if (sprite.name == "white") {
            EXPECT_EQ(partial, 0);
        } else {
            EXPECT_GT(partial, 10) << sprite.name;
        }
        // The particle is the one sprite allowed to have no solid pixel at all.
        if (sprite.name != "particle") {
            EXPECT_GT(opaque, 0) << sprite.name;
        }
    }
}

TEST(SpriteSet, PanelsAndButtonsLeaveAMiddleBetweenTheirBorders) {
    // Borders are indexed left, bottom, right, top: 0 and 2 add up across the width, 1 and 3
    // across the height.
    for (const auto& sprite : {Painter::PaintPanel(), Painter::PaintButton()}) {
        const engine::SpriteInfo& info = sprite.info;
        EXPECT_GT(info.border[0], 0) << sprite.name;
        EXPECT_LT(info.border[0] + info.border[2], static_cast<float>(info.width)) << sprite.name;
        EXPECT_LT(info.border[1] + info.border[3], static_cast<float>(info.height)) << sprite.name;
        // The borders must take in the whole rounded corners: the first column and
        // row of the stretched middle have the same outline as the very centre.
        const int left = static_cast<int>(info.border[0]), top = static_cast<int>(info.border[3]);
        // Columns 0 to left - 1 belong to the border, so with a border of 20, column 20 is the
        // first of the middle. If it still cut into a rounded corner, its alpha near the top or
        // bottom would differ from the centre column's.
        for (int y = 0; y < info.height; ++y)
            EXPECT_NEAR(sprite.image.At(left, y).a, sprite.image.At(info.width / 2, y).a, 0.02f)
                << sprite.name << " row " << y;
        for (int x = 0; x < info.width; ++x)
            EXPECT_NEAR(sprite.image.At(x, top).a, sprite.image.At(x, info.height / 2).a, 0.02f)
                << sprite.name << " column " << x;
    }
}

} // namespace
