/*
 * Exercises an encrypted key-value store from both sides: values go in and out through its
 * interface, while the tests inspect what that leaves in the key file, the SQLite table and the
 * captured log. The fixture supplies a temporary root and leaves the "data" folder below it to the
 * store. Edit and Column reach the table over a separate SQLite connection, so a later Get can
 * meet bytes the store did not write. A value that fails authentication has to look like a missing
 * one: nullopt from Get, false from Has. Where the encryption key lives depends on
 * DBUS_SESSION_BUS_ADDRESS at the time of Open.
 */
#include "platform/openssl/AesGcmProtectedStorage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "TempFolder.h"
#include "engine/Log.h"
#include "platform/Crypto.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

namespace platform {
namespace {

// Distinctive enough that a search for it in raw files and log lines cannot match by chance.
constexpr const char* kSecret = "eyJhbGciOi.secret-login-token.xyz";

class ProtectedStorageTest : public ::testing::Test {
protected:
    // Not created by the fixture, so that the mode checks see the permissions the store itself
    // chose.
    std::filesystem::path Folder() const { return root_ / "data"; }
    std::filesystem::path StoreFile() const { return Folder() / AesGcmProtectedStorage::kStoreFileName; }
    std::filesystem::path KeyFile() const { return Folder() / AesGcmProtectedStorage::kKeyFileName; }

    // Returns null after a failed open, with the error already recorded. The fatal ASSERT macros
    // cannot be used in a function that returns a value, so callers assert on the pointer before
    // using it.
    std::unique_ptr<AesGcmProtectedStorage> Open() {
        auto opened = AesGcmProtectedStorage::Open(Folder());
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
        return opened.ok() ? std::move(opened).value() : nullptr;
    }

    // Runs fixed SQL with one blob/text parameter against the store file,
    // the way someone editing the file by hand would.
    void Edit(const char* sql, const std::function<void(SqliteStatement&)>& bind = {}) {
        // The connection lives for this call only. A failed ASSERT here leaves Edit but not the
        // calling test, which runs on already marked as failed.
        auto db = SqliteDatabase::Open(StoreFile());
        ASSERT_TRUE(db.ok()) << db.error();
        SqliteStatement statement(*db.value(), sql);
        ASSERT_TRUE(statement.Prepared()) << db.value()->LastError();
        if (bind) bind(statement);
        // Step::Done on the first step means the SQL may not return rows; a SELECT that finds
        // something would fail here.
        ASSERT_EQ(statement.Next(), SqliteStatement::Step::Done) << db.value()->LastError();
    }

    // The column name is pasted into the SQL because a bound parameter can stand for a value but
    // not for an identifier. A missing row gives an empty string, the same as an empty blob.
    std::string Column(const char* column, const char* key) {
        auto db = SqliteDatabase::Open(StoreFile());
        EXPECT_TRUE(db.ok());
        if (!db.ok()) return {};
        const std::string sql = std::string("SELECT ") + column + " FROM protected WHERE key = ?1";
        SqliteStatement statement(*db.value(), sql.c_str());
        statement.Bind(1, std::string_view(key));
        if (statement.Next() != SqliteStatement::Step::Row) return {};
        return statement.Blob(0);
    }

    // Outlives the stores opened as locals in a test body, so they are closed before the folder is
    // deleted.
    TempFolder root_;
};

TEST_F(ProtectedStorageTest, RoundTripsAndSurvivesReopen) {
    // The empty value must come back as an empty string, not as the nullopt of an absent key. The
    // binary one needs its explicit length 3: built from the bare literal, it would end at the
    // leading zero byte.
    const std::pair<std::string, std::string> values[] = {{"idtoken", kSecret},
                                                          {"password", ""},
                                                          {"verifier", std::string(5000, 'v')},
                                                          {"binary", std::string("\0\x01\xff", 3)},
                                                          {"ключ", "значение"}};
    {
        auto storage = Open();
        ASSERT_TRUE(storage);
        for (const auto& [key, value] : values) ASSERT_TRUE(storage->Set(key, value)) << key;
        for (const auto& [key, value] : values) EXPECT_EQ(storage->Get(key), value) << key;
    }
    // The first store was destroyed with its block, so these reads depend on what reached the
    // disk.
    auto storage = Open();
    ASSERT_TRUE(storage);
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(storage->Has(key)) << key;
        EXPECT_EQ(storage->Get(key), value) << key;
    }
    EXPECT_EQ(storage->Get("absent"), std::nullopt);
    EXPECT_FALSE(storage->Has("absent"));

