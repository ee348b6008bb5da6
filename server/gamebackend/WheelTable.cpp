/*
 * Reads the wheel record into exactly eight pieces and draws the index of one of them. Load gives
 * up on the whole record at the first bad piece and otherwise hands over to FromPieces; Draw turns
 * random bytes into a number in the range that Pick expects for the table's mode. FromPieces does
 * not check the count, so its caller must pass kPieces pieces.
 */
#include "gamebackend/WheelTable.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "ServerCrypto.h"

namespace {

// The piece is written only after all three fields pass. A number with a fraction part, even 5.0,
// is refused.
bool ReadPiece(const nlohmann::json& entry, WheelPiece& piece) {
    if (!entry.is_object()) return false;
    auto kind = entry.find("rewardCategory");
    auto amount = entry.find("rewardAmount");
    auto chance = entry.find("rewardChance");
    if (kind == entry.end() || !kind->is_string()) return false;
    if (amount == entry.end() || !amount->is_number_integer()) return false;
    if (chance == entry.end() || !chance->is_number_integer()) return false;
    piece = {kind->get<std::string>(), amount->get<std::int64_t>(), chance->get<int>()};
    return true;
}

} // namespace

std::optional<WheelTable> WheelTable::Load(const std::filesystem::path& contentFolder, std::string& error) {
    const auto file = contentFolder / "Settings" / "FortuneWheel.json";
    std::ifstream in(file);
    // Parsing with exceptions off turns bad JSON into a discarded value, which fails the is_object
    // test below just as the null of a missing file does.
    const nlohmann::json record = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!record.is_object() || !record.contains("pieces") || !record["pieces"].is_array() ||
        record["pieces"].size() != kPieces) {
        error = file.string() + ": pieces: expected an array of " + std::to_string(kPieces) + " pieces";
        return std::nullopt;
    }
    std::vector<WheelPiece> pieces(kPieces);
    for (int i = 0; i < kPieces; ++i)
        if (!ReadPiece(record["pieces"][static_cast<std::size_t>(i)], pieces[static_cast<std::size_t>(i)])) {
            error = file.string() + ": pieces[" + std::to_string(i) +
                    "]: expected rewardCategory (text), rewardAmount and rewardChance (integers)";
            return std::nullopt;
        }
    const bool weighted = record.value("controlResultReward", true);
    return FromPieces(std::move(pieces), weighted);
}

WheelTable WheelTable::FromPieces(std::vector<WheelPiece> pieces, bool weighted) {
    WheelTable table;
    table.pieces_ = std::move(pieces);
    table.weighted_ = weighted;
    return table;
}

int WheelTable::Pick(int r) const {
    if (!weighted_) return r % kPieces;
    // Thresholds are compared in order, not added up: with 10, 40, 100 at the front, r = 25 passes
    // the first and gives index 1. A piece whose threshold is no higher than an earlier one is
    // never reached, so the order of the record matters.
    for (int i = 0; i < kPieces; ++i)
        if (pieces_[static_cast<std::size_t>(i)].chance >= r) return i;
    // Thresholds that all stay below r: the wheel's own pick keeps its previous
    // choice, which for the server's fresh draw is the first piece.
    return 0;
}

int WheelTable::Draw() const {
    const std::string bytes = ServerCrypto::RandomBytes(4);
    std::uint32_t value = 0;
    // The first byte is the highest: 00 00 01 2C makes 300, which is r = 0 when weighted and r = 4
    // when uniform.
    for (unsigned char c : bytes) value = (value << 8) | c;
    return Pick(static_cast<int>(value % (weighted_ ? 100u : static_cast<std::uint32_t>(kPieces))));
}
