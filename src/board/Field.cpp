/*
 * Holds the board as row-major arrays of squares, pieces and covers, and runs it from level build
 * to refill. LoadLevel lays the squares, fills them with random blocks, puts the level's own
 * pieces over those and starts the coroutines. From then on Update rebuilds the manager's group
 * list every frame, while RareUpdate drops pieces and creates new ones about ten times a second.
 * The shuffle check and the automatic player decide from that group list. The bonus routines
 * destroy pieces around a cell and leave the emptied cells to the next refill pass.
 */
#include "board/Field.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "board/BonusItem.h"
#include "board/BonusRocketEffectData.h"
#include "board/CameraHandler.h"
#include "board/ColorComponent.h"
#include "board/ColorGenerator.h"
#include "board/Item.h"
#include "board/LayeredBlock.h"
#include "board/LevelPlay.h"
#include "board/NextRandom.h"
#include "board/ObjectPooler.h"
#include "board/OverlapItem.h"
#include "board/PlayInputs.h"
#include "board/Square.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"

namespace Zephrane::Scripts::LevelHandle {

namespace {
LevelPlay* Manager() { return LevelPlay::Current(); }
std::size_t At(int index) { return static_cast<std::size_t>(index); }
} // namespace

void Field::Awake() {
    // The world keeps one field as its instance; when registration is refused, this one removes
    // its whole object.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(gameObject());
        return;
    }
    if (auto* cam = world().FindObjectOfType<CameraHandler>()) cameraHandler = cam;
}

void Field::OnDestroy() { world().ClearInstance(*this); }

// The group list lives for one frame: rebuilt here, before anything reads it.
void Field::Update() {
    auto* manager = Manager();
    if (!manager || !manager->levelLoaded) return;
    CheckMatches(2);
}

void Field::SetAI(bool value) {
    ai = value;
    // A replay plays its recorded taps; the automatic player only watches.
    if (ai && PlayInputs::Of(world()).replaying()) return;
    // The IsRunning test keeps a repeated SetAI(true) from starting a second player that would tap
    // alongside the first.
    if (ai && !aiCoroutine.IsRunning()) aiCoroutine = StartCoroutine(AIPlay(0.5f));
    if (!ai && aiCoroutine.IsRunning()) StopCoroutine(aiCoroutine);
}

// --- the level build, in the order the board comes together

void Field::LoadLevel(const Level& newLevel) {
    PlayInputs& inputs = PlayInputs::Of(world());
    inputs.BoardBuilt();
    // The automatic player draws from its own generator, seeded from the input seed, so its
    // choices repeat with the seed and take no numbers from the world's generator.
    aiRandom.Seed(inputs.seed() ^ 0xa1a1a1a1ULL);
    TakeTapInputs();
    for (auto& t : TargetSprite::Expand(newLevel.targets)) targets.push_back(std::move(t));
    level = newLevel;
    size = level.size;
    blockColumn.assign(At(size.x), {});
    GenField();
    const engine::Vec3 pivot = fieldPivot ? fieldPivot->transform().position() : engine::Vec3{};
    const engine::Vec2 centre = GetCenter();
    auto& t = transform();
    const engine::Vec3 p = t.position();
    // The grid is not centred on its own origin, so the field is moved by the gap between the
    // pivot and the measured centre. A centre at x -0.5 with the pivot at 0 moves the field 0.5 to
    // the right.
    t.SetPosition({p.x + pivot.x - centre.x, p.y + pivot.y - centre.y, p.z + pivot.z});
    // GetCenter stored the rectangle from before the move, so it is measured again here. The mask,
    // the start height of falling blocks and the camera all read this value.
    worldRect = GetWorldRect();
    MaskAboveTheBoard();
    // Random blocks come first because a cover from the level needs a piece to lie on; the level's
    // own pieces then displace the blocks in their cells.
    GenItems(false);
    PreCreateItems();
    CorrectMatches();
    CreateArrows();
    if (auto* manager = Manager()) manager->SetGameState(GameState::Prepare);
    CheckMatches(2);
    StartCoroutine(RareUpdate());
    StartCoroutine(CheckNoMatch());
    SetAI(Manager() && Manager()->aiAtStart);
}

void Field::TakeTapInputs() {
    // The handler captures a reference that can become empty, not this, so a tap arriving after
    // the field is gone gets a refusal text and touches no dead object.
    const engine::Ref<Field> self = ref<Field>();
    PlayInputs::Of(world()).Handle("tap", [self](const PlayInput& tap) -> std::optional<std::string> {
        if (!self) return "there is no board";
        if (!self->IsInsideField(tap.cell)) return "the cell is off the board";
        Item* piece = self->GetItem(tap.cell);
        if (!piece || !piece->gameObject().activeInHierarchy()) return "there is no piece in the cell";
        return piece->ApplyTap();
    });
}

void Field::GenField() {
    // All three arrays share the index x + size.x * y, with row 0 at the top. On a board nine
    // cells wide, cell (2, 3) has index 29.
    const std::size_t n = At(size.x * size.y);
    squares.assign(n, nullptr);
    items.assign(n, nullptr);
    overlapItems.assign(n, nullptr);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) CreateSquare(x, y);
}

