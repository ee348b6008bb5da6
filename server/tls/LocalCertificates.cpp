/*
 * Makes and stores the key pairs and certificates for local HTTPS. Ensure returns the paths at
 * once when both certificates and the server key exist; otherwise MakeAll creates a new authority
 * and a server certificate signed by it, replacing whichever files were there. Make builds each
 * certificate in memory, and Write puts each file on disk. Because the authority is new each time,
 * clients must then trust the new ca.pem.
 */
#include "tls/LocalCertificates.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Null when generation fails; MakeAll checks both keys before using them.
Key NewKey() { return Key(EVP_EC_gen("P-256"), EVP_PKEY_free); }

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    // The context tells OpenSSL which certificates the extension text refers to; there is no
    // configuration database behind it.
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `key` named `name`, signed by issuerKey (itself when self-signed).
Certificate Make(EVP_PKEY* key, const char* name, X509* issuer, EVP_PKEY* issuerKey, long serial, bool authority) {
    Certificate made(X509_new(), X509_free);
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(made.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made.get()), serial);
    // Valid from an hour ago, so a clock slightly behind does not reject a new certificate, until
    // 825 days (71,280,000 seconds) from now.
    X509_gmtime_adj(X509_getm_notBefore(made.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(made.get()), 60L * 60 * 24 * 825);
    X509_set_pubkey(made.get(), key);
    X509_NAME* subject = X509_get_subject_name(made.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // A self-signed certificate copies its own subject as issuer, so the name must already have
    // been added above.
    X509_set_issuer_name(made.get(), issuer ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer ? issuer : made.get();
    // pathlen:0 lets the authority sign server certificates but no further authorities. Clients
    // match the address they dialled against the alternative names, so a new host name or address
    // must be added there.
    const bool extended =
        authority ? AddExtension(made.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
                        AddExtension(made.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign")
                  : AddExtension(made.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                        AddExtension(made.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost") &&
                        AddExtension(made.get(), signer, NID_ext_key_usage, "serverAuth");
    // Signing comes last because the signature covers everything set before it. X509_sign returns
    // the signature's size, 0 on failure.
    if (!extended || X509_sign(made.get(), issuerKey, EVP_sha256()) == 0) return Certificate(nullptr, X509_free);
    return made;
}

// Written whole under a temporary name and renamed into place; keys 0600.
bool Write(const std::filesystem::path& file, bool secret, const std::function<int(BIO*)>& write) {
    // "ca.pem" is first written as "ca.pem.new" in the same folder, so the rename stays on one
    // file system and readers never see half a file.
    const std::filesystem::path temporary = file.string() + ".new";
    // The mode is given at creation, so a new key file is never readable by others, even briefly.
    // O_NOFOLLOW makes the open fail if the temporary name is a symbolic link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, secret ? 0600 : 0644);
    if (fd < 0) return false;
    BIO* out = BIO_new_fd(fd, BIO_CLOSE);
    const bool written = out && write(out) == 1 && BIO_flush(out) == 1;
    // BIO_CLOSE makes this close the descriptor too, before the rename.
    BIO_free(out);
    return written && std::rename(temporary.c_str(), file.c_str()) == 0;
}

bool WriteKey(const std::filesystem::path& file, EVP_PKEY* key) {
    return Write(file, true,
                 [key](BIO* out) { return PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

bool WriteCertificate(const std::filesystem::path& file, X509* certificate) {
    return Write(file, false, [certificate](BIO* out) { return PEM_write_bio_X509(out, certificate); });
}

bool MakeAll(const std::filesystem::path& folder, const CertificateFiles& files) {
    Key authorityKey = NewKey();
    Key serverKey = NewKey();
    if (!authorityKey || !serverKey) return false;
    Certificate authority =
        Make(authorityKey.get(), "Brindlewick local services CA", nullptr, authorityKey.get(), 1, true);
    if (!authority) return false;
    Certificate server = Make(serverKey.get(), "localhost", authority.get(), authorityKey.get(), 2, false);
    // The server certificate goes last: in an empty folder, a run that stops early leaves it
    // missing, and the next Ensure starts over.
    return server && WriteKey(folder / "ca-key.pem", authorityKey.get()) &&
           WriteCertificate(files.authority, authority.get()) && WriteKey(files.key, serverKey.get()) &&
           WriteCertificate(files.certificate, server.get());
}

} // namespace

std::optional<CertificateFiles> LocalCertificates::Ensure(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = dataFolder / "tls";
    CertificateFiles files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
    std::error_code error;
    if (std::filesystem::exists(files.certificate, error) && std::filesystem::exists(files.key, error) &&
        std::filesystem::exists(files.authority, error))
        return files;
    // True only when the folder was created just now; an existing folder keeps its permissions.
    if (std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    // A failure to create the folder or set its permissions arrives here through error.
    if (error || !MakeAll(folder, files)) {
        std::cerr << "cannot make the local certificates in " << folder.string() << "\n";
        return std::nullopt;
    }
    return files;
}
