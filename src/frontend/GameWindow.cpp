/*
 * Opens either an SDL window with a renderer or a plain surface with a software renderer, and
 * serves both through the same drawing, screenshot and Present calls. Open builds the object
 * first, then runs one of the two openers; if that fails part-way, the destructor releases
 * whatever handles were already set. After opening, a null window_ or a set surface_ marks the
 * offscreen case, and later methods branch on these rather than on the mode. A screenshot has to
 * be taken before Present, because SDL does not keep the back buffer's contents after presenting.
 */
#include "frontend/GameWindow.h"

#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace frontend {
using engine::Error;
using engine::Result;

namespace {
constexpr int kCanvasWidth = 720, kCanvasHeight = 1280;

Error SdlError(const std::string& what) { return Error{what + ": " + SDL_GetError()}; }

// About 450 x 800, smaller on a screen that cannot fit it.
SDL_Rect WindowedSize() {
    int w = 450, h = 800;
    SDL_Rect usable;
    // On a screen with 700 usable rows, h becomes 630 and w 354; with 1080 rows the 800 limit wins
    // and w is 450. If the query fails, the defaults stand.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        h = std::min(h, usable.h * 9 / 10);
        w = h * 9 / 16;
    }
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h};
}
} // namespace

Result<std::unique_ptr<GameWindow>> GameWindow::Open(WindowMode mode) {
    std::unique_ptr<GameWindow> window(new GameWindow(mode));
    auto opened = mode == WindowMode::Offscreen ? window->OpenOffscreen() : window->OpenWindow();
    if (!opened) return Error{opened.error()};
    IMG_Init(IMG_INIT_PNG);
    return window;
}

Result<bool> GameWindow::OpenWindow() {
    // SDL reads this hint when a texture is created, so it is set before there is a renderer to
    // create any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return SdlError("cannot open a window (no display? try --headless, or run under xvfb-run)");
    videoStarted_ = true;
    const SDL_Rect size = WindowedSize();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mode_ == WindowMode::Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Brindlewick", size.x, size.y, size.w, size.h, flags);
    if (!window_) return SdlError("cannot create the window");
    SDL_SetWindowMinimumSize(window_, 180, 320);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return SdlError("cannot create a renderer");
    SDL_StartTextInput();
    return true;
}

// SDL's offscreen video driver needs no display; the software renderer draws into our own surface.
Result<bool> GameWindow::OpenOffscreen() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A failed start is only remembered, not returned: the surface and its software renderer work
    // without the video subsystem.
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return SdlError("cannot make the offscreen surface");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return SdlError("cannot make the software renderer");
    return true;
}

// The renderer goes first because it draws into the surface or window freed after it, and the
// video subsystem goes last. SDL counts subsystem starts, so quitting is done only for a start
// that succeeded.
GameWindow::~GameWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
    }
    IMG_Quit();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Letterbox GameWindow::CurrentLetterbox() const {
    if (!window_) return Letterbox(surface_->w, surface_->h, surface_->w, surface_->h);
    int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &drawableW, &drawableH);
    return Letterbox(windowW, windowH, drawableW, drawableH);
}

Result<bool> GameWindow::SaveScreenshot(const std::filesystem::path& file) const {
    SDL_Surface* shot = surface_;
    if (!shot) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!shot) return SdlError("screenshot " + file.string());
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
            SDL_FreeSurface(shot);
            return SdlError("screenshot " + file.string() + ": cannot read the frame");
        }
    }
    const int saved = IMG_SavePNG(shot, file.string().c_str());
    // Offscreen, shot is the renderer's own surface and must live on; only the copy read back from
    // a window is freed.
    if (shot != surface_) SDL_FreeSurface(shot);
    if (saved != 0) return Error{"screenshot " + file.string() + ": " + IMG_GetError()};
    return true;
}

void GameWindow::Present() { SDL_RenderPresent(renderer_); }

} // namespace frontend