    ASSERT_TRUE(storage->Set("idtoken", "replaced"));
    EXPECT_EQ(storage->Get("idtoken"), "replaced");
    ASSERT_TRUE(storage->Remove("idtoken"));
    EXPECT_FALSE(storage->Has("idtoken"));
}

TEST_F(ProtectedStorageTest, KeyFileIsPrivateInAPrivateFolder) {
    auto storage = Open();
    ASSERT_TRUE(storage);
    // Mode returns 0xffff when stat fails, so a missing folder or file fails these checks too.
    EXPECT_EQ(TempFolder::Mode(Folder()), 0700u);
    EXPECT_EQ(TempFolder::Mode(KeyFile()), 0600u);
    // 32 raw bytes make a 256-bit key, with no header or text encoding around them.
    EXPECT_EQ(std::filesystem::file_size(KeyFile()), 32u);
    EXPECT_EQ(TempFolder::Mode(StoreFile()), 0600u);
    // Nothing else is left behind (no temporary key files).
    std::size_t keyFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        // Adds 1 for the key file and for each name that extends it with a suffix, so a total of 1
        // leaves room for the key file alone.
        keyFiles += entry.path().filename().string().starts_with(AesGcmProtectedStorage::kKeyFileName);
    }
    EXPECT_EQ(keyFiles, 1u);

    // A second open uses the same key instead of making a new one.
    const std::string key = TempFolder::ReadFile(KeyFile());
    ASSERT_TRUE(storage->Set("idtoken", kSecret));
    // Closes the first store, so the second has to load the key again rather than share it.
    storage.reset();
    auto again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(TempFolder::ReadFile(KeyFile()), key);
    EXPECT_EQ(again->Get("idtoken"), kSecret);
}

TEST_F(ProtectedStorageTest, PlainValueNeverReachesDiskOrLog) {
    engine::LogCapture log;
    {
        auto storage = Open();
        ASSERT_TRUE(storage);
        ASSERT_TRUE(storage->Set("idtoken", kSecret));
        // Replaces the row just written, so the search below also covers what an overwrite leaves
        // in the folder.
        ASSERT_TRUE(storage->Set("idtoken", kSecret));
        EXPECT_EQ(storage->Get("idtoken"), kSecret);
        // Also after a failed read, which logs.
        Edit("UPDATE protected SET tag = zeroblob(16)");
        // The zeroed tag has the full 16 bytes of a GCM tag, so the read fails on authentication
        // and not on length.
        EXPECT_EQ(storage->Get("idtoken"), std::nullopt);
        // The store is still open here, so side files that SQLite keeps next to an open database
        // are searched as well.
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            EXPECT_EQ(TempFolder::ReadFile(entry.path()).find(kSecret), std::string::npos) << entry.path();
        }
    }
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

// Repeating a nonce under one key breaks GCM: the XOR of two ciphertexts then equals the XOR of
// their plain texts, and tags can be forged.
TEST_F(ProtectedStorageTest, EveryWriteDrawsAFreshNonce) {
    auto storage = Open();
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->Set("idtoken", kSecret));
    // Both columns are copied out now because the second Set overwrites the row.
    const std::string nonce = Column("nonce", "idtoken");
    const std::string sealed = Column("ciphertext", "idtoken");
    ASSERT_TRUE(storage->Set("idtoken", kSecret));
    EXPECT_EQ(nonce.size(), 12u);
    EXPECT_NE(Column("nonce", "idtoken"), nonce);
    // Value and encryption key are the same in both writes, so the ciphertext can differ only
    // through the nonce.
    EXPECT_NE(Column("ciphertext", "idtoken"), sealed);
}

