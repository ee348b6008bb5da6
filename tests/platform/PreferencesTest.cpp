/*
 * Holds two preference stores, the SQLite one and the fake, to one shared set of rules, then tests
 * what only a file can show. For the shared rules, SetUp asks the parameter's factory for a fresh
 * store in a temporary folder of its own. The file tests open the store through OpenOrFail, then
 * open it a second time or read the same file through SqliteDatabase, so that the checks see what
 * was written and not what an object remembers. One of them kills a writing child process to show
 * that finished writes survive. The last test covers the fake's switch for failing writes.
 */
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/fake/FakePreferences.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "platform/sqlite/SqliteStatement.h"

namespace platform {
namespace {

// Returns null after recording the failure, since a fatal assertion cannot be used in a function
// that returns a value. Callers must therefore assert on the pointer before they use it.
std::unique_ptr<SqlitePreferences> OpenOrFail(const std::filesystem::path& folder) {
    auto opened = SqlitePreferences::Open(folder);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// The same rules hold for the real store and for the fake game tests use.
struct Store {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Builds a store in the given folder, or returns null on failure. The folder must outlive the
    // store.
    std::function<std::unique_ptr<Preferences>(const TempFolder&)> make;
};

// Runs each TEST_P below once per store. The folder is declared before the store, so the store is
// destroyed first, while its folder still exists.
class PreferencesContract : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        prefs_ = GetParam().make(folder_);
        // A fatal failure here keeps the test body from running with a null store.
        ASSERT_NE(prefs_, nullptr);
    }
    TempFolder folder_;
    std::unique_ptr<Preferences> prefs_;
};

TEST_P(PreferencesContract, RoundTripsEachType) {
    // Includes both ends of the int range, and leaves out 7, the default used below, so that a
    // failed read cannot pass for a stored value.
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    for (int value : ints) {
        ASSERT_TRUE(prefs_->SetInt("coins", value));
        EXPECT_EQ(prefs_->GetInt("coins", 7), value);
    }
    // Includes the largest finite float and the smallest one above zero. The comparison is exact,
    // so a store that rounds or goes through short decimal text fails.
    const float floats[] = {0.0f, 0.1f, -2.5f, 3.4028235e38f, 1.0e-45f};
    for (float value : floats) {
        ASSERT_TRUE(prefs_->SetFloat("volume", value));
        EXPECT_EQ(prefs_->GetFloat("volume", 7.0f), value);
    }
    // The explicit length 10 keeps the text after the embedded nul, which a plain C string would
    // drop. The last value would break a statement built by pasting text together.
    const std::string strings[] = {"", "LEVEL12", "Grüße 🎉", std::string("nul\0inside", 10),
                                   "'); DROP TABLE prefs; --"};
    for (const std::string& value : strings) {
        ASSERT_TRUE(prefs_->SetString("type", value));
        EXPECT_EQ(prefs_->GetString("type", "default"), value);
    }
}

TEST_P(PreferencesContract, MissingKeysGiveTheDefault) {
    EXPECT_EQ(prefs_->GetInt("lives", 5), 5);
    EXPECT_EQ(prefs_->GetInt("lives"), 0);
    EXPECT_EQ(prefs_->GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(prefs_->GetString("name", "Player"), "Player");
    EXPECT_EQ(prefs_->GetString("name"), "");
    // Reading with a default must not create the key.
    EXPECT_FALSE(prefs_->HasKey("lives"));
}

// Types are not converted, even where they could be: the int 3 is not readable as a float, nor the
// text "3" as an int. The defaults differ from the stored values, so a silent conversion would
// show.
TEST_P(PreferencesContract, ReadingAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(prefs_->SetInt("asInt", 3));
    ASSERT_TRUE(prefs_->SetFloat("asFloat", 3.5f));
    ASSERT_TRUE(prefs_->SetString("asString", "3"));

    EXPECT_EQ(prefs_->GetFloat("asInt", -1.0f), -1.0f);
    EXPECT_EQ(prefs_->GetString("asInt", "d"), "d");
    EXPECT_EQ(prefs_->GetInt("asFloat", -1), -1);
    EXPECT_EQ(prefs_->GetString("asFloat", "d"), "d");
    EXPECT_EQ(prefs_->GetInt("asString", -1), -1);
    EXPECT_EQ(prefs_->GetFloat("asString", -1.0f), -1.0f);
    // HasKey looks at the key alone, whatever the type of its value.
    EXPECT_TRUE(prefs_->HasKey("asString"));

    // Writing another type replaces the key's type too.
    ASSERT_TRUE(prefs_->SetString("asInt", "now text"));
    EXPECT_EQ(prefs_->GetInt("asInt", -1), -1);
    EXPECT_EQ(prefs_->GetString("asInt"), "now text");
}

TEST_P(PreferencesContract, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(prefs_->SetInt("a", 1));
    ASSERT_TRUE(prefs_->SetInt("b", 2));
    ASSERT_TRUE(prefs_->DeleteKey("a"));
    EXPECT_FALSE(prefs_->HasKey("a"));
    EXPECT_EQ(prefs_->GetInt("a", -1), -1);
    EXPECT_TRUE(prefs_->HasKey("b"));
    // Deleting a key that does not exist counts as success; false is left for a write that failed.
    EXPECT_TRUE(prefs_->DeleteKey("never-set"));

    ASSERT_TRUE(prefs_->DeleteAll());
    EXPECT_FALSE(prefs_->HasKey("b"));
    EXPECT_TRUE(prefs_->Save());
}

TEST_P(PreferencesContract, KeysAreDataNotSql) {
    ASSERT_TRUE(prefs_->SetInt("victim", 1));
    // Pasted into SQL, the first key would match every row and the second would cut the statement
    // short. The other two are the wildcards of LIKE and GLOB.
    const std::string hostile[] = {"' OR '1'='1", "victim'; --", "%", "*"};
    for (const std::string& key : hostile) {
        EXPECT_FALSE(prefs_->HasKey(key)) << key;
        ASSERT_TRUE(prefs_->DeleteKey(key));
    }
    // The deletes above reported success, so only the surviving value shows that none of them
    // reached another key.
    EXPECT_EQ(prefs_->GetInt("victim"), 1);
}

// The last argument names each run after its store, as in
// Stores/PreferencesContract.RoundTripsEachType/Sqlite, instead of by a number.
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract,
                         ::testing::Values(Store{"Fake",
                                                 [](const TempFolder&) -> std::unique_ptr<Preferences> {
                                                     return std::make_unique<FakePreferences>();
                                                 }},
                                           Store{"Sqlite",
                                                 [](const TempFolder& folder) -> std::unique_ptr<Preferences> {
                                                     // A null from here is caught by the assertion in
                                                     // SetUp.
                                                     return OpenOrFail(folder.path());
                                                 }}),
                         [](const ::testing::TestParamInfo<Store>& param) { return std::string(param.param.name); });

class SqlitePreferencesFile : public ::testing::Test {
protected:
    // Where the store keeps its database inside this test's folder, for tests that go past the
    // store to the file.
    std::filesystem::path File() const { return folder_ / SqlitePreferences::kFileName; }
    TempFolder folder_;
};

TEST_F(SqlitePreferencesFile, ReopenKeepsEveryValue) {
    {
        // The inner scope destroys the first store before the second opens, so the values below
        // can come only from the file. Save is not called: closing alone has to be enough.
        auto prefs = OpenOrFail(folder_.path());
        ASSERT_TRUE(prefs);
        prefs->SetInt("coins", 120);
        prefs->SetFloat("volume", 0.25f);
        prefs->SetString("type", "LEVEL3");
        prefs->SetInt("gone", 1);
        prefs->DeleteKey("gone");
    }
    auto prefs = OpenOrFail(folder_.path());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("coins"), 120);
    EXPECT_EQ(prefs->GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs->GetString("type"), "LEVEL3");
    EXPECT_FALSE(prefs->HasKey("gone"));
}

