/*
 * Forks and execs the game with stdout and stderr going to a file, then follows it by polling
 * every 20 ms. Wait and WaitForOutput both poll through Exited, while Output rereads the whole
 * file each time. They share status_, negative until the child has been reaped, so that no process
 * is waited for or killed twice.
 */
#include "JourneyProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
const std::string kGame = std::string(BW_BINARY_DIR) + "/brindlewick";
}

JourneyProcess::JourneyProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
    : outputFile_(folder / "output.txt") {
    std::vector<std::string> argv{kGame};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int out = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The file is opened before chdir so that a relative folder still resolves. Exit code 126
    // means this setup failed, 127 that the exec did.
    if (out < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(kGame.c_str(), raw.data());
    ::_exit(127);
}

JourneyProcess::~JourneyProcess() {
    if (pid_ > 0 && status_ < 0) Wait(0);
}

bool JourneyProcess::Exited(int& status) {
    if (status_ >= 0) return status = status_, true;
    int raw = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    // A death by signal becomes 128 plus its number, so SIGABRT (6) reads as 134 and cannot pass
    // for a clean 0.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    status = status_;
    return true;
}

int JourneyProcess::Wait(int seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = -1;
    while (!Exited(status)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(pid_, SIGKILL);
            int raw = 0;
            ::waitpid(pid_, &raw, 0);
            // Marks the killed child as reaped, so the destructor does not wait for it again.
            status_ = 999;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

bool JourneyProcess::WaitForOutput(const std::string& text, int seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = -1;
    while (Output().find(text) == std::string::npos) {
        // Running out of time here leaves the game running; Wait or the destructor ends it.
        if (Exited(status) || std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string JourneyProcess::Output() const {
    std::ifstream in(outputFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
