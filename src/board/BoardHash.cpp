/*
 * Writes the board out as one text, the size first and then a record for each cell in index order,
 * and hashes that text.
 */
#include "board/BoardHash.h"

#include "board/Field.h"
#include "board/Item.h"
#include "board/LayeredBlock.h"
#include "board/OverlapItem.h"
#include "board/Square.h"
#include "platform/Crypto.h"

namespace Zephrane::Scripts::LevelHandle {

namespace {

// A missing piece and an inactive one both give "-". A piece named "box" of colour 2 at 3,2 gives
// "box:2@3,2", and a position of 0,0 is left out.
void DescribePiece(const Item* item, std::string& text) {
    if (!item || !item->gameObject().activeInHierarchy()) {
        text += '-';
        return;
    }
    text += item->gameObject().name;
    text += ':' + std::to_string(item->Color());
    if (item->layeredBlock) text += ':' + std::to_string(item->layeredBlock->currentLayer);
    if (item->pos.x != 0 || item->pos.y != 0)
        text += '@' + std::to_string(item->pos.x) + ',' + std::to_string(item->pos.y);
}

} // namespace

std::string BoardHash(const Field& field) {
    std::string text = std::to_string(field.size.x) + "x" + std::to_string(field.size.y) + ";";
    for (std::size_t i = 0; i < field.items.size(); ++i) {
        // The squares and covers may be shorter lists than the items; a cell without a square is
        // written as "?".
        const Square* square = i < field.squares.size() ? field.squares[i] : nullptr;
        text += square ? std::to_string(static_cast<int>(square->type)) : "?";
        text += '|';
        DescribePiece(field.items[i], text);
        const OverlapItem* cover = i < field.overlapItems.size() ? field.overlapItems[i] : nullptr;
        if (cover && cover->gameObject().activeInHierarchy()) text += "|" + cover->gameObject().name;
        text += ';';
    }
    // A failed digest gives an empty string, so two empty results do not mean two equal boards.
    const auto digest = platform::Sha256(text);
    return digest ? platform::ToHex(*digest) : std::string{};
}

} // namespace Zephrane::Scripts::LevelHandle