TEST_F(ProtectedStorageTest, TamperedValuesReadAsAbsent) {
    using Mutate = std::function<void(std::string&)>;
    // The bit flips keep the length, so only authentication can catch them; the other cases change
    // the length. XOR with a non-zero mask changes the byte whatever its random value is, so no
    // case can turn into a no-op.
    const struct {
        const char* name;
        const char* column;
        Mutate mutate;
    } tampering[] = {
        {"first ciphertext bit", "ciphertext", [](std::string& b) { b.front() = static_cast<char>(b.front() ^ 0x01); }},
        {"last ciphertext bit", "ciphertext", [](std::string& b) { b.back() = static_cast<char>(b.back() ^ 0x80); }},
        {"ciphertext cut short", "ciphertext", [](std::string& b) { b.pop_back(); }},
        {"ciphertext extended", "ciphertext", [](std::string& b) { b.push_back('x'); }},
        {"tag bit", "tag", [](std::string& b) { b[7] = static_cast<char>(b[7] ^ 0x10); }},
        {"tag cut short", "tag", [](std::string& b) { b.resize(8); }},
        {"nonce bit", "nonce", [](std::string& b) { b[0] = static_cast<char>(b[0] ^ 0x01); }},
        {"nonce lengthened", "nonce", [](std::string& b) { b.append(4, '\0'); }},
    };
    for (const auto& t : tampering) {
        SCOPED_TRACE(t.name);
        auto storage = Open();
        ASSERT_TRUE(storage);
        // Overwrites the row damaged in the previous round, so each case starts from a sound
        // value. GCM keeps the length: 8 bytes in, 8 bytes of ciphertext out, and 7 after the cut.
        ASSERT_TRUE(storage->Set("idtoken", "abcdefgh"));
        std::string blob = Column(t.column, "idtoken");
        // The mutations call front, back and pop_back, which are undefined on an empty string.
        ASSERT_FALSE(blob.empty());
        t.mutate(blob);
        const std::string sql = std::string("UPDATE protected SET ") + t.column + " = ?1 WHERE key = 'idtoken'";
        Edit(sql.c_str(), [&](SqliteStatement& s) { s.BindBlob(1, AsBytes(blob)); });
        EXPECT_EQ(storage->Get("idtoken"), std::nullopt);
        // The row is still in the table, so Has must open the value and not merely look for the
        // key.
        EXPECT_FALSE(storage->Has("idtoken"));
    }
}

// The key name is authenticated: a sealed value copied under another name
// does not open there.
TEST_F(ProtectedStorageTest, ValueMovedToAnotherKeyReadsAsAbsent) {
    auto storage = Open();
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->Set("idtoken", kSecret));
    // Nonce, ciphertext and tag are copied unchanged under the same encryption key, which leaves
    // the row's name as the only difference.
    Edit(
        "INSERT INTO protected(key, nonce, ciphertext, tag) "
        "SELECT 'password', nonce, ciphertext, tag FROM protected WHERE key = 'idtoken'");
    EXPECT_EQ(storage->Get("password"), std::nullopt);
    // Shows that the refusal concerns the copy alone and not the whole table.
    EXPECT_EQ(storage->Get("idtoken"), kSecret);
}

TEST_F(ProtectedStorageTest, ValuesOfAnotherInstallReadAsAbsent) {
    {
        auto storage = Open();
        ASSERT_TRUE(storage);
        ASSERT_TRUE(storage->Set("idtoken", kSecret));
    }
    // Another install: same store file, its own key.
    TempFolder other;
    // Creates the second folder with its own key; the temporary store closes at the end of the
    // statement, before its file is replaced.
    ASSERT_TRUE(AesGcmProtectedStorage::Open(other / "data").ok());
    std::filesystem::copy_file(StoreFile(), other / "data" / AesGcmProtectedStorage::kStoreFileName,
                               std::filesystem::copy_options::overwrite_existing);
    auto foreign = AesGcmProtectedStorage::Open(other / "data");
    // A store full of unreadable values still opens: the mismatch shows up per value, in Get.
    ASSERT_TRUE(foreign.ok()) << foreign.error();
    EXPECT_TRUE(foreign.value()->Get("idtoken") == std::nullopt);
}

