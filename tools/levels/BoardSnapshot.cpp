/*
 * Walks the field once and copies what the target player needs from each active piece into a flat,
 * row-major array. Of builds the grid and fills each occupied cell through CellOf, which names
 * pictures with PictureOf. The cells keep plain pointers to the live pieces, so a snapshot is
 * valid for identifying pieces just as long as those pieces exist.
 */
#include "BoardSnapshot.h"

#include "board/BonusItem.h"
#include "board/ColorComponent.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/OverlapItem.h"
#include "board/Rocket.h"
#include "engine/SpriteRenderer.h"

namespace levels {

using Zephrane::Scripts::Items::Item;

namespace {
// The picture a target counts: a block's own colour, otherwise its sprite.
std::string PictureOf(const Item& item) {
    if (!item.colorComponent.empty()) {
        const auto* part = item.colorComponent[0];
        const auto c = static_cast<std::size_t>(part->color);
        // A colour below zero, past the sprite list or with an empty sprite name falls through to
        // the renderer's sprite.
        if (part->color >= 0 && c < part->Sprites.size() && !part->Sprites[c].empty()) return part->Sprites[c];
    }
    return item.sr.empty() ? std::string{} : item.sr[0]->sprite;
}

SnapshotCell CellOf(Item& item) {
    SnapshotCell cell;
    cell.item = &item;
    cell.color = item.Color();
    cell.picture = PictureOf(item);
    cell.matchable = item.matchable;
    cell.explodable = item.explodable;
    cell.touchable = item.touchable;
    cell.obstacle = item.nonColoredObstacle || item.coloredObstacle || item.gameObject().CompareTag("Obstacle");
    cell.coloredObstacle = item.coloredObstacle;
    cell.collectable = item.destroyOnBottomRow;
    if (item.bonus) {
        cell.bonus = static_cast<int>(item.bonus->type);
        // The cast gives null for bonuses that are not rockets, which leaves horizontal false.
        if (auto* rocket = dynamic_cast<Zephrane::Scripts::Items::BonusItems::Rocket*>(item.bonus))
            cell.horizontal = rocket->IsHorrizontal();
    }
    // A piece can be returned as its own overlay, and an overlay can be inactive. Neither counts
    // as something covering the cell.
    if (auto* overlay = item.overlapItem(); overlay && overlay != &item && overlay->gameObject().activeInHierarchy())
        cell.overlayPicture = PictureOf(*overlay);
    return cell;
}
} // namespace

BoardSnapshot BoardSnapshot::Of(const Zephrane::Scripts::LevelHandle::Field& field) {
    BoardSnapshot snapshot;
    snapshot.width = field.size.x;
    snapshot.height = field.size.y;
    // All cells start at their defaults, so holes and inactive pieces keep a null item.
    snapshot.cells.resize(static_cast<std::size_t>(snapshot.width * snapshot.height));
    for (int y = 0; y < snapshot.height; ++y)
        for (int x = 0; x < snapshot.width; ++x)
            if (Item* item = field.GetItem(x, y); item && item->gameObject().activeInHierarchy())
                snapshot.cells[static_cast<std::size_t>(x + snapshot.width * y)] = CellOf(*item);
    return snapshot;
}

// Passing null finds the first empty cell, and gives -1 only when the board has none.
int BoardSnapshot::IndexOf(const Item* item) const {
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].item == item) return static_cast<int>(i);
    return -1;
}

} // namespace levels
