/*
 * Keeps small secrets in an SQLite table, each value sealed under one 256-bit key. Open does the
 * setup in a fixed order: check the folder, obtain the key from the keyring or the key file,
 * create the store privately, then open it, check it and prepare the statements. Set seals a value
 * and replaces its row, and Get reverses that and returns nothing unless the tag matches. The
 * three prepared statements are shared by all calls, so each use resets its statement before
 * binding and again when done. Temporary copies of the key are wiped once the storage object holds
 * its own.
 */
#include "platform/openssl/AesGcmProtectedStorage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "engine/Log.h"
#include "platform/openssl/OpenSslRandom.h"
#include "platform/secret/KeyringKey.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

namespace platform {
namespace {

// The IV length OpenSSL assumes for GCM. Another size would have to be set on the cipher context
// in Set and Get, and rows already stored would no longer pass Get's length check.
constexpr std::size_t kNonceSize = 12;
// The full GCM tag. Get insists on this length because OpenSSL would also accept a shorter, weaker
// tag.
constexpr std::size_t kTagSize = 16;
// 16,777,216 bytes, far below the largest int, so the casts for OpenSSL lose nothing.
constexpr std::size_t kMaxSize = 1 << 24;

using OpenResult = engine::Result<std::unique_ptr<AesGcmProtectedStorage>>;

// Reads errno, so it must be called before anything else can change it.
std::string SystemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    // Takes ownership of the descriptor. A failed open's -1 may be passed in too; the destructor
    // skips it.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// write may take only part: if 20 of 32 bytes go out, the next round sends 12 from offset 20. A
// signal just repeats the call, and a result of 0 fails, so the loop cannot spin.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Returns the problem as text, or nothing when the folder is usable. Only the last path level is
// created, so the parent must exist.
std::optional<std::string> CheckFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return SystemError("cannot create", folder);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return SystemError("cannot inspect", folder);
    // mkdir reports EEXIST for a plain file of this name as well, so the type needs its own check.
    if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
    // Whoever can write the folder can swap the key and the sealed values.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return folder.string() + " is writable by other users; protected storage needs a private folder";
    }
    return std::nullopt;
}

