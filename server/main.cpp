// brindlewick-server: the game's backend, clocks and connectivity probe on
// this machine.
//   brindlewick-server [--port N] [--data DIR] [--signing-key-file FILE] [--host ADDR] [--database URL]
//   brindlewick-server block EMAIL --data DIR      (unblock EMAIL lifts it)
//   brindlewick-server notify EMAIL SUBJECT MESSAGE --data DIR
//   brindlewick-server credit EMAIL AMOUNT REASON --data DIR   (ledger EMAIL --data DIR shows the lines)
//   brindlewick-server verify FILE [--content DIR]  (0: prints the replay's score; 1: refused, and why; 2: no replay)
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "LocalServer.h"
#include "verify/ReplayCheck.h"

namespace {

// The same key the game signs with: its backend settings in the content.
std::string KeyFromContent(const std::filesystem::path& contentFolder) {
    std::ifstream in(contentFolder / "Settings" / "BackendSettings.json");
    if (!in) return {};
    // The last argument turns exceptions off: malformed JSON gives a discarded value, which is not
    // an object, so the next line returns an empty key for it as for a missing setting.
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object() || !settings.contains("signingKey") || !settings["signingKey"].is_string()) return {};
    return settings["signingKey"].get<std::string>();
}

// The key is the file's first line.
bool KeyFromFile(const std::string& file, std::string& key) {
    std::ifstream in(file);
    // A last line without a newline still reads successfully, so a file holding just the key
    // works. An empty first line counts as a failure even when later lines hold text.
    if (!in || !std::getline(in, key) || key.empty()) {
        std::cerr << "cannot read a signing key from " << file << "\n";
        return false;
    }
    return true;
}

// Picks the data folder used when --data is absent. A variable that is set but empty counts as
// unset, so it cannot yield a path relative to the working directory; that happens just in the
// last case, when neither variable has a value.
std::filesystem::path DefaultDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "brindlewick" / "server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "brindlewick" / "server";
    return "brindlewick-server-data";
}

} // namespace