void Field::CreateSquare(int x, int y) {
    auto built = world().Instantiate(squarePrefab, &gameObject());
    if (!built) {
        // The slot keeps its null from GenField, which is why GetWorldRect and CreateItem test for
        // a missing square.
        engine::Log::Error(built.error());
        return;
    }
    engine::GameObject* obj = built.value();
    obj->name = "Square_" + std::to_string(x) + "_" + std::to_string(y);
    auto* square = obj->GetComponent<Square>();
    if (!square) square = &obj->AddComponent<Square>();
    sqSize = square->size;
    const float W = static_cast<float>(size.x), H = static_cast<float>(size.y);
    // World y grows upwards while rows count downwards, hence H / 2 - y. With four columns the
    // offsets are -2, -1, 0 and 1 cells, so the grid's middle lies half a cell left of the origin;
    // LoadLevel corrects this once the squares are measured.
    obj->transform().localPosition = {sqSize.x * (static_cast<float>(x) - W / 2),
                                      sqSize.y * (H / 2 - static_cast<float>(y)), 0};
    square->pos = {x, y};
    square->type = level.BlockAt(x, y).type;
    squares[At(x + size.x * y)] = square;
    square->AdjustOffset();
}

void Field::PreCreateItems() {
    for (int x = 0; x < size.x; ++x) {
        int v = 0;
        for (int y = size.y - 1; y >= 0; --y) {
            const int idx = x + size.x * y;
            const LevelBlock& cell = level.Blocks[At(idx)];
            // An Overlap cell keeps the random block GenItems put there and only covers it, while
            // an Item cell replaces the block. In an Overlap cell without a piece, nothing is
            // created.
            if (cell.type == BlocksTypes::Overlap) {
                if (Item* under = items[At(idx)]) CreateOverlapItem(*under, cell.prefab);
            } else if (cell.type == BlocksTypes::Item) {
                Item* item = CreateItem(cell.prefab, idx, {x, y}, false, v);
                if (item) {
                    item->SetColor(cell.color);
                    item->Rotate(cell.rotate ? -90.f : 0.f);
                    // This flag spares the piece from RemoveBlocksUnderFixedPieces and from the
                    // recolouring in CorrectMatchesCoroutine, so what the level prescribes stays
                    // as placed.
                    item->premadeFromEditor = true;
                    if (item->layeredBlock) {
                        item->layeredBlock->SetColor(cell.color);
                        item->layeredBlock->ChangeLayer(cell.layer);
                    }
                    if (!cell.overlapBlockObject.empty()) CreateOverlapItem(*item, cell.overlapBlockObject);
                }
                ++v;
            }
        }
    }
    RemoveBlocksUnderFixedPieces();
    // A slot still pointing at a switched-off piece would count as occupied and GenItems would
    // pass it by, so such slots are emptied.
    for (auto& entry : items)
        if (entry && !entry->gameObject().activeInHierarchy()) entry = nullptr;
}

// Refill could never reach the cells under an immovable piece, so they start empty.
void Field::RemoveBlocksUnderFixedPieces() {
    for (Item* item : GetAllItems()) {
        if (item->premadeFromEditor) continue;
        // Smaller y is higher up. The search goes from just above the block to the top row, and
        // the first immovable piece found is enough to remove the block; pieces placed by the
        // level were skipped above.
        for (int y = item->pos.y - 1; y >= 0; --y) {
            Item* above = GetItem(item->pos.x, y);
            if (above && (above->fixedPosition || above->IsOverlapFixed())) {
                FillItemsArray(nullptr, item->pos.x, item->pos.y, item->size, false);
                item->PutBackIntoPool(0);
                break;
            }
        }
    }
}

void Field::CreateArrows() {
    const auto all = GetAllItems();
    // The bottom marks are set only for levels with a piece that leaves through the bottom row. In
    // other levels IsBottom finds no mark made here.
    if (std::none_of(all.begin(), all.end(), [](Item* i) { return i->destroyOnBottomRow; })) return;
    for (int x = 0; x < size.x; ++x)
        for (int y = size.y - 1; y >= 0; --y)
            if (squares[At(x + size.x * y)]->type != BlocksTypes::None) {
                squares[At(x + size.x * y)]->bottom = true;
                break;
            }
}

// --- queries

Square* Field::GetSquare(int x, int y, bool notNull) const {
    // With notNull a position off the board is pulled to the nearest edge cell: on a nine by nine
    // board (-1, 10) becomes (0, 8). Without it the answer is null.
    if (notNull) {
        x = std::clamp(x, 0, size.x - 1);
        y = std::clamp(y, 0, size.y - 1);
    } else if (!IsInsideField({x, y})) {
        return nullptr;
    }
    return squares.empty() ? nullptr : squares[At(x + size.x * y)];
}

Item* Field::GetItem(int x, int y) const {
    if (!IsInsideField({x, y}) || items.empty()) return nullptr;
    return items[At(x + size.x * y)];
}

// Each direction in around yields one entry, with kInvalidPos for a neighbour off the board, so an
// entry's place in the list still tells its direction.
std::vector<Vector2Int> Field::GetCrossVectors(Vector2Int pos) const {
    std::vector<Vector2Int> out;
    for (const auto& d : around) {
        const Vector2Int p{pos.x + d.x, pos.y + d.y};
        out.push_back(IsInsideField(p) ? p : kInvalidPos);
    }
    return out;
}

// Keeps the order of GetCrossVectors, with null for a missing neighbour, so callers must test each
// entry. A cover lying alone in a cell stands in for the piece.
std::vector<Item*> Field::GetItemsCross(const Item& item) const {
    std::vector<Item*> out;
    out.reserve(4);
    for (const auto& p : GetCrossVectors(item.pos)) {
        if (p == kInvalidPos) {
            out.push_back(nullptr);
            continue;
        }
        const std::size_t i = At(IndexOf(p));
        Item* here = items[i];
        OverlapItem* overlay = overlapItems[i];
        if (!here && overlay && overlay->gameObject().activeInHierarchy()) here = overlay;
        out.push_back(here);
    }
    return out;
}

