/*
 * Turns a text script into commands and plays them against the world, one or more per frame. Parse
 * splits each line and rejects unknown verbs and missing arguments before anything runs.
 * BeforeUpdate then runs the command at next_, and the Step it returns decides whether to advance,
 * to try the same command again next frame or to end with status 1. Commands lasting several
 * frames keep their progress in members (framesLeft_, released_, waitingSince_), which works
 * because one command at a time is under way.
 */
#include "engine/InputScript.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/ContentStore.h"
#include "engine/Harness.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace engine {
namespace {

// Taking '\r' off as well lets scripts with Windows line ends parse the same.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The words after the verb, and the text after the first n words.
InputScript::Command Split(int line, const std::string& text) {
    // Expects a trimmed line that is not empty. "expect-text /A/B Hello you" gives the words
    // "/A/B", "Hello" and "you", all "/A/B Hello you" and rest "Hello you". all and rest are cut
    // from the line itself, so runs of spaces inside them survive.
    InputScript::Command c;
    c.line = line;
    c.text = text;
    std::istringstream words(text);
    words >> c.verb;
    for (std::string w; words >> w;) c.words.push_back(w);
    const auto afterVerb = text.find(c.verb) + c.verb.size();
    c.all = Trim(text.substr(afterVerb));
    const auto firstWord = c.all.find_first_of(" \t");
    c.rest = firstWord == std::string::npos ? std::string{} : Trim(c.all.substr(firstWord));
    return c;
}

struct Shape {
    const char* verb;
    std::size_t least; // arguments at least
};
// A verb listed here needs its own branch in Run, because whatever Run does not recognise ends up
// as quit.
constexpr Shape kShapes[] = {{"wait", 1},          {"tap", 2},           {"tap-object", 1},
                             {"key", 1},           {"type", 1},          {"screenshot", 1},
                             {"expect-scene", 1},  {"expect-text", 2},   {"expect-text-starts", 2},
                             {"expect-object", 1}, {"expect-hidden", 1}, {"timeout", 1},
                             {"sleep", 1},         {"quit", 0}};

std::optional<std::string> Problem(const InputScript::Command& c) {
    for (const Shape& shape : kShapes) {
        if (c.verb != shape.verb) continue;
        // Only too few arguments are an error; surplus ones pass. Whether an argument is a valid
        // number or key shows only when the command runs.
        if (c.words.size() < shape.least) return c.verb + ": expected " + std::to_string(shape.least) + " argument(s)";
        return std::nullopt;
    }
    return "unknown command \"" + c.verb + "\"";
}

std::optional<float> Number(const std::string& word) {
    std::istringstream in(word);
    float value = 0;
    // The whole word must be used up, so "10s" is refused rather than read as 10.
    if (!(in >> value) || !in.eof()) return std::nullopt;
    return value;
}

std::optional<Key> KeyNamed(const std::string& name) {
    static const std::pair<const char*, Key> kKeys[] = {
        {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"Backspace", Key::Backspace},
        {"Delete", Key::Delete}, {"Tab", Key::Tab},     {"Left", Key::Left},
        {"Right", Key::Right},   {"Home", Key::Home},   {"End", Key::End}};
    for (const auto& [n, key] : kKeys)
        if (name == n) return key;
    return std::nullopt;
}

// "/A/B" starts at a root; "A/B" starts at any active object named A.
GameObject* FindObject(World& world, const std::string& path) {
    // A rooted path, a bare name and an empty path are left to the world's own lookup; only "A/B"
    // needs the search below.
    if (path.empty() || path.front() == '/' || path.find('/') == std::string::npos) return world.Find(path);
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash), rest = path.substr(slash + 1);
    GameObject* found = nullptr;
    // Several objects may share the first name, so the search goes on until one of them has an
    // active object at the rest of the path. For "A/B/C" it tries "B/C" under each active A.
    world.ForEachActive([&](GameObject& o) {
        if (o.name != first) return true;
        Transform* t = o.transform().Find(rest);
        if (t && t->gameObject().activeInHierarchy()) found = &t->gameObject();
        return found == nullptr;
    });
    return found;
}

} // namespace