// The file is for people too: one readable row per key, native value types.
TEST_F(SqlitePreferencesFile, RowsAreReadableWithPlainSql) {
    // The store stays open while a second connection reads, so finished writes must be visible to
    // others without a Save.
    auto prefs = OpenOrFail(folder_.path());
    ASSERT_TRUE(prefs);
    prefs->SetInt("coins", 120);
    prefs->SetFloat("volume", 0.5f);
    prefs->SetString("type", "LEVEL3");

    auto db = SqliteDatabase::Open(File());
    ASSERT_TRUE(db.ok()) << db.error();
    // typeof() reports how SQLite really holds the value, which shows that a number is not kept as
    // text. The order by key makes the list comparable.
    SqliteStatement rows(*db.value(), "SELECT key, type, typeof(value), value FROM prefs ORDER BY key");
    ASSERT_TRUE(rows.Prepared());
    std::vector<std::string> seen;
    // An error ends this loop just as the last row does; the full comparison below then catches
    // the missing rows.
    while (rows.Next() == SqliteStatement::Step::Row) {
        seen.push_back(rows.Text(0) + "|" + rows.Text(1) + "|" + rows.Text(2) + "|" + rows.Text(3));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"coins|int|integer|120", "type|string|text|LEVEL3", "volume|float|real|0.5"}));
}

