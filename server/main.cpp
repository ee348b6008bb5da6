// brindlewick-server: the game's backend, clocks and connectivity probe on
// this machine.
//   brindlewick-server [--port N] [--data DIR] [--signing-key KEY] [--host ADDR]
//   brindlewick-server block EMAIL --data DIR      (unblock EMAIL lifts it)
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "LocalServer.h"

namespace {

// The same key the game signs with: its backend settings in the content.
std::string KeyFromContent(const std::filesystem::path& contentFolder) {
    std::ifstream in(contentFolder / "Settings" / "BackendSettings.json");
    if (!in) return {};
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object() || !settings.contains("signingKey") || !settings["signingKey"].is_string()) return {};
    return settings["signingKey"].get<std::string>();
}

std::filesystem::path DefaultDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "brindlewick" / "server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "brindlewick" / "server";
    return "brindlewick-server-data";
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brindlewick local services: REST backend, time services, connectivity probe"};
    ServerOptions options;
    options.dataFolder = DefaultDataFolder();
    std::string contentFolder = BW_CONTENT_DIR;
    std::string signingKey;
    app.add_option("--port", options.port, "TCP port (default 48620)")->check(CLI::Range(0, 65535));
    app.add_option("--host", options.host, "address to listen on (default 127.0.0.1: this machine only)");
    app.add_option("--data", options.dataFolder, "folder for the database and the token secret");
    app.add_option("--signing-key", signingKey, "score signing key (else BRINDLEWICK_SIGNING_KEY, else the game's)");
    app.add_option("--content", contentFolder, "the game's content folder, for its default signing key");

    options.gameBackend.AddOptions(app);
    app.add_option("--tls-port", options.tlsPort, "also serve the sat services over https on this port")
        ->check(CLI::Range(0, 65535));

    std::string email;
    CLI::App* block = app.add_subcommand("block", "block an account by e-mail");
    block->add_option("email", email, "the account's e-mail")->required();
    block->add_option("--data", options.dataFolder, "the server's data folder");
    CLI::App* unblock = app.add_subcommand("unblock", "lift the block of an account");
    unblock->add_option("email", email, "the account's e-mail")->required();
    unblock->add_option("--data", options.dataFolder, "the server's data folder");

    CLI11_PARSE(app, argc, argv);

    if (block->parsed()) return LocalServer::SetBlocked(options.dataFolder, email, true);
    if (unblock->parsed()) return LocalServer::SetBlocked(options.dataFolder, email, false);

    options.signingKey = signingKey;
    options.contentFolder = contentFolder;
    if (options.signingKey.empty())
        if (const char* fromEnvironment = std::getenv("BRINDLEWICK_SIGNING_KEY")) options.signingKey = fromEnvironment;
    if (options.signingKey.empty()) options.signingKey = KeyFromContent(contentFolder);
    return LocalServer::Run(options);
}
