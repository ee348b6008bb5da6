#include "board/GroupRebuild.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/Field.h"
#include "board/Item.h"
#include "board/OverlapItem.h"
#include "leveldata/BonusMatchesSettings.h"

namespace Zephrane::Scripts::LevelHandle {

using Items::Item;

namespace {
constexpr std::size_t kSizesKept = 64;
} // namespace

void GroupRebuild::Prefetch(const Item* piece) {
    if (piece) __builtin_prefetch(&piece->matchable, 1);
}

void GroupRebuild::Gather(const Field& field, const BonusMatchesSettings& bonuses) {
    bonuses_ = &bonuses;
    bonusBySize_.assign(kSizesKept, kNothing);
    int margin = 0;
    for (const Vector2Int& step : field.around) margin = std::max({margin, std::abs(step.x), std::abs(step.y)});
    const auto cells = static_cast<std::size_t>(std::max(0, field.size.x) * std::max(0, field.size.y));
    const bool built = field.items.size() >= cells && field.overlapItems.size() >= cells;
    // A board still being built has no cells to read yet.
    if (built) Size(field.size.x, field.size.y, margin);
    else Size(0, 0, margin);
    NextStamp(gathering_, sized_);
    steps_.clear();
    for (const Vector2Int& step : field.around)
        steps_.push_back(static_cast<std::ptrdiff_t>(step.x) + static_cast<std::ptrdiff_t>(stride_) * step.y);
    Item* const* pieces = field.items.data();
    OverlapItem* const* overlays = field.overlapItems.data();
    const std::size_t total = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    Item* const* end = pieces + total;
    for (int y = 0; y < height_; ++y) {
        const std::size_t row = CellAt(0, y);
        for (int x = 0; x < width_; ++x) {
            if (pieces + kAhead < end) Prefetch(pieces[kAhead]);
            Item* piece = *pieces++;
            OverlapItem* overlay = *overlays++;
            ReadCell(row + static_cast<std::size_t>(x), piece, piece ? nullptr : overlay, {x, y});
        }
    }
}

// The margin's cells are never written: they stay empty.
void GroupRebuild::Size(int width, int height, int margin) {
    const auto m = static_cast<std::size_t>(margin);
    if (width == width_ && height == height_ && m == margin_) return;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    margin_ = m;
    stride_ = static_cast<std::size_t>(width_) + 2 * m;
    const std::size_t n = stride_ * (static_cast<std::size_t>(height_) + 2 * m);
    reach_.assign(n, nullptr);
    key_.assign(n, kNothing);
    colour_.assign(n, 0);
    startable_.assign(n, 0);
    seen_.assign(n, 0);
    sized_.assign(n, 0);
    stack_.assign(n, Visit{});
    cells_.assign(n, 0);
    flood_ = 0;
    gathering_ = 0;
}

// A flood reaches the piece in a cell, or the cover lying there alone; only
// one that can be matched and is not falling joins a group. Groups start only
// from pieces, never from a cover.
inline void GroupRebuild::ReadCell(std::size_t i, Item* piece, OverlapItem* overlay, Vector2Int at) {
    Item* reached = piece;
    if (overlay && overlay->gameObject().activeInHierarchy()) reached = overlay;
    if (reached && (!reached->matchable || reached->falling)) reached = nullptr;
    reach_[i] = reached;
    startable_[i] = reached && reached == piece;
    if (!reached) {
        key_[i] = kNothing;
        return;
    }
    const int colour = reached->GroupColor();
    assert(colour == reached->Color());
    const bool plain = colour != Item::kAnyColor && reached->size == Vector2Int{1, 1} && reached->pos == at;
    key_[i] = plain ? colour : kNotPlain;
    if (!plain) colour_[i] = colour;
}

int GroupRebuild::LookUpBonus(int size) {
    const int bonus = bonuses_->BonusNumFor(size);
    const auto i = static_cast<std::size_t>(size);
    if (i < bonusBySize_.size()) bonusBySize_[i] = bonus;
    return bonus;
}

// A stamp that no cell carries yet (the marks start again from 0 when the stamp wraps).
void GroupRebuild::NextStamp(uint32_t& stamp, std::vector<uint32_t>& marks) {
    if (++stamp != 0) return;
    std::fill(marks.begin(), marks.end(), 0u);
    stamp = 1;
}

// Depth first, the steps in the field's order, each piece listed when first
// reached: the order of the recursive flood over the pieces. The cell being
// left and its next step stay in registers; only the cells being come back to
// wait on the stack, and each cell is pushed at most once, so the stack never
// outgrows the cells.
bool GroupRebuild::FloodPlainGroup(std::size_t cell, std::vector<Item*>& group) {
    const int colour = key_[cell];
    if (colour == kNothing || colour == kNotPlain) return false;
    NextStamp(flood_, seen_);
    const std::ptrdiff_t* steps = steps_.data();
    const std::size_t stepCount = steps_.size();
    const int* keys = key_.data();
    const int* colours = colour_.data();
    uint32_t* seen = seen_.data();
    const uint32_t flood = flood_;
    Visit* stack = stack_.data();
    std::size_t* cells = cells_.data();
    std::size_t depth = 0, count = 0;
    std::size_t at = cell, next = 0;
    seen[at] = flood;
    cells[count++] = at;
    for (;;) {
        if (next == stepCount) {
            if (depth == 0) break;
            --depth;
            at = stack[depth].cell;
            next = stack[depth].next;
            continue;
        }
        const auto to = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + steps[next++]);
        const int key = keys[to];
        if (key == colour) {
            if (seen[to] == flood) continue;
            seen[to] = flood;
            Prefetch(reach_[to]);
            cells[count++] = to;
            stack[depth++] = {at, next};
            at = to;
            next = 0;
        } else if (key == kNotPlain && (colours[to] == colour || colours[to] == Item::kAnyColor)) {
            return false;
        }
    }
    TakeFlooded(count, group);
    return true;
}

// The flooded cells count as sized; their pieces make the group.
inline void GroupRebuild::TakeFlooded(std::size_t count, std::vector<Item*>& group) {
    group.resize(count);
    Item** pieces = group.data();
    const std::size_t* cells = cells_.data();
    Item* const* reach = reach_.data();
    uint32_t* sized = sized_.data();
    const uint32_t gathering = gathering_;
    for (std::size_t i = 0; i < count; ++i) {
        sized[cells[i]] = gathering;
        pieces[i] = reach[cells[i]];
    }
}

} // namespace Zephrane::Scripts::LevelHandle