// Works cell by cell, up to 25 cells for radius 2, so a piece filling several cells is returned
// once for each of them in range. Empty cells are left out.
std::vector<Item*> Field::GetItemsAround(Vector2Int pos, int radius) const {
    std::vector<Item*> out;
    for (int x = pos.x - radius; x <= pos.x + radius; ++x)
        for (int y = pos.y - radius; y <= pos.y + radius; ++y)
            if (Item* item = GetItem(x, y)) out.push_back(item);
    return out;
}

// Goes by the piece's own position, its top-left cell, not by the slots it fills. A piece two rows
// tall is therefore found only in its upper row, once for each slot it holds.
std::vector<Item*> Field::GetRow(int row) const {
    std::vector<Item*> out;
    for (Item* item : items)
        if (item && item->pos.y == row) out.push_back(item);
    return out;
}

std::vector<Item*> Field::GetColumn(int col) const {
    std::vector<Item*> out;
    for (Item* item : items)
        if (item && item->pos.x == col) out.push_back(item);
    return out;
}

std::vector<Item*> Field::GetAllItems() const {
    std::vector<Item*> out;
    // Listings are numbered across every field (and every job's thread), so a piece
    // that moves to another field is never mistaken for one already listed.
    static std::atomic<uint32_t> listings{0};
    const uint32_t listing = ++listings;
    for (Item* item : items) {
        // The stamp removes repeats without a search: a two by two piece stands in four slots but
        // is listed at the first one only.
        if (!item || item->listedIn == listing) continue;
        item->listedIn = listing;
        out.push_back(item);
    }
    return out;
}

engine::Vec3 Field::GetWorldPosition(Vector2Int pos) const {
    Square* s = GetSquare(pos);
    return s ? s->GetWorldPosition() : engine::Vec3{};
}

engine::Rect Field::GetWorldRect() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (Square* s : squares) {
        if (!s) continue;
        const engine::Vec3 p = s->GetWorldPosition();
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
        }
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (!any) return {};
    // The extremes so far are square centres, so half a cell is added on each side. With cells one
    // unit wide and centres at 0, 1 and 2, the left edge is -0.5 and the width 3.
    minX -= sqSize.x / 2, minY -= sqSize.y / 2, maxX += sqSize.x / 2, maxY += sqSize.y / 2;
    return {minX, minY, maxX - minX, maxY - minY};
}

// New blocks start above the board and fall in: the pieces (their sprites are
// marked when they come onto the board) show only once past its top edge.
void Field::MaskAboveTheBoard() {
    auto* mask = GetComponent<engine::SpriteMask>();
    if (!mask) mask = &gameObject().AddComponent<engine::SpriteMask>();
    mask->ShowBelow(worldRect.yMax());
}

// Besides returning the centre, this overwrites worldRect with a fresh measurement.
engine::Vec2 Field::GetCenter() {
    worldRect = GetWorldRect();
    return worldRect.Center();
}

// --- pieces

engine::GameObject* Field::GetPooledObject(const std::string& name) {
    auto* pool = Pool::ObjectPooler::Instance();
    engine::GameObject* obj = pool ? pool->GetPooledObject(name, this, true, false) : nullptr;
    if (!obj) engine::Log::Error(name + " not found in pool");
    return obj;
}

Item* Field::CreateItem(const std::string& templateName, int index, Vector2Int pos, bool fall, int verticalIndex) {
    Square* square = squares[At(index)];
    // Refill asks for blocks in cells that cannot hold one as well; those requests end here with
    // null, as do templates that carry no Item.
    if (!square || !square->CanMoveIn()) return nullptr;
    engine::GameObject* obj = GetPooledObject(templateName);
    Item* item = obj ? obj->GetComponent<Item>() : nullptr;
    if (!item) return nullptr;
    for (auto* sprite : obj->GetComponentsInChildren<engine::SpriteRenderer>(true)) sprite->visibleInsideMask = true;
    item->pos = pos;
    item->index = index;
    // Whatever other piece stood in these cells is taken off the board and switched off here, so
    // the new piece needs no empty cell beforehand.
    FillItemsArray(item, pos.x, pos.y, item->size, true);
    const engine::Vec3 at = square->GetWorldPosition(*item);
    obj->transform().SetPosition({at.x, at.y, 0});
    // The order falls with the row: row 0 gets 20 and row 8 gets 12.
    item->SetLayer(20 - pos.y, item->sortingLayerName);
    if (fall) {
        // Blocks made for one column in the same pass start one cell apart so that they do not
        // overlap. With the board's top at 5 and cells one unit high, index 0 starts at 5.4 and
        // index 2 at 7.4.
        const float y = worldRect.yMax() * 1.08f + sqSize.y * static_cast<float>(verticalIndex);
        obj->transform().SetPosition({at.x, y, 0});
        item->MoveTo();
    }
    return item;
}

OverlapItem* Field::CreateOverlapItem(Item& item, const std::string& templateName) {
    engine::GameObject* obj = GetPooledObject(templateName);
    OverlapItem* overlay = obj ? obj->GetComponent<OverlapItem>() : nullptr;
    if (!overlay) {
        if (obj) obj->SetActive(false); // not a cover: back to the pool unused
        return nullptr;
    }
    overlapItems[At(item.index)] = overlay;
    squares[At(item.index)]->overlapItem = overlay;
    // The cover decides whether the piece beneath takes taps; NoMoveCondition and AIMove read this
    // flag to leave caged pieces out.
    item.touchable = overlay->canBeTouch;
    overlay->index = item.pos.x + size.x * item.pos.y;
    overlay->pos = item.pos;
    obj->transform().SetPosition(item.gameObject().transform().position());
    const int order = item.sr.empty() ? 0 : item.sr[0]->sortingOrder;
    // Pieces get an order of at most 20 in CreateItem, so adding 100 puts the cover above all of
    // them, whichever row it is in.
    overlay->SetLayer(order + 100, overlay->sortingLayerName);
    return overlay;
}

