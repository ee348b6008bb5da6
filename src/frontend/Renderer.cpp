/*
 * Each frame is one Draw followed by EndFrame, with the drawing context, sprite textures and text
 * cache shared by the world and UI renderers.
 */
#include "frontend/Renderer.h"

#include "engine/Camera.h"

#ifndef BW_FONT_FILE
#define BW_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef BW_FONT_BOLD_FILE
#define BW_FONT_BOLD_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace frontend {

// The last two members keep using the first three, so the declaration order in the class must stay
// as it is.
Renderer::Renderer(SDL_Renderer* renderer, PaintedSheet& sheet)
    : context_(renderer),
      textures_(renderer, sheet),
      text_(renderer, BW_FONT_FILE, BW_FONT_BOLD_FILE),
      world_(context_, textures_),
      ui_(context_, textures_, text_) {}

void Renderer::Draw(engine::World& world, const Letterbox& letterbox) {
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera the canvas still shows the game's usual dusk colour.
    const engine::Color background = camera ? camera->backgroundColor : engine::Color::FromBytes(38, 32, 58);
    context_.BeginFrame(letterbox, background);
    text_.SetPixelsPerUnit(letterbox.scale());
    // A disabled camera still supplies the background colour, but no world sprites are drawn.
    if (camera && camera->isActiveAndEnabled()) world_.Draw(world, *camera);
    ui_.Draw(world);
}

void Renderer::EndFrame() {
    text_.EndFrame();
    ui_.EndFrame();
}

} // namespace frontend
