#pragma once
// The board's cells as the group rebuild sees them, gathered once per rebuild
// into flat arrays: the piece a flood reaches in each cell, its colour, and
// whether it is a plain piece (one colour, one cell, lying where its position
// says). Groups made only of plain pieces are flooded over these arrays by
// index arithmetic, without going back to the pieces; a flood that reaches
// any other piece gives up, and the field floods that group piece by piece.
// The arrays have a margin of empty cells around the board, as wide as the
// longest step, so that a step never needs a bounds test.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "leveldata/LevelBlock.h"

namespace Zephrane::Scripts::Items {
class Item;
class OverlapItem;
} // namespace Zephrane::Scripts::Items

namespace Zephrane::Scripts::LevelHandle {

class Field;
class BonusMatchesSettings;

class GroupRebuild {
public:
    // Reads every cell of the field (call at the start of each rebuild).
    void Gather(const Field& field, const BonusMatchesSettings& bonuses);
    // The bonus for a group of this size (looked up once per size and rebuild).
    int BonusFor(int size) {
        const auto i = static_cast<std::size_t>(size);
        if (i < bonusBySize_.size() && bonusBySize_[i] != kNothing) return bonusBySize_[i];
        return LookUpBonus(size);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A cell of the board in the gathered arrays.
    std::size_t CellAt(int x, int y) const {
        return (static_cast<std::size_t>(y) + margin_) * stride_ + static_cast<std::size_t>(x) + margin_;
    }
    // The piece a rebuild starts a group from in this cell, if any.
    Items::Item* StartAt(std::size_t cell) const { return startable_[cell] ? reach_[cell] : nullptr; }
    // Floods the group of the piece in this cell into group, in the order the
    // piece-by-piece flood takes them; false if the group has a piece that is
    // not plain (group is then unfinished).
    bool FloodPlainGroup(std::size_t cell, std::vector<Items::Item*>& group);

private:
    // A cell's key: the colour of a plain piece, or one of these.
    static constexpr int kNothing = INT_MIN;      // nothing there joins a group
    static constexpr int kNotPlain = INT_MIN + 1; // a piece that is not plain: see colour_
    struct Visit {
        std::size_t cell = 0;
        std::size_t next = 0; // the step to try next
    };

    void Size(int width, int height, int margin);
    void ReadCell(std::size_t cell, Items::Item* piece, Items::OverlapItem* overlay, Vector2Int at);
    void BeginFlood();
    int LookUpBonus(int size);

    int width_ = -1, height_ = -1;
    std::size_t margin_ = 0, stride_ = 0;
    std::vector<Items::Item*> reach_; // the piece a flood reaches here, if it may join a group
    std::vector<int> key_;
    std::vector<int> colour_; // of the pieces that are not plain
    std::vector<uint8_t> startable_;
    std::vector<uint32_t> seen_; // the flood that last reached the cell
    uint32_t flood_ = 0;
    std::vector<std::ptrdiff_t> steps_;
    const BonusMatchesSettings* bonuses_ = nullptr;
    std::vector<int> bonusBySize_; // kNothing where not looked up yet
    std::vector<Visit> stack_;     // one place a cell
};

} // namespace Zephrane::Scripts::LevelHandle
