/*
 * Turns booster use into play inputs and applies them to the level. Take registers the handler and
 * then hands in the popup's picks, which come back through Apply. Apply sorts three ways:
 * pre-level boosters join the game manager's list, Random goes to the proceedBoost callback, and
 * the rest go to UseOnCell. A returned text is the reason for a refusal; an empty optional means
 * the input was taken.
 */
#include "level/BoosterInputs.h"

#include <vector>

#include "board/Field.h"
#include "board/Item.h"
#include "level/BoostType.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"

namespace Zephrane::Scripts::LevelHandle {

using Boosts::BoostType;

namespace {

constexpr Vector2Int kNoCell{-1, -1};

PlayInput BoosterInput(const std::string& booster, Vector2Int cell) {
    PlayInput input;
    input.kind = "booster";
    input.booster = booster;
    input.cell = cell;
    return input;
}

// The tutorial counts as play, so boosters work on the board there and pre-level ones come too
// late.
bool Playing(const LevelManager& level) {
    return level.gameState() == GameState::Playing || level.gameState() == GameState::Tutorial;
}

} // namespace

PlayInput BoosterInputs::Shuffle() { return BoosterInput(Boosts::BoostTypeName(BoostType::Random), kNoCell); }

void BoosterInputs::Take(LevelManager& level) {
    // The handler is kept after this call returns, so it holds a checked reference and refuses the
    // input once the level is gone.
    const engine::Ref<LevelManager> self = level.ref<LevelManager>();
    PlayInputs::Of(level.world()).Handle("booster", [self](const PlayInput& input) -> std::optional<std::string> {
        if (!self) return "there is no level";
        return Apply(*self, input);
    });
    HandInPicks(level);
}

// The popup's picks become inputs of the first step; a replay brings its own.
void BoosterInputs::HandInPicks(LevelManager& level) {
    auto* game = GameManager::Instance();
    if (!game) return;
    std::vector<int> picks;
    // Emptied before the picks are asked for, because Apply pushes each one back; otherwise they
    // would be listed twice. This also comes before the replay check, so a replay starts without
    // the popup's picks.
    picks.swap(game->boostTypes);
    PlayInputs& inputs = PlayInputs::Of(level.world());
    if (inputs.replaying()) return;
    // Picks are stored as numbers but travel by name: 1 becomes "Bomb", which Apply turns back
    // into 1.
    for (int type : picks) inputs.Ask(BoosterInput(Boosts::BoostTypeName(static_cast<BoostType>(type)), kNoCell));
}

std::optional<std::string> BoosterInputs::Apply(LevelManager& level, const PlayInput& input) {
    const auto type = Boosts::BoostTypeFromName(input.booster);
    if (!type || *type == BoostType::None) return "there is no booster \"" + input.booster + "\"";
    auto* game = GameManager::Instance();
    if (!game) return "there is no game";
    const bool noCell = input.cell == kNoCell;
    if (Boosts::IsPreLevelBoost(*type)) {
        if (!noCell) return "a booster picked before the level names no cell";
        if (level.boostSetup || Playing(level)) return "the level has started";
        game->boostTypes.push_back(static_cast<int>(*type));
        return std::nullopt;
    }
    if (!Playing(level)) return "the level takes no boosters now";
    if (*type == BoostType::Random) {
        if (!noCell) return "the recolouring names no cell";
        if (LevelManager::proceedBoost) LevelManager::proceedBoost(static_cast<int>(*type), nullptr);
        return std::nullopt;
    }
    return UseOnCell(level, static_cast<int>(*type), input.cell);
}

// The armed booster takes the piece in the cell instead of a move.
std::optional<std::string> BoosterInputs::UseOnCell(LevelManager& level, int type, Vector2Int cell) {
    Field* field = level.field;
    if (!field) return "there is no board";
    if (!field->IsInsideField(cell)) return "the cell is off the board";
    Items::Item* piece = field->GetItem(cell);
    // An inactive piece counts as no piece, so the booster is refused before UseBooster is
    // reached.
    if (!piece || !piece->gameObject().activeInHierarchy()) return "there is no piece in the cell";
    level.UseBooster(type, *piece);
    return std::nullopt;
}

} // namespace Zephrane::Scripts::LevelHandle
