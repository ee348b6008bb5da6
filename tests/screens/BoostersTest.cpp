// The boosters: arming and giving back an in-game unit, the lock below the
// unlock level, the shop that adds what it sells, the hammer, torpedo, pot and
// shuffle on the board, the pre-level picks and the first-play grant.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/ScoreOutbox.h"
#include "board/Field.h"
#include "board/PlayInputs.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "level/BoostSettings.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/PlayBoard.h"
#include "leveldata/MapProgress.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "screens/BoostButton.h"
#include "screens/BoostEffects.h"
#include "screens/BoostPanel.h"
#include "screens/BoostShop.h"
#include "screens/PopupManager.h"

namespace {

using boardtest::TestBoard;
using namespace Zephrane::Scripts::Boosts;
using Zephrane::Scripts::Items::Item;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;
using Zephrane::Scripts::Popups::BoostShop;
using Zephrane::Scripts::Popups::PopupManager;

// The description of one board cell, used as a legend entry when a letter in the rows has to stand
// for something other than a plain coloured block.
engine::Json Placed(const std::string& prefab, int color = 0) {
    return {{"type", "Item"}, {"prefab", prefab}, {"color", color}};
}

// A level screen with the in-game booster buttons under a board, a game
// manager with coins and the popups.
class BoosterScreen {
public:
    // Digits in the rows are colours and other characters are looked up in the legend. In the
    // default rows no two neighbours share a colour, so an ordinary tap on a block takes nothing
    // and any change comes from a booster. The default level is high enough for the buttons to be
    // unlocked.
    explicit BoosterScreen(std::vector<std::string> rows = {"0123", "1230", "2301", "3012"}, int level = 20,
                           const boardtest::Legend& legend = {})
        : board(rows, 4, 7, legend) {
        auto& w = board.world();
        w.ProvideService<platform::Preferences>(prefs);
        w.ProvideService<platform::HttpClient>(http);
        // Marks the first play as over. Without it the game manager built next would grant its
        // starting boosters, and the counts the tests rely on would not hold.
        prefs->SetInt("NotFirstTime", 1);
        Build(R"({"name":"GameManager","components":[{"type":"GameManager","coins":"Coins","lives":"Lives"}],
            "children":[{"name":"Coins","components":[{"type":"GUICounter","saveName":"coins","defaultField":"coins"}]},
                        {"name":"Lives","components":[{"type":"GUICounter","saveName":"life","defaultField":"CapOfLife"}]}]})");
        Build(R"({"name":"PopupManager","prefab":"Prefabs/PopupManager"})");
        // The level and the unit counts have to be set before the buttons are built, because a
        // button takes its lock and its count from them.
        board.manager().levelNum = level;
        for (const char* name : {"Hammer", "Torpedo", "Pot", "Random"}) prefs->SetInt(name, 1);
        Build(R"({"name":"Boosters","components":[{"type":"BoostPanel"}],"children":[
            {"name":"Hammer","components":[{"type":"Button"},{"type":"BoostButton","boostType":"Hammer"}]},
            {"name":"Torpedo","components":[{"type":"Button"},{"type":"BoostButton","boostType":"Torpedo"}]},
            {"name":"Pot","components":[{"type":"Button"},{"type":"BoostButton","boostType":"Pot"}]},
            {"name":"Random","components":[{"type":"Button"},{"type":"BoostButton","boostType":"Random"}]}]})");
        board.Play();
        board.harness().Frame();
    }

    engine::GameObject& Build(const std::string& json) {
        auto built = board.world().InstantiateJson(engine::Json::parse(json), "booster screen");
        EXPECT_TRUE(built) << built.error();
        return *built.value();
    }
    // The name must be one of the four children built above, as the result of the lookup is
    // dereferenced without a check.
    BoostButton& button(const std::string& name) {
        return *board.world().Find("Boosters/" + name)->GetComponent<BoostButton>();
    }
    GameManager& game() { return *GameManager::Instance(); }
    // Reads the stored number, not the one a button shows. The two can differ until the button's
    // UpdateCount runs.
    int owned(const char* name) { return prefs->GetInt(name, 0); }
    // Long enough for every effect to fly, strike and the board to refill.
    void Settle() { board.harness().RunFor(2.5f); }

    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    TestBoard board;
};

