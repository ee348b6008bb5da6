#pragma once
// What a component implements to hear the pointer. The event system sends each
// call to the nearest object, from the one under the pointer up through its
// parents, that has a component implementing it; every enabled such component
// on that object hears it. UI under the pointer comes first; where there is none
// the pointer reaches the topmost contact area in the world (see EventSystem.h).
//
//   class Item : public Component, public IPointerDownHandler {
//       void OnPointerDown(const PointerEventData&) override { ActivateItem(); }
//   };
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;      // canvas units
    Vec2 delta;         // since the previous pointer event of this pointer
    Vec2 pressPosition; // where the press began
    Vec3 worldPosition; // position through the main camera (zero without one)
    bool dragging = false;
    bool overUi = false;          // the pointer is over a UI graphic that takes raycasts
    Ref<GameObject> hit;          // what lies under the pointer now
    Ref<GameObject> pointerPress; // what took the press
    Ref<GameObject> pointerDrag;  // what takes the drag
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// A press and a release on the same object that did not become a drag.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

// Enter and exit reach every object between the one under the pointer and the
// first ancestor it shares with the previous one, not only the nearest handler.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& event) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& event) = 0;
};

} // namespace engine