// Writes the new key to a private temporary file and links it into place, so
// the key file either does not exist or holds a whole key. link() never
// replaces an existing file: if another copy of the game got there first,
// its key wins and ours is dropped.
std::optional<std::string> CreateKeyFile(const std::filesystem::path& keyFile) {
    std::array<std::uint8_t, 32> key{};
    OpenSslRandom random;
    if (!random.Fill(key)) return std::string("cannot draw a protected storage key");
    // The process id keeps two running copies apart, as in protected.key.4711.new. It lies in the
    // same folder because link works only within one file system.
    const std::filesystem::path temporary =
        keyFile.parent_path() / (std::string(keyFile.filename()) + "." + std::to_string(::getpid()) + ".new");
    std::optional<std::string> error;
    {
        // O_EXCL refuses a name that already exists, so the key never goes into a file someone
        // else prepared. The inner block closes the file before it is linked.
        Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            OPENSSL_cleanse(key.data(), key.size());
            return SystemError("cannot create", temporary);
        }
        // The umask can take bits from the mode given to open, so it is set again. The sync comes
        // before the link, so that after a power cut the final name does not lead to an incomplete
        // key.
        if (::fchmod(fd.get(), 0600) != 0 || !WriteAll(fd.get(), key.data(), key.size()) || ::fsync(fd.get()) != 0) {
            error = SystemError("cannot write", temporary);
        }
    }
    // Unlike a plain memset, this wipe is not dropped by the compiler although the key is not read
    // again.
    OPENSSL_cleanse(key.data(), key.size());
    // EEXIST counts as success: LoadOrCreateKey reads the file afterwards and so gets the key that
    // won.
    if (!error && ::link(temporary.c_str(), keyFile.c_str()) != 0 && errno != EEXIST) {
        error = SystemError("cannot create", keyFile);
    }
    ::unlink(temporary.c_str());
    if (!error) {
        Descriptor folder(::open(keyFile.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Makes the new directory entry durable. The result is ignored, as the key file can be
        // used either way.
        if (folder.get() >= 0) ::fsync(folder.get());
    }
    return error;
}

// Returns nothing on success. After an error the contents of key must not be used.
std::optional<std::string> ReadKeyFile(const std::filesystem::path& keyFile, std::array<std::uint8_t, 32>& key) {
    Descriptor fd(::open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return SystemError("cannot open", keyFile);
    struct stat info {};
    // The checks go through the open descriptor, so they apply to the very file that is read, even
    // if the name is changed meanwhile.
    if (::fstat(fd.get(), &info) != 0) return SystemError("cannot inspect", keyFile);
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        return keyFile.string() + " is not a key file of this user";
    }
    if (static_cast<std::size_t>(info.st_size) != key.size()) return keyFile.string() + " is damaged (wrong size)";
    // 0077 covers all group and other bits: 0644 leaves 0044 and is tightened, 0600 leaves 0.
    if ((info.st_mode & 0077) != 0) {
        engine::Log::Warning("Protected storage: " + keyFile.string() + " was readable by others; made it 0600");
        if (::fchmod(fd.get(), 0600) != 0) return SystemError("cannot restrict", keyFile);
    }
    std::size_t read = 0;
    // read may return fewer bytes than asked, so it goes on from the offset reached; an early end
    // of file is an error.
    while (read < key.size()) {
        const ssize_t got = ::read(fd.get(), key.data() + read, key.size() - read);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return SystemError("cannot read", keyFile);
        read += static_cast<std::size_t>(got);
    }
    return std::nullopt;
}

std::optional<std::string> LoadOrCreateKey(const std::filesystem::path& keyFile, std::array<std::uint8_t, 32>& key) {
    if (::access(keyFile.c_str(), F_OK) != 0) {
        // Only a file known to be missing leads to a new key. Any other failure is reported,
        // because values sealed with the old key could not be opened with a new one.
        if (errno != ENOENT) return SystemError("cannot inspect", keyFile);
        if (auto error = CreateKeyFile(keyFile)) return error;
    }
    // Read back even when just created, so two copies starting together end up with the same key.
    return ReadKeyFile(keyFile, key);
}

// Said once per opening, which the game does once per run.
void SayWhereTheKeyIs(const std::string& where) { engine::Log::Info("Protected storage: the key is kept in " + where); }

// The key from the keyring; a new one, or the key file of an earlier run,
// is stored there first (and the file removed once the keyring holds it).
bool KeyFromKeyring(const std::filesystem::path& folder, const std::filesystem::path& keyFile,
                    std::array<std::uint8_t, 32>& key) {
    if (auto stored = KeyringKey::Load(folder)) {
        key = *stored;
        OPENSSL_cleanse(stored->data(), stored->size());
        return true;
    }
    std::array<std::uint8_t, 32> moving{};
    const bool fileThere = ::access(keyFile.c_str(), F_OK) == 0;
    // True when no key could be had: an existing file must be readable, and only without one is a
    // new key drawn. An unreadable file is therefore not replaced; the caller falls back to it and
    // reports its error.
    if (fileThere ? ReadKeyFile(keyFile, moving).has_value() : !OpenSslRandom().Fill(moving)) return false;
    const bool stored = KeyringKey::Store(folder, moving);
    // The file goes only after the keyring has accepted the key. If storing fails, the file is
    // still there for the fallback, and a newly drawn key is dropped before anything was sealed
    // with it.
    if (stored) {
        key = moving;
        if (fileThere) ::unlink(keyFile.c_str());
    }
    OPENSSL_cleanse(moving.data(), moving.size());
    return stored;
}

// In the desktop's keyring where one runs; else in the 0600 key file.
std::optional<std::string> ObtainKey(const std::filesystem::path& folder, std::array<std::uint8_t, 32>& key) {
    const std::filesystem::path keyFile = folder / AesGcmProtectedStorage::kKeyFileName;
    const bool keyring = KeyringKey::Available();
    if (keyring && KeyFromKeyring(folder, keyFile, key)) {
        SayWhereTheKeyIs("the desktop keyring");
        return std::nullopt;
    }
    // Also reached when a keyring runs but yields no key. Logged before loading, so the place is
    // known even if that fails.
    SayWhereTheKeyIs(keyFile.string() +
                     (keyring ? " (the desktop keyring did not answer)" : " (no desktop keyring runs)"));
    return LoadOrCreateKey(keyFile, key);
}

// SQLite gives its files 0644; created here first, the store (and the
// journals SQLite derives from it) stay private.
std::optional<std::string> CreatePrivateFile(const std::filesystem::path& file) {
    // Without O_EXCL or O_TRUNC an existing store keeps its contents; the mode applies only to a
    // new file.
    Descriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) return SystemError("cannot create", file);
    return std::nullopt;
}