// Every picture the board reports as destroyed.
class Destroyed {
public:
    // Listens from construction until destruction, so it has to be created before the action under
    // test. The handler keeps a pointer to this object, which must therefore stay where it was
    // created. Entries with the same index in sprites and where belong to the same piece.
    Destroyed()
        : sub_(LevelManager::OnDestroySprite.Subscribe(
              [this](std::string sprite, engine::Vec2 at, Item*, std::function<void(bool)>) {
                  sprites.push_back(sprite);
                  where.push_back(at);
              })) {}
    std::vector<std::string> sprites;
    std::vector<engine::Vec2> where;

private:
    // Declared after the vectors so that it is destroyed first: the handler is disconnected while
    // they still exist.
    engine::Subscription sub_;
};

// --- the settings

TEST(BoostSettings, EveryBoosterHasItsEntryAndUnlocksAfterTheFirstLevels) {
    auto settings = BoostSettings::Load(engine::ContentStore(BW_CONTENT_DIR));
    ASSERT_TRUE(settings) << settings.error();
    ASSERT_EQ(settings->boosts.size(), 7u);
    // Casting 0 to 6 relies on the booster types being numbered from zero without gaps.
    for (int type = 0; type < 7; ++type) {
        const BoostParameters* entry = settings->Find(static_cast<BoostType>(type));
        ASSERT_NE(entry, nullptr) << type;
        // The name also serves as the preference key under which the owned units are stored, so a
        // differing name would count units under another key.
        EXPECT_EQ(entry->name, BoostTypeName(static_cast<BoostType>(type)));
        EXPECT_GT(entry->cost, 0);
        EXPECT_GT(entry->purchasingAmount, 0);
        EXPECT_GE(entry->countItems, 1);
        // Keeps each booster locked on level 1, which the test of the locked button depends on.
        EXPECT_GT(entry->openLevel, 1);
        EXPECT_FALSE(entry->description.empty());
    }
}

// An error has to give the file, the list index and the field, as in "BoostSettings.json:
// boosts[0].cost". The case with two entries has a good first one, to show that the index is that
// of the bad entry and not simply 0.
TEST(BoostSettings, ABadEntryIsRefusedNamingTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {R"({"boosts": [{"boostType": "Sword"}]})", "boosts[0].boostType"},
        {R"({"boosts": [{"boostType": "Hammer", "cost": "cheap"}]})", "boosts[0].cost"},
        {R"({"boosts": [{"boostType": "Pot", "purchasingAmount": -2}]})", "boosts[0].purchasingAmount"},
        {R"({"boosts": [{"boostType": "Pot"}, {"boostType": 5}]})", "boosts[1].boostType"},
        {R"({"boost": []})", "boosts"},
    };
    for (const Case& c : cases) {
        auto settings = BoostSettings::FromJson(engine::Json::parse(c.json), "BoostSettings.json");
        ASSERT_FALSE(settings) << c.json;
        EXPECT_NE(settings.error().find(std::string("BoostSettings.json: ") + c.field), std::string::npos)
            << settings.error();
    }
}

// --- arming an in-game booster

