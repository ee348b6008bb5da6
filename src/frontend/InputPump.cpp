/*
 * Empties SDL's event queue once per call and turns the events into the engine's input: pointers
 * in canvas coordinates, typed text, editing keys, pause and back requests. Mouse and finger
 * events take separate routes but meet in Pointer, which converts window points through the
 * letterbox passed in for the frame. A request to close is kept in quit_, and Pump reports it by
 * returning false.
 */
#include "frontend/InputPump.h"

namespace frontend {
using engine::Key;
using engine::PointerPhase;
using engine::Vec2;

// Several physical keys share one meaning, such as both Enter keys, or Escape and the Back key.
// Everything else is None, which Handle takes as "do not queue".
Key InputPump::KeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_TAB: return Key::Tab;
        default: return Key::None;
    }
}

bool InputPump::Pump(engine::Input& input, const Letterbox& letterbox, SDL_Window* window) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, input, letterbox, window);
    // The queue is drained even after a quit event, and nothing here clears quit_, so later calls
    // return false too.
    return !quit_;
}

void InputPump::Pointer(engine::Input& input, PointerPhase phase, Vec2 windowPoint, int id,
                        const Letterbox& letterbox) {
    input.QueuePointer({phase, letterbox.WindowToCanvas(windowPoint), id});
}

// Finger positions come as shares of the window.
void InputPump::Finger(const SDL_Event& e, engine::Input& input, const Letterbox& letterbox, SDL_Window* window) {
    int w = 0, h = 0;
    // A touch at 0.5, 0.25 in a 450 x 800 window becomes the point 225, 200, the same units mouse
    // events use. Without a window the size stays 0 and the point is the window's origin.
    if (window) SDL_GetWindowSize(window, &w, &h);
    const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                               : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                        : PointerPhase::Move;
    Pointer(input, phase, {e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)},
            PointerIdForFinger(e.tfinger.fingerId), letterbox);
}

void InputPump::Handle(const SDL_Event& e, engine::Input& input, const Letterbox& letterbox, SDL_Window* window) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            // A minimised window is the desktop's "put away": timers save where they are.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) input.applicationPause = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) input.applicationPause = false;
            break;
        // Touches arrive as finger events; SDL's mouse copies of them are skipped so a tap counts once.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Pointer(input, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, 0, letterbox);
            break;
        // Motion is passed on whether or not a button is held, under the same pointer id 0 as the
        // clicks.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Pointer(input, PointerPhase::Move, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, 0,
                    letterbox);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: Finger(e, input, letterbox, window); break;
        case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
        // Releases are recorded by SDL's key name for every key, including those KeyFor maps to
        // None.
        case SDL_KEYUP: input.keysReleased.emplace_back(SDL_GetKeyName(e.key.keysym.sym)); break;
        case SDL_KEYDOWN: {
            const Key key = KeyFor(e.key.keysym.sym);
            // Letters and digits stop here because their characters arrive as SDL_TEXTINPUT;
            // queueing them too would count them twice. SDL repeats key-down events while a key is
            // held, so a held Backspace is queued repeatedly.
            if (key == Key::None) break;
            input.QueueKey(key);
            if (key == Key::Escape) input.backRequested = true;
            break;
        }
        default: break;
    }
}

} // namespace frontend
