#pragma once
// Starts build/brindlewick-server on a free loopback port in a fresh data
// folder, waits for its "listening" line, and stops it (that one process, by
// its id) when the test ends.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

class ServerProcess {
public:
    // The services speak HTTPS unless told otherwise; tests that talk to them
    // with a plain client ask for plain http.
    enum class Transport { PlainHttp, Https };

    // port 0: a free one.
    // The key reaches the server through its environment, never its command
    // line. extraArguments go after the usual ones (e.g. "--database", URL, "--clock-offset", 86400).
    // serverData: the server's data folder (the caller's, left in place); empty: a fresh one removed at the end.
    explicit ServerProcess(std::string signingKey, int port = 0, std::vector<std::string> extraArguments = {},
                           Transport transport = Transport::PlainHttp, std::filesystem::path serverData = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    std::string baseUrl() const {
        return (transport_ == Transport::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) +
               "/";
    }
    const std::filesystem::path& dataFolder() const { return data_; }
    // The folder the server keeps its data in, and the authority its HTTPS certificate is signed by.
    const std::filesystem::path& serverData() const { return serverData_; }
    std::filesystem::path authority() const { return serverData_ / "tls" / "ca.pem"; }
    // Runs the server binary once with these arguments (e.g. "block", email); its exit status.
    int RunCommand(const std::string& command, const std::string& email) const;
    // The same with further arguments after the e-mail (notify's subject and message).
    int RunCommand(const std::string& command, const std::string& email, const std::vector<std::string>& more) const;

    // Stops the server and starts it again on the same port and data folder,
    // as a restart of the services would; false when it does not come back.
    bool Restart();

    // A loopback port nothing listens on right now.
    static int FreePort();

private:
    bool Launch(int port);
    void Stop();
    bool WaitForListening(int readFd);

    std::string signingKey_;
    std::vector<std::string> extraArguments_;

    std::filesystem::path data_;
    std::filesystem::path serverData_;
    Transport transport_;
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
};
