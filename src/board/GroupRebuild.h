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
    // piece-by-piece flood takes them; false, leaving group as it was, if the
    // group has a piece that is not plain. The cells of a whole group count as
    // sized from then on, until the next Gather.
    bool FloodPlainGroup(std::size_t cell, std::vector<Items::Item*>& group);
    // Whether the piece in this cell is plain and no neighbour could join its
    // group: a group of one, known without a flood.
    bool Alone(std::size_t cell) const {
        const int colour = key_[cell];
        if (colour == kNothing || colour == kNotPlain) return false;
        for (const std::ptrdiff_t step : steps_) {
            const int key = key_[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cell) + step)];
            if (key == colour || key == kNotPlain) return false;
        }
        return true;
    }
    // The cells of the group the last flood found, beside its pieces.
    const std::size_t* GroupCells() const { return cells_.data(); }
    // Whether a rebuild starts groups from the piece in this cell (a cover
    // lying alone joins groups but starts none).
    bool StartsGroups(std::size_t cell) const { return startable_[cell] != 0; }
    // Whether the cell's piece is in a plain group found since Gather.
    bool Sized(std::size_t cell) const { return sized_[cell] == gathering_; }

private:
    // A cell's key: the colour of a plain piece, or one of these.
    static constexpr int kNothing = INT_MIN;      // nothing there joins a group
    static constexpr int kNotPlain = INT_MIN + 1; // a piece that is not plain: see colour_
    // Each piece is a cache line or two of its own: asking for the fields the
    // rebuild reads a few cells before they are needed lets their loads overlap.
    static constexpr std::size_t kAhead = 8;
    struct Visit {
        std::size_t cell = 0;
        std::size_t next = 0; // the step to try next
    };
    static void Prefetch(const Items::Item* piece);
    static void NextStamp(uint32_t& stamp, std::vector<uint32_t>& marks);
    void TakeFlooded(std::size_t count, std::vector<Items::Item*>& group);

    void Size(int width, int height, int margin);
    void ReadCell(std::size_t cell, Items::Item* piece, Items::OverlapItem* overlay, Vector2Int at);
    int LookUpBonus(int size);

    int width_ = -1, height_ = -1;
    std::size_t margin_ = 0, stride_ = 0;
    std::vector<Items::Item*> reach_; // the piece a flood reaches here, if it may join a group
    std::vector<int> key_;
    std::vector<int> colour_; // of the pieces that are not plain (stale elsewhere)
    std::vector<uint8_t> startable_;
    std::vector<uint32_t> seen_; // the flood that last reached the cell
    uint32_t flood_ = 0;
    std::vector<uint32_t> sized_; // the Gather whose plain group took the cell
    uint32_t gathering_ = 0;
    std::vector<std::size_t> cells_; // one place a cell
    std::vector<std::ptrdiff_t> steps_;
    const BonusMatchesSettings* bonuses_ = nullptr;
    std::vector<int> bonusBySize_; // kNothing where not looked up yet
    std::vector<Visit> stack_;     // one place a cell
};

} // namespace Zephrane::Scripts::LevelHandle
