// The effect templates are content: each must play to its end, report its
// completion exactly once and remove itself, or a move would wait for ever.
#include "BonusBoard.h"
#include "board/BonusRocketEffectData.h"
#include "board/RocketTrigger.h"
#include "engine/Timeline.h"

namespace boardtest {
namespace {

struct EffectCase {
    const char* path;
    bool hasRecord;   // carries BonusRocketEffectData and its sweeping areas
    int signalNeeded; // a signal the code binds, or -1
};

class EffectTemplate : public ::testing::TestWithParam<EffectCase> {};

// Builds one effect, hooks its signals and its callback before any frame runs, then looks at what
// is left after two seconds of play.
TEST_P(EffectTemplate, PlaysToItsEndReportsOnceAndRemovesItself) {
    const EffectCase& c = GetParam();
    BonusBoard b({"0123", "1230", "2301", "3012"});
    auto built = b.board().world().Instantiate(c.path);
    ASSERT_TRUE(built.ok()) << built.error();
    // A Ref rather than a plain pointer, because the effect is expected to be gone by the end and
    // the Ref then tests false.
    engine::Ref<engine::GameObject> effect = built.value()->ref();
    int reports = 0;
    std::set<int> signals;
    auto* timeline = effect->GetComponent<engine::Timeline>();
    ASSERT_NE(timeline, nullptr);
    timeline->onSignal.Subscribe(*timeline, [&signals](int s) { signals.insert(s); });
    auto* data = effect->GetComponent<BonusRocketEffectData>();
    EXPECT_EQ(data != nullptr, c.hasRecord);
    if (data) {
        EXPECT_FALSE(data->rockets.empty());
        data->SetPos({1, 1});
        data->callBack = [&reports] { ++reports; };
    }
    effect->transform().SetPosition(b.field().GetWorldPosition({1, 1}));
    // This template's rockets are started by hand; the other cases get no such call.
    if (data && std::string(c.path) == "DoubleBonusPrefabs/RocketEffect") data->StartTriggerAllRockets();

    b.board().harness().RunFor(2.f);

    EXPECT_FALSE(effect) << "the effect must remove itself";
    // An effect without the record has no callBack to count, so its end shows only in its removal.
    if (data) {
        EXPECT_EQ(reports, 1);
    }
    // Signal 0 is a real one, which is why "none" is -1 and the test is >= 0.
    if (c.signalNeeded >= 0) {
        EXPECT_TRUE(signals.count(c.signalNeeded));
    }
}

INSTANTIATE_TEST_SUITE_P(Bonus, EffectTemplate,
                         ::testing::Values(EffectCase{"DoubleBonusPrefabs/RocketEffect", true, -1},
                                           EffectCase{"DoubleBonusPrefabs/RocketRocket", true, 0},
                                           EffectCase{"DoubleBonusPrefabs/BombBomb", false, 1},
                                           EffectCase{"DoubleBonusPrefabs/RocketBomb", true, -1}),
                         [](const auto& testInfo) {
                             // Keeps what follows the last slash, so "DoubleBonusPrefabs/BombBomb"
                             // becomes "BombBomb"; GoogleTest does not accept a slash in a test
                             // name.
                             std::string name = testInfo.param.path;
                             return name.substr(name.rfind('/') + 1);
                         });

TEST(BonusEffects, TheBombRocketBlastClearsItsSquareAndHoldsFiveColumnsWhileItRuns) {
    BonusBoard b({"0123012", "1230123", "2301230", "3012301", "0123012", "1230123", "2301230"});
    // DestroyedCells counts just the pieces remembered here, so without the snapshot it would stay
    // empty.
    b.Snapshot();
    auto built = b.board().world().Instantiate("DoubleBonusPrefabs/RocketBomb");
    ASSERT_TRUE(built.ok()) << built.error();
    auto* data = built.value()->GetComponent<BonusRocketEffectData>();
    data->SetPos({3, 3});
    built.value()->transform().SetPosition(b.field().GetWorldPosition({3, 3}));
    // Stops while the effect is still running, since the columns are expected to be held only
    // during it.
    b.board().harness().RunFor(0.12f); // past the blast signal
    // The centre is column 3 and the reach is two each way: columns 1 to 5 are held, while 0 and 6
    // must stay free. The same reach in rows gives the 25 cells checked below.
    for (int x = 0; x < 7; ++x) EXPECT_EQ(b.field().ColumnBlocked(x), x >= 1 && x <= 5) << "column " << x;
    for (int x = 1; x <= 5; ++x)
        for (int y = 1; y <= 5; ++y) EXPECT_TRUE(b.DestroyedCells().count({x, y})) << x << "," << y;
}

} // namespace
} // namespace boardtest
