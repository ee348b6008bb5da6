#pragma once
// Routes the input the front end queued this frame, before any Update runs.
//
// Pointer: each pointer event first tries the UI. Canvases are tried from the
// highest sortingOrder down; within a canvas later siblings before earlier ones
// and children before their parents. A graphic is hit when it takes raycasts,
// contains the point, no canvas group above it lets the pointer through, and
// every RectMask2D above it contains the point. When no UI is hit, the point goes
// through the main camera into the world and hits the topmost contact area that
// contains it. Topmost means: the highest sorting layer, then the highest order,
// of the SpriteRenderer on the area's object (an object without one counts as
// order 0 of "Default"); then the highest z; then the area enabled last.
//
// The calls (see PointerHandlers.h) go to the nearest handler on the hit object
// or its parents. A press that moves dragThreshold canvas units or more is a
// drag: it never clicks, and the nearest drag handler follows it.
//
// Keyboard: typed text and editing keys go to the focused InputField; Escape
// sets Input::backRequested for the game.
#include <map>
#include <vector>

#include "engine/Input.h"
#include "engine/PointerHandlers.h"
#include "engine/Ref.h"
#include "engine/WorldSystem.h"

namespace engine {

class InputField;
class GameObject;

class EventSystem : public WorldSystem {
public:
    explicit EventSystem(World& world) : WorldSystem(world) {}

    float dragThreshold = 10; // canvas units

    void OnInput() override;

    // Whether the pointer (the last one that moved, or the given one) is over a UI graphic that takes raycasts.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int pointerId) const;

    // What the pointer would hit at a canvas point.
    GameObject* RaycastUi(Vec2 canvasPoint) const;
    GameObject* RaycastWorld(Vec2 canvasPoint) const;

    // The input field that receives typing. Focusing another (or none) ends the
    // editing of the previous one, which reports onEndEdit.
    InputField* focusedInputField() const { return focused_.get(); }
    void SetFocus(InputField* field);
    // Forgets the field without ending its editing (it is being switched off).
    void DropFocus(InputField& field);

private:
    struct PointerState {
        Vec2 position;
        bool pressed = false;
        bool movedFar = false; // the press went past the drag threshold
        bool dragging = false;
        Vec2 pressPosition;
        Ref<GameObject> pressHit;
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragTarget;
        std::vector<Ref<GameObject>> hovered; // the object under the pointer and its parents
    };

    void RoutePointer(const PointerInput& input);
    void RouteKeyboard();
    PointerEventData MakeEvent(const PointerState& state, GameObject* hit, bool overUi, Vec2 delta) const;
    void UpdateHover(PointerState& state, GameObject* hit, PointerEventData& event);
    void Press(PointerState& state, GameObject* hit, PointerEventData& event);
    void Move(PointerState& state, PointerEventData& event);
    void Release(PointerState& state, GameObject* hit, PointerEventData& event);
    void EndEditingUnlessInside(GameObject* hit);

    std::map<int, PointerState> pointers_;
    int lastPointerId_ = -1;
    Ref<InputField> focused_;
};

} // namespace engine
