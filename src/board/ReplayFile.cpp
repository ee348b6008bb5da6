/*
 * Turns a recorded play into JSON and back, and hashes level files so that a recording can name
 * the exact level it belongs to. Reading goes from Read through FromJson to the helpers for the
 * clocks and the input rows, and stops at the first fault with a message that says where it is.
 * Optional parts are left out when they hold their defaults and get the same defaults when read.
 */
#include "board/ReplayFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "leveldata/Level.h"
#include "platform/Crypto.h"

namespace Zephrane::Scripts::LevelHandle {

namespace {

// Shared by the writer and the reader, so both agree on which rows carry a cell.
bool IsCellKind(const std::string& kind) { return kind == "tap" || kind == "booster"; }

engine::Json InputToJson(const PlayInput& input) {
    engine::Json row = engine::Json::array({input.step, input.kind});
    if (IsCellKind(input.kind)) {
        row.push_back(input.cell.x);
        row.push_back(input.cell.y);
    }
    if (input.kind == "booster") row.push_back(input.booster);
    return row;
}

// Checks the kind before the length, because the length depends on the kind. The order of steps is
// not looked at here; PlayInputs reports a step out of order while it plays the inputs.
engine::Result<PlayInput> InputFromJson(const engine::Json& row, const std::string& where) {
    static const std::vector<std::string> kKinds{"tap", "start", "continue", "decline", "booster"};
    if (!row.is_array() || row.size() < 2 || !row[0].is_number_integer() || !row[1].is_string())
        return engine::Error{where + ": expected [step, kind, ...]"};
    PlayInput input;
    input.step = row[0].get<int>();
    input.kind = row[1].get<std::string>();
    if (std::find(kKinds.begin(), kKinds.end(), input.kind) == kKinds.end())
        return engine::Error{where + ": unknown kind \"" + input.kind + "\""};
    // The length must match exactly: a booster has step, kind, x, y and name, a tap lacks the
    // name, and the rest have step and kind alone.
    const std::size_t wanted = input.kind == "booster" ? 5 : IsCellKind(input.kind) ? 4 : 2;
    if (row.size() != wanted)
        return engine::Error{where + ": a " + input.kind + " has " + std::to_string(wanted) + " entries"};
    if (IsCellKind(input.kind)) {
        if (!row[2].is_number_integer() || !row[3].is_number_integer())
            return engine::Error{where + ": the cell is two whole numbers"};
        input.cell = {row[2].get<int>(), row[3].get<int>()};
    }
    if (input.kind == "booster") {
        if (!row[4].is_string()) return engine::Error{where + ": the booster is named by a string"};
        input.booster = row[4].get<std::string>();
    }
    return input;
}

// Absent clocks read as all zero, which mirrors ToJson leaving them out when they are zero.
engine::Result<engine::ClockReading> ClocksFromJson(const engine::Json& doc, const std::string& sourceName) {
    if (!doc.contains("clocks")) return engine::ClockReading{};
    const engine::Json& c = doc["clocks"];
    if (!c.is_array() || c.size() != 4 || !std::all_of(c.begin(), c.end(), [](const auto& v) { return v.is_number(); }))
        return engine::Error{sourceName + ": clocks: expected four numbers"};
    return engine::ClockReading{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<double>()};
}

} // namespace

engine::Json ReplayFile::ToJson() const {
    engine::Json rows = engine::Json::array();
    for (const PlayInput& input : inputs) rows.push_back(InputToJson(input));
    // Each inner pair begins with a string, so the braces build an object; the four bare numbers
    // given for the clocks below build an array instead.
    engine::Json doc = {{"format", kFormat}, {"level", level}, {"levelHash", levelHash}, {"seed", seed}};
    if (autoPlayer) doc["autoPlayer"] = true;
    if (!ticket.empty()) doc["ticket"] = ticket;
    if (clocks != engine::ClockReading{})
        doc["clocks"] = {clocks.time, clocks.unscaledTime, clocks.fixedTime, clocks.physicsAccumulator};
    doc["inputs"] = std::move(rows);
    return doc;
}

engine::Result<ReplayFile> ReplayFile::FromJson(const engine::Json& doc, const std::string& sourceName) {
    if (!doc.is_object()) return engine::Error{sourceName + ": expected a JSON object"};
    // Tested ahead of the other fields, so a document in another format is refused before its
    // contents are interpreted.
    if (!doc.contains("format") || doc["format"] != kFormat)
        return engine::Error{sourceName + ": format: expected " + std::to_string(kFormat)};
    ReplayFile replay;
    // The contains test must stay first: reading a missing key with [] is not allowed on a const
    // document.
    if (!doc.contains("level") || !doc["level"].is_number_integer() || doc["level"].get<int>() < 1)
        return engine::Error{sourceName + ": level: expected a level number"};
    replay.level = doc["level"].get<int>();
    // A SHA-256 digest is 32 bytes, which makes 64 hex digits.
    if (!doc.contains("levelHash") || !doc["levelHash"].is_string() || doc["levelHash"].get<std::string>().size() != 64)
        return engine::Error{sourceName + ": levelHash: expected the level file's SHA-256 in hex"};
    replay.levelHash = doc["levelHash"].get<std::string>();
    // Turns away -1 and 1.5 but takes the full unsigned 64-bit range, so large seeds come back
    // exactly.
    if (!doc.contains("seed") || !doc["seed"].is_number_unsigned())
        return engine::Error{sourceName + ": seed: expected a whole number"};
    replay.seed = doc["seed"].get<uint64_t>();
    // The type is tested first because value() falls back to the default for a missing key but
    // throws on one of the wrong type.
    if (doc.contains("autoPlayer") && !doc["autoPlayer"].is_boolean())
        return engine::Error{sourceName + ": autoPlayer: expected true or false"};
    replay.autoPlayer = doc.value("autoPlayer", false);
    if (doc.contains("ticket") && !doc["ticket"].is_string())
        return engine::Error{sourceName + ": ticket: expected the play ticket's id"};
    replay.ticket = doc.value("ticket", std::string{});
    if (auto clocks = ClocksFromJson(doc, sourceName); !clocks) return engine::Error{clocks.error()};
    else replay.clocks = clocks.value();
    if (!doc.contains("inputs") || !doc["inputs"].is_array())
        return engine::Error{sourceName + ": inputs: expected a list"};
    // The index goes into the message, so a fault in the third row is reported at inputs[2].
    for (std::size_t i = 0; i < doc["inputs"].size(); ++i) {
        auto input = InputFromJson(doc["inputs"][i], sourceName + ": inputs[" + std::to_string(i) + "]");
        if (!input) return engine::Error{input.error()};
        replay.inputs.push_back(std::move(input).value());
    }
    return replay;
}

engine::Result<ReplayFile> ReplayFile::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error{file.string() + ": cannot be read"};
    // With exceptions turned off, broken JSON comes back as a discarded value, which becomes an
    // ordinary error below.
    auto doc = engine::Json::parse(in, nullptr, false);
    if (doc.is_discarded()) return engine::Error{file.string() + ": not JSON"};
    return FromJson(doc, file.string());
}

engine::Result<bool> ReplayFile::Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ToJson().dump() << "\n";
    // Closed before the test, so that a failure while flushing the last bytes is caught too; a
    // failed open or write shows in the same test.
    out.close();
    if (!out) return engine::Error{file.string() + ": cannot be written"};
    return true;
}

// Hashes the raw bytes, not the parsed level, so even a change of spacing gives another hash.
// Binary mode keeps line endings as they are on disk, which a hash compared across platforms
// needs.
engine::Result<std::string> LevelFileHash(const engine::ContentStore& content, int level) {
    const std::filesystem::path file = content.root() / (Level::PathFor(level) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error{"there is no " + engine::ContentStore::DisplayName(Level::PathFor(level))};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto digest = platform::Sha256(bytes.str());
    if (!digest) return engine::Error{"cannot hash " + engine::ContentStore::DisplayName(Level::PathFor(level))};
    return platform::ToHex(*digest);
}

} // namespace Zephrane::Scripts::LevelHandle
