// Which certificate authority the game trusts: a relative "caBundle" is looked
// for in the game's data folder, then in the player's data home, each time a
// request starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/BackendSettings.h"
#include "platform/curl/CurlHttpClient.h"

namespace {

namespace fs = std::filesystem;

TEST(BackendSettingsAuthority, ARelativeNameIsTakenFromTheFirstFolderThatHoldsIt) {
    const fs::path root = fs::temp_directory_path() / ("bw-authority-" + std::to_string(::getpid()));
    const fs::path game = root / "game", home = root / "home";
    for (const auto& folder : {game, home}) fs::create_directories(folder / "server" / "tls");
    const auto place = [](const fs::path& folder) { std::ofstream(folder / "server/tls/ca.pem") << "pem"; };
    const auto clear = [&] {
        for (const auto& folder : {game, home}) fs::remove(folder / "server/tls/ca.pem");
    };
    struct Case {
        const char* what;
        std::string caBundle;
        std::vector<fs::path> holding;
        fs::path expected;
    } cases[] = {
        {"no name: the system's store", "", {game, home}, ""},
        {"an absolute name as it stands", "/etc/brindlewick/ca.pem", {}, "/etc/brindlewick/ca.pem"},
        {"in the game's data folder", "server/tls/ca.pem", {game}, game / "server/tls/ca.pem"},
        {"only in the data home (a headless run's folder is empty)",
         "server/tls/ca.pem",
         {home},
         home / "server/tls/ca.pem"},
        {"in both: the game's own first", "server/tls/ca.pem", {game, home}, game / "server/tls/ca.pem"},
        {"in neither: named in the game's folder", "server/tls/ca.pem", {}, game / "server/tls/ca.pem"},
    };
    for (const auto& c : cases) {
        clear();
        for (const auto& folder : c.holding) place(folder);
        BackendSettings settings;
        settings.caBundle = c.caBundle;
        platform::CurlHttpClient::Options trust;
        trust.caBundlePlaces = settings.AuthorityPlaces({game, home});
        EXPECT_EQ(trust.Authority(), c.expected.string()) << c.what;
    }
    fs::remove_all(root);
}

// The services started by hand with the game make their authority on their
// first start, maybe only after the game has started: the game's next request
// trusts it, wherever it appeared.
TEST(BackendSettingsAuthority, AnAuthorityMadeAfterTheGameStartedIsTrustedByTheNextRequest) {
    const fs::path root = fs::temp_directory_path() / ("bw-authority-late-" + std::to_string(::getpid()));
    const fs::path game = root / "game", home = root / "home";
    fs::create_directories(home / "server" / "tls");
    BackendSettings settings;
    settings.caBundle = "server/tls/ca.pem";
    platform::CurlHttpClient::Options trust;
    trust.caBundlePlaces = settings.AuthorityPlaces({game, home});
    EXPECT_EQ(trust.Authority(), (game / "server/tls/ca.pem").string()) << "before the services start";
    std::ofstream(home / "server/tls/ca.pem") << "pem";
    EXPECT_EQ(trust.Authority(), (home / "server/tls/ca.pem").string()) << "once they made it";
    fs::remove_all(root);
}

} // namespace
