/*
 * Chooses a tap by estimating on a snapshot of the board what each possible tap would clear, then
 * activates the best piece. Move waits until the board is at rest, takes the snapshot and the open
 * targets, and has Candidates score matching groups and bonuses. Both kinds of tap go through
 * Worth, which favours wanted pictures while their counts last; groups also get credit for a bonus
 * they would create. The scoring changes neither the snapshot nor the live board. Cells are
 * numbered row by row, as x + width * y.
 */
#include "TargetPlayer.h"

#include <algorithm>
#include <deque>

#include "board/Field.h"
#include "board/Item.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "level/TargetObject.h"

namespace levels {

using Zephrane::Scripts::Items::Item;
using Zephrane::Scripts::LevelHandle::Field;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;

namespace {
constexpr int kDirections[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}; // left, right, up, down

// Takes one wanted picture off the list; true when a target wanted it.
bool Take(TargetPlayer::Wanted& wanted, const std::string& picture) {
    auto it = picture.empty() ? wanted.end() : wanted.find(picture);
    // Once a count is used up, further pieces of that picture are ordinary: with 2 wanted, the
    // third returns false.
    if (it == wanted.end() || it->second <= 0) return false;
    --it->second;
    return true;
}
} // namespace

TargetPlayer::Wanted TargetPlayer::OpenTargets(engine::World&) {
    Wanted wanted;
    const auto* manager = LevelManager::Instance();
    if (!manager) return wanted;
    for (const auto& target : manager->targetObjects) {
        if (!target || target->IsDone()) continue;
        // A target counted from the board (jelly) has no count of its own: every piece of it is wanted.
        const int count = target->Count() > 0 ? target->Count() : 1000;
        // Each sprite gets the full count, not a share of it: a count of 12 with two sprites
        // allows 12 of either. Targets that share a sprite add up.
        for (const auto& sprite : target->TargetBind().sprites) wanted[sprite] += count;
    }
    return wanted;
}

// --- trying a tap

std::set<int> TargetPlayer::Around(const BoardSnapshot& board, const std::vector<int>& group) {
    // Collects the obstacles directly beside the group. Being a set, it holds an obstacle touched
    // by several pieces just once.
    std::set<int> hit;
    const int colour = group.empty() ? -1 : board.cells[static_cast<std::size_t>(group.front())].color;
    for (int index : group) {
        // On a board 9 wide, index 22 is x 4, y 2.
        const int x = index % board.width, y = index / board.width;
        for (const auto& d : kDirections) {
            if (!board.Inside(x + d[0], y + d[1])) continue;
            const SnapshotCell& next = board.At(x + d[0], y + d[1]);
            if (!next.item || !next.obstacle) continue;
            // A coloured obstacle is hit only by a group of its own colour, which is read from the
            // group's first cell.
            if (next.coloredObstacle && next.color != colour) continue;
            hit.insert(x + d[0] + board.width * (y + d[1]));
        }
    }
    return hit;
}

// Gives the cells one bonus clears by itself. Kind 0 takes lines, kind 1 a square, and any other
// kind the matchable pieces of the bonus's own colour that aren't bonuses themselves.
std::set<int> TargetPlayer::KindArea(const BoardSnapshot& board, int cell, int kind, int radius) {
    std::set<int> area;
    const int cx = cell % board.width, cy = cell / board.width;
    const SnapshotCell& self = board.cells[static_cast<std::size_t>(cell)];
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x) {
            const SnapshotCell& c = board.At(x, y);
            if (!c.item || !c.explodable) continue;
            const bool inRow = std::abs(y - cy) <= radius, inColumn = std::abs(x - cx) <= radius;
            // With radius 0, kind 0 takes one row or one column, depending on the bonus's
            // direction. With radius 1 it takes three rows and three columns crossing at the cell.
            // Kind 1 takes 3 by 3 cells at radius 1 and 5 by 5 at radius 2.
            const bool takes = kind == 0   ? (self.horizontal ? inRow : inColumn) || (radius > 0 && (inRow || inColumn))
                               : kind == 1 ? inRow && inColumn
                                           : c.matchable && c.color == self.color && c.bonus < 0;
            if (takes) area.insert(x + board.width * y);
        }
    return area;
}

