#pragma once
// Protected storage sealed with AES-256-GCM. The per-install 256-bit key is
// protected.key (0600, created exclusively, never overwritten) in the data
// folder; the sealed values live beside it in protected.sqlite3, one row per
// key: protected(key TEXT PRIMARY KEY, nonce BLOB, ciphertext BLOB, tag BLOB).
// Each write draws a fresh 96-bit nonce; the key name is the associated data,
// so a value moved to another key name fails authentication like a tampered
// one and reads as absent.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Result.h"
#include "platform/ProtectedStorage.h"

namespace platform {

class SqliteDatabase;
class SqliteStatement;
class SecureRandom;

class AesGcmProtectedStorage final : public ProtectedStorage {
public:
    static constexpr const char* kKeyFileName = "protected.key";
    static constexpr const char* kStoreFileName = "protected.sqlite3";

    // Uses folder (creating it 0700 if missing) and creates the key on first
    // use. Refuses a folder others may write to, and a key file that is not
    // ours or not 32 bytes. Errors name files, never contents.
    static engine::Result<std::unique_ptr<AesGcmProtectedStorage>> Open(const std::filesystem::path& folder);

    ~AesGcmProtectedStorage() override;

    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    bool Remove(std::string_view key) override;
    bool Has(std::string_view key) const override;

private:
    using Key = std::array<std::uint8_t, 32>;
    AesGcmProtectedStorage(const Key& key, std::unique_ptr<SqliteDatabase> db);

    Key key_{};
    std::unique_ptr<SecureRandom> random_;
    std::unique_ptr<SqliteDatabase> db_;
    std::unique_ptr<SqliteStatement> select_;
    std::unique_ptr<SqliteStatement> upsert_;
    std::unique_ptr<SqliteStatement> delete_;
};

} // namespace platform
