/*
 * Moves a content rectangle under a view rectangle, measuring in canvas units and converting only
 * when it writes the anchored position. Drag events place the content directly, while LateUpdate
 * estimates its speed during a drag and hands over to Glide after release. OffsetToFit is the
 * shared edge test for both: it returns the correction that would bring the content back inside.
 * Report then compares the normalized position with the last one and fires the event on a change.
 */
#include "engine/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/ComponentRegistry.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace engine {
namespace {
constexpr float kEdgeTolerance = 0.001f;

float& On(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float On(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content dragged past an edge by overStretching actually goes: less and
// less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
    // A view without size would divide by zero below.
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.f : 1.f;
    // The result nears viewSize but never passes it. With a view of 400, a pull of 100 gives about
    // 48 and a pull of 400 about 142.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards target, as the classic smooth-damp curve.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target from the side it started on; it then lands
    // exactly there and stops instead of swinging back.
    if ((target - current > 0) == (output > target)) {
        output = target;
        speed = 0;
    }
    return output;
}
} // namespace

// ---------------------------------------------------------------- geometry

Rect ScrollRect::ViewRect() const {
    if (const RectTransform* view = viewport.get()) return view->WorldRect();
    const auto* own = GetComponent<RectTransform>();
    return own ? own->WorldRect() : RectTransform::kCanvasRect;
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* c = content.get();
    if (!c) return {};
    const Rect r = c->WorldRect();
    const Rect view = ViewRect();
    Bounds b{{r.x, r.y}, {r.xMax(), r.yMax()}};
    const Vec2 viewSize{view.width, view.height};
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = On(viewSize, axis) - On(b.size(), axis);
        if (excess <= 0) continue;
        // The pivot decides where the spare room goes. A content 100 high in a view of 400 has 300
        // to spare: with pivot 1 all of it goes below and the top edge stays put, with pivot 0 all
        // of it goes above.
        On(b.min, axis) -= excess * On(c->pivot, axis);
        On(b.max, axis) = On(b.min, axis) + On(viewSize, axis);
    }
    return b;
}

Vec2 ScrollRect::OffsetToFit(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds b = ContentBounds();
    b.min += delta;
    b.max += delta;
    const Rect view = ViewRect();
    if (horizontal) {
        // A negative minOffset is a gap at the low edge, a positive maxOffset one at the high
        // edge. With a view from 0 to 400 and content from 30 to 630, minOffset is -30, so the
        // content must go back by 30. ContentBounds is at least as large as the view, so beyond
        // rounding both gaps can't occur together.
        const float minOffset = view.x - b.min.x, maxOffset = view.xMax() - b.max.x;
        if (minOffset < -kEdgeTolerance) offset.x = minOffset;
        else if (maxOffset > kEdgeTolerance) offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = view.y - b.min.y, maxOffset = view.yMax() - b.max.y;
        if (maxOffset > kEdgeTolerance) offset.y = maxOffset;
        else if (minOffset < -kEdgeTolerance) offset.y = minOffset;
    }
    return offset;
}

Vec2 ScrollRect::ContentPosition() const {
    const RectTransform* c = content.get();
    if (!c) return {};
    const Rect r = c->WorldRect();
    return {r.x, r.y};
}

void ScrollRect::MoveContentBy(Vec2 canvasDelta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) canvasDelta.x = 0;
    if (!vertical) canvasDelta.y = 0;
    // The anchored position is in the parent's units: at a parent scale of 2, a canvas distance of
    // 10 adds 5. An axis scaled to zero is left alone, as no move could show there.
    const Vec2 scale = c->ParentScale();
    if (scale.x != 0) c->anchoredPosition.x += canvasDelta.x / scale.x;
    if (scale.y != 0) c->anchoredPosition.y += canvasDelta.y / scale.y;
}

// ---------------------------------------------------------------- position

Vec2 ScrollRect::normalizedPosition() const {
    const Bounds b = ContentBounds();
    const Rect view = ViewRect();
    const Vec2 viewMin{view.x, view.y}, viewSize{view.width, view.height};
    Vec2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = On(b.size(), axis) - On(viewSize, axis);
        // With nothing to scroll there is no range to divide by, so the answer is just one end or
        // the other.
        if (hidden <= kEdgeTolerance)
            On(result, axis) = On(viewMin, axis) > On(b.min, axis) + kEdgeTolerance ? 1.f : 0.f;
        else On(result, axis) = (On(viewMin, axis) - On(b.min, axis)) / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    const Bounds b = ContentBounds();
    const Rect view = ViewRect();
    const Vec2 viewMin{view.x, view.y}, viewSize{view.width, view.height};
    Vec2 delta;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = On(b.size(), axis) - On(viewSize, axis);
        // Inverts normalizedPosition: content 1000 wide in a view of 400 hides 600, so position
        // 0.25 puts the content's low edge 150 before the view's. Values outside 0 to 1 are not
        // clamped here.
        On(delta, axis) = On(viewMin, axis) - On(position, axis) * hidden - On(b.min, axis);
    }
    MoveContentBy(delta);
    Report();
}