TEST(BoostButton, ArmingTakesAUnitAndTappingAgainGivesItBackWithoutTheShop) {
    // One unit is owned, so the stored count is 0 while the hammer is armed. A press at zero
    // normally opens the shop, so the button has to look at its selected state before its count.
    BoosterScreen screen;
    BoostButton& hammer = screen.button("Hammer");
    hammer.SpendBoostGame();
    EXPECT_TRUE(hammer.selected);
    EXPECT_EQ(screen.owned("Hammer"), 0);
    EXPECT_EQ(screen.game().boostTypesGame, std::vector<int>{static_cast<int>(BoostType::Hammer)});
    hammer.SpendBoostGame();
    EXPECT_FALSE(hammer.selected);
    EXPECT_EQ(screen.owned("Hammer"), 1);
    EXPECT_TRUE(screen.game().boostTypesGame.empty());
    // The shop would need some time to open, so looking for it at once would prove nothing.
    screen.board.harness().RunFor(1.5f);
    EXPECT_EQ(PopupManager::Instance()->FindOpen("BoostShop"), nullptr);
}

// An armed booster locks the others: pressing the hammer neither arms it nor takes its unit.
// Giving the torpedo back releases the lock.
TEST(BoostButton, OneBoosterIsArmedAtATime) {
    BoosterScreen screen;
    screen.button("Torpedo").SpendBoostGame();
    EXPECT_TRUE(screen.button("Hammer").locked());
    screen.button("Hammer").SpendBoostGame();
    EXPECT_FALSE(screen.button("Hammer").selected);
    EXPECT_EQ(screen.owned("Hammer"), 1);
    screen.button("Torpedo").SpendBoostGame();
    EXPECT_FALSE(screen.button("Hammer").locked());
}

// Level 1 lies below the pot's unlock level. A locked press must leave the owned unit alone and
// must not offer the shop either.
TEST(BoostButton, BelowItsUnlockLevelTheButtonDoesNothing) {
    BoosterScreen screen({"0123", "1230"}, 1);
    BoostButton& pot = screen.button("Pot");
    EXPECT_TRUE(pot.locked());
    pot.SpendBoostGame();
    EXPECT_FALSE(pot.selected);
    EXPECT_EQ(screen.owned("Pot"), 1);
    screen.board.harness().RunFor(1.5f);
    EXPECT_EQ(PopupManager::Instance()->FindOpen("BoostShop"), nullptr);
}

// An armed unit that was never used goes back to the player.
TEST(BoostButton, AnArmedUnitComesBackWhenTheLevelEndsOrIsLeft) {
    const GameState endings[] = {GameState::PreWin, GameState::GameOver};
    // A fresh screen for each ending, since the first one leaves its level finished.
    for (GameState ending : endings) {
        BoosterScreen screen;
        screen.button("Pot").SpendBoostGame();
        ASSERT_EQ(screen.owned("Pot"), 0);
        screen.board.manager().SetGameState(ending);
        // No frame runs between the change of state and this check, so the unit has to be returned
        // within SetGameState itself.
        EXPECT_EQ(screen.owned("Pot"), 1) << static_cast<int>(ending);
        EXPECT_TRUE(screen.game().boostTypesGame.empty());
    }
    BoosterScreen screen;
    screen.button("Torpedo").SpendBoostGame();
    // Leaving the level is played by destroying the booster panel with its buttons while the
    // torpedo is armed. The frame after it lets the destruction take effect.
    screen.board.world().Destroy(*screen.board.world().Find("Boosters"));
    screen.board.harness().Frame();
    EXPECT_EQ(screen.owned("Torpedo"), 1) << "leaving or restarting the level";
    EXPECT_TRUE(screen.game().boostTypesGame.empty());
}

// --- the shop

class BoostShopTest : public ::testing::Test {
protected:
    // Opens the shop the way a player does, by pressing a button with nothing left. UpdateCount is
    // needed because the button still holds the count of 1 it read when it was built. If the shop
    // is not found, the fatal check here keeps the test body from running with a null pointer.
    void SetUp() override {
        screen.prefs->SetInt("Hammer", 0);
        screen.button("Hammer").UpdateCount();
        screen.button("Hammer").SpendBoostGame();
        screen.board.harness().RunFor(1.5f);
        shop = dynamic_cast<BoostShop*>(PopupManager::Instance()->FindOpen("BoostShop"));
        ASSERT_NE(shop, nullptr) << "no unit left: the shop opens";
        // Taken from the open shop, so the tests do not depend on the figures in the settings.
        price = shop->parameters.cost;
        amount = shop->parameters.purchasingAmount;
    }
    BoosterScreen screen;
    BoostShop* shop = nullptr;
    int price = 0, amount = 0;
};