// Save() must leave everything in the main file, not only in the journal.
TEST_F(SqlitePreferencesFile, SaveMovesWritesIntoTheDatabaseFile) {
    // Left open during the copy, so it must be Save, and not the closing of the store, that puts
    // the value in the main file.
    auto prefs = OpenOrFail(folder_.path());
    ASSERT_TRUE(prefs);
    prefs->SetInt("coins", 99);
    ASSERT_TRUE(prefs->Save());

    TempFolder copy;
    // Copies the main file alone, without any journal beside it; a value still waiting there would
    // be missing from the copy.
    std::filesystem::copy_file(File(), copy / SqlitePreferences::kFileName);
    auto reopened = OpenOrFail(copy.path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("coins"), 99);
}

TEST_F(SqlitePreferencesFile, UnusableFilesAreReportedByName) {
    // One way to spoil the file per case: spoil gets the path before the store is opened, and
    // expected is text the error must contain besides the file's name.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* expected;
    } cases[] = {
        {"not a database", [](const auto& file) { TempFolder::WriteFile(file, std::string(4096, 'x')); },
         "not a database"},
        {"truncated header", [](const auto& file) { TempFolder::WriteFile(file, "SQLite format 3"); }, ""},
        {"another table shape",
         [](const auto& file) {
             // A sound database whose prefs table has other columns. SQLite opens it without
             // complaint, so the store itself has to notice the shape.
             auto db = SqliteDatabase::Open(file);
             ASSERT_TRUE(db.ok());
             ASSERT_TRUE(db.value()->Exec("CREATE TABLE prefs(name TEXT)"));
         },
         "another shape"},
        {"damaged pages",
         [](const auto& file) {
             {
                 auto prefs = SqlitePreferences::Open(file.parent_path());
                 ASSERT_TRUE(prefs.ok());
                 // The values alone come to 2000 times 40, or 80,000 bytes, so the file reaches
                 // well past the stretch overwritten below.
                 for (int i = 0; i < 2000; ++i) {
                     prefs.value()->SetString("key" + std::to_string(i), std::string(40, 'v'));
                 }
                 // Without this the rows might still be in the journal, and the damage would miss
                 // them.
                 ASSERT_TRUE(prefs.value()->Save());
             }
             // Opening for both reading and writing keeps the existing content; writing alone
             // would empty the file first.
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites bytes 12,288 to 28,671. The start of the file stays intact, so it still
             // looks like a database and the damage has to be found further in.
             bytes.seekp(4096 * 3);
             const std::string garbage(4096 * 4, 'x');
             bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
         },
         ""},
        {"a folder in its place", [](const auto& file) { std::filesystem::create_directory(file); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that one spoiled file cannot affect the next.
        TempFolder folder;
        c.spoil(folder / SqlitePreferences::kFileName);
        auto opened = SqlitePreferences::Open(folder.path());
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().find(SqlitePreferences::kFileName), std::string::npos) << opened.error();
        EXPECT_NE(opened.error().find(c.expected), std::string::npos) << opened.error();
    }
}

TEST_F(SqlitePreferencesFile, MissingFolderIsAnError) {
    // Open does not create the folder, and its error must say which one is absent.
    auto opened = SqlitePreferences::Open(folder_ / "absent");
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("absent"), std::string::npos) << opened.error();
}

