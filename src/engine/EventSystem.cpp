/*
 * Drains the frame's queued input and turns it into handler calls on game objects. Each pointer
 * event is hit-tested against the UI first and the world second, then updates hover, and then runs
 * as a press, move or release. What a press finds is kept per pointer id, so later moves and the
 * release go to the objects chosen at the press. Keyboard input follows once the pointers are done
 * and goes to the one focused input field.
 */
#include "engine/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Collider2D.h"
#include "engine/Graphic.h"
#include "engine/InputField.h"
#include "engine/PhysicsSystem.h"
#include "engine/RectMask2D.h"
#include "engine/SortingLayers.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace engine {
namespace {

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (auto& component : object.components())
        if (component->isActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return true;
    return false;
}

// The object itself or its nearest parent with an enabled component that handles the call.
template <class Handler>
GameObject* FindHandlerObject(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls every enabled handler on this one object; going up to a parent is the job of
// FindHandlerObject. The enabled check comes right before each call, so a component switched off
// by an earlier handler is skipped.
template <class Handler, class Call>
void Deliver(GameObject* target, Call call) {
    if (!target || !target->activeInHierarchy()) return;
    auto components = target->components(); // a handler may add or remove components
    for (auto& component : components) {
        if (!component->isActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(component.get())) call(*handler);
    }
}

bool Contains(const std::vector<Ref<GameObject>>& chain, const GameObject* object) {
    return std::any_of(chain.begin(), chain.end(), [&](const Ref<GameObject>& r) { return r.get() == object; });
}

// Searches front to back: last child first, children before the object's own graphics. An inactive
// object or a mask that clips the point rules out its whole subtree. The object returned need not
// handle anything; it still hides what lies behind it.
GameObject* RaycastTree(GameObject& object, Vec2 point) {
    if (!object.activeInHierarchy()) return nullptr;
    if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled() && !mask->Clips(point)) return nullptr;
    const auto& children = object.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* hit = RaycastTree((*it)->gameObject(), point)) return hit;
    for (auto* graphic : object.GetComponents<Graphic>())
        if (graphic->enabled() && graphic->raycastTarget && graphic->ContainsCanvasPoint(point) &&
            CanvasGroup::BlocksRaycasts(object))
            return &object;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- the frame

void EventSystem::OnInput() {
    Input& input = world().input();
    while (!input.pointers.empty()) {
        // Copied and removed before routing, so a handler that queues more input cannot disturb
        // this event. Anything it adds is handled in the same loop.
        const PointerInput next = input.pointers.front();
        input.pointers.pop_front();
        RoutePointer(next);
    }
    // Runs last so that a focus change made by a press already applies to this frame's text.
    RouteKeyboard();
}

void EventSystem::RoutePointer(const PointerInput& input) {
    PointerState& state = pointers_[input.pointerId];
    // Must be taken before the stored position is overwritten: from (10, 10) to (13, 14) the delta
    // is (3, 4).
    const Vec2 delta = input.position - state.position;
    state.position = input.position;
    lastPointerId_ = input.pointerId;
    world().input().pointerPosition = input.position;

    GameObject* hit = RaycastUi(input.position);
    // Recorded before the world raycast may fill in hit, otherwise a world object would count as
    // UI.
    const bool overUi = hit != nullptr;
    if (!hit) hit = RaycastWorld(input.position);
    PointerEventData event = MakeEvent(state, hit, overUi, delta);
    // Hover comes before the phase, so a touch that lands on an object enters it before pressing
    // it.
    UpdateHover(state, hit, event);
    switch (input.phase) {
        case PointerPhase::Down: Press(state, hit, event); break;
        case PointerPhase::Move: Move(state, event); break;
        case PointerPhase::Up: Release(state, hit, event); break;
    }
    // Stays true while another pointer is still down, so lifting one of two fingers does not clear
    // it.
    world().input().pointerPressed =
        std::any_of(pointers_.begin(), pointers_.end(), [](const auto& entry) { return entry.second.pressed; });
}

// Text before keys: "ab" then Backspace typed within one frame leaves "a".
void EventSystem::RouteKeyboard() {
    Input& input = world().input();
    if (input.texts.empty() && input.keys.empty()) return; // (a moved-from queue would allocate anew)
    auto texts = std::move(input.texts);
    input.texts.clear();
    auto keys = std::move(input.keys);
    input.keys.clear();
    for (const auto& text : texts)
        if (InputField* field = focused_.get()) field->InsertText(text);
    // Focus is read again for each key, since handling one may move or drop it. Escape never
    // reaches the field.
    for (const auto& key : keys) {
        if (key.key == Key::Escape) {
            input.backRequested = true;
            continue;
        }
        if (InputField* field = focused_.get()) field->ProcessKey(key.key);
    }
}

PointerEventData EventSystem::MakeEvent(const PointerState& state, GameObject* hit, bool overUi, Vec2 delta) const {
    PointerEventData event;
    event.position = state.position;
    event.delta = delta;
    event.pressPosition = state.pressPosition;
    if (const Camera* camera = Camera::main()) event.worldPosition = camera->ScreenToWorldPoint(state.position);
    event.dragging = state.dragging;
    event.overUi = overUi;
    if (hit) event.hit = hit->ref();
    event.pointerPress = state.clickTarget;
    event.pointerDrag = state.dragTarget;
    // The state does not know its own id, so it is found by address; state must therefore be an
    // element of pointers_.
    for (const auto& entry : pointers_)
        if (&entry.second == &state) event.pointerId = entry.first;
    return event;
}

// ---------------------------------------------------------------- pointer calls

void EventSystem::UpdateHover(PointerState& state, GameObject* hit, PointerEventData& event) {
    // The chain holds the hit object and all its parents. Moving from A to its sibling B under P
    // exits A and enters B, while P, being in both chains, gets no call. Exits go out before
    // enters.
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) chain.push_back(t->gameObject().ref());
    auto previous = std::move(state.hovered);
    state.hovered = chain;
    for (const auto& old : previous)
        if (GameObject* o = old.get(); o && !Contains(chain, o))
            Deliver<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(event); });
    for (const auto& now : chain)
        if (GameObject* o = now.get(); o && !Contains(previous, o))
            Deliver<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(event); });
}