TEST_F(BoostShopTest, TheShopShowsTheBooster) {
    EXPECT_FALSE(screen.button("Hammer").selected);
    EXPECT_EQ(shop->title->text, "Hammer");
    EXPECT_EQ(shop->cost->text, std::to_string(price));
    EXPECT_FALSE(shop->boostDescription->text.empty());
    EXPECT_EQ(shop->iconTransform->sprite, "booster_hammer");
}

// The stored count goes from 0 to 2 after the shop has opened. Buying must add to the number
// stored at that moment; adding to the one seen at opening, or just writing the amount, would lose
// those two units.
TEST_F(BoostShopTest, BuyingAddsTheUnitsToWhatIsOwnedAndReportsTheSpending) {
    screen.prefs->SetInt("Hammer", 2); // a tutorial gave some while the shop was open
    screen.game().coins->SetValue(price + 5);
    shop->BuyBoost();
    shop->BuyBoost(); // a second tap while it hides buys nothing more
    EXPECT_EQ(screen.owned("Hammer"), 2 + amount);
    EXPECT_EQ(screen.game().GetCoins(), 5);
    // Spending is signed as a negative score, and the same negative number must stand in the
    // report's body.
    EXPECT_EQ(shop->signatureForScore.rfind("score=" + std::to_string(-price) + "&type=Bought_boost&", 0), 0u)
        << shop->signatureForScore;
    ASSERT_NE(ScoreOutbox::Instance(), nullptr);
    ASSERT_EQ(ScoreOutbox::Instance()->Reports().size(), 1u);
    const auto body = engine::Json::parse(ScoreOutbox::Instance()->Reports().front().body);
    EXPECT_EQ(body["score"], -price);
    EXPECT_EQ(body["type"], "Bought_boost");
    screen.board.harness().RunFor(1.5f);
    EXPECT_EQ(screen.button("Hammer").Count(), 2 + amount) << "the button counts again once the shop has hidden";
}

// One coin short of the price: the coins and the units stay as they were, and the coin shop comes
// up in place of a purchase.
TEST_F(BoostShopTest, WithTooFewCoinsTheCoinShopOpensAndNothingIsBought) {
    screen.game().coins->SetValue(price - 1);
    shop->BuyBoost();
    EXPECT_EQ(screen.owned("Hammer"), 0);
    EXPECT_EQ(screen.game().GetCoins(), price - 1);
    EXPECT_EQ(screen.prefs->GetString("type", ""), "");
    screen.board.harness().RunFor(1.5f);
    EXPECT_NE(PopupManager::Instance()->FindOpen("CoinsShop"), nullptr);
}

// --- the boosters on the board

TEST(BoostEffects, TheArmedHammerTakesTheNextTappedPieceAndCostsNoMove) {
    BoosterScreen screen;
    Destroyed destroyed;
    // Two different counts: MovesLeft is what the player has to spend, while moveCounter goes up
    // with each action on the board. A hammer stroke raises the second by one and leaves the first
    // alone.
    const int moves = screen.board.manager().MovesLeft();
    const int before = screen.board.manager().moveCounter;
    screen.button("Hammer").SpendBoostGame();
    screen.board.at(1, 1)->ActivateItem(); // a lone block no move could take
    screen.board.harness().Frame();        // the tap applies at the next step
    // The booster is disarmed as soon as the tap applies, while the effect is still on its way.
    // Otherwise a second tap during the flight could use the same unit again.
    EXPECT_TRUE(screen.game().boostTypesGame.empty());
    EXPECT_FALSE(screen.button("Hammer").selected);
    ASSERT_NE(screen.board.world().Find("booster_hammer_effect"), nullptr);
    screen.Settle();
    EXPECT_EQ(destroyed.sprites.size(), 1u);
    EXPECT_EQ(screen.board.manager().moveCounter, before + 1);
    EXPECT_EQ(screen.board.manager().MovesLeft(), moves);
    EXPECT_EQ(screen.board.world().Find("booster_hammer_effect"), nullptr) << "the effect is removed";
    EXPECT_NE(screen.board.at(1, 1), nullptr) << "the board refilled";
    // A used unit stays spent; only an unused one is handed back.
    EXPECT_EQ(screen.owned("Hammer"), 0);
}

