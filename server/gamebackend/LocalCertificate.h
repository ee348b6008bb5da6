#pragma once
// The certificate of the services' TLS listener: the hosted service's client
// libraries speak https only. Made once per data folder (an EC P-256 key and
// a self-signed certificate for 127.0.0.1 and localhost) and kept there,
// owner only; a client trusts it by adding tls/cert.pem to its trusted
// certificates.
#include <filesystem>
#include <optional>
#include <string>

struct LocalCertificate {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;

    // The pair in dataFolder/tls/, made when missing; the reason on stderr when it cannot be.
    static std::optional<LocalCertificate> OpenOrCreate(const std::filesystem::path& dataFolder);
};
