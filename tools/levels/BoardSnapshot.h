#pragma once
// A copy of what the board holds right now, cell by cell, for the level tool's
// target player to try its taps on without touching the real board.
#include <string>
#include <vector>

namespace Zephrane::Scripts::Items {
class Item;
}
namespace Zephrane::Scripts::LevelHandle {
class Field;
}

namespace levels {

struct SnapshotCell {
    Zephrane::Scripts::Items::Item* item = nullptr; // none: an empty cell or a hole
    int color = -1000;
    std::string picture;        // what a target knows the piece by
    std::string overlayPicture; // ice, chains, cages over it; empty: none
    bool matchable = false;
    bool explodable = false;
    bool touchable = false;
    bool obstacle = false;        // a box, crate, snail, aquarium, jelly ...
    bool coloredObstacle = false; // hit only by its own colour
    bool collectable = false;     // brought down to the bottom row
    int bonus = -1;               // -1 none, 0 rocket, 1 bomb, 2 pinwheel
    bool horizontal = false;      // a rocket sweeping its row
};

class BoardSnapshot {
public:
    static BoardSnapshot Of(const Zephrane::Scripts::LevelHandle::Field& field);

    int width = 0, height = 0;
    std::vector<SnapshotCell> cells; // row-major, x + width * y

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const SnapshotCell& At(int x, int y) const { return cells[static_cast<std::size_t>(x + width * y)]; }
    int IndexOf(const Zephrane::Scripts::Items::Item* item) const;
};

} // namespace levels
