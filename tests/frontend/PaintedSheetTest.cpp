// The sheet measures every sprite without painting it and paints a sprite
// (with its recipe's family) only when it is first asked for: what it tells
// and what it paints are exactly what painting everything at once gives, and
// a start in a window reads back what an earlier start painted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "frontend/PaintedSheet.h"
#include "frontend/PaintedSheetCache.h"

namespace {

using frontend::PaintedSheet;
using frontend::PaintedSheetCache;
using frontend::Painter;

bool SameInfo(const engine::SpriteInfo& a, const engine::SpriteInfo& b) {
    return a.width == b.width && a.height == b.height && a.pixelsPerUnit == b.pixelsPerUnit && a.pivot.x == b.pivot.x &&
           a.pivot.y == b.pivot.y && a.border[0] == b.border[0] && a.border[1] == b.border[1] &&
           a.border[2] == b.border[2] && a.border[3] == b.border[3];
}

// A name painted twice (the lucky wheel's pointer) is the later painting's, as
// when everything was painted and registered at once.
TEST(PaintedSheet, MeasuresEverySpriteAsPaintingItWouldAndPaintsNothing) {
    PaintedSheet sheet;
    engine::SpriteCatalog measured;
    sheet.Register(measured);
    EXPECT_EQ(sheet.paintedRecipes(), 0u);
    EXPECT_TRUE(sheet.Painted().empty());
    engine::SpriteCatalog painted;
    const auto sprites = Painter::PaintAll();
    Painter::Register(sprites, painted);
    for (const auto& sprite : sprites) {
        const engine::SpriteInfo* info = measured.Find(sprite.name);
        ASSERT_NE(info, nullptr) << sprite.name;
        EXPECT_TRUE(SameInfo(*info, *painted.Find(sprite.name))) << sprite.name;
        EXPECT_EQ(sheet.Get(sprite.name)->image.width(), sprite.image.width()) << sprite.name;
    }
}

TEST(PaintedSheet, PaintsASpriteOnFirstUseExactlyAsPaintingEverything) {
    PaintedSheet sheet;
    const auto* block = sheet.Get("block_3");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(sheet.paintedRecipes(), 1u);
    EXPECT_EQ(block->image.premultiplied(), Painter::PaintBlock(3).image.premultiplied());
    EXPECT_EQ(sheet.Get("block_3"), block) << "painted once";
    EXPECT_EQ(sheet.paintedRecipes(), 1u);
    EXPECT_EQ(sheet.Get("no such sprite"), nullptr);
    EXPECT_FALSE(sheet.Knows("no such sprite"));
    EXPECT_EQ(sheet.Painted().size(), 1u);
}

TEST(PaintedSheet, AStartInAWindowReadsBackWhatAnEarlierOnePaintedAndPaintsTheRest) {
    const auto folder = std::filesystem::temp_directory_path() / ("bw-paint-sheet-" + std::to_string(getpid()));
    const auto file = folder / "painted-sprites.bin";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(PaintedSheetCache::Save(file, {Painter::PaintBlock(0)}, PaintedSheetCache::CurrentVersion() + 1));
    {
        PaintedSheet first;
        PaintedSheetCache::LoadInto(first, file);
        EXPECT_TRUE(first.Painted().empty()) << "a sheet of another painter version is not used";
        ASSERT_NE(first.Get("coin"), nullptr);
        PaintedSheetCache::SaveIfNew(first, file);
    }
    PaintedSheet second;
    PaintedSheetCache::LoadInto(second, file);
    const auto* coin = second.Get("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(second.paintedRecipes(), 0u) << "the coin came from the file";
    EXPECT_FALSE(second.paintedNew());
    EXPECT_EQ(coin->image.premultiplied(), Painter::PaintCoin().image.premultiplied());
    ASSERT_NE(second.Get("block_1"), nullptr);
    EXPECT_EQ(second.paintedRecipes(), 1u);
    PaintedSheetCache::SaveIfNew(second, file);
    const auto kept = PaintedSheetCache::Load(file, PaintedSheetCache::CurrentVersion());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 2u) << "the coin and the block";
    std::filesystem::remove_all(folder);
}

} // namespace