// Frees the context on every way out. The allocation can fail and leave null, so Set and Get test
// ctx before using it.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
    CipherContext() = default;
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
};

const unsigned char* Data(std::string_view text) {
    static const unsigned char empty = 0;
    return text.empty() ? &empty : reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

OpenResult AesGcmProtectedStorage::Open(const std::filesystem::path& folder) {
    if (auto error = CheckFolder(folder)) return engine::Error{*error};
    Key key{};
    if (auto error = ObtainKey(folder, key)) return engine::Error{*error};

    const std::filesystem::path storeFile = folder / kStoreFileName;
    if (auto error = CreatePrivateFile(storeFile)) {
        OPENSSL_cleanse(key.data(), key.size());
        return engine::Error{*error};
    }
    auto opened = SqliteDatabase::Open(storeFile);
    if (!opened) {
        OPENSSL_cleanse(key.data(), key.size());
        return engine::Error{opened.error()};
    }
    // Plain new because the constructor is private to make_unique. From here the object's
    // destructor wipes the key, so later returns need no wipe of their own.
    std::unique_ptr<AesGcmProtectedStorage> storage(new AesGcmProtectedStorage(key, std::move(opened).value()));
    OPENSSL_cleanse(key.data(), key.size());

    SqliteDatabase& db = *storage->db_;
    std::string error;
    const std::string verdict = db.QuickCheck();
    // Checked before anything is written, so a damaged store is left as found.
    if (verdict != "ok") return engine::Error{storeFile.string() + " is damaged: " + verdict};
    // In WAL mode, NORMAL can lose the latest writes in a power cut but does not corrupt the
    // database. IF NOT EXISTS accepts a table with other columns; preparing the statements below
    // reveals that.
    if (!db.Exec("PRAGMA journal_mode=WAL", &error) || !db.Exec("PRAGMA synchronous=NORMAL", &error) ||
        !db.Exec("CREATE TABLE IF NOT EXISTS protected(key TEXT PRIMARY KEY, nonce BLOB NOT NULL, "
                 "ciphertext BLOB NOT NULL, tag BLOB NOT NULL)",
                 &error)) {
        return engine::Error{"cannot use " + storeFile.string() + ": " + error};
    }
    storage->select_ =
        std::make_unique<SqliteStatement>(db, "SELECT nonce, ciphertext, tag FROM protected WHERE key = ?1");
    // Nonce, ciphertext and tag are replaced in one statement, because a mix of old and new parts
    // would fail authentication.
    storage->upsert_ = std::make_unique<SqliteStatement>(
        db,
        "INSERT INTO protected(key, nonce, ciphertext, tag) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(key) DO UPDATE SET nonce = excluded.nonce, ciphertext = excluded.ciphertext, "
        "tag = excluded.tag");
    storage->delete_ = std::make_unique<SqliteStatement>(db, "DELETE FROM protected WHERE key = ?1");
    if (!storage->select_->Prepared() || !storage->upsert_->Prepared() || !storage->delete_->Prepared()) {
        return engine::Error{storeFile.string() + " has a table of another shape: " + db.LastError()};
    }
    return storage;
}

AesGcmProtectedStorage::AesGcmProtectedStorage(const Key& key, std::unique_ptr<SqliteDatabase> db)
    : key_(key), random_(std::make_unique<OpenSslRandom>()), db_(std::move(db)) {}

// Statements must be finalised before their connection closes; db_ is destroyed after this body.
// After a failed Open some are still null, which reset allows.
AesGcmProtectedStorage::~AesGcmProtectedStorage() {
    select_.reset();
    upsert_.reset();
    delete_.reset();
    OPENSSL_cleanse(key_.data(), key_.size());
}

bool AesGcmProtectedStorage::Set(std::string_view key, std::string_view value) {
    // OpenSSL counts in int; secrets are tiny, so anything near that is a bug.
    if (key.size() > kMaxSize || value.size() > kMaxSize) {
        engine::Log::Error("Protected storage: value too large; not stored");
        return false;
    }
    std::array<std::uint8_t, kNonceSize> nonce{};
    // A nonce must not repeat under the same key, or GCM loses both secrecy and authentication, so
    // overwriting a value draws a new one too.
    if (!random_->Fill(nonce)) {
        engine::Log::Error("Protected storage: cannot draw a nonce; \"" + std::string(key) + "\" not stored");
        return false;
    }
    CipherContext cipher;
    // GCM adds no padding: a 5-byte value gives 5 sealed bytes, and the tag is stored separately.
    std::string sealed(value.size(), '\0');
    std::array<std::uint8_t, kTagSize> tag{};
    int length = 0;
    int finalLength = 0;
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // The order is fixed: key and nonce, then the name as associated data (null output), then the
    // value. The tag exists only after the final step.
    const bool ok =
        cipher.ctx != nullptr &&
        EVP_EncryptInit_ex2(cipher.ctx, EVP_aes_256_gcm(), key_.data(), nonce.data(), nullptr) == 1 &&
        EVP_EncryptUpdate(cipher.ctx, nullptr, &length, Data(key), static_cast<int>(key.size())) == 1 &&
        EVP_EncryptUpdate(cipher.ctx, out, &length, Data(value), static_cast<int>(value.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.ctx, out + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
    if (!ok) {
        engine::Log::Error("Protected storage: cannot seal \"" + std::string(key) + "\"");
        return false;
    }
    upsert_->Reset();
    upsert_->Bind(1, key);
    upsert_->BindBlob(2, nonce);
    upsert_->BindBlob(3, std::span(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size()));
    upsert_->BindBlob(4, tag);
    // An insert returns no row, so Done is the one successful outcome.
    const bool stored = upsert_->Next() == SqliteStatement::Step::Done;
    if (!stored) {
        engine::Log::Error("Protected storage: cannot store \"" + std::string(key) + "\": " + db_->LastError());
    }
    upsert_->Reset();
    return stored;
}

// Returns nothing for a missing row, a database error, an oversized value or a failed tag check,
// so callers cannot tell these apart from the result.
std::optional<std::string> AesGcmProtectedStorage::Get(std::string_view key) const {
    select_->Reset();
    select_->Bind(1, key);
    const SqliteStatement::Step step = select_->Next();
    if (step != SqliteStatement::Step::Row) {
        if (step == SqliteStatement::Step::Error) {
            engine::Log::Error("Protected storage: cannot read \"" + std::string(key) + "\": " + db_->LastError());
        }
        select_->Reset();
        return std::nullopt;
    }
    // Copied out before Reset, since SQLite's column memory is valid only until then.
    const std::string nonce = select_->Blob(0);
    const std::string sealed = select_->Blob(1);
    std::string tag = select_->Blob(2);
    select_->Reset();
    // Set refuses values this large, so such a row did not come from it; the check also keeps the
    // int cast below in range.
    if (sealed.size() > kMaxSize) return std::nullopt;

    std::string plain(sealed.size(), '\0');
    int length = 0;
    int finalLength = 0;
    CipherContext cipher;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The lengths come first because OpenSSL reads a full 12-byte nonce from the pointer. The tag
    // must be set before the final step, which compares it; until that returns 1 the plain text is
    // unverified.
    const bool opened =
        nonce.size() == kNonceSize && tag.size() == kTagSize && cipher.ctx != nullptr &&
        EVP_DecryptInit_ex2(cipher.ctx, EVP_aes_256_gcm(), key_.data(), Data(nonce), nullptr) == 1 &&
        EVP_DecryptUpdate(cipher.ctx, nullptr, &length, Data(key), static_cast<int>(key.size())) == 1 &&
        EVP_DecryptUpdate(cipher.ctx, out, &length, Data(sealed), static_cast<int>(sealed.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(cipher.ctx, out + length, &finalLength) == 1;
    if (!opened) {
        // Whatever was decrypted before the tag check failed is not to be kept.
        OPENSSL_cleanse(plain.data(), plain.size());
        engine::Log::Warning("Protected storage: \"" + std::string(key) +
                             "\" failed authentication and reads as absent");
        return std::nullopt;
    }
    return plain;
}

// True also when there was no such row, since the delete still runs to its end.
bool AesGcmProtectedStorage::Remove(std::string_view key) {
    delete_->Reset();
    delete_->Bind(1, key);
    const bool removed = delete_->Next() == SqliteStatement::Step::Done;
    if (!removed) {
        engine::Log::Error("Protected storage: cannot remove \"" + std::string(key) + "\": " + db_->LastError());
    }
    delete_->Reset();
    return removed;
}

// Opens the value in full, so a row that fails authentication counts as absent here too.
bool AesGcmProtectedStorage::Has(std::string_view key) const { return Get(key).has_value(); }

} // namespace platform