void EventSystem::Press(PointerState& state, GameObject* hit, PointerEventData& event) {
    EndEditingUnlessInside(hit);
    state.pressed = true;
    state.movedFar = false;
    state.dragging = false;
    state.pressPosition = state.position;
    state.pressHit = hit ? hit->ref() : Ref<GameObject>();
    // Click and drag targets are looked up separately, so a button inside a scrolling list can
    // take the click while the list takes the drag.
    GameObject* click = FindHandlerObject<IPointerClickHandler>(hit);
    GameObject* drag = FindHandlerObject<IDragHandler>(hit);
    state.clickTarget = click ? click->ref() : Ref<GameObject>();
    state.dragTarget = drag ? drag->ref() : Ref<GameObject>();
    // The event was built before this press chose its targets, so these fields are brought up to
    // date for the handler.
    event.pressPosition = state.pressPosition;
    event.pointerPress = state.clickTarget;
    event.pointerDrag = state.dragTarget;
    Deliver<IPointerDownHandler>(FindHandlerObject<IPointerDownHandler>(hit),
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
}

void EventSystem::Move(PointerState& state, PointerEventData& event) {
    if (!state.pressed) return;
    // Distance is measured from the press, not from the last event: with a threshold of 10, moves
    // ending 4, 8 and 12 away pass it on the third. The flag then stays set until release, which
    // rules out a click even without a drag target or if the pointer comes back.
    if (!state.movedFar && (state.position - state.pressPosition).Length() >= dragThreshold) {
        state.movedFar = true;
        state.dragging = static_cast<bool>(state.dragTarget);
        event.dragging = state.dragging;
        if (state.dragging)
            Deliver<IBeginDragHandler>(state.dragTarget.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(event); });
    }
    if (state.dragging) Deliver<IDragHandler>(state.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(event); });
}