void Field::FillItemsArray(Item* item, int x, int y, Vector2Int itemSize, bool destroyItems) {
    for (int cx = x; cx < x + itemSize.x; ++cx)
        for (int cy = y; cy < y + itemSize.y; ++cy) {
            if (!IsInsideField({cx, cy})) continue;
            Item*& slot = items[At(cx + size.x * cy)];
            // A displaced piece is removed from its whole rectangle, not just this slot; otherwise
            // its other cells would point at a switched-off piece. The inner call passes null and
            // false, so it displaces nothing and the recursion ends there.
            if (destroyItems && slot && slot != item) {
                Item* old = slot;
                FillItemsArray(nullptr, old->pos.x, old->pos.y, old->size, false);
                old->gameObject().SetActive(false);
            }
            slot = item;
        }
}

void Field::DeleteItem(Item& item) {
    if (!IsInsideField(item.pos)) return;
    Item*& slot = items[At(IndexOf(item.pos))];
    // The slot is cleared only while it still holds this piece, so a late call cannot erase a
    // newer piece that has taken the cell.
    if (slot == &item) slot = nullptr;
}

std::vector<Item*> Field::GetRandomItems(int count, bool simpleItem, bool notNear) {
    std::vector<Item*> candidates;
    if (simpleItem) {
        for (Item* item : GetAllItems())
            if (item->gameObject().CompareTag("Item")) candidates.push_back(item);
    } else {
        // The raw slots include nulls for empty cells, and a larger piece once per cell. Without
        // simpleItem the result may therefore hold one null, and larger pieces are drawn more
        // often.
        candidates = items;
    }
    const int n = std::clamp(count, 0, size.x * size.y);
    std::vector<Item*> chosen;
    for (int attempt = 1; static_cast<int>(chosen.size()) < n; ++attempt) {
        // Repeats are drawn again, so asking for more pieces than there are different ones would
        // never end; after 1000 draws the shorter list is returned.
        if (attempt > 1000) break;
        if (candidates.empty()) return candidates;
        Item* pick = candidates[At(world().random().Range(0, static_cast<int>(candidates.size())))];
        // For the first 100 draws a pick sharing a row or column with a chosen piece is refused.
        // After that the rule is dropped, so a crowded board can still fill the request.
        if (notNear && attempt <= 100 && pick) {
            const bool near = std::any_of(chosen.begin(), chosen.end(), [&](Item* c) {
                return c && (c->pos.x == pick->pos.x || c->pos.y == pick->pos.y);
            });
            if (near) continue;
        }
        if (std::find(chosen.begin(), chosen.end(), pick) == chosen.end()) chosen.push_back(pick);
    }
    return chosen;
}

// --- groups: each group recorded once, by its first piece in row-major order

namespace {
// Marks for the group rebuild, unique in the process so that a piece moved to
// another board never carries a mark that means something there.
uint32_t NextMark() {
    static std::atomic<uint32_t> counter{0};
    uint32_t mark = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    // When the 32-bit counter wraps round, zero is skipped, so no flood or rebuild runs under mark
    // 0.
    return mark == 0 ? counter.fetch_add(1, std::memory_order_relaxed) + 1 : mark;
}
} // namespace

// Whether every piece of the group would flood this same group: no joker, and
// each piece a single cell lying where its position says.
bool Field::FloodsAlike(const std::vector<Item*>& group) const {
    return std::all_of(group.begin(), group.end(), [this](const Item* piece) {
        if (piece->Color() == Item::kAnyColor || !(piece->size == Vector2Int{1, 1}) || !IsInsideField(piece->pos))
            return false;
        const std::size_t i = At(IndexOf(piece->pos));
        return items[i] == piece || (!items[i] && overlapItems[i] == piece);
    });
}

// One flood per group of one colour: the other pieces of such a group would
// flood the very same pieces, so they take its size from the first. Groups of
// plain pieces are flooded over the gathered cells, and every piece of one
// takes the group's size as soon as the group is found, so that a rebuild
// visits each plain piece only twice (gathered, then sized); groups with a
// joker (which joins neighbouring groups of different colours), a piece of
// more than one cell or a piece lying off its cell are flooded piece by piece
// from each piece. A plain piece with no neighbour that could join it is a
// group of one, told so without a flood. Groups are listed in the order of
// their first piece.
void Field::CheckMatches(int matchAmount) {
    auto* manager = Manager();
    if (!manager) return;
    // The old groups' vectors are kept for KeepGroup to refill, so a rebuild every frame can reuse
    // their storage instead of allocating it again.
    for (Matches& group : manager->matches) spareGroups_.push_back(std::move(group.items));
    manager->matches.clear();
    const uint32_t rebuild = NextMark();
    piecesListed_ = false;
    groups_.Gather(*this, manager->bonusMatch);
    for (int y = 0; y < groups_.Height(); ++y)
        for (int x = 0; x < groups_.Width(); ++x) {
            const std::size_t cell = groups_.CellAt(x, y);
            Item* item = groups_.StartAt(cell);
            if (!item || groups_.Sized(cell)) continue;
            // The shortcut skips listing, which is right only when a single piece is too small to
            // be listed; with a matchAmount of 1 the group goes through the full path.
            if (matchAmount > 1 && groups_.Alone(cell))
                item->NoteGroupSize(1, groups_.BonusFor(1), manager->moveAfterCounter);
            else if (groups_.FloodPlainGroup(cell, manager->matchedSquares))
                TakePlainGroup(manager->matchedSquares, matchAmount, rebuild, *manager);
            else if (item->groupMark == rebuild)
                item->NoteGroupSize(item->groupSize, groups_.BonusFor(item->groupSize), manager->moveAfterCounter);
            else TakeGroup(*item, matchAmount, rebuild, *manager);
        }
}

