#pragma once
// Spreading jelly: gone at the first hit, but after every move in which no
// jelly was destroyed one ordinary block next to a jelly turns into jelly.
#include <vector>

#include "board/Item.h"

namespace Zephrane::Scripts::Items {

class JellySpreading : public Item {
public:
    // Shared by every jelly on the screen: one spread per move, none after a move that destroyed one.
    // Per thread: the server checks replays on several threads at once.
    static thread_local bool jellyDestroyed;
    static thread_local bool jellySpreaded;

    void OnEnable() override;
    void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                          const std::string& effectName = "", bool destroyAround = false) override;
    void DestroyObstacle(Item* itemDestroyed) override;

    // Every active jelly on the board, the bottom row first.
    static std::vector<JellySpreading*> ActiveJellies();
    // The end-of-move spread, once per move whichever jelly hears it first.
    static void Spread();

private:
    static void OnStartMove();
    static void OnAfterMove();
    // Turns one simple neighbour into jelly; false when it has none.
    bool SpreadToNeighbour();
};

} // namespace Zephrane::Scripts::Items
