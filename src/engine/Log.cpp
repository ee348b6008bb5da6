/*
 * Sends each log line to stderr and to the registered sinks, with one mutex guarding the shared
 * sink table and echo settings. A write copies what it needs under that lock, then prints and
 * calls the sinks after releasing it. LogCapture is such a sink: it registers itself on
 * construction, stores lines under its own mutex and unregisters on destruction.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool echo = true;
    LogLevel least = LogLevel::Info;
};
LogState& State() {
    // Built on first use, so logging also works while other static objects are still being
    // initialised.
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Info: break;
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    std::vector<Sink> sinks;
    bool echo = false;
    {
        std::lock_guard lock(State().mutex);
        // The level filters stderr only: with least at Warning, an Info line is not printed but
        // still reaches the sinks.
        echo = State().echo && static_cast<int>(level) >= static_cast<int>(State().least);
        // Calling sinks from a copy lets one add or remove sinks without deadlocking on this
        // non-recursive mutex.
        for (auto& [id, sink] : State().sinks) sinks.push_back(sink);
    }
    // A string_view need not end in a null character, so the length is passed as the precision.
    if (echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    for (auto& sink : sinks) sink(level, line);
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

void Log::SetStderrLevel(LogLevel least) {
    std::lock_guard lock(State().mutex);
    State().least = least;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    int id = State().nextId++;
    State().sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel, std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }

std::size_t LogCapture::Count(std::string_view line) const {
    std::lock_guard lock(mutex_);
    // Matches whole lines: "door" does not count "door open".
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace engine