// Cells are given as column, row, with row 0 at the top of the list: the iced block 'i' is at (1,
// 0) and the ingredient 'I' at (1, 1).
TEST(BoostEffects, TheHammerBreaksTheCoverFirstAndLeavesAnUnbreakablePiece) {
    engine::Json covered = Placed("Item", 1);
    covered["overlapBlockObject"] = "Ice";
    BoosterScreen screen({"0i23", "1I30", "2301"}, 20, {{'i', covered}, {'I', Placed("Ingredient")}});
    Destroyed destroyed;
    screen.button("Hammer").SpendBoostGame();
    screen.board.at(1, 0)->ActivateItem();
    screen.Settle();
    // The one destroyed picture is the ice. The stroke ends with the cover, so taking the block as
    // well would need a second one.
    ASSERT_EQ(destroyed.sprites.size(), 1u);
    EXPECT_EQ(screen.board.at(1, 0)->Color(), 1) << "the block under the ice stays";
    EXPECT_EQ(screen.board.at(1, 0)->overlapItem(), nullptr);

    screen.prefs->SetInt("Hammer", 1);
    // The preference was changed behind the button's back, so the button has to read it again
    // before it can be armed.
    screen.button("Hammer").UpdateCount();
    Item* ingredient = screen.board.at(1, 1);
    const int counter = screen.board.manager().moveCounter;
    screen.button("Hammer").SpendBoostGame();
    ingredient->ActivateItem();
    screen.Settle();
    EXPECT_EQ(destroyed.sprites.size(), 1u) << "neither explodable nor an obstacle";
    // Compares the object itself, not its kind, so an ingredient that was destroyed and replaced
    // by a new one would fail.
    EXPECT_EQ(screen.board.at(1, 1), ingredient);
    // The stroke counts as an action even though it destroyed nothing.
    EXPECT_EQ(screen.board.manager().moveCounter, counter + 1);
}

// The torpedo and the pot cross the whole row or column on every board size.
TEST(BoostEffects, TheTorpedoClearsTheRowAndThePotTheColumnOnEveryBoardSize) {
    struct Case {
        std::vector<std::string> rows;
        const char* booster;
        int x, y;
        std::size_t expected;
    };
    const std::vector<std::string> narrow{"012", "120", "201"};
    const std::vector<std::string> wide{"012301230", "123012301", "230123012", "301230123", "012301230",
                                        "123012301", "230123012", "301230123", "012301230", "123012301"};
    // The torpedo destroys one piece per column and the pot one per row: 3 of each on the 3 by 3
    // board, and 9 and 10 on the board of 9 columns and 10 rows. The last case taps the rightmost
    // column, to cover the edge.
    const Case cases[] = {
        {narrow, "Torpedo", 1, 1, 3}, {wide, "Torpedo", 4, 2, 9}, {narrow, "Pot", 2, 0, 3}, {wide, "Pot", 8, 5, 10}};
    for (const Case& c : cases) {
        BoosterScreen screen(c.rows);
        Destroyed destroyed;
        // Read before the strike, because the tapped piece is destroyed by it and the cell is
        // refilled with another.
        const float rowY = screen.board.at(c.x, c.y)->transform().position().y;
        const float columnX = screen.board.at(c.x, c.y)->transform().position().x;
        screen.button(c.booster).SpendBoostGame();
        screen.board.at(c.x, c.y)->ActivateItem();
        screen.Settle();
        // The exact number matters as much as the positions below: too few means the flight
        // stopped short, too many that a piece was hit twice or outside the line.
        ASSERT_EQ(destroyed.sprites.size(), c.expected) << c.booster << " " << c.rows[0].size();
        for (engine::Vec2 at : destroyed.where) {
            if (std::string(c.booster) == "Torpedo") EXPECT_NEAR(at.y, rowY, 0.01f);
            else EXPECT_NEAR(at.x, columnX, 0.01f);
        }
        EXPECT_EQ(screen.board.world().Find(std::string(c.booster) == "Torpedo" ? "rocket_booster" : "pot_booster"),
                  nullptr);
    }
}

