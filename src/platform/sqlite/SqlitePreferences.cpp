/*
 * Keeps preferences in one table through four prepared statements that live as long as the object.
 * Open() checks the file, picks the journal mode, creates the table and prepares the statements
 * before it hands out the object. Getters go through Find(), which leaves select_ on the row for
 * them to read and reset; setters go through Write() and Run(), deletions straight through Run().
 * Even the const getters move the shared select_, so calls must not overlap.
 */
#include "platform/sqlite/SqlitePreferences.h"

#include <string>

#include "engine/Log.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

namespace platform {
namespace {

// These names are stored in the type column and compared by Find(); changing one would hide the
// values already saved under it.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

void Warn(std::string_view what, std::string_view key, const std::string& reason) {
    engine::Log::Warning("Preferences: cannot " + std::string(what) + " \"" + std::string(key) + "\": " + reason);
}

} // namespace

engine::Result<std::unique_ptr<SqlitePreferences>> SqlitePreferences::Open(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    auto opened = SqliteDatabase::Open(file);
    if (!opened) return engine::Error{opened.error()};
    std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(std::move(opened).value()));
    SqliteDatabase& db = *prefs->db_;

    // The check comes before the journal mode and the table are touched, so a damaged file is
    // refused before this method changes it.
    const std::string verdict = db.QuickCheck();
    if (verdict != "ok") return engine::Error{file.string() + " is damaged: " + verdict};

    // WAL keeps each commit to one append; NORMAL syncs at checkpoints only,
    // which a killed process cannot undo. Where WAL is not available the
    // rollback journal with FULL gives the same promise, at a higher cost.
    SqliteStatement journal(db, "PRAGMA journal_mode=WAL");
    if (journal.Prepared() && journal.Next() == SqliteStatement::Step::Row) prefs->wal_ = journal.Text(0) == "wal";
    // The statement still stands on its row; resetting ends it before the settings below change.
    journal.Reset();
    std::string error;
    if (!db.Exec(prefs->wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", &error) ||
        !db.Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT, value)", &error)) {
        return engine::Error{"cannot use " + file.string() + ": " + error};
    }
    // CREATE TABLE IF NOT EXISTS accepts whatever table is already called prefs. Preparing is what
    // finds a missing column, or a key column without the uniqueness that ON CONFLICT(key) needs.
    if (!prefs->PrepareStatements()) {
        return engine::Error{file.string() + " has a prefs table of another shape: " + db.LastError()};
    }
    return prefs;
}

SqlitePreferences::SqlitePreferences(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}

// Statements go before the connection closes.
SqlitePreferences::~SqlitePreferences() {
    select_.reset();
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
}

bool SqlitePreferences::PrepareStatements() {
    select_ = std::make_unique<SqliteStatement>(*db_, "SELECT type, value FROM prefs WHERE key = ?1");
    upsert_ = std::make_unique<SqliteStatement>(
        *db_,
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = std::make_unique<SqliteStatement>(*db_, "DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = std::make_unique<SqliteStatement>(*db_, "DELETE FROM prefs");
    return select_->Prepared() && upsert_->Prepared() && delete_->Prepared() && deleteAll_->Prepared();
}

// A null type accepts a row of any type. Otherwise a row of another type counts as not found:
// after SetString("a", "5"), GetInt("a", 7) gives 7. The caller must reset select_ after reading
// its value.
bool SqlitePreferences::Find(std::string_view key, const char* type) const {
    select_->Reset();
    select_->Bind(1, key);
    switch (select_->Next()) {
        case SqliteStatement::Step::Row: return type == nullptr || select_->Text(0) == type;
        case SqliteStatement::Step::Done: return false;
        case SqliteStatement::Step::Error: break;
    }
    Warn("read", key, db_->LastError());
    return false;
}

int SqlitePreferences::GetInt(std::string_view key, int defaultValue) const {
    // Column 1 is the value; column 0 is the type Find() has compared. The value is copied out
    // before the reset, which gives up the row.
    const int value = Find(key, kInt) ? static_cast<int>(select_->Int(1)) : defaultValue;
    select_->Reset();
    return value;
}

float SqlitePreferences::GetFloat(std::string_view key, float defaultValue) const {
    const float value = Find(key, kFloat) ? static_cast<float>(select_->Real(1)) : defaultValue;
    select_->Reset();
    return value;
}

std::string SqlitePreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string value = Find(key, kString) ? select_->Text(1) : std::string(defaultValue);
    select_->Reset();
    return value;
}

bool SqlitePreferences::HasKey(std::string_view key) const {
    const bool found = Find(key, nullptr);
    select_->Reset();
    return found;
}

// bindValue fills parameter 3 in the value's native type. An existing row takes the new type as
// well, so SetString on a key that held an int turns it into a string.
template <typename Bind>
bool SqlitePreferences::Write(std::string_view key, const char* type, Bind bindValue) {
    upsert_->Reset();
    upsert_->Bind(1, key);
    upsert_->Bind(2, std::string_view(type));
    bindValue(*upsert_);
    return Run(*upsert_, key);
}

bool SqlitePreferences::SetInt(std::string_view key, int value) {
    // The cast is needed: a plain int would be ambiguous between the 64-bit integer and double
    // overloads of Bind().
    return Write(key, kInt, [value](SqliteStatement& s) { s.Bind(3, static_cast<std::int64_t>(value)); });
}

bool SqlitePreferences::SetFloat(std::string_view key, float value) {
    return Write(key, kFloat, [value](SqliteStatement& s) { s.Bind(3, static_cast<double>(value)); });
}

bool SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    return Write(key, kString, [value](SqliteStatement& s) { s.Bind(3, value); });
}

// Deleting a key that is not there also ends in Done, so it returns true.
bool SqlitePreferences::DeleteKey(std::string_view key) {
    delete_->Reset();
    delete_->Bind(1, key);
    return Run(*delete_, key);
}

bool SqlitePreferences::DeleteAll() { return Run(*deleteAll_, "all keys"); }

// Outside a transaction each statement commits on its own before Next()
// returns Done; that commit is what makes the value "written".
bool SqlitePreferences::Run(SqliteStatement& statement, std::string_view key) {
    const bool done = statement.Next() == SqliteStatement::Step::Done;
    if (!done) Warn("write", key, db_->LastError());
    // Reset on success and on failure alike, so the statement is ready for its next use and keeps
    // no old bindings.
    statement.Reset();
    return done;
}

bool SqlitePreferences::Save() {
    if (!wal_) return true; // every commit was already synced (synchronous=FULL)
    // FULL waits for readers, syncs the journal, copies it into the database
    // file and syncs that.
    SqliteStatement checkpoint(*db_, "PRAGMA wal_checkpoint(FULL)");
    const bool ran = checkpoint.Prepared() && checkpoint.Next() == SqliteStatement::Step::Row;
    const bool complete = ran && checkpoint.Int(0) == 0;
    if (!complete) engine::Log::Warning("Preferences: save did not complete: " + db_->LastError());
    checkpoint.Reset();
    return complete;
}

} // namespace platform
