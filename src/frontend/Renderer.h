#pragma once
// One frame's picture: the bars, the camera's background, the world's sprites
// through the main camera, then the UI canvases on top.
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/World.h"
#include "frontend/DrawContext.h"
#include "frontend/Painter.h"
#include "frontend/SpriteTextures.h"
#include "frontend/TextCache.h"
#include "frontend/UiRenderer.h"
#include "frontend/WorldRenderer.h"

namespace frontend {

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, PaintedSheet& sheet);

    void Draw(engine::World& world, const Letterbox& letterbox);
    // After the frame is shown: lets the caches forget what is no longer drawn.
    void EndFrame();

private:
    DrawContext context_;
    SpriteTextures textures_;
    TextCache text_;
    WorldRenderer world_;
    UiRenderer ui_;
};

} // namespace frontend