// The board covers x from -4 to 4 and y from -3 to 3. The torpedo flies left to right at the
// piece's height of 0.5, the pot from above the top to below the bottom at the piece's x of 1.5.
// Starting or ending inside the board could leave pieces at the edge untouched.
TEST(BoostEffects, TheFlightsStartAndEndOutsideTheBoard) {
    const engine::Rect board{-4, -3, 8, 6};
    const engine::Vec3 piece{1.5f, 0.5f, 0};
    EXPECT_LT(BoostEffects::TorpedoStart(board, piece).x, board.x);
    EXPECT_GT(BoostEffects::TorpedoEnd(board, piece).x, board.xMax());
    EXPECT_FLOAT_EQ(BoostEffects::TorpedoStart(board, piece).y, piece.y);
    EXPECT_GT(BoostEffects::PotStart(board, piece).y, board.yMax());
    EXPECT_LT(BoostEffects::PotEnd(board, piece).y, board.y);
    EXPECT_FLOAT_EQ(BoostEffects::PotEnd(board, piece).x, piece.x);
}

// The board has a single colour, so moving its pieces around would look the same as before. Only
// new colours can make the final comparison differ.
TEST(BoostEffects, TheShuffleActsAtTheNextStepAndRecoloursTheBoard) {
    const std::vector<std::string> rows{"00000", "00000", "00000", "00000"};
    BoosterScreen screen(rows);
    screen.button("Random").SpendBoostGame();
    EXPECT_EQ(screen.owned("Random"), 0) << "taken when armed";
    screen.board.harness().Frame();
    EXPECT_FALSE(screen.button("Random").selected) << "used at the next step, needing no piece";
    EXPECT_TRUE(screen.game().boostTypesGame.empty());
    screen.Settle();
    EXPECT_NE(screen.board.Colours(), rows);
}

// --- boosters as play inputs

// A booster used in play is recorded as an input and a replay of those inputs
// comes to the same board without anyone pressing a button.
TEST(BoosterInputs, UsedBoostersAreRecordedAndReplayToTheSameBoard) {
    using Zephrane::Scripts::LevelHandle::PlayInput;
    using Zephrane::Scripts::LevelHandle::PlayInputs;
    // Declared outside the block below so that the inputs and colours outlive the first screen.
    // That screen must be gone before the replay is built, because the game manager and the popups
    // are reached through static instances.
    std::vector<PlayInput> recorded;
    std::vector<std::string> colours;
    {
        BoosterScreen screen;
        screen.button("Hammer").SpendBoostGame();
        screen.board.at(1, 1)->ActivateItem();
        screen.Settle();
        screen.button("Random").SpendBoostGame();
        screen.Settle();
        recorded = PlayInputs::Of(screen.board.world()).recorded();
        colours = screen.board.Colours();
    }
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].kind, "booster");
    EXPECT_EQ(recorded[0].booster, "Hammer");
    // The hammer is recorded with the cell that was tapped. The shuffle needs no piece and is
    // recorded at (-1, -1), which stands for no cell.
    EXPECT_EQ(recorded[0].cell, (Zephrane::Scripts::LevelHandle::Vector2Int{1, 1}));
    EXPECT_EQ(recorded[1].booster, "Random");
    EXPECT_EQ(recorded[1].cell, (Zephrane::Scripts::LevelHandle::Vector2Int{-1, -1}));

    BoosterScreen replay;
    PlayInputs& inputs = PlayInputs::Of(replay.board.world());
    // Given to a new screen with the same rows and level, before it has run on. From any other
    // starting board the inputs would not lead to the same colours.
    inputs.Replay(recorded);
    replay.Settle();
    // Twice, because the recorded play also settled twice, once after each booster.
    replay.Settle();
    EXPECT_EQ(inputs.failure(), "");
    EXPECT_EQ(replay.board.Colours(), colours);
    EXPECT_EQ(replay.owned("Hammer"), 1) << "a replay spends nothing the player owns";
}

