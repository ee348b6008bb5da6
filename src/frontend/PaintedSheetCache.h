#pragma once
// The painted sprites kept in a file between starts, so that a sprite is
// painted only on the first start that draws it (or the first after the
// painter changed) and read back on the starts after that. The file
// names the painter's version and ends with a checksum; a file of another
// version, cut short or damaged is ignored and painted over.
#include <filesystem>
#include <optional>
#include <vector>

#include "frontend/PaintedSheet.h"

namespace frontend {

class PaintedSheetCache {
public:
    // $XDG_CACHE_HOME/brindlewick/painted-sprites.bin, else ~/.cache/brindlewick/...; none without either.
    static std::optional<std::filesystem::path> DefaultFile();

    // Hands the sheet the sprites of the file when it is whole and of this painter's version.
    static void LoadInto(PaintedSheet& sheet, const std::optional<std::filesystem::path>& file = DefaultFile());
    // Writes every sprite the sheet has painted when it painted any the file did not hold.
    static void SaveIfNew(const PaintedSheet& sheet, const std::optional<std::filesystem::path>& file = DefaultFile());

    // The painter's version mixed with a digest of the front end's sources, so
    // a sheet from another build of the painter is painted anew even when
    // nobody raised the version.
    static uint32_t CurrentVersion();
    static std::optional<std::vector<PaintedSprite>> Load(const std::filesystem::path& file, uint32_t version);
    static bool Save(const std::filesystem::path& file, const std::vector<PaintedSprite>& sprites, uint32_t version);
};

} // namespace frontend
