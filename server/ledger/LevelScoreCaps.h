#pragma once
// What a won level can pay at most, worked out from the server's own copy of
// the level files and piece templates, so a signed report cannot credit more
// than the board could ever have scored.
//
// The levels are read by the level data's own reader. The bound, per level n
// with c playable cells (blocks whose type is not "None") and m moves:
//   turns  = 2 * (m + kMostContinues * movesContinue)
//            (every move played, continues bought on the out-of-moves offer
//             included, and one bonus piece going off per move left at the end)
//   cap(n) = turns * c * kMostPiecesPerCell * highest piece score
// One turn destroys each piece on the board at most once: a cell holds at
// most a block, its cover, an overlay and a bonus piece, and a destroyed
// piece adds its template's score once. The highest piece score is the largest
// "score" of any piece template (100 when a template names none).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

class LevelScoreCaps {
public:
    static constexpr std::int64_t kMostContinues = 10;
    static constexpr std::int64_t kMostPiecesPerCell = 4;
    static constexpr std::int64_t kDefaultPieceScore = 100;

    // Reads content/Levels/Level_<n>.json, content/Settings/GameSettings.json
    // and the piece templates. A level file that cannot be read is named (with
    // the field) on stderr and pays nothing.
    static LevelScoreCaps Load(const std::filesystem::path& contentFolder);

    // The most level `number` can pay; none for a level the server does not have.
    std::optional<std::int64_t> CapFor(std::int64_t number) const;
    std::size_t LevelCount() const { return caps_.size(); }

    static std::int64_t Cap(std::int64_t cells, std::int64_t moves, std::int64_t movesContinue,
                            std::int64_t highestPieceScore);

private:
    std::map<std::int64_t, std::int64_t> caps_;
};