TEST_F(ProtectedStorageTest, RefusesUnsafeFolderAndDamagedKey) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> prepare;
    } cases[] = {
        {"group-writable folder",
         [](const auto& folder) {
             // The mode given by create_directory is narrowed by the umask, so chmod sets the
             // exact bits the case needs.
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0770);
         }},
        {"short key file",
         [](const auto& folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             // 5 bytes where 32 are expected, in a folder whose mode is fine.
             TempFolder::WriteFile(folder / AesGcmProtectedStorage::kKeyFileName, "short");
         }},
        {"key file is a link",
         [](const auto& folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             // The target has the right length of 32, so the link itself is the only reason left
             // to refuse.
             TempFolder::WriteFile(folder / "elsewhere", std::string(32, 'k'));
             std::filesystem::create_symlink(folder / "elsewhere", folder / AesGcmProtectedStorage::kKeyFileName);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root per case, so files from one case cannot cause the refusal in the next.
        TempFolder root;
        c.prepare(root / "data");
        auto opened = AesGcmProtectedStorage::Open(root / "data");
        ASSERT_FALSE(opened.ok());
        // The folder's path is also the start of the key file's path, so a message naming either
        // one passes.
        EXPECT_NE(opened.error().find((root / "data").string()), std::string::npos) << opened.error();
    }
}

// No desktop session here: the key stays in the 0600 file, and the log says
// so; a session bus that does not answer falls back the same way.
TEST_F(ProtectedStorageTest, WithoutAnAnsweringKeyringTheKeyFileIsUsedAndTheLogSaysWhich) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because setenv and unsetenv may invalidate the pointer from getenv; afterwards the
    // pointer serves only to tell set from unset.
    const std::string savedBus = saved ? saved : "";
    const struct {
        const char* bus;
        const char* why;
    } cases[] = {{nullptr, " (no desktop keyring runs)"},
                 {"unix:path=/nonexistent/brindlewick-bus", " (the desktop keyring did not answer)"}};
    for (const auto& c : cases) {
        if (c.bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", c.bus, 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // One capture per case, started before Open, so the count of 1 belongs to this open alone.
        engine::LogCapture log;
        auto storage = Open();
        ASSERT_NE(storage, nullptr);
        EXPECT_TRUE(storage->Set("idtoken", kSecret));
        EXPECT_EQ(storage->Get("idtoken"), kSecret);
        EXPECT_TRUE(std::filesystem::exists(KeyFile()));
        EXPECT_EQ(log.Count("Protected storage: the key is kept in " + KeyFile().string() + c.why), 1u);
    }
    // The environment is shared by the whole process, so later tests would inherit the bus of the
    // last case. An unset variable is removed again, since an empty one is not the same.
    if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Runs inside a private session bus with an unlocked keyring (the
// ProtectedStorageKeyringSession test below starts one); skipped elsewhere.
TEST_F(ProtectedStorageTest, InADesktopSessionTheKeyLivesInTheKeyringAndAnOlderKeyFileMovesThere) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A bus alone is not enough: it may belong to a real desktop session, whose keyring the test
    // would then write to.
    if (!std::getenv("BW_KEYRING_SESSION") || !bus) GTEST_SKIP() << "no private keyring session";
    const std::string sessionBus = bus;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    Open()->Set("idtoken", kSecret); // an older run, without a keyring: the key file
    ASSERT_TRUE(std::filesystem::exists(KeyFile()));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.c_str(), 1);
    // Starts after the first open, so the count of 2 below covers just the two opens that find the
    // keyring.
    engine::LogCapture log;
    // The value was sealed with the key from the file, so reading it proves that this key was
    // moved and not replaced.
    EXPECT_EQ(Open()->Get("idtoken"), kSecret);
    EXPECT_FALSE(std::filesystem::exists(KeyFile())) << "the key moved into the keyring";
    // With the key file gone, this open can get the key only from the keyring.
    EXPECT_EQ(Open()->Get("idtoken"), kSecret);
    EXPECT_EQ(log.Count("Protected storage: the key is kept in the desktop keyring"), 2u);
}

TEST(FakeProtectedStorage, BehavesLikeAMap) {
    FakeProtectedStorage storage;
    EXPECT_FALSE(storage.Has("idtoken"));
    ASSERT_TRUE(storage.Set("idtoken", kSecret));
    EXPECT_EQ(storage.Get("idtoken"), kSecret);
    storage.SetFailWrites(true);
    // Remove counts as a write: when it fails it returns false and the value stays.
    EXPECT_FALSE(storage.Remove("idtoken"));
    EXPECT_TRUE(storage.Has("idtoken"));
}

} // namespace
} // namespace platform
