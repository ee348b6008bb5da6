#pragma once
// The root of a UI tree. A canvas always covers the whole 720 x 1280 reference
// canvas; canvases draw after the world's sprites, lowest sortingOrder first, and
// the pointer tries them the other way round. A Canvas below another canvas is
// just part of the outer one.
#include <vector>

#include "engine/Component.h"

namespace engine {

class World;

class Canvas : public Component {
public:
    int sortingOrder = 0;

    // No canvas above it in the hierarchy.
    bool isRootCanvas() const;

    // The active root canvases, back to front: by sortingOrder, then later roots on top.
    static std::vector<Canvas*> AllInDrawOrder(const World& world);

    void OnEnable() override;
};

} // namespace engine