Result<InputScript> InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Error{file.string() + ": cannot read the script"};
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

Result<InputScript> InputScript::Parse(const std::string& source, std::string name) {
    InputScript script;
    script.name_ = std::move(name);
    std::istringstream lines(source);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the number in a message matches the script file.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        Command command = Split(number, line);
        if (auto problem = Problem(command))
            return Error{script.name_ + ":" + std::to_string(number) + ": " + *problem};
        script.commands_.push_back(std::move(command));
    }
    return script;
}

InputScript::FrameRequest InputScript::BeforeUpdate(World& world) {
    FrameRequest request;
    // Several commands can run in one frame: a timeout and the checks after it pass in a single
    // call as long as they hold. quit ends the loop by setting exitCode.
    while (next_ < commands_.size() && !request.exitCode) {
        const Command& command = commands_[next_];
        const Step step = Run(command, world, request);
        if (step == Step::Failed) request.exitCode = 1;
        // Leaving next_ alone is what makes a command that answered Again run once more next
        // frame.
        if (step != Step::Next) break;
        ++next_;
        // Each command gets its own clock; without the reset the next expectation would inherit
        // time already spent.
        waitingSince_.reset();
        // Queued input has to go through an update before a later command can check its effect. A
        // screenshot also stops here, since a request holds one file and a second would replace
        // it.
        if (request.screenshot || command.verb == "wait" || command.verb == "tap" || command.verb == "tap-object" ||
            command.verb == "key" || command.verb == "type")
            break; // the rest runs on the next frame
    }
    return request;
}

InputScript::Step InputScript::Run(const Command& c, World& world, FrameRequest& request) {
    if (c.verb == "wait") return Wait(c);
    if (c.verb == "sleep") return Sleep(c);
    if (c.verb == "tap") {
        auto x = Number(c.words[0]), y = Number(c.words[1]);
        // Fail returns nothing; the comma makes the expression yield Step::Failed after the
        // message is logged.
        if (!x || !y) return Fail(c, "expected two numbers"), Step::Failed;
        return Tap(world, Vec2{*x, *y});
    }
    if (c.verb == "tap-object") return TapObject(c, world);
    if (c.verb == "key") return PressKey(c, world);
    if (c.verb == "type") {
        world.input().QueueText(c.all);
        return Step::Next;
    }
    if (c.verb == "screenshot") {
        request.screenshot = c.all;
        return Step::Next;
    }
    if (c.verb == "expect-scene")
        return Expect(world.activeSceneName() == c.all, c, "the scene is \"" + world.activeSceneName() + "\"");
    if (c.verb == "expect-object") return Expect(FindObject(world, c.words[0]) != nullptr, c, "no such active object");
    if (c.verb == "expect-hidden") return Expect(FindObject(world, c.words[0]) == nullptr, c, "it is shown");
    if (c.verb == "expect-text" || c.verb == "expect-text-starts") {
        GameObject* object = FindObject(world, c.words[0]);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        const std::string found = text     ? "it reads \"" + text->PlainText() + "\""
                                  : object ? "it has no Text"
                                           : "no such active object";
        const bool whole = c.verb == "expect-text";
        // The null test comes first, so a missing object or Text counts as not holding yet and is
        // waited for like a wrong text.
        return Expect(text && (whole ? text->PlainText() == c.rest : text->PlainText().starts_with(c.rest)), c, found);
    }
    if (c.verb == "timeout") {
        auto seconds = Number(c.words[0]);
        if (!seconds || *seconds <= 0) return Fail(c, "expected a number of seconds"), Step::Failed;
        // Holds for all later commands until another timeout changes it.
        timeoutSeconds_ = *seconds;
        return Step::Next;
    }
    world.Quit(); // quit
    request.exitCode = 0;
    return Step::Next;
}

