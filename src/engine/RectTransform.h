#pragma once
// The rectangle of a UI object in the 720 x 1280 reference canvas (canvas units,
// origin lower left, y up), placed inside its parent's rectangle:
//
//   - anchorMin / anchorMax pick a region of the parent's rectangle (0..1 on each
//     axis); equal anchors pin the object to a point, different ones stretch it;
//   - sizeDelta is the object's size minus the anchor region's size;
//   - anchoredPosition moves the pivot away from its place in the anchor region;
//   - pivot (0..1) is the point the object scales and turns about.
//
// The object's Transform localScale scales the rectangle about the pivot (and
// everything below it); its localPosition adds to anchoredPosition, so the
// transform tweens move UI as they move sprites. Rotation does not change the
// layout; the front end turns the drawing about the pivot.
#include <array>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/Math.h"

namespace engine {

// Nine placements in a box, used by text alignment and layout groups.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class RectTransform : public Component {
public:
    static constexpr Rect kCanvasRect{0, 0, 720, 1280};

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Where the rectangle is: a point p of the object's own rectangle (rect) lies
    // at origin + scale * p on the canvas.
    struct Placement {
        Vec2 origin;
        Vec2 scale{1, 1};
        Rect rect; // in the object's own units, relative to its pivot
    };

    Placement ComputePlacement() const;
    // The rectangle in canvas units, scales included.
    Rect WorldRect() const;
    // The rectangle in the object's own units, relative to the pivot.
    Rect rect() const { return ComputePlacement().rect; }
    // The parent's rectangle (the whole canvas at the top).
    RectTransform* parentRect() const;
    // Canvas units per unit of anchoredPosition (the parents' scales).
    Vec2 ParentScale() const;

    // Sets sizeDelta so the rectangle has this size on one axis (0 = x, 1 = y) in its parent.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Canvas point to the object's own units (relative to its pivot).
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;

private:
    bool IsCanvasRoot() const;
};

inline constexpr std::array<std::string_view, 9> kTextAnchorNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};

} // namespace engine