void Field::TakeGroup(Item& start, int matchAmount, uint32_t rebuild, LevelPlay& manager) {
    auto& group = manager.matchedSquares;
    FloodGroup(start, group);
    const int count = static_cast<int>(group.size());
    // The size is shared only if every member would find the same group. In a group with a joker
    // just the start piece is told its size, and the others run their own floods.
    if (FloodsAlike(group))
        for (Item* piece : group) {
            piece->groupMark = rebuild;
            piece->groupSize = count;
        }
    start.NoteGroupSize(count, groups_.BonusFor(count), manager.moveAfterCounter);
    if (count >= matchAmount) ListGroup(group, rebuild, manager);
}

// Plain groups never share a piece, so only a group flooded piece by piece
// can have listed one of this group's pieces before.
void Field::TakePlainGroup(const std::vector<Item*>& group, int matchAmount, uint32_t rebuild, LevelPlay& manager) {
    const int count = static_cast<int>(group.size());
    const int bonus = groups_.BonusFor(count);
    // The scan for already listed pieces is skipped until ListGroup has listed something in this
    // rebuild, since plain groups cannot clash with each other.
    bool listed = count >= matchAmount;
    if (listed && piecesListed_)
        listed =
            std::none_of(group.begin(), group.end(), [rebuild](const Item* p) { return p->matchedMark == rebuild; });
    const std::size_t* cells = groups_.GroupCells();
    const int32_t move = manager.moveAfterCounter;
    for (std::size_t i = 0; i < group.size(); ++i) {
        // The cell list runs parallel to the group, so cells[i] belongs to group[i].
        Item* piece = group[i];
        if (listed) piece->matchedMark = rebuild;
        if (groups_.StartsGroups(cells[i])) piece->NoteGroupSize(count, bonus, move);
    }
    if (listed) KeepGroup(group, manager);
}

// A group is listed unless one of its pieces is in a listed group already.
void Field::ListGroup(const std::vector<Item*>& group, uint32_t rebuild, LevelPlay& manager) {
    // In a row of red, joker and blue, the red piece floods red and joker and that pair is listed.
    // The blue piece then floods blue and joker, but the joker already carries this rebuild's
    // mark, so the second pair stays unlisted, though blue has noted a size of 2.
    for (const Item* piece : group)
        if (piece->matchedMark == rebuild) return;
    for (Item* piece : group) piece->matchedMark = rebuild;
    piecesListed_ = true;
    KeepGroup(group, manager);
}

void Field::KeepGroup(const std::vector<Item*>& group, LevelPlay& manager) {
    std::vector<Item*> storage;
    if (!spareGroups_.empty()) {
        storage = std::move(spareGroups_.back());
        spareGroups_.pop_back();
    }
    storage.assign(group.begin(), group.end());
    manager.matches.push_back(Matches{std::move(storage)});
}

void Field::FloodGroup(Item& start, std::vector<Item*>& group) {
    // A fresh mark for each flood makes all marks of earlier floods stale at once, so nothing has
    // to be reset between floods.
    const uint32_t mark = NextMark();
    group.clear();
    group.push_back(&start);
    start.floodMark = mark;
    FloodFrom(start, start.Color(), mark, group);
}

void Field::FloodFrom(const Item& from, int color, uint32_t mark, std::vector<Item*>& group) {
    for (const Vector2Int& step : around) {
        Item* next = MatchNeighbour(from, step, color, mark);
        if (!next) continue;
        // Marked before going deeper, or two neighbours would keep adding each other. The colour
        // passed on remains the start piece's, so a flood that crosses a joker still looks for the
        // first colour.
        next->floodMark = mark;
        group.push_back(next);
        FloodFrom(*next, color, mark, group);
    }
}

// The piece beside from (or the overlay lying there alone) if it joins from's group in this flood.
Item* Field::MatchNeighbour(const Item& from, Vector2Int step, int color, uint32_t mark) const {
    const Vector2Int p{from.pos.x + step.x, from.pos.y + step.y};
    if (!IsInsideField(p)) return nullptr;
    const std::size_t i = At(IndexOf(p));
    Item* next = items[i];
    if (!next) {
        OverlapItem* overlay = overlapItems[i];
        if (overlay && overlay->gameObject().activeInHierarchy()) next = overlay;
    }
    if (!next || !next->matchable || next->falling || next->floodMark == mark) return nullptr;
    const int c = next->Color();
    // Jokers join a group of any colour, but a flood that starts at a joker accepts only other
    // jokers.
    return c == color || c == Item::kAnyColor ? next : nullptr;
}

// --- falling and refill

bool Field::ColumnBlocked(int x) const {
    // A column opens again by itself once the blocking object is switched off or gone; nobody has
    // to clear the entry.
    const auto& blocker = blockColumn[At(x)];
    return blocker && blocker->activeInHierarchy();
}

void Field::PrepareFallItems() {
    for (int x = 0; x < size.x; ++x) {
        if (ColumnBlocked(x)) continue;
        // Rows are taken from the bottom up, so a lower piece is asked to fall before the one
        // resting on it.
        for (int y = size.y - 1; y >= 0; --y) {
            Item* item = items[At(x + size.x * y)];
            // A larger piece fills several slots but is handled only at the one matching its
            // position, so it is moved once per pass.
            if (!item || !(item->pos == Vector2Int{x, y})) continue;
            if (item->fixedPosition || item->IsOverlapFixed()) continue;
            if (item->falling) break; // the rest of the column waits for the next pass
            item->CheckBelow(x, y);
        }
    }
}