// A bonus goes off with the bonuses it reaches; a bonus beside it pairs with it.
std::set<int> TargetPlayer::BonusArea(const BoardSnapshot& board, int cell) {
    const SnapshotCell& self = board.cells[static_cast<std::size_t>(cell)];
    int partner = -1;
    const int x = cell % board.width, y = cell / board.width;
    // Only the first neighbouring bonus counts as the partner, in the order of kDirections.
    for (const auto& d : kDirections)
        if (board.Inside(x + d[0], y + d[1]) && board.At(x + d[0], y + d[1]).bonus >= 0 && partner < 0)
            partner = board.At(x + d[0], y + d[1]).bonus;
    // Kind 2 wins over the others, and otherwise the higher number does. Two bonuses of kind 0
    // thus clear as kind 0 with radius 1, a 0 beside a 1 clears 3 by 3, and two of kind 1 clear 5
    // by 5.
    const int kind = self.bonus == 2 || partner == 2 ? 2 : std::max(self.bonus, partner);
    const int radius = partner < 0 ? (self.bonus == 1 ? 1 : 0) : (self.bonus == 1 && partner == 1 ? 2 : 1);
    std::set<int> area = KindArea(board, cell, kind, radius);
    // Bonuses caught in the area go off in turn, each with its own kind and unpaired radius, and
    // may reach further ones.
    std::deque<int> chain;
    for (int i : area)
        if (i != cell && board.cells[static_cast<std::size_t>(i)].bonus >= 0) chain.push_back(i);
    std::set<int> seen{cell};
    while (!chain.empty()) {
        const int next = chain.front();
        chain.pop_front();
        // The starting cell may be missing from its own area, as with kind 2, so a chain can reach
        // it again; seen keeps it from going off twice.
        if (!seen.insert(next).second) continue;
        const SnapshotCell& c = board.cells[static_cast<std::size_t>(next)];
        for (int i : KindArea(board, next, c.bonus, c.bonus == 1 ? 1 : 0))
            if (area.insert(i).second && board.cells[static_cast<std::size_t>(i)].bonus >= 0) chain.push_back(i);
    }
    return area;
}

// --- what a tap is worth

double TargetPlayer::Worth(const BoardSnapshot& board, const std::set<int>& destroyed, const std::set<int>& hit,
                           Wanted wanted) {
    double value = 0;
    // Spends from this call's own copy of the wanted counts, so each tap is judged against the
    // full list.
    auto count = [&](int index) {
        const SnapshotCell& c = board.cells[static_cast<std::size_t>(index)];
        // A covered piece is judged by its overlay alone. If the overlay isn't wanted, the cell
        // scores as an obstacle, even when the picture beneath is wanted.
        const bool covered = !c.overlayPicture.empty();
        if (covered && Take(wanted, c.overlayPicture)) value += kTargetHit;
        else if (!covered && Take(wanted, c.picture)) value += kTargetHit;
        else if (c.obstacle || covered) value += kObstacleHit;
        else value += kPlainPiece;
    };
    for (int index : destroyed) count(index);
    // A cell both destroyed and hit is counted once.
    for (int index : hit)
        if (!destroyed.count(index)) count(index);
    return value + CollectablesBroughtDown(board, destroyed, wanted);
}

// Credits each collectable with one step for every destroyed cell below it in its column. A wanted
// one in row 2 with rows 4 and 5 destroyed earns two times kCollectableStep; an unwanted one earns
// 2.
double TargetPlayer::CollectablesBroughtDown(const BoardSnapshot& board, const std::set<int>& destroyed,
                                             const Wanted& wanted) {
    double value = 0;
    for (int x = 0; x < board.width; ++x)
        for (int y = 0; y < board.height; ++y) {
            const SnapshotCell& c = board.At(x, y);
            if (!c.item || !c.collectable) continue;
            const auto it = wanted.find(c.picture);
            const double weight = it != wanted.end() && it->second > 0 ? kCollectableStep : 1;
            for (int below = y + 1; below < board.height; ++below)
                if (destroyed.count(x + board.width * below)) value += weight;
        }
    return value;
}

