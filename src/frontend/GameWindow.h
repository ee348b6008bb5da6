#pragma once
// Where frames are drawn: a resizable, high-DPI window (windowed or desktop
// fullscreen), or an offscreen 720 x 1280 surface drawn by SDL's software
// renderer, which needs no display at all (headless screenshots, CI).
#include <filesystem>
#include <memory>

#include <SDL.h>

#include "engine/Result.h"
#include "frontend/Letterbox.h"

namespace frontend {

enum class WindowMode { Windowed, Fullscreen, Offscreen };

class GameWindow {
public:
    static engine::Result<std::unique_ptr<GameWindow>> Open(WindowMode mode);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    WindowMode mode() const { return mode_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // Where the canvas sits right now (the window may have been resized).
    Letterbox CurrentLetterbox() const;

    // A PNG of what has been drawn since the last Present.
    engine::Result<bool> SaveScreenshot(const std::filesystem::path& file) const;
    void Present();

private:
    explicit GameWindow(WindowMode mode) : mode_(mode) {}
    engine::Result<bool> OpenWindow();
    engine::Result<bool> OpenOffscreen();

    WindowMode mode_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen only
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
};

} // namespace frontend