// A recorded booster that cannot be used where and when it says fails the replay, naming the step.
TEST(BoosterInputs, AnImpossibleBoosterFailsTheReplayWithTheReason) {
    using Zephrane::Scripts::LevelHandle::PlayInput;
    using Zephrane::Scripts::LevelHandle::PlayInputs;
    // reason is a part of the message that has to appear. The first case spells out its start as
    // well, with step, booster and cell; the others check just the explanation.
    struct Case {
        PlayInput input;
        const char* reason;
    };
    // Each case breaks one rule: a cell outside the 4 by 4 board, an unknown booster name, a
    // booster that is picked before the level and comes too late here, and a shuffle that names a
    // cell although it takes none.
    const Case cases[] = {
        {PlayInput{3, "booster", {9, 9}, "Hammer"}, "step 3: booster Hammer (9, 9): the cell is off the board"},
        {PlayInput{3, "booster", {1, 1}, "Sword"}, "there is no booster \"Sword\""},
        {PlayInput{3, "booster", {-1, -1}, "Rocket"}, "the level has started"},
        {PlayInput{3, "booster", {1, 1}, "Random"}, "the recolouring names no cell"},
    };
    for (const Case& c : cases) {
        BoosterScreen screen;
        PlayInputs& inputs = PlayInputs::Of(screen.board.world());
        inputs.Replay({c.input});
        screen.board.harness().RunFor(0.2f);
        EXPECT_NE(inputs.failure().find(c.reason), std::string::npos) << inputs.failure();
    }
}

// --- before the level

TEST(BoostButton, ThePreLevelButtonPicksWithoutTakingAndOpensTheShopAtZero) {
    // SpendBoost is the press before a level, SpendBoostGame the one during play. A pick only
    // marks the booster, so the stored count stays at 1 and unpicking has nothing to give back.
    BoosterScreen screen;
    screen.prefs->SetInt("Rocket", 1);
    auto& holder =
        screen.Build(R"({"name":"Pick","components":[{"type":"Button"},{"type":"BoostButton","boostType":"Rocket"}]})");
    BoostButton& rocket = *holder.GetComponent<BoostButton>();
    rocket.SpendBoost();
    EXPECT_TRUE(rocket.selected);
    EXPECT_EQ(screen.owned("Rocket"), 1);
    rocket.SpendBoost();
    EXPECT_FALSE(rocket.selected);
    // Changes the count held by the button, not the stored one, and the next press goes by it:
    // with zero it opens the shop and picks nothing.
    rocket.SetCount(0);
    rocket.SpendBoost();
    screen.board.harness().RunFor(1.5f);
    EXPECT_NE(PopupManager::Instance()->FindOpen("BoostShop"), nullptr);
}

