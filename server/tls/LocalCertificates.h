#pragma once
// The certificates the services speak HTTPS with on this machine: on first
// start a local certificate authority (ca.pem, its key ca-key.pem) and a
// server certificate for 127.0.0.1, ::1 and localhost signed by it
// (server.pem, server-key.pem), in the data folder's "tls" folder; the keys
// are readable by their owner only. The game trusts exactly ca.pem (its
// "caBundle" backend setting), not the system's authorities.
#include <filesystem>
#include <optional>
#include <string>

struct CertificateFiles {
    std::filesystem::path authority; // ca.pem
    std::filesystem::path certificate;
    std::filesystem::path key;
};

class LocalCertificates {
public:
    // Makes the files when missing; none (and the reason on stderr) on failure.
    static std::optional<CertificateFiles> Ensure(const std::filesystem::path& dataFolder);
};
