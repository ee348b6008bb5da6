#pragma once
// The drawing calls the renderers share, in canvas units: SDL_Renderer plus the
// letterbox that places the canvas in the window. Drawing never spills into the
// bars: everything is clipped to the canvas, and RectMask2D clips nest inside.
#include <vector>

#include <SDL.h>

#include "engine/Math.h"
#include "frontend/Letterbox.h"
#include "frontend/RigidTransform.h"

namespace frontend {

class DrawContext {
public:
    explicit DrawContext(SDL_Renderer* renderer);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    const Letterbox& letterbox() const { return letterbox_; }
    SDL_Texture* whiteTexture() const { return white_; }

    // Clears the window (the bars) and fills the canvas with the background.
    void BeginFrame(const Letterbox& letterbox, engine::Color background);

    // A texture's src pixels (null: all) in the canvas rectangle dst, after the
    // rigid transform, turned extraDegrees about pivot (a canvas point).
    struct Placement {
        engine::Rect dst;
        RigidTransform transform;
        float extraDegrees = 0;
        engine::Vec2 pivot;
        bool flipX = false;
        bool flipY = false;
    };
    void DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const Placement& placement, engine::Color tint);
    void FillRect(const engine::Rect& rect, const RigidTransform& transform, engine::Color colour);
    // Triangles with canvas positions and texture coordinates 0..1; null texture: flat colour.
    void DrawTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& canvasVertices);

    void PushClip(const engine::Rect& canvasRect);
    void PopClip();

private:
    void ApplyClip();

    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;
    Letterbox letterbox_;
    std::vector<PixelRect> clips_; // drawable pixels; front is the canvas itself
    bool clipEmpty_ = false;
};

SDL_Color ToSdlColor(engine::Color c);

} // namespace frontend
