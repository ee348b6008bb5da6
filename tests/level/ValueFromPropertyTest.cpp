// A label that shows a value read from another object by a dotted path.
#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/ValueFromProperty.h"

namespace {

// The fields cover the kinds of value a path can end in or pass through: a number, a list, nested
// JSON and a string.
struct Wallet : engine::Component {
    int coins = 7;
    std::vector<int> history{3, 4};
    engine::Json record = {{"best", {{"level", 12}}}};
    std::string owner = "ada";
};
// Paths start with the name registered here, not with the struct's own name, so "Wallet.coins" is
// not the form the cases use. The fields are found by the strings given to Field.
BW_REGISTER_COMPONENT(Wallet, "ValueFromPropertyWallet") {
    r.Field("coins", &Wallet::coins);
    r.Field("history", &Wallet::history);
    r.Field("record", &Wallet::record);
    r.Field("owner", &Wallet::owner);
}

struct PathCase {
    const char* path;
    const char* shown; // null: the path is wrong
};

class ValueFromPropertyTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ValueFromPropertyTest, ShowsTheValueOrSaysThePathIsWrong) {
    engine::World world;
    engine::LogCapture log;
    auto& source = world.CreateGameObject("source");
    auto& wallet = source.AddComponent<Wallet>();
    auto& labelObject = world.CreateGameObject("label");
    auto& label = labelObject.AddComponent<engine::Text>();
    label.text = "before";
    auto& shower = labelObject.AddComponent<ValueFromProperty>();
    // The text carries no trailing space, yet the expected label is "Value: 7", so the component
    // puts the space in itself.
    shower.extraText = "Value:";
    shower.target = source.ref();
    shower.propertyPath = GetParam().path;
    shower.update = true;

    world.Step(0.01f);
    if (GetParam().shown) {
        EXPECT_EQ(label.text, std::string("Value: ") + GetParam().shown);
        // The coins change for every good path, but only the coins path can show it. The other
        // good paths run the second step just to prove that no complaint is logged.
        wallet.coins = 9;
        world.Step(0.01f);
        if (std::string(GetParam().path) == "ValueFromPropertyWallet.coins") {
            EXPECT_EQ(label.text, "Value: 9") << "with update on, the label follows the value";
        }
        EXPECT_FALSE(log.Contains("Properties path is not correct"));
    } else {
        EXPECT_EQ(label.text, "before");
        // Update is still on, so the bad path is met again in this step. The count of 1 shows that
        // the complaint is logged once and not per step.
        world.Step(0.01f);
        EXPECT_EQ(log.Count("Properties path is not correct"), 1u);
    }
}

// List positions count from zero: in {3, 4}, history.1 is 4 and history.2 is past the end. A
// component name with no field after it is also a wrong path.
INSTANTIATE_TEST_SUITE_P(Paths, ValueFromPropertyTest,
                         ::testing::Values(PathCase{"ValueFromPropertyWallet.coins", "7"},
                                           PathCase{"ValueFromPropertyWallet.owner", "ada"},
                                           PathCase{"ValueFromPropertyWallet.history.1", "4"},
                                           PathCase{"ValueFromPropertyWallet.record.best.level", "12"},
                                           PathCase{"ValueFromPropertyWallet.history.2", nullptr},
                                           PathCase{"ValueFromPropertyWallet.nothing", nullptr},
                                           PathCase{"NoSuchComponent.coins", nullptr},
                                           PathCase{"ValueFromPropertyWallet", nullptr}));

} // namespace
