#pragma once
// What a tutorial window highlights on the board.
#include <cstdint>

namespace Zephrane::Scripts::Tutorials {

enum class SelectionTypes : int32_t {
    SelectMatch = 0,      // the first group in the window's area whose size meets the condition
    SelectBonus = 1,      // the first bonus piece of a kind
    SelectAllBlocks = 2,  // every piece
    SelectBlock = 3,      // the piece at a cell
    DontSelectBlocks = 4, // nothing
    SelectRow = 5,        // the pieces of a row
    SelectColumn = 6,     // the pieces of a column
};

} // namespace Zephrane::Scripts::Tutorials
