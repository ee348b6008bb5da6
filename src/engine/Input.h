#pragma once
// Raw input as the front end hands it over, in canvas units (the 720 x 1280
// portrait reference canvas, origin at the lower left, y up). Routing to UI and
// contact areas happens in the pointer router, once per frame.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerInput {
    PointerPhase phase = PointerPhase::Down;
    Vec2 position; // canvas units
    int pointerId = 0;
};

enum class Key { None, Backspace, Delete, Enter, Escape, Left, Right, Home, End, Tab };

struct KeyInput {
    Key key = Key::None;
};

class Input {
public:
    void QueuePointer(PointerInput p) { pointers.push_back(p); }
    void QueueText(std::string utf8) { texts.push_back(std::move(utf8)); }
    void QueueKey(Key k) { keys.push_back({k}); }

    std::deque<PointerInput> pointers;
    std::deque<std::string> texts;
    std::deque<KeyInput> keys;
    Vec2 pointerPosition;
    bool pointerPressed = false;
    bool backRequested = false; // Escape or the Android back key, for this frame
    // Names of the keys let go this frame ("Escape", "W", "F5" ...), for the debug shortcuts.
    std::vector<std::string> keysReleased;
    bool KeyReleased(std::string_view name) const {
        for (const auto& k : keysReleased)
            if (k == name) return true;
        return false;
    }
    // Set by the front end when the game is put away (minimised) or comes back.
    std::optional<bool> applicationPause;
};

} // namespace engine
