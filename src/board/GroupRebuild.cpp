#include "board/GroupRebuild.h"

#include <algorithm>
#include <cstdlib>

#include "board/Field.h"
#include "board/Item.h"
#include "board/OverlapItem.h"
#include "leveldata/BonusMatchesSettings.h"

namespace Zephrane::Scripts::LevelHandle {

using Items::Item;

namespace {
constexpr std::size_t kSizesKept = 64;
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
    steps_.clear();
    for (const Vector2Int& step : field.around)
        steps_.push_back(static_cast<std::ptrdiff_t>(step.x) + static_cast<std::ptrdiff_t>(stride_) * step.y);
    Item* const* pieces = field.items.data();
    OverlapItem* const* overlays = field.overlapItems.data();
    for (int y = 0; y < height_; ++y) {
        const std::size_t row = CellAt(0, y);
        for (int x = 0; x < width_; ++x) {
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
    stack_.assign(n, Visit{});
    flood_ = 0;
}

// A flood reaches the piece in a cell, or the cover lying there alone; only
// one that can be matched and is not falling joins a group. Groups start only
// from pieces, never from a cover.
void GroupRebuild::ReadCell(std::size_t i, Item* piece, OverlapItem* overlay, Vector2Int at) {
    Item* reached = piece;
    if (overlay && overlay->gameObject().activeInHierarchy()) reached = overlay;
    if (reached && (!reached->matchable || reached->falling)) reached = nullptr;
    reach_[i] = reached;
    startable_[i] = reached && reached == piece;
    if (!reached) {
        key_[i] = kNothing;
        return;
    }
    const int colour = reached->Color();
    colour_[i] = colour;
    const bool plain = colour != Item::kAnyColor && reached->size == Vector2Int{1, 1} && reached->pos == at;
    key_[i] = plain ? colour : kNotPlain;
}

int GroupRebuild::LookUpBonus(int size) {
    const int bonus = bonuses_->BonusNumFor(size);
    const auto i = static_cast<std::size_t>(size);
    if (i < bonusBySize_.size()) bonusBySize_[i] = bonus;
    return bonus;
}

void GroupRebuild::BeginFlood() {
    if (++flood_ != 0) return;
    std::fill(seen_.begin(), seen_.end(), 0u);
    flood_ = 1;
}

// Depth first, the steps in the field's order, each piece listed when first
// reached: the order of the recursive flood over the pieces. Each cell is
// pushed at most once, so the stack never outgrows the cells.
bool GroupRebuild::FloodPlainGroup(std::size_t cell, std::vector<Item*>& group) {
    BeginFlood();
    group.clear();
    const std::size_t start = cell;
    const int colour = key_[start];
    if (colour == kNothing || colour == kNotPlain) return false;
    const std::ptrdiff_t* steps = steps_.data();
    const std::size_t stepCount = steps_.size();
    const int* keys = key_.data();
    uint32_t* seen = seen_.data();
    const uint32_t flood = flood_;
    Visit* stack = stack_.data();
    group.push_back(reach_[start]);
    seen[start] = flood;
    std::ptrdiff_t top = 0;
    stack[0] = {start, 0};
    while (top >= 0) {
        Visit& from = stack[top];
        if (from.next == stepCount) {
            --top;
            continue;
        }
        const auto next = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(from.cell) + steps[from.next++]);
        const int key = keys[next];
        if (key == kNotPlain && seen[next] != flood && (colour_[next] == colour || colour_[next] == Item::kAnyColor))
            return false;
        if (key != colour || seen[next] == flood) continue;
        seen[next] = flood;
        group.push_back(reach_[next]);
        stack[++top] = {next, 0};
    }
    return true;
}

} // namespace Zephrane::Scripts::LevelHandle