InputScript::Step InputScript::Wait(const Command& c) {
    // -1 means no wait is under way, so the count is read only on the first call. "wait 2" counts
    // to 1 and answers Again, reaches 0 on the next frame, and the command after it runs on the
    // third.
    if (framesLeft_ < 0) {
        auto frames = Number(c.words[0]);
        if (!frames || *frames < 0) return Fail(c, "expected a number of frames"), Step::Failed;
        framesLeft_ = static_cast<int>(*frames);
    }
    if (framesLeft_ > 0) --framesLeft_;
    if (framesLeft_ > 0) return Step::Again;
    framesLeft_ = -1;
    return Step::Next;
}

InputScript::Step InputScript::Sleep(const Command& c) {
    auto seconds = Number(c.words[0]);
    if (!seconds || *seconds < 0) return Fail(c, "expected a number of seconds"), Step::Failed;
    const auto now = std::chrono::steady_clock::now();
    // The first call starts the clock and later ones measure from it; "sleep 0" passes at once.
    if (!waitingSince_) waitingSince_ = now;
    if (std::chrono::duration<double>(now - *waitingSince_).count() >= *seconds) return Step::Next;
    std::this_thread::sleep_for(std::chrono::milliseconds(1)); // headless frames need not spin meanwhile
    return Step::Again;
}

// The press this frame, the release the next.
InputScript::Step InputScript::Tap(World& world, Vec2 point) {
    if (released_) {
        // The point is kept so that the release lands where the press did, even if the object
        // moves in between.
        tapPoint_ = point;
        world.input().QueuePointer({PointerPhase::Down, tapPoint_, 0});
        released_ = false;
        return Step::Again;
    }
    world.input().QueuePointer({PointerPhase::Up, tapPoint_, 0});
    released_ = true;
    return Step::Next;
}

// Waits (up to the timeout) for the object to be there, then taps where it is.
InputScript::Step InputScript::TapObject(const Command& c, World& world) {
    // With the press already queued the object is not looked up again: the press may have hidden
    // it, and the release must still follow.
    if (!released_) return Tap(world, tapPoint_);
    GameObject* object = FindObject(world, c.words[0]);
    std::optional<Vec2> point = object ? Harness::CanvasPointOf(*object) : std::nullopt;
    // Goes through Expect so that a missing object is waited for under the same timeout as the
    // expect commands.
    if (!point) return Expect(false, c, object ? "it has no place on the screen" : "no such active object");
    return Tap(world, *point);
}

InputScript::Step InputScript::PressKey(const Command& c, World& world) {
    auto key = KeyNamed(c.words[0]);
    if (!key) return Fail(c, "unknown key"), Step::Failed;
    // The key goes in both as an editing key and as a released key name, as fields and shortcuts
    // read different lists.
    world.input().QueueKey(*key);
    world.input().keysReleased.push_back(c.words[0]);
    if (*key == Key::Escape) world.input().backRequested = true; // as the front end does
    return Step::Next;
}

InputScript::Step InputScript::Expect(bool holds, const Command& c, const std::string& found) {
    // Tested before the time, so a condition that comes true on the last frame still passes.
    if (holds) return Step::Next;
    if (!TimeIsUp()) return Step::Again;
    Fail(c, found);
    return Step::Failed;
}

bool InputScript::TimeIsUp() {
    const auto now = std::chrono::steady_clock::now();
    // The clock starts at the first check that does not hold. As the timeout is above zero, that
    // check never fails at once and at least one more frame follows.
    if (!waitingSince_) waitingSince_ = now;
    return std::chrono::duration<double>(now - *waitingSince_).count() >= timeoutSeconds_;
}

void InputScript::Fail(const Command& c, const std::string& why) {
    // Gives, for example, "login.txt:12: expect-scene Lobby: the scene is "Home"", and stays
    // readable through failure().
    lastFailure_ = name_ + ":" + std::to_string(c.line) + ": " + c.text + ": " + why;
    Log::Error("script failed at " + lastFailure_);
}

} // namespace engine
