#pragma once
// The lucky wheel's eight pieces as the server knows them (the game's
// "Settings/FortuneWheel" record), and the draw of a piece with the wheel's
// own weights: r in [0, 100), the first piece whose chance threshold reaches r.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct WheelPiece {
    std::string kind; // the reward category's name: "Money", "Gold", "Life" ...
    std::int64_t amount = 0;
    int chance = 0;
};

class WheelTable {
public:
    static constexpr int kPieces = 8;

    // Reads the record; an error names the file and the field.
    static std::optional<WheelTable> Load(const std::filesystem::path& contentFolder, std::string& error);
    static WheelTable FromPieces(std::vector<WheelPiece> pieces, bool weighted);

    // The piece for r in [0, 100) (weighted) or r in [0, 8) (uniform).
    int Pick(int r) const;
    // Draws r from the secure random source.
    int Draw() const;
    bool weighted() const { return weighted_; }
    const WheelPiece& piece(int index) const { return pieces_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<WheelPiece> pieces_;
    bool weighted_ = true;
};
