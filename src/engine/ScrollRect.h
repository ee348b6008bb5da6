#pragma once
// A scroll list: dragging inside the viewport moves the content, horizontally
// and/or vertically. The content is kept within the viewport: Clamped stops it
// at the edges, Elastic lets it stretch past them and springs back; after a
// release it glides on (inertia) and slows by decelerationRate per second.
// normalizedPosition is (0, 0) at the bottom left of the content and (1, 1) at
// its top right.
#include <nlohmann/json.hpp>

#include "engine/BindableEvent.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerHandlers.h"
#include "engine/Ref.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // default: the scroll rect's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // the share of the speed left after one second
    Vec2 velocity;                   // canvas units per second
    BindableEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void LateUpdate() override;
    void OnDisable() override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };

    Rect ViewRect() const;
    // The content's rectangle, widened to the view's size where it is smaller
    // (a short list sits at its pivot instead of rattling around).
    Bounds ContentBounds() const;
    // How far the content must move (canvas units) to be back inside after moving by delta.
    Vec2 OffsetToFit(Vec2 delta) const;
    // Moves the content by a distance in canvas units.
    void MoveContentBy(Vec2 canvasDelta);
    Vec2 ContentPosition() const; // content's lower-left corner in canvas units
    void Glide(float dt);
    void Report();

    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 previousPosition_;
    bool reported_ = false;
    Vec2 lastReported_;
};

} // namespace engine