// A child writes keys as fast as it can and reports each one after its Set
// returned; it is killed mid-loop. Everything it reported must be in the
// file, and the file must be sound.
TEST_F(SqlitePreferencesFile, KilledWriterLosesNothingItReported) {
    // The child writes numbers to end 1 and the parent reads them from end 0. Each side closes the
    // end it does not use.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit, which skips destructors and exit handlers. A normal
    // return would run the rest of the tests twice and clean up the folder under the parent. The
    // codes 2, 3 and 4 tell a failed open, a failed set and a failed report apart.
    if (child == 0) {
        ::close(pipeFds[0]);
        // Opened after the fork, because an SQLite connection must not be carried into a child
        // process.
        auto opened = SqlitePreferences::Open(folder_.path());
        if (!opened) ::_exit(2);
        Preferences& prefs = *opened.value();
        for (int i = 0; i < 10'000'000; ++i) {
            const std::string n = std::to_string(i);
            // "last" is written after the round's other keys, so it is never behind a number that
            // has been reported.
            if (!prefs.SetInt("int." + n, i) || !prefs.SetFloat("float." + n, static_cast<float>(i) + 0.5f) ||
                !prefs.SetString("string." + n, "value " + n) || !prefs.SetInt("last", i)) {
                ::_exit(3);
            }
            // Reported only once all four writes have returned, and straight to the pipe without a
            // buffer, so the report outlives the kill.
            const std::string line = n + "\n";
            if (::write(pipeFds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);

    std::string reported;
    // Counts complete lines, as a read may end in the middle of one.
    auto lines = [&] { return std::count(reported.begin(), reported.end(), '\n'); };
    char buffer[4096];
    bool killed = false;
    // Reading goes on after the kill, because lines still in the pipe are promises too. It ends
    // because the parent has closed its own write end: once the child is dead no writer is left,
    // and read returns 0.
    for (;;) {
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break; // the child is gone and the pipe is drained
        reported.append(buffer, static_cast<std::size_t>(got));
        // 300 lines are the numbers 0 to 299, which is why the last number is checked against 299
        // below.
        if (!killed && lines() >= 300) {
            ASSERT_EQ(::kill(child, SIGKILL), 0);
            killed = true;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Any other ending means the child stopped by itself, and the kill in mid-write was not
    // tested.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own: " << status;

    auto prefs = OpenOrFail(folder_.path());
    ASSERT_TRUE(prefs);
    std::istringstream numbers(reported);
    int last = -1;
    for (std::string n; std::getline(numbers, n);) {
        if (n.empty()) continue;
        const int i = std::stoi(n);
        ASSERT_EQ(prefs->GetInt("int." + n, -1), i);
        // The same expression as in the child, so both sides round alike and exact comparison
        // holds.
        ASSERT_EQ(prefs->GetFloat("float." + n, -1.0f), static_cast<float>(i) + 0.5f);
        ASSERT_EQ(prefs->GetString("string." + n), "value " + n);
        last = i;
    }
    EXPECT_GE(last, 299);
    // May be ahead of the reports: a child killed between writing "last" as 311 and reporting it
    // leaves 310 as the last number read.
    EXPECT_GE(prefs->GetInt("last", -1), last);
    // Closes the store before the file is checked through a connection of its own.
    prefs.reset();

    auto db = SqliteDatabase::Open(File());
    ASSERT_TRUE(db.ok()) << db.error();
    SqliteStatement check(*db.value(), "PRAGMA integrity_check");
    ASSERT_TRUE(check.Prepared());
    // The check gives a single row reading "ok" when it finds nothing wrong, and otherwise
    // describes the problems.
    ASSERT_EQ(check.Next(), SqliteStatement::Step::Row);
    EXPECT_EQ(check.Text(0), "ok");
}

TEST(FakePreferences, FailingWritesChangeNothing) {
    FakePreferences prefs;
    prefs.SetInt("coins", 5);
    // Switched on after the first write, so there is an old value for the failed calls to leave
    // alone.
    prefs.SetFailWrites(true);
    EXPECT_FALSE(prefs.SetInt("coins", 6));
    EXPECT_FALSE(prefs.DeleteKey("coins"));
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(prefs.GetInt("coins"), 5);
    // A failed Save is not counted.
    EXPECT_EQ(prefs.SaveCount(), 0);
}

} // namespace
} // namespace platform
