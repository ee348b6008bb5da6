#pragma once
// One run of the real game binary for a journey: started in its own folder with
// its output in a file, waited for with a time limit, and stopped (that process,
// by its id) if it overruns.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

class JourneyProcess {
public:
    JourneyProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
    ~JourneyProcess();
    JourneyProcess(const JourneyProcess&) = delete;
    JourneyProcess& operator=(const JourneyProcess&) = delete;

    // The exit status, or -1 if the game was still running after the limit (it is stopped then).
    int Wait(int seconds);
    // Waits until the output holds this text; false if the game ended or the limit passed first.
    bool WaitForOutput(const std::string& text, int seconds);
    std::string Output() const;

private:
    bool Exited(int& status);

    std::filesystem::path outputFile_;
    pid_t pid_ = -1;
    int status_ = -1;
};
