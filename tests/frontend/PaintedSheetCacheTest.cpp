// Painted sprites kept between starts: what comes back from the file is
// exactly what was painted, and a file of another painter version, cut short
// or with a damaged byte is ignored, never shown (PaintedSheetTest: what is
// painted then is written anew).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/PaintedSheetCache.h"

namespace {

using frontend::PaintedSheetCache;
using frontend::PaintedSprite;
using frontend::Painter;

// Saves two painted blocks to a file and checks when loading gives them back. The fixture makes a
// folder and the sprites for each test and removes the folder afterwards. The damage tests save a
// good file, spoil it in one place and expect Load to return nothing; the others vary only the
// version or leave the file out.
class PaintedSheetCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("bw-paint-cache-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        file = folder / "painted-sprites.bin";
        sprites = {Painter::PaintBlock(0), Painter::PaintBlock(3)};
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static bool Same(const std::vector<PaintedSprite>& a, const std::vector<PaintedSprite>& b) {
        // Must come first: the loop indexes both lists by the length of the first.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].name != b[i].name || a[i].info.width != b[i].info.width || a[i].info.height != b[i].info.height ||
                a[i].image.premultiplied() != b[i].image.premultiplied())
                return false;
        return true;
    }
    // The meaning of at depends on cut: the number of bytes dropped from the end, or else the
    // offset from the start of the byte to change.
    void Damage(std::uintmax_t at, bool cut) {
        const auto size = std::filesystem::file_size(file);
        if (cut) {
            std::filesystem::resize_file(file, size - at);
            return;
        }
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(at));
        char c = 0;
        f.read(&c, 1);
        // Reading moved the position on by one, so it is set back to overwrite the same byte; a
        // file stream also needs a seek between reading and writing.
        f.seekp(static_cast<std::streamoff>(at));
        // Flipping one bit changes the byte whatever its value was.
        c = static_cast<char>(c ^ 0x40);
        f.write(&c, 1);
    }

    std::filesystem::path folder, file;
    std::vector<PaintedSprite> sprites;
};

TEST_F(PaintedSheetCacheTest, KeptSpritesComeBackExactly) {
    ASSERT_TRUE(PaintedSheetCache::Save(file, sprites, 7));
    const auto kept = PaintedSheetCache::Load(file, 7);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(Same(*kept, sprites));
}

struct Damaged {
    const char* what;
    std::uintmax_t at;
    bool cut;
};

// Adds the parameter to the plain fixture, whose own tests still run once without one.
class DamagedSheetTest : public PaintedSheetCacheTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedSheetTest, IsIgnored) {
    // Saved and loaded with the same version, so only the damage can be the reason for refusing
    // the file.
    ASSERT_TRUE(PaintedSheetCache::Save(file, sprites, 7));
    Damage(GetParam().at, GetParam().cut);
    EXPECT_FALSE(PaintedSheetCache::Load(file, 7));
}

// The index keeps the names apart: Flipped0, Flipped1, Cut2, Cut3.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSheetTest,
    ::testing::Values(Damaged{"a pixel byte flipped", 200, false}, Damaged{"the magic flipped", 2, false},
                      Damaged{"the last byte cut", 1, true}, Damaged{"cut in the middle of a sprite", 5000, true}),
    [](const auto& row) { return std::string(row.param.cut ? "Cut" : "Flipped") + std::to_string(row.index); });

TEST_F(PaintedSheetCacheTest, AnotherVersionOrNoFileIsNotUsed) {
    EXPECT_FALSE(PaintedSheetCache::Load(file, 7)) << "no file yet";
    ASSERT_TRUE(PaintedSheetCache::Save(file, sprites, 6));
    EXPECT_FALSE(PaintedSheetCache::Load(file, 7)) << "painted by an older painter";
}

} // namespace