// Binds every option to a local variable or a field of options, parses once, then either runs one
// subcommand and returns its exit code or settles the signing key and starts the server. The bound
// variables hold their defaults until the parse, so nothing may read them for a decision before
// it.
int main(int argc, char** argv) {
    CLI::App app{"Brindlewick local services: REST backend, time services, connectivity probe"};
    ServerOptions options;
    // Set before the parse, so that --data, here or on a subcommand, replaces it.
    options.dataFolder = DefaultDataFolder();
    // A plain string shared by the main --content option and the one of verify; it reaches
    // options.contentFolder after the parse.
    std::string contentFolder = BW_CONTENT_DIR;
    std::string signingKeyFile;
    app.add_option("--port", options.port, "TCP port (default 48620)")->check(CLI::Range(0, 65535));
    app.add_option("--host", options.host, "address to listen on (default 127.0.0.1: this machine only)");
    app.add_option("--data", options.dataFolder, "folder for the database and the token secret");
    // Never the key itself on the command line: every user of the machine can read it in ps.
    app.add_option("--signing-key-file", signingKeyFile,
                   "file holding the score signing key (else BRINDLEWICK_SIGNING_KEY, else the game's)");
    app.add_option("--clock-offset", options.clockOffsetSeconds, "move the time services' clock by SECONDS");
    app.add_option("--ad-fill", options.ads.fillRate, "share of ad requests answered with an ad (0..1)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ad-fail", options.ads.failRate, "share of ad requests that fail with HTTP 503 (0..1)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ad-latency", options.ads.latencyMs, "milliseconds every ad answer waits")
        ->check(CLI::Range(0, 30000));
    app.add_option("--ad-min-watch", options.ads.minWatchSeconds,
                   "seconds from an ad's start to a completion that counts (default: the ad's length)");
    app.add_option("--content", contentFolder, "the game's content folder: its default signing key and level files");
    app.add_option("--token-secret-file", options.tokenSecretFile,
                   "login-token secret shared by several servers (default: made in --data)");
    // The exclamation mark makes --plain-http the negated form of the same flag: it stores false
    // in options.https, while --https stores true. With neither given, the default held in
    // ServerOptions stays.
    app.add_flag("--https,!--plain-http", options.https,
                 "speak HTTPS with a local certificate authority made in --data/tls, the default (the game trusts its "
                 "ca.pem); --plain-http: plain http, for tests that need it");
    app.add_option("--database", options.database,
                   "postgresql://... to share one database (default: SQLite in --data)");

    options.gameBackend.AddOptions(app);
    app.add_option("--tls-port", options.tlsPort, "also serve the sat services over https on this port")
        ->check(CLI::Range(0, 65535));

    // The account subcommands share this one variable, which works because a single one of them is
    // carried out per run. Each also declares its own --data, since CLI11 does not by default hand
    // an option written after a subcommand's name back to the main command. All of them write the
    // same options.dataFolder, so "block EMAIL --data DIR" and "--data DIR block EMAIL" reach the
    // same folder.
    std::string email;
    CLI::App* block = app.add_subcommand("block", "block an account by e-mail");
    block->add_option("email", email, "the account's e-mail")->required();
    block->add_option("--data", options.dataFolder, "the server's data folder");
    CLI::App* unblock = app.add_subcommand("unblock", "lift the block of an account");
    unblock->add_option("email", email, "the account's e-mail")->required();
    unblock->add_option("--data", options.dataFolder, "the server's data folder");

    std::string subject, message;
    CLI::App* notify = app.add_subcommand("notify", "store a message for a player and push it to the player's device");
    notify->add_option("email", email, "the account's e-mail")->required();
    notify->add_option("subject", subject, "the message's subject")->required();
    notify->add_option("message", message, "the message's text")->required();
    notify->add_option("--data", options.dataFolder, "the server's data folder");
    // The amount stays text here and goes to LocalServer::Credit as typed, so this parser makes no
    // check that it is a number.
    std::string amount, reason;
    CLI::App* credit = app.add_subcommand("credit", "grant a player coins (or take them back), with the reason");
    credit->add_option("email", email, "the account's e-mail")->required();
    credit->add_option("amount", amount, "coins, negative to take back")->required();
    credit->add_option("reason", reason, "why, shown in the player's history")->required();
    credit->add_option("--data", options.dataFolder, "the server's data folder");
    CLI::App* ledger = app.add_subcommand("ledger", "print an account's ledger lines and total");
    ledger->add_option("email", email, "the account's e-mail")->required();
    ledger->add_option("--data", options.dataFolder, "the server's data folder");
    options.exchange.AddOptions(app);
    app.add_option("--client-id", options.clientId, "the game's sign-in client id (default brindlewick-desktop)");

    std::string replayFile;
    CLI::App* verify = app.add_subcommand("verify", "check a replay as a score report's is checked");
    verify->add_option("file", replayFile, "the replay file")->required();
    verify->add_option("--content", contentFolder, "the game's content folder: the level files");
    app.add_option("--verify-threads", options.verifyThreads, "threads that check replays (default: one per core)")
        ->check(CLI::Range(0, 256));
    app.add_option("--store-base-url", options.storeBaseUrl,
                   "the in-app store that verifies purchase tokens (default: this server's /store/)");
    app.add_option("--referral-reward", options.referralReward,
                   "coins a registration with a friend's code pays the friend")
        ->check(CLI::Range(0, 1000000));

    // On a bad option, a failed range check or a help request this macro prints the message and
    // returns from main, so the lines below see values that passed their checks.
    CLI11_PARSE(app, argc, argv);

    options.contentFolder = contentFolder;
    // No subcommand is required, so when none was parsed control falls through to the server.
    // These returns come before the key lookup: a subcommand works without any signing key and
    // never fails over an unreadable key file.
    if (block->parsed()) return LocalServer::SetBlocked(options, email, true);
    if (unblock->parsed()) return LocalServer::SetBlocked(options, email, false);
    if (notify->parsed()) return LocalServer::Notify(options, email, subject, message);
    if (credit->parsed()) return LocalServer::Credit(options, email, amount, reason);
    if (ledger->parsed()) return LocalServer::Ledger(options, email);
    if (verify->parsed()) return ReplayCheck::VerifyFile(contentFolder, replayFile, std::cout, std::cerr);

    // A key file that was asked for but cannot be used ends the program with 2 instead of falling
    // back, so the server does not start with a different key than the one requested.
    if (!signingKeyFile.empty() && !KeyFromFile(signingKeyFile, options.signingKey)) return 2;
    // Each later source is tried just while the key is still empty: the file wins over the
    // environment, and the environment over the content folder. A variable set to nothing leaves
    // the key empty, so the content's key is still read.
    if (options.signingKey.empty())
        if (const char* fromEnvironment = std::getenv("BRINDLEWICK_SIGNING_KEY")) options.signingKey = fromEnvironment;
    if (options.signingKey.empty()) options.signingKey = KeyFromContent(contentFolder);
    return LocalServer::Run(options);
}
