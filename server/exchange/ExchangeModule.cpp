/*
 * Plays the exchange that pays out withdrawals: it records each transfer in SQLite and reports it
 * as settled once its time has come. Open obtains the key and then the database, and each request
 * must show that key. Accept stores the settling time and the outcome with the transfer, and Show
 * works out the status from them and the clock, so no background task is needed. One mutex covers
 * the database work of both handlers.
 */
#include "exchange/ExchangeModule.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "JsonReplies.h"
#include "ServerCrypto.h"
#include "sqlite/SqlStatement.h"

namespace {

using nlohmann::json;

// The unique reference is what makes a repeated payout harmless. The outcome is stored per
// transfer, so a later change of settings does not touch recorded ones, and the amount stays text
// to keep its exact digits.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS transfers (
  id TEXT PRIMARY KEY,
  reference TEXT NOT NULL UNIQUE,
  market TEXT NOT NULL,
  address TEXT NOT NULL,
  symbol TEXT NOT NULL,
  amount TEXT NOT NULL,
  settles_at_ms INTEGER NOT NULL,
  outcome TEXT NOT NULL
);
)sql";

void Answer(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
    JsonReplies::Send(res, status, body);
}

void Refuse(httplib::Response& res, int status, const std::string& why) { Answer(res, status, {{"error", why}}); }

// The key is made once and kept by its owner only.
std::string KeyIn(const std::filesystem::path& dataFolder) {
    const auto file = dataFolder / "exchange-key";
    if (!std::filesystem::exists(file)) {
        const std::string made = ServerCrypto::RandomHex(24);
        // O_EXCL makes the open fail if another process created the file after the check above, so
        // an existing key is not overwritten; 0600 limits it to the owner.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || made.empty()) return {};
        const bool written = ::write(fd, made.data(), made.size()) == static_cast<ssize_t>(made.size());
        // close stands first in the condition, so the descriptor is released even when the write
        // fell short.
        if (::close(fd) != 0 || !written) return {};
    }
    std::ifstream in(file);
    std::string key;
    std::getline(in, key);
    // A new key is read back like an old one and meets the same length test. A file with a shorter
    // first line is not replaced: the empty result makes Open fail.
    return key.size() >= 32 ? key : std::string{};
}

// A missing member and one that is not text both become empty, which the checks in Accept refuse.
std::string Field(const json& body, const char* name) {
    auto member = body.find(name);
    return member != body.end() && member->is_string() ? member->get<std::string>() : std::string{};
}

} // namespace

std::unique_ptr<ExchangeModule> ExchangeModule::Open(const std::filesystem::path& dataFolder, ExchangeSettings settings,
                                                     Now now) {
    std::string key = KeyIn(dataFolder);
    if (key.empty()) {
        std::fprintf(stderr, "cannot read or make the exchange key in %s\n", dataFolder.c_str());
        return nullptr;
    }
    return SqliteFile::OpenStore<ExchangeModule>(dataFolder / "exchange.sqlite", kSchema, std::move(key),
                                                 std::move(settings), std::move(now));
}

ExchangeModule::ExchangeModule(SqliteFile file, std::string key, ExchangeSettings settings, Now now)
    : file_(std::move(file)),
      db_(file_.db()),
      key_(std::move(key)),
      settings_(std::move(settings)),
      now_(std::move(now)) {}

void ExchangeModule::Mount(httplib::Server& server) {
    server.Post("/exchange/payouts", [this](const auto& req, auto& res) { Accept(req, res); });
    // The pattern limits the id to 64 letters, digits and dashes, and Show reads it as the first
    // match.
    server.Get(R"(/exchange/payouts/([A-Za-z0-9-]{1,64}))", [this](const auto& req, auto& res) { Show(req, res); });
}

std::int64_t ExchangeModule::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(now_().time_since_epoch()).count();
}

// On failure the 401 is already written, so callers just return.
bool ExchangeModule::Authorised(const httplib::Request& req, httplib::Response& res) const {
    if (ServerCrypto::SameText(req.get_header_value("X-Exchange-Key"), key_)) return true;
    Refuse(res, 401, "unknown key");
    return false;
}

void ExchangeModule::Accept(const httplib::Request& req, httplib::Response& res) {
    if (!Authorised(req, res)) return;
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return Refuse(res, 400, "the body must be a JSON object");
    const std::string reference = Field(body, "reference"), market = Field(body, "market");
    const std::string address = Field(body, "address"), symbol = Field(body, "symbol"), amount = Field(body, "amount");
    if (!Printable(reference, 128) || !Printable(address, 128) || !Printable(symbol, 16) || !Printable(amount, 40))
        return Refuse(res, 400, "reference, address, symbol and amount are required");
    // The market needs no Printable test, as it has to equal a listed name exactly.
    if (!KnownMarket(market)) return Refuse(res, 400, "no such market");
    // Held over both the insert and the lookup, so they act as one step among the handlers.
    std::lock_guard lock(mutex_);
    // A repeated reference leaves the first row untouched. If "payout-42" arrives twice, the
    // second random id is dropped, the lookup returns the first one, and the settling time does
    // not start again.
    SqlStatement insert(db_,
                        "INSERT OR IGNORE INTO transfers (id, reference, market, address, symbol, amount, "
                        "settles_at_ms, outcome) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, "EX-" + ServerCrypto::RandomHex(8)).Bind(2, reference).Bind(3, market).Bind(4, address);
    // Seconds become milliseconds here: with settleSeconds 30 the transfer settles 30000 ms after
    // now.
    insert.Bind(5, symbol).Bind(6, amount).Bind(7, NowMs() + settings_.settleSeconds * 1000).Bind(8, settings_.outcome);
    SqlStatement kept(db_, "SELECT id FROM transfers WHERE reference = ?");
    kept.Bind(1, reference);
    // The order counts: the insert must run before the lookup is stepped, or a new reference would
    // find no row.
    if (!insert.Done() || !kept.Row()) return Refuse(res, 500, "the exchange could not record the payout");
    Answer(res, 200, {{"id", kept.Text(0)}, {"status", "pending"}});
}

void ExchangeModule::Show(const httplib::Request& req, httplib::Response& res) {
    if (!Authorised(req, res)) return;
    std::lock_guard lock(mutex_);
    SqlStatement select(db_,
                        "SELECT id, reference, market, address, symbol, amount, settles_at_ms, outcome "
                        "FROM transfers WHERE id = ?");
    select.Bind(1, req.matches[1].str());
    if (!select.Row()) return Refuse(res, 404, "no such payout");
    // Columns count from 0, so 6 is the settling time and 7 the outcome. The stored outcome shows
    // from the exact settling millisecond on; if the clock moves back before it, the transfer
    // reads "pending" again.
    const std::string status = NowMs() >= select.Int(6) ? select.Text(7) : "pending";
    Answer(res, 200,
           {{"id", select.Text(0)},
            {"reference", select.Text(1)},
            {"market", select.Text(2)},
            {"address", select.Text(3)},
            {"symbol", select.Text(4)},
            {"amount", select.Text(5)},
            {"status", status}});
}

bool ExchangeModule::KnownMarket(const std::string& market) {
    for (const char* known : kMarkets)
        if (market == known) return true;
    return false;
}

// The length is counted in bytes. As c is unsigned, bytes from 0x80 up pass and UTF-8 text is
// accepted, while spaces and control characters are refused.
bool ExchangeModule::Printable(const std::string& text, std::size_t longest) {
    if (text.empty() || text.size() > longest) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}