void EventSystem::Release(PointerState& state, GameObject* hit, PointerEventData& event) {
    if (!state.pressed) return;
    state.pressed = false;
    // The up call starts from what was pressed, wherever the pointer is now, so an object that got
    // the down call can also finish it.
    Deliver<IPointerUpHandler>(FindHandlerObject<IPointerUpHandler>(state.pressHit.get()),
                               [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
    GameObject* click = state.clickTarget.get();
    // A click needs the same handler object at press and release; the exact child hit may differ.
    // As dragging implies movedFar, one release never gives both a click and an end of drag.
    if (!state.movedFar && click && FindHandlerObject<IPointerClickHandler>(hit) == click)
        Deliver<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
    if (state.dragging) {
        event.dragging = false;
        Deliver<IEndDragHandler>(state.dragTarget.get(), [&](IEndDragHandler& h) { h.OnEndDrag(event); });
    }
    state.dragging = false;
    state.movedFar = false;
    state.pressHit.reset();
    state.clickTarget.reset();
    state.dragTarget.reset();
}

// ---------------------------------------------------------------- raycasts

GameObject* EventSystem::RaycastUi(Vec2 canvasPoint) const {
    // Walks the canvases from last drawn to first, so the topmost hit wins.
    auto canvases = Canvas::AllInDrawOrder(world());
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (GameObject* hit = RaycastTree((*it)->gameObject(), canvasPoint)) return hit;
    return nullptr;
}

GameObject* EventSystem::RaycastWorld(Vec2 canvasPoint) const {
    const Camera* camera = Camera::main();
    const PhysicsSystem* physics = world().FindSystem<PhysicsSystem>();
    if (!camera || !physics) return nullptr;
    const Vec2 point = camera->ScreenToWorldPoint(canvasPoint).xy();
    auto& layers = world().System<SortingLayers>();
    const int defaultLayer = layers.IndexOf("Default");
    // Tuples compare from left to right: layer first, then order, then z. Layer 1 with order 0
    // beats layer 0 with order 5. A collider without a sprite ranks as order 0 on the default
    // layer.
    auto rank = [&](const Collider2D& c) {
        const GameObject& o = c.gameObject();
        const auto* sprite = o.GetComponent<SpriteRenderer>();
        const int layer = sprite ? layers.IndexOf(sprite->sortingLayerName) : defaultLayer;
        const int order = sprite ? sprite->sortingOrder : 0;
        return std::make_tuple(layer, order, o.transform().position().z);
    };
    GameObject* best = nullptr;
    decltype(rank(std::declval<const Collider2D&>())) bestRank{};
    // Later areas win ties, so compare with >=.
    for (const Collider2D* collider : physics->OverlapPoint(point)) {
        auto r = rank(*collider);
        // The test for no best yet lets the first collider in even if it ranks below the zeroed
        // bestRank, as with a negative order.
        if (!best || r >= bestRank) {
            best = &collider->gameObject();
            bestRank = r;
        }
    }
    return best;
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverGameObject(lastPointerId_); }

// Casts again at the pointer's last position, so it reflects the UI as it is now. World objects do
// not count, and an unknown id gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && RaycastUi(it->second.position) != nullptr;
}

// ---------------------------------------------------------------- keyboard focus

void EventSystem::SetFocus(InputField* field) {
    InputField* previous = focused_.get();
    if (previous == field) return;
    // Changed before the old field is told, so a call back into SetFocus or DropFocus from
    // OnFocusLost sees the new focus.
    focused_ = field ? field->ref<InputField>() : Ref<InputField>();
    if (previous) previous->OnFocusLost();
}

// Lets go without calling OnFocusLost, and does nothing if another field holds the focus.
void EventSystem::DropFocus(InputField& field) {
    if (focused_.get() == &field) focused_.reset();
}

void EventSystem::EndEditingUnlessInside(GameObject* hit) {
    InputField* field = focused_.get();
    if (!field) return;
    // A press within the field's own tree keeps editing; one elsewhere, or on nothing at all, ends
    // it.
    if (hit && hit->transform().IsChildOf(field->transform())) return;
    SetFocus(nullptr);
}

} // namespace engine