// A bonus made now is worth what it will clear later: the pieces it reaches,
// as many of them wanted as the board holds wanted pieces now.
double TargetPlayer::BonusMadeValue(const BoardSnapshot& board, int bonusMade, const Wanted& wanted) {
    // The range check also protects the two array lookups by bonusMade - 1 below.
    if (bonusMade < 1 || bonusMade > 3) return 0;
    int pieces = 0, wantedPieces = 0;
    std::set<int> colours;
    for (const SnapshotCell& c : board.cells) {
        if (!c.item) continue;
        ++pieces;
        if (c.matchable) colours.insert(c.color);
        const auto it = wanted.find(c.overlayPicture.empty() ? c.picture : c.overlayPicture);
        if (it != wanted.end() && it->second > 0) ++wantedPieces;
    }
    if (pieces == 0) return 0;
    // Estimated pieces cleared by each bonus: half of width plus height, nine cells, or an average
    // colour's share. On a 9 by 9 board with 60 pieces in 5 colours that is 9, 9 and 12. The
    // minimum of 1 avoids dividing by zero when nothing is matchable.
    const double reach[3] = {
        (board.width + board.height) / 2.0, 9.0,
        static_cast<double>(pieces) / static_cast<double>(std::max<std::size_t>(1, colours.size()))};
    // If 15 of 60 pieces are wanted the share is 0.25, so a quarter of the reach is valued as
    // target hits.
    const double share = static_cast<double>(wantedPieces) / pieces;
    return kBonusMade[bonusMade - 1] + reach[bonusMade - 1] * (share * kTargetHit + kPlainPiece);
}

double TargetPlayer::GroupValue(const BoardSnapshot& board, const std::vector<int>& group, int bonusMade,
                                const Wanted& wanted) {
    const std::set<int> destroyed(group.begin(), group.end());
    // A tap that makes a bonus gets no credit for the obstacles around the group.
    const std::set<int> hit = bonusMade > 0 ? std::set<int>{} : Around(board, group);
    return Worth(board, destroyed, hit, wanted) + BonusMadeValue(board, bonusMade, wanted);
}

double TargetPlayer::BonusValue(const BoardSnapshot& board, int cell, const Wanted& wanted) {
    return Worth(board, BonusArea(board, cell), {}, wanted);
}

// --- choosing and making the tap

std::vector<TargetPlayer::Tap> TargetPlayer::Candidates(engine::World& world, const BoardSnapshot& board,
                                                        const Wanted& wanted) {
    std::vector<Tap> taps;
    const auto* manager = LevelManager::Instance();
    if (!manager) return taps;
    for (const auto& group : manager->matches) {
        std::vector<int> cells;
        Item* tap = nullptr;
        for (Item* piece : group.items) {
            // Pieces without a cell in the snapshot are left out of the estimate, though the bonus
            // size below still counts the whole group.
            if (const int i = board.IndexOf(piece); i >= 0) cells.push_back(i);
            if (!tap && piece->touchable) tap = piece;
        }
        // A group needs a touchable piece to carry the tap and at least two cells on the board.
        if (!tap || cells.size() < 2) continue;
        const int made = manager->bonusMatch.BonusNumFor(static_cast<int>(group.items.size()));
        taps.push_back({tap, GroupValue(board, cells, made, wanted)});
    }
    for (std::size_t i = 0; i < board.cells.size(); ++i) {
        const SnapshotCell& c = board.cells[i];
        if (c.item && c.bonus >= 0 && c.touchable)
            taps.push_back({c.item, BonusValue(board, static_cast<int>(i), wanted)});
    }
    // The search for the best tap keeps the first of equal values, so shuffling makes ties fall at
    // random instead of always favouring the earliest match.
    world.random().Shuffle(taps);
    return taps;
}

// During a fall or while a collected target is still flying, a snapshot would soon be out of date,
// so no tap is considered.
bool TargetPlayer::AtRest(engine::World& world) {
    const auto* manager = LevelManager::Instance();
    const Field* field = Field::Instance();
    if (!manager || !field || manager->gameState() != GameState::Playing) return false;
    return !manager->fallingAnimation && !field->AnyFalling() && !world.FindWithTag("AnimatedTarget");
}

bool TargetPlayer::Move(engine::World& world) {
    // This must come first: it also establishes that the field dereferenced below exists.
    if (!AtRest(world)) return false;
    const BoardSnapshot board = BoardSnapshot::Of(*Field::Instance());
    const std::vector<Tap> taps = Candidates(world, board, OpenTargets(world));
    if (taps.empty()) return false;
    const auto best =
        std::max_element(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.value < b.value; });
    // The tap points at a live piece, so it's used within this call, before the world steps on.
    best->piece->ActivateItem();
    return true;
}

} // namespace levels