// Finds the lowest row that refill from above can reach. A blocking piece in row 3 gives 2, but an
// active blocking cover alone in row 3 gives 3, because the cell under the cover can still be
// filled. A blocking piece in row 0 gives -1, and GenItems then creates nothing in that column.
int Field::GetBottomEmptySquare(int x) const {
    for (int y = 0; y < size.y; ++y) {
        const std::size_t i = At(x + size.x * y);
        if (items[i] && !items[i]->canFallThrough) return y - 1;
        if (overlapItems[i] && overlapItems[i]->gameObject().activeInHierarchy() && !overlapItems[i]->canFallThrough)
            return y;
    }
    return size.y - 1;
}

std::vector<Item*> Field::GenItems(bool fall) {
    std::vector<Item*> created;
    auto* manager = Manager();
    for (int x = 0; x < size.x; ++x) {
        if (ColumnBlocked(x)) continue;
        int v = 0;
        for (int y = GetBottomEmptySquare(x); y >= 0; --y) {
            const int idx = x + size.x * y;
            if (!items[At(idx)]) {
                if (Item* block = CreateItem("Item", idx, {x, y}, fall, v)) {
                    created.push_back(block);
                    // During play a new block with a piece directly below it is recoloured to
                    // avoid the colours crowding its surroundings. Blocks made while the board is
                    // built keep the colour they came with.
                    const bool playing = manager && manager->gameState() == GameState::Playing;
                    if (playing && y < size.y - 1 && GetItem(x, y + 1) && !block->colorComponent.empty())
                        block->colorComponent[0]->RandomizeColor(GetExceptColors(*block));
                }
                // Counts the empty cells of this column from the bottom up; CreateItem uses it to
                // stack the starting heights.
                ++v;
            }
        }
    }
    return created;
}

void Field::FallAndGenerateItems() {
    // Pieces move first so that the cells they free can be refilled in the same pass.
    PrepareFallItems();
    GenItems(true);
}

bool Field::IsBottom(Vector2Int pos, Vector2Int itemSize) const {
    // Tests the piece's bottom-right cell: a two by two piece at (3, 7) is judged by the square at
    // (4, 8).
    Square* s = GetSquare(pos.x + itemSize.x - 1, pos.y + itemSize.y - 1, false);
    return s && s->bottom;
}

std::vector<int> Field::GetExceptColors(const Item& item) const {
    std::map<int, int> counts;
    std::vector<int> firstSeen;
    // Covers the five by five cells around the piece, its own cell included. Colours are noted in
    // the order first seen, and the stable sort keeps that order for equal counts, so the result
    // is repeatable.
    for (Item* near : GetItemsAround(item.pos, 2)) {
        const int c = near->Color();
        if (counts[c]++ == 0) firstSeen.push_back(c);
    }
    std::vector<int> crowded;
    for (int c : firstSeen)
        if (counts[c] > 1) crowded.push_back(c);
    std::stable_sort(crowded.begin(), crowded.end(), [&](int a, int b) { return counts[a] > counts[b]; });
    auto* manager = Manager();
    // At least two colours must stay free for ColorGenerator to avoid the rest. With five colours
    // at most three are excluded: counts of 6, 4, 3 and 2 drop the colour counted twice.
    const int keep = std::max(0, (manager ? manager->maxColors : 4) - 2);
    if (static_cast<int>(crowded.size()) > keep) crowded.resize(At(keep));
    return crowded;
}

void Field::CorrectMatches() {
    CheckMatches(2);
    auto* manager = Manager();
    // Without a manager the limit is 1000, more than a board's groups are likely to reach.
    const int m = manager ? manager->bonusMatch.MaxMatchesWithoutBonus() : 1000;
    correctMatchesRoutine = StartCoroutine(CorrectMatchesCoroutine(m));
}

// No group may be big enough for a bonus when play starts; level-placed pieces keep their colours.
engine::Routine Field::CorrectMatchesCoroutine(int maxMatchesNonBonus) {
    auto tooBig = [maxMatchesNonBonus] {
        auto* manager = Manager();
        // Reaching CameraAnimation ends the correction even if a group is still too big, so
        // colours no longer change once the board comes into view.
        if (!manager || manager->gameState() == GameState::CameraAnimation) return false;
        return std::any_of(manager->matches.begin(), manager->matches.end(),
                           [&](const Matches& g) { return static_cast<int>(g.items.size()) > maxMatchesNonBonus; });
    };
    while (tooBig()) {
        co_await engine::WaitForFixedUpdate();
        auto* manager = Manager();
        if (!manager) co_return;
        // The loop walks a copy, so nothing that recolouring sets off can change the list under
        // it.
        for (const Matches& group : std::vector<Matches>(manager->matches)) {
            if (static_cast<int>(group.items.size()) <= maxMatchesNonBonus) continue;
            for (Item* piece : group.items)
                if (!piece->premadeFromEditor && !piece->colorComponent.empty())
                    piece->colorComponent[0]->RandomizeColor(GetExceptColors(*piece));
        }
        // The new colours may have formed other big groups, so the list is rebuilt before the loop
        // condition looks again.
        CheckMatches(2);
    }
}

engine::Routine Field::RareUpdate() {
    while (true) {
        co_await engine::WaitForSeconds(0.1f);
        // Falling and refill stand still while a bonus is appearing, so the cells around it do not
        // change during the animation.
        co_await engine::WaitWhile([] { return Manager() && Manager()->bonusAppearAnimate; });
        FallAndGenerateItems();
    }
}

bool Field::AnyFalling() const {
    return std::any_of(items.begin(), items.end(), [](Item* i) { return i && i->falling; });
}

