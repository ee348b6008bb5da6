/*
 * Sets up one board cell and answers questions about its surroundings. Start hides a hole, or else
 * frames the cell and adds an arrow when it is marked as bottom, so type, pos and bottom must be
 * set before then. Neighbour tests go through Field, and the frame is built from their answers.
 */
#include "board/Square.h"

#include "board/Field.h"
#include "board/Item.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"

namespace Zephrane::Scripts {

using LevelHandle::Field;

void Square::Awake() {
    if (auto* child = transform().Find("Sprite")) sprite = &child->gameObject();
}

void Square::Start() {
    if (type == BlocksTypes::None) {
        if (sprite) sprite->SetActive(false);
        return;
    }
    SetBorders();
    if (bottom) CreateArrow();
}

engine::Vec3 Square::GetWorldPosition() const { return transform().position(); }

// A piece covering several cells is centred on the average of them: cells at x 0 and 1 give 0.5.
// This relies on items and squares sharing one index; a piece not found on the board gets this
// cell's position.
engine::Vec3 Square::GetWorldPosition(const Items::Item& item) const {
    auto* field = Field::Instance();
    if ((item.size.x == 1 && item.size.y == 1) || !field) return GetWorldPosition();
    engine::Vec3 sum;
    int n = 0;
    for (std::size_t i = 0; i < field->items.size(); ++i)
        if (field->items[i] == &item) {
            sum += field->squares[i]->GetWorldPosition();
            ++n;
        }
    return n ? sum / static_cast<float>(n) : GetWorldPosition();
}

bool Square::IsEmptyAt(int dx, int dy) const {
    auto* field = Field::Instance();
    if (!field) return true;
    Square* s = field->GetSquare(pos.x + dx, pos.y + dy, false);
    return !s || s->type == BlocksTypes::None;
}

// Adds offsetBase per row to the world height: row 3 at 0.33 adds 0.99.
void Square::AdjustOffset() { pivotY = transform().position().y + offsetBase * static_cast<float>(pos.y); }

// A thin frame around the playable shape: an edge wherever the neighbour is outside or a hole.
void Square::SetBorders() {
    const float t = 0.06f;
    // With size 1 and offset 0.5 the edge lies 0.5 from the centre. The extra t in its length
    // makes it 1.06, which closes the corners.
    if (IsLeftEmpty()) AddEdge("Left", {-size.x * offset.x, 0}, {t, size.y + t});
    if (IsRightEmpty()) AddEdge("Right", {size.x * offset.x, 0}, {t, size.y + t});
    if (IsUpEmpty()) AddEdge("Top", {0, size.y * offset.y}, {size.x + t, t});
    if (IsDownEmpty()) AddEdge("Bottom", {0, -size.y * offset.y}, {size.x + t, t});
}

void Square::AddEdge(const std::string& name, engine::Vec2 at, engine::Vec2 extent) {
    auto& edge = world().CreateGameObject(name, &gameObject());
    edge.transform().localPosition = {at.x, at.y, 0};
    auto& r = edge.AddComponent<engine::SpriteRenderer>();
    r.sprite = "white";
    r.color = outlineColor;
    r.size = extent;
    r.sortingLayerName = "Board";
    r.sortingOrder = 5;
}

void Square::CreateArrow() {
    auto arrow = world().Instantiate("Prefabs/Arrow", &gameObject());
    // A missing prefab is logged and the cell carries on without an arrow.
    if (!arrow) {
        engine::Log::Error(arrow.error());
        return;
    }
    arrow.value()->transform().localPosition = {0, -0.8f, 0};
    arrow.value()->transform().localRotation = -90;
}

BW_REGISTER_COMPONENT(Square, "Square") {
    r.Field("size", &Square::size);
    r.Field("offsetBase", &Square::offsetBase);
    r.Field("outlineColor", &Square::outlineColor);
    r.Field("offset", &Square::offset);
}

} // namespace Zephrane::Scripts