// NotFirstTime is deliberately not set here, unlike on the booster screen, so the manager grants
// the starting units in its first frame and then sets the flag to stop a second grant.
TEST(GameManagerBoosts, TheFirstPlayGrantsEveryBoostersStartCount) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    auto prefs = std::make_shared<platform::FakePreferences>();
    harness.world().ProvideService<platform::Preferences>(prefs);
    auto built = harness.world().InstantiateJson(
        engine::Json::parse(R"({"name":"GameManager","components":[{"type":"GameManager"}]})"), "test");
    ASSERT_TRUE(built) << built.error();
    harness.Frame();
    auto settings = BoostSettings::Load(harness.world().content());
    ASSERT_TRUE(settings);
    // The default of -1 means that a starting count of zero must be stored too and not simply left
    // out.
    for (const auto& entry : settings->boosts) EXPECT_EQ(prefs->GetInt(entry.name, -1), entry.startCount) << entry.name;
    EXPECT_EQ(prefs->GetInt("NotFirstTime", 0), 1);
}

} // namespace

namespace {

// The shipped layouts press the booster buttons' own operations.
TEST(BoostLayouts, TheButtonsUnderTheBoardArmTheirBooster) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR, 3});
    auto prefs = std::make_shared<platform::FakePreferences>();
    prefs->SetInt("NotFirstTime", 1);
    // Two units each, so that an armed booster leaves 1 and the count never reaches the zero at
    // which a press would open the shop.
    for (const char* name : {"Hammer", "Torpedo", "Pot", "Random"}) prefs->SetInt(name, 2);
    harness.world().ProvideService<platform::Preferences>(prefs);
    // Provided before the scene is loaded, as the board takes its level from it. Level 20 is one
    // at which these boosters are unlocked.
    harness.world().ProvideService<Zephrane::Scripts::LevelHandle::BoardLaunchOptions>(
        std::make_shared<Zephrane::Scripts::LevelHandle::BoardLaunchOptions>(
            Zephrane::Scripts::LevelHandle::BoardLaunchOptions{.ai = false, .level = 20}));
    auto loaded = harness.LoadScene("game");
    ASSERT_TRUE(loaded) << loaded.error();
    harness.RunFor(1);
    for (const char* name : {"Hammer", "Torpedo", "Pot"}) {
        engine::GameObject* object = harness.world().Find(std::string("Canvas/Boosters/") + name);
        ASSERT_NE(object, nullptr) << name;
        // Clicks the engine's button instead of calling the booster code, so a layout whose button
        // is not connected to the operation fails here.
        object->GetComponent<engine::Button>()->Click();
        EXPECT_TRUE(object->GetComponent<BoostButton>()->selected) << name;
        EXPECT_EQ(prefs->GetInt(name, 0), 1) << name;
        object->GetComponent<engine::Button>()->Click(); // and back
        EXPECT_EQ(prefs->GetInt(name, 0), 2) << name;
    }
}

TEST(BoostLayouts, TheLevelStartPopupPicksThePreLevelBoosters) {
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR, 3});
    auto prefs = std::make_shared<platform::FakePreferences>();
    for (const char* name : {"Rocket", "Bomb", "Pinwheel"}) prefs->SetInt(name, 1);
    // Set before the popup is created, so its booster slots see a level high enough to be
    // unlocked.
    Zephrane::MapScripts::MapProgress::Of(harness.world()).SetCurrentLevel(30);
    harness.world().ProvideService<platform::Preferences>(prefs);
    auto built = harness.world().Instantiate("Popups/PlayMenu");
    ASSERT_TRUE(built) << built.error();
    harness.Frame();
    for (const char* name : {"Rocket", "Bomb", "Pinwheel"}) {
        engine::Transform* slot = built.value()->transform().Find(std::string("Panel/Boosters/Slots/") + name);
        ASSERT_NE(slot, nullptr) << name;
        slot->gameObject().GetComponent<engine::Button>()->Click();
        // A pick is not undone before the next slot is clicked, so the loop also shows that picks
        // before a level do not lock one another, as armed boosters do during play.
        EXPECT_TRUE(slot->gameObject().GetComponent<BoostButton>()->selected) << name;
    }
}

} // namespace