// A group or a bonus under a cover that takes no taps is no move: a board whose
// only groups are caged waits for a tap that can never come, so it is shuffled.
bool Field::NoMoveCondition() const {
    auto* manager = Manager();
    // Outside Playing the answer is no, so a board that is still being built, shuffled or finished
    // never counts as stuck.
    if (!manager || manager->gameState() != GameState::Playing) return false;
    const auto tappable = [](const Item* i) { return i && i->touchable; };
    for (const Matches& group : manager->matches)
        if (std::any_of(group.items.begin(), group.items.end(), tappable)) return false;
    return std::none_of(items.begin(), items.end(), [](Item* i) { return i && i->IsBonus() && i->touchable; });
}

// Five confirmations in a row, half a second apart, before the board is shuffled.
engine::Routine Field::CheckNoMatch() {
    while (true) {
        co_await engine::WaitForSeconds(0.5f);
        if (!NoMoveCondition()) continue;
        int confirmations = 0;
        while (true) {
            co_await engine::WaitForSeconds(0.5f);
            // Moving pieces may still form a group, and flying target pieces mean the last move is
            // not over, so both are waited out before the test.
            co_await engine::WaitWhile([this] { return AnyFalling(); });
            co_await engine::WaitWhile([this] { return world().FindWithTag("AnimatedTarget") != nullptr; });
            if (!NoMoveCondition()) break;
            // The fifth confirmation passes the test. With the first check in the outer loop, a
            // board must lack moves for at least three seconds before Regen, and a single possible
            // move starts the count again.
            if (++confirmations > 4) {
                if (auto* manager = Manager()) manager->SetGameState(GameState::Regen);
                co_await engine::WaitForSeconds(0.5f);
                break;
            }
        }
    }
}

engine::Routine Field::AIPlay(float wait) {
    while (true) {
        // Moves before waiting, so the first tap comes as soon as the player is switched on.
        AIMove();
        co_await engine::WaitForSeconds(wait);
    }
}

// One tap of the automatic player: a bonus piece first, else a block of one of the two biggest groups.
void Field::AIMove() {
    auto* manager = Manager();
    if (!manager) return;
    const auto state = manager->gameState();
    // Restarting a finished level belongs to the level flow; until then the player just stops tapping.
    if (state == GameState::Prefailed || state == GameState::PreWin) return;
    std::vector<Item*> bonuses;
    for (Item* i : GetAllItems())
        if (i->IsBonus() && i->touchable) bonuses.push_back(i); // a caged one is skipped, as groups are
    // This branch comes before the Playing test, so bonuses are also set off in other states,
    // apart from the two ruled out above.
    if (!bonuses.empty()) {
        NextRandom(aiRandom, bonuses)->ActivateItem();
        return;
    }
    if (manager->matches.empty() || state != GameState::Playing) return;
    // Only groups it can tap: a caged group among the biggest would stop it for good.
    std::vector<Matches> groups;
    for (const Matches& m : manager->matches)
        if (std::any_of(m.items.begin(), m.items.end(), [](const Item* i) { return i->touchable; }))
            groups.push_back(m);
    if (groups.empty()) return;
    // Equal sizes keep the order of the group list, so the same board and seed lead to the same
    // tap.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Matches& a, const Matches& b) { return a.items.size() > b.items.size(); });
    groups.resize(std::min<std::size_t>(groups.size(), 2));
    const Matches& group = NextRandom(aiRandom, groups);
    std::vector<Item*> touchable;
    for (Item* i : group.items)
        if (i->touchable) touchable.push_back(i);
    if (!touchable.empty()) NextRandom(aiRandom, touchable)->ActivateItem();
}

std::optional<bool> Field::TargetStillOpen(const std::string& picture) const {
    // An empty result means nobody has supplied the check, which is different from a target
    // reported as closed.
    if (!targetOpenFor) return std::nullopt;
    return targetOpenFor(picture);
}

void Field::UpdateTargets() {
    if (updateTargets) updateTargets();
}

// --- bonus pieces

// The bomb's 3 x 3 blast. Pieces bonuses cannot destroy only lose their cover.
void Field::DestroyAround(Item* item) {
    if (!item) return;
    auto* manager = Manager();
    if (cameraHandler) cameraHandler->Shake();
    int sum = 0;
    for (int x = item->pos.x - 1; x <= item->pos.x + 1; ++x)
        for (int y = item->pos.y - 1; y <= item->pos.y + 1; ++y) {
            Item* piece = GetItem(x, y);
            if (!piece) continue;
            // The bomb itself is left for after the loop. The test overlay != piece keeps a cover
            // that is itself the piece in this cell from being finished here.
            if (piece == item || !piece->explodable) {
                OverlapItem* overlay = overlapItems[At(IndexOf({x, y}))];
                if (overlay && overlay != piece && overlay->gameObject().activeInHierarchy())
                    overlay->DestroyItemFinish();
                continue;
            }
            // The end-of-level sequence sets every bonus off itself.
            if (piece->IsBonus() && manager && manager->gameState() == GameState::PreWinAnimation) continue;
            sum += piece->score;
            piece->DestroyItemStart(false, 0, false, "", false);
        }
    // The position for the score label is read before the bomb is finished, since that may take it
    // off the board.
    const engine::Vec3 where = item->gameObject().transform().position();
    if (item->gameObject().activeInHierarchy()) item->DestroyItemFinish();
    if (manager) manager->ShowScorePop(sum, where);
}

