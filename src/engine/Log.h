#pragma once
// One log for the whole game. Every line goes to stderr and to any attached
// sink; tests attach a LogCapture to read the exact lines the game wrote.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // Quiet stderr (tests and --headless runs that only want the sinks).
    static void SetEchoToStderr(bool echo);
    // The least level that reaches stderr (sinks get every line). The game shows
    // warnings and errors unless --verbose; tests see everything.
    static void SetStderrLevel(LogLevel least);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view line) const;
    std::size_t Count(std::string_view line) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int sinkId_ = 0;
};

} // namespace engine
