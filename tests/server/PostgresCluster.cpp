/*
 * Starts a private PostgreSQL server on a temporary folder and takes it down again. The
 * constructor finds the tools, makes the folder, hands it to nobody when run as root, then runs
 * initdb and pg_ctl; the first step to fail leaves its reason in problem_ and running_ false.
 * address() is of use only once running() is true.
 */
#include "PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::filesystem::path FindPostgresBin() {
    std::error_code error;
    std::filesystem::path found;
    // The error code makes an absent folder end the loop with an empty path instead of an
    // exception.
    for (std::filesystem::directory_iterator it("/usr/lib/postgresql", error), end; !error && it != end;
         it.increment(error))
        if (std::filesystem::exists(it->path() / "bin" / "initdb")) found = it->path() / "bin";
    return found;
}

} // namespace

PostgresCluster::PostgresCluster() : bin_(FindPostgresBin()) {
    if (bin_.empty()) {
        problem_ = "no initdb under /usr/lib/postgresql/*/bin (scripts/setup installs postgresql)";
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = "cannot hand the cluster folder to the user nobody";
            return;
        }
    }
    const std::string data = (folder_ / "data").string();
    if (Run("initdb -D '" + data + "' -A trust -U brindlewick --no-sync -E UTF8 > '" + folder_.string() +
            "/initdb.log' 2>&1") != 0) {
        problem_ = "initdb failed; see " + folder_.string() + "/initdb.log";
        return;
    }
    // An empty listen_addresses turns TCP off, and -k puts the socket in the folder that address()
    // names.
    const std::string options = "-c listen_addresses='' -k '" + folder_.string() + "' -c fsync=off";
    if (Run("pg_ctl -D '" + data + "' -o \"" + options + "\" -l '" + folder_.string() +
            "/server.log' -w start >/dev/null") != 0) {
        problem_ = "pg_ctl start failed; see " + folder_.string() + "/server.log";
        return;
    }
    running_ = true;
}

PostgresCluster::~PostgresCluster() {
    if (running_) Run("pg_ctl -D '" + (folder_ / "data").string() + "' -m immediate -w stop >/dev/null 2>&1");
    std::error_code ignored;
    // After a failed start the folder stays, because problem_ points to the logs in it.
    if (!folder_.empty() && running_) std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresCluster::address() const {
    return "postgresql:///postgres?host=" + folder_.string() + "&user=brindlewick";
}

int PostgresCluster::Run(const std::string& command) const {
    const std::string tool = "'" + (bin_ / "").string();
    // Quotes the first word as a path under bin_, so the command must contain a space.
    std::string line = tool + command.substr(0, command.find(' ')) + "'" + command.substr(command.find(' '));
    if (::geteuid() == 0) line = "runuser -u nobody -- " + line;
    return std::system(("cd / && " + line).c_str());
}