// ---------------------------------------------------------------- dragging

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    if (!content) return;
    dragging_ = true;
    pointerStart_ = event.position;
    contentStart_ = ContentPosition();
}

// The content follows the pointer; past an edge, Clamped holds it at the edge and
// Elastic lets it go a shrinking part of the way.
void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!dragging_ || !content) return;
    const Vec2 current = ContentPosition();
    // Worked out from where the drag began, not from the last event, so neither rounding nor the
    // rubber effect adds up over many events.
    Vec2 target = contentStart_ + (event.position - pointerStart_);
    const Vec2 offset = OffsetToFit(target - current);
    // This puts the content exactly at the edge. Elastic then gives part of the pull back: 100 too
    // far in a view of 400 ends about 48 past the edge.
    target += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewRect();
        if (offset.x != 0) target.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) target.y -= RubberDelta(offset.y, view.height);
    }
    MoveContentBy(target - current);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
}

// ---------------------------------------------------------------- every frame

void ScrollRect::LateUpdate() {
    if (!content) return;
    // Laid out first, so the bounds used below match the content's present size.
    if (auto* layout = content->GetComponent<LayoutGroup>()) layout->LayOut();
    // Unscaled time keeps the list moving while game time is slowed or paused.
    const float dt = world().time().unscaledDeltaTime;
    if (dt > 0) {
        if (!dragging_) Glide(dt);
        else if (inertia) {
            const Vec2 moved = (ContentPosition() - previousPosition_) / dt;
            // Blends towards the latest speed to even out jumpy pointer input: a frame of 0.02 s
            // takes 20% of the difference, one of 0.1 s or more takes all of it. Holding still
            // before release therefore lets the speed die away.
            velocity = velocity + (moved - velocity) * std::min(1.f, dt * 10);
        }
    }
    Report();
    // Taken after Glide has moved the content, so the next difference covers one frame only.
    previousPosition_ = ContentPosition();
}

// After a release: spring back inside (Elastic), or glide on and slow down.
void ScrollRect::Glide(float dt) {
    const Vec2 offset = OffsetToFit({});
    // Content at rest but outside its edges, perhaps after shrinking, still has an offset and goes
    // on.
    if (offset == Vec2{} && velocity == Vec2{}) return;
    const Vec2 start = ContentPosition();
    Vec2 position = start;
    const bool enabledAxis[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        // A reference into velocity, so the spring starts with the release speed and keeps its own
        // speed between frames.
        float& speed = On(velocity, axis);
        if (!enabledAxis[axis]) {
            speed = 0;
            continue;
        }
        if (movementType == MovementType::Elastic && On(offset, axis) != 0) {
            On(position, axis) =
                SmoothDamp(On(position, axis), On(position, axis) + On(offset, axis), speed, elasticity, dt);
            if (std::fabs(speed) < 1) speed = 0;
        } else if (inertia) {
            // Raising to the power dt makes the slowdown independent of the frame rate: at 0.135,
            // a speed of 1000 is about 135 after one second, however many frames that took.
            speed *= std::pow(decelerationRate, dt);
            if (std::fabs(speed) < 1) speed = 0;
            On(position, axis) += speed * dt;
        } else {
            speed = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Tests the planned position before moving, so Clamped content never shows past the edge,
        // and a blocked axis loses its speed.
        const Vec2 back = OffsetToFit(position - start);
        position += back;
        if (back.x != 0) velocity.x = 0;
        if (back.y != 0) velocity.y = 0;
    }
    MoveContentBy(position - start);
}

void ScrollRect::Report() {
    const Vec2 now = normalizedPosition();
    // The first call only records a starting position and fires nothing.
    if (reported_ && now == lastReported_) return;
    const bool first = !reported_;
    reported_ = true;
    // Stored before the event, so a listener that sets the same position again does not set off
    // another call.
    lastReported_ = now;
    if (!first) onValueChanged.Invoke(now);
}

namespace {
constexpr std::array<std::string_view, 3> kMovementNames{"Unrestricted", "Elastic", "Clamped"};
} // namespace

BW_REGISTER_COMPONENT(ScrollRect, "ScrollRect") {
    r.Field("content", &ScrollRect::content);
    r.Field("viewport", &ScrollRect::viewport);
    r.Field("horizontal", &ScrollRect::horizontal);
    r.Field("vertical", &ScrollRect::vertical);
    r.Field("movementType", [](ScrollRect& s, const Json& j, FieldContext&) {
        return ReadNamedEnum(j, s.movementType, kMovementNames);
    });
    r.Field("elasticity", &ScrollRect::elasticity);
    r.Field("inertia", &ScrollRect::inertia);
    r.Field("decelerationRate", &ScrollRect::decelerationRate);
    r.Field("onValueChanged", &ScrollRect::onValueChanged);
}

} // namespace engine
