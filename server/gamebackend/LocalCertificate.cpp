/*
 * Supplies the key and certificate files for a local TLS listener, reusing the pair on disk when
 * both files are there. Otherwise it prepares an owner-only folder, builds key and certificate in
 * memory and writes both as PEM. Failures in the OpenSSL steps come back as null or false and end
 * in one message on stderr.
 */
#include "gamebackend/LocalCertificate.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>

namespace {

// One deleter for three handle types, picked by overload; unique_ptr does not call it on null.
struct Closer {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is freed here whether or not adding worked.
bool AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

std::unique_ptr<X509, Closer> SelfSigned(EVP_PKEY* key) {
    std::unique_ptr<X509, Closer> certificate(X509_new());
    if (!certificate) return nullptr;
    // Versions count from zero: 2 means X.509 v3, the first that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), static_cast<long>(std::time(nullptr)));
    // Starting an hour back lets a client whose clock runs slightly behind accept a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 365L * 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    const bool extended = AddExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                          AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last since the signature covers every field set above; X509_sign returns the
    // signature's size, 0 on failure.
    if (!extended || X509_sign(certificate.get(), key, EVP_sha256()) == 0) return nullptr;
    return certificate;
}

// Created exclusively with owner-only bits, so the key is never readable by others.
std::unique_ptr<std::FILE, Closer> OwnerOnlyFile(const std::filesystem::path& path) {
    // O_EXCL refuses an existing path, so an old file has to go first.
    std::filesystem::remove(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return nullptr;
    return std::unique_ptr<std::FILE, Closer>(::fdopen(fd, "w"));
}

bool Make(const LocalCertificate& pair) {
    std::unique_ptr<EVP_PKEY, Closer> key(EVP_EC_gen("P-256"));
    // Built before any file is touched, so a failure up to here leaves the files on disk as they
    // were.
    auto certificate = key ? SelfSigned(key.get()) : nullptr;
    if (!certificate) return false;
    auto keyFile = OwnerOnlyFile(pair.privateKey);
    auto certificateFile = OwnerOnlyFile(pair.certificate);
    return keyFile && certificateFile &&
           PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
           PEM_write_X509(certificateFile.get(), certificate.get()) == 1;
}

} // namespace

std::optional<LocalCertificate> LocalCertificate::OpenOrCreate(const std::filesystem::path& dataFolder) {
    const auto folder = dataFolder / "tls";
    LocalCertificate pair{folder / "cert.pem", folder / "key.pem"};
    // If either file is missing both are made anew, as a key only fits the certificate made from
    // it.
    if (std::filesystem::exists(pair.certificate) && std::filesystem::exists(pair.privateKey)) return pair;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    if (error || !Make(pair)) {
        std::cerr << "cannot make the TLS certificate in " << folder << "\n";
        return std::nullopt;
    }
    return pair;
}
