// The local services' request handling: any bytes as what arrives on a
// connection, through the HTTP parser, the request rules and every route of
// the REST backend and the clocks, over a fresh SQLite store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BackendRoutes.h"
#include "PasswordHasher.h"
#include "TimeServices.h"
#include "limits/GuardedServer.h"
#include "limits/RequestRules.h"

namespace {

// One connection's bytes, already all there; whatever is answered is dropped.
class BytesStream final : public httplib::Stream {
public:
    BytesStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool is_readable() const override { return at_ < size_; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t count = std::min(size, size_ - at_);
        std::copy(data_ + at_, data_ + at_ + count, ptr);
        at_ += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 40000; }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 48620; }
    socket_t socket() const override { return -1; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class FuzzedServer final : public GuardedServer {
public:
    bool Feed(httplib::Stream& stream) {
        bool closed = false;
        return process_request(stream, true, closed, nullptr);
    }
};

struct Services {
    Services() {
        PasswordHasher::Initialise();
        folder = std::filesystem::temp_directory_path() / ("bw-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        store = ServerStore::Open("", folder);
        // No throttle: it would soon answer every input with the same 429.
        AuthThrottle::Settings open;
        open.attemptsPerAddress = SIZE_MAX;
        open.failuresPerAccount = SIZE_MAX;
        routes = std::make_unique<BackendRoutes>(*store, *TokenSigner::Open(folder), ScoreVerifier("FuzzKey"),
                                                 CreditRules(LevelScoreCaps::Load(BW_CONTENT_DIR)), open);
        routes->Mount(server);
        TimeServices::Mount(server);
        rules.Mount(server);
    }
    std::filesystem::path folder;
    std::unique_ptr<ServerStore> store;
    std::unique_ptr<BackendRoutes> routes;
    FuzzedServer server;
    RequestRules rules{{}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Services services;
    BytesStream stream(data, size);
    services.server.Feed(stream);
    return 0;
}
