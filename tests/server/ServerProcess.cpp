/*
 * Runs the real server binary as a child process and counts it as running once its output says
 * that it listens. The constructor makes a temporary folder and launches, Restart stops and
 * launches again on the same port, and the destructor stops the child before it deletes the
 * folder. The process id, the port and the read end of the output pipe carry the state between
 * these steps, and a failed launch shows as running() being false, not as an exception. RunCommand
 * works beside this: it runs the same binary once on the same data folder and waits for its exit
 * status.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const std::string kServer = std::string(BW_BINARY_DIR) + "/brindlewick-server";

} // namespace

ServerProcess::ServerProcess(std::string signingKey, int wantedPort, std::vector<std::string> extraArguments,
                             Transport transport, std::filesystem::path serverData)
    : signingKey_(std::move(signingKey)), extraArguments_(std::move(extraArguments)), transport_(transport) {
    // mkdtemp writes the unique name over the X's in place, so it needs a string it can change.
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-server-XXXXXX").string();
    // data_ stays empty here, which the destructor takes to mean that there is no folder to
    // remove.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    data_ = pattern;
    serverData_ = serverData.empty() ? data_ / "data" : serverData;
    // FreePort gives -1 on failure, and Launch refuses a port of zero or less before it opens a
    // pipe.
    Launch(wantedPort > 0 ? wantedPort : FreePort());
}

bool ServerProcess::Launch(int port) {
    int out[2];
    if (port <= 0 || ::pipe(out) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("BRINDLEWICK_SIGNING_KEY", signingKey_.c_str(), 1);
        std::vector<std::string> arguments = {kServer, "--port", std::to_string(port), "--data", serverData_.string()};
        if (transport_ == Transport::PlainHttp) arguments.push_back("--plain-http");
        arguments.insert(arguments.end(), extraArguments_.begin(), extraArguments_.end());
        // The pointers are taken only once the argument list is complete, since growing that
        // vector could move the strings they point into. execv needs the null at the end.
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(kServer.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The pipe stays open while the server runs, so a late line cannot kill it.
    output_ = out[0];
    // The port is recorded only after the listening line, so a child that exits early or stays
    // silent leaves running() false. pid_ is kept even then, so that Stop can still end and reap
    // the child.
    if (pid_ > 0 && WaitForListening(output_)) port_ = port;
    return running();
}

// Waits for the child to exit, so that by the time Restart launches again the old process has let
// go of its port and files. Clearing the id and the descriptor makes a second call do nothing.
void ServerProcess::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (output_ >= 0) ::close(output_);
    pid_ = -1;
    output_ = -1;
}

bool ServerProcess::Restart() {
    const int port = port_;
    Stop();
    // Cleared so that a failed relaunch reads as not running: Launch may leave a process id
    // behind, and the old port beside it would make running() true.
    port_ = 0;
    return Launch(port);
}

ServerProcess::~ServerProcess() {
    Stop();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!data_.empty()) std::filesystem::remove_all(data_, ignored);
}

int ServerProcess::FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to pick a free port, which getsockname then reads back. The socket
    // never listens or connects, so closing it leaves the port for the server to bind.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool ServerProcess::WaitForListening(int readFd) {
    std::string seen;
    char buffer[256];
    // Up to 20 s: the first start creates the database.
    for (int waited = 0; waited < 200; ++waited) {
        pollfd wait{readFd, POLLIN, 0};
        // A quiet 100 ms and a failed poll both just use up one of the 200 passes.
        if (::poll(&wait, 1, 100) <= 0) continue;
        const ssize_t got = ::read(readFd, buffer, sizeof buffer);
        // End of output means the child has gone. It can be seen here because Launch closed the
        // parent's copy of the write end.
        if (got <= 0) return false;
        // Text is gathered across reads because the line may arrive in pieces, such as "listening
        // on 127." and then "0.0.1:".
        seen.append(buffer, static_cast<std::size_t>(got));
        if (seen.find("listening on 127.0.0.1:") != std::string::npos) return true;
    }
    return false;
}

// Gives -1 when the fork or the wait fails or a signal ended the child, and 127 when the binary
// could not be started. The signing key is not added to the environment for this run, as Launch
// does for the server.
int ServerProcess::RunCommand(const std::string& command, const std::string& email,
                              const std::vector<std::string>& more) const {
    const std::string dataText = serverData_.string();
    std::vector<std::string> words{kServer, command, email};
    words.insert(words.end(), more.begin(), more.end());
    words.insert(words.end(), {"--data", dataText});
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::execv(kServer.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ServerProcess::RunCommand(const std::string& command, const std::string& email) const {
    pid_t child = ::fork();
    if (child == 0) {
        const std::string dataText = serverData_.string();
        ::execl(kServer.c_str(), kServer.c_str(), command.c_str(), email.c_str(), "--data", dataText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
