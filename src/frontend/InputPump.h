#pragma once
// Turns SDL's events into the engine's raw input, once per frame: mouse and
// touch become pointer presses, moves and releases in canvas units; typed text
// and the editing keys are queued for the focused input field; Escape is also
// the "back" request. Closing the window ends the game.
#include <SDL.h>

#include "engine/Input.h"
#include "frontend/Letterbox.h"

namespace frontend {

class InputPump {
public:
    // Drains SDL's queue into input. False once the player closed the window.
    bool Pump(engine::Input& input, const Letterbox& letterbox, SDL_Window* window);

    // The engine's key for an SDL key, Key::None for keys the game does not use.
    static engine::Key KeyFor(SDL_Keycode key);
    // Touch fingers get their own pointer ids; the mouse is pointer 0.
    static int PointerIdForFinger(SDL_FingerID finger) { return 1 + static_cast<int>(finger & 0xffff); }

private:
    void Handle(const SDL_Event& event, engine::Input& input, const Letterbox& letterbox, SDL_Window* window);
    void Finger(const SDL_Event& event, engine::Input& input, const Letterbox& letterbox, SDL_Window* window);
    void Pointer(engine::Input& input, engine::PointerPhase phase, engine::Vec2 windowPoint, int id,
                 const Letterbox& letterbox);

    bool quit_ = false;
};

} // namespace frontend