void Field::DestroyBombBomb(Vector2Int pos, Item* item1, Item* item2, std::function<void()> callback) {
    if (cameraHandler)
        engine::TweenManager::Of(world()).Shake(cameraHandler->transform(), 0.2f, {1, 1, 1}, 25, 180, true);
    // Both bombs are flagged as activated before anything is destroyed.
    for (Item* b : {item1, item2})
        if (b && b->bonus) b->bonus->activated = true;
    // The pieces and their scores are gathered before the first one is destroyed, so the sum does
    // not depend on what the destruction changes.
    std::vector<Item*> blasted;
    for (Item* piece : GetItemsAround(pos, 2))
        if (Items::BonusItems::BonusItem::NotAnyIsBonus(piece, item1, item2)) blasted.push_back(piece);
    int sum = 0;
    for (Item* piece : blasted) sum += piece->score;
    for (Item* piece : blasted)
        if (piece->gameObject().activeInHierarchy()) piece->DestroyItemStart(false, 0, false, "", false);
    if (auto* manager = Manager()) manager->ShowScorePop(sum, GetWorldPosition(pos));
    if (callback) callback();
}

void Field::DestroyBombRocket(Items::BonusItems::BonusItem* item1, Items::BonusItems::BonusItem* item2,
                              std::function<void()> callback, float time) {
    StartCoroutine(AnimateBombRocket(item1, item2, std::move(callback), time));
}

engine::Routine Field::AnimateBombRocket(Items::BonusItems::BonusItem* item1, Items::BonusItems::BonusItem* item2,
                                         std::function<void()> callback, float time) {
    // Position and cell are copied now because both pieces go back to the pool before the effect
    // is placed.
    const engine::Vec3 meeting = item1->gameObject().transform().position();
    const Vector2Int cell = item1->pos;
    engine::TweenManager::Of(world()).Move(item2->gameObject().transform(), meeting, time);
    co_await engine::WaitForSeconds(time);
    item1->PutBackIntoPool(0);
    item2->PutBackIntoPool(0);
    engine::GameObject* effect =
        Items::BonusItems::BonusItem::SpawnEffect(world(), "DoubleBonusPrefabs/RocketBomb", meeting, callback);
    if (!effect) co_return;
    if (auto* data = effect->GetComponent<Items::BonusItems::BonusRocketEffectData>()) {
        data->bonusItems = {item1, item2};
        // The callback passes to the effect, which reports its completion later. An effect without
        // this data cannot do so, so the callback then runs at once.
        data->callBack = std::move(callback);
        data->SetPos(cell);
    } else if (callback) {
        callback();
    }
    co_await engine::WaitForSeconds(2 * time);
}

void Field::PinwheelEffectFinish(std::function<void()> callback, std::vector<engine::Ref<Item>> list2, int sc,
                                 Item* item, Item* secondBonus,
                                 std::vector<std::shared_ptr<const Items::BonusItems::BonusLife>> lives) {
    // If the caller passes no lives, they are collected here from the pieces still present. The
    // shared records stay valid after the pieces have gone back to the pool.
    if (lives.empty())
        for (const auto& piece : list2)
            if (piece && piece->bonus) lives.push_back(piece->bonus->Life());
    StartCoroutine(PinwheelEffect(std::move(callback), std::move(list2), sc, item, secondBonus, std::move(lives)));
}

engine::Routine Field::PinwheelEffect(std::function<void()> callback, std::vector<engine::Ref<Item>> list2, int sc,
                                      Item* item, Item* secondBonus,
                                      std::vector<std::shared_ptr<const Items::BonusItems::BonusLife>> lives) {
    for (Item* piece : {secondBonus, item})
        if (piece && piece->gameObject().activeInHierarchy()) piece->DestroyItemFinish();
    // Set off what the pinwheel made, half a second apart; the move's own pass may be first.
    for (const auto& made : list2) {
        Item* piece = made.get(); // empty once it went back to the pool: not ours any more
        // Covers bonuses that cannot be exploded or have been switched off since; skipping them
        // also skips the half-second pause.
        if (!piece || !piece->bonus || !piece->explodable || !piece->gameObject().activeInHierarchy()) continue;
        piece->bonus->ActivateBonus(false, {});
        co_await engine::WaitForSeconds(0.5f);
    }
    // The vector is a parameter of this coroutine and so lives in its frame, which keeps the
    // pointer valid across the wait.
    const auto* all = &lives;
    co_await engine::WaitUntil([all] { return Items::BonusItems::BonusItem::AllFinished(*all); });
    if (auto* manager = Manager()) manager->ShowScorePop(sc, transform().position());
    if (callback) callback();
}

// Three columns around the cell (a neighbour off the board counts as the cell itself), for the score label.
std::vector<Item*> Field::GetDoubleRocketLaunchHorizontal(Vector2Int pos) const {
    std::vector<Item*> out;
    for (int dx : {-1, 0, 1}) {
        Vector2Int p{pos.x + dx, pos.y};
        // At x 0 the left neighbour falls back to column 0, so columns 0, 0 and 1 are read; the
        // search below drops the repeats and the pieces of two columns remain.
        if (!IsInsideField(p)) p = pos;
        for (Item* piece : GetColumn(p.x))
            if (std::find(out.begin(), out.end(), piece) == out.end()) out.push_back(piece);
    }
    return out;
}

// The same for three rows: from the last row of nine, rows 7 and 8 are returned.
std::vector<Item*> Field::GetDoubleRocketLaunchVertical(Vector2Int pos) const {
    std::vector<Item*> out;
    for (int dy : {-1, 0, 1}) {
        Vector2Int p{pos.x, pos.y + dy};
        if (!IsInsideField(p)) p = pos;
        for (Item* piece : GetRow(p.y))
            if (std::find(out.begin(), out.end(), piece) == out.end()) out.push_back(piece);
    }
    return out;
}

BW_REGISTER_COMPONENT(Field, "Field") {
    r.Field("fieldPivot", &Field::fieldPivot);
    r.Field("squarePrefab", &Field::squarePrefab);
}

} // namespace Zephrane::Scripts::LevelHandle
