#pragma once
// A small input script that drives the game as a player would, one command a
// line, played before each frame's update (headless and in a window alike):
//
//   wait N                 let N frames pass
//   tap X Y                press and release at a canvas point (720 x 1280, origin lower left)
//   tap-object PATH        tap the middle of an active object (its UI rectangle, contact area or sprite);
//                          PATH is /Root/Child/..., or Name/Child/... from any active object so named
//   key NAME               press a key: Escape, Enter, Backspace, Delete, Tab, Left, Right, Home, End
//   type TEXT              type text into the focused input field
//   screenshot FILE        write a PNG of this frame
//   expect-scene NAME      the active scene is NAME
//   expect-text PATH TEXT  the Text on the active object PATH reads TEXT (without its colour tags)
//   expect-text-starts PATH TEXT  the same, for a text that begins with TEXT (a running countdown)
//   expect-object PATH     the object PATH is active
//   expect-hidden PATH     the object PATH is not active (or not there)
//   sleep SECONDS          let this much real time pass (frames go on), to wait for something outside the game
//   timeout SECONDS        how long an expect-* (and tap-object) may wait for its condition (default 10 s)
//   quit                   end the game
//
// Blank lines and lines starting with # are skipped. An expect-* is checked every
// frame until it holds or its time runs out; then the script prints the line and
// the game exits with status 1.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Result.h"

namespace engine {

class World;

class InputScript {
public:
    struct Command {
        int line = 0;
        std::string text; // the line as written, for the failure message
        std::string verb;
        std::vector<std::string> words; // the arguments split at spaces
        std::string rest;               // everything after the first argument (expect-text's TEXT)
        std::string all;                // everything after the verb (type's TEXT)
    };

    // What the frame loop should do after this frame's update.
    struct FrameRequest {
        std::optional<std::filesystem::path> screenshot;
        std::optional<int> exitCode; // the script ended (0) or failed (1)
    };

    static Result<InputScript> Load(const std::filesystem::path& file);
    static Result<InputScript> Parse(const std::string& source, std::string name);

    // Before the world's update: queues this frame's input and checks expectations.
    FrameRequest BeforeUpdate(World& world);
    bool finished() const { return next_ >= commands_.size(); }

private:
    enum class Step { Next, Again, Failed };

    Step Run(const Command& command, World& world, FrameRequest& request);
    Step Wait(const Command& command);
    Step Sleep(const Command& command);
    Step Tap(World& world, Vec2 point);
    Step TapObject(const Command& command, World& world);
    Step PressKey(const Command& command, World& world);
    Step Expect(bool holds, const Command& command, const std::string& found);
    void Fail(const Command& command, const std::string& why);

public:
    const std::string& failure() const { return lastFailure_; }

private:
    bool TimeIsUp();

    std::string name_;
    std::vector<Command> commands_;
    std::size_t next_ = 0;
    int framesLeft_ = -1;  // of the current wait
    bool released_ = true; // a tap's release is queued the frame after its press
    Vec2 tapPoint_;
    double timeoutSeconds_ = 10.0;
    std::optional<std::chrono::steady_clock::time_point> waitingSince_;
    std::string lastFailure_;
};

} // namespace engine
