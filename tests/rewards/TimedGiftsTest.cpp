// The daily reward calendar and the bonus wheel on a home screen with the
// game's real popups, a server clock that answers from a test time script,
// and the signed-report outbox.
#include <gtest/gtest.h>

#include <memory>

#include "backend/ScoreOutbox.h"
#include "clock/ServerTime.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Harness.h"
#include "engine/Image.h"
#include "engine/Rigidbody2D.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "rewards/BonusSpin.h"
#include "rewards/BonusSpinButton.h"
#include "rewards/DailyReward.h"
#include "rewards/Tongue.h"
#include "screens/PopupManager.h"

using platform::HttpMethod;
using Zephrane::Scripts::ServerTime;
using Zephrane::Scripts::GameGUI::DailyReward;
using Zephrane::Scripts::GameGUI::BonusSpin::BonusSpin;
using Zephrane::Scripts::GameGUI::BonusSpin::BonusSpinButton;
using Zephrane::Scripts::GameGUI::BonusSpin::RewardWheel;
using Zephrane::Scripts::Popups::PopupManager;

namespace {

// Written out again in the ServerTime component's JSON below; the two must match for the scripted
// replies to be found.
constexpr const char* kTimeScript = "http://time.test/gettime.php";
// The clock runs on from this moment while frames pass, so tests compare just the first ten
// characters of a stored date, the day part.
constexpr const char* kServerNow = "12/25/2026 10:00:00";

// Each test or case builds its own screen, so stored preferences, open popups and waiting reports
// do not carry over from one to the next.
class HomeScreenGifts {
public:
    // The hook receives the preferences after the services are in place but before any object is
    // built, so components already find the seeded values when they start. Seeding after the
    // constructor would be too late for what is read at start-up, such as a pending spin.
    explicit HomeScreenGifts(std::function<void(platform::FakePreferences&)> before = {}) {
        world().ProvideService<platform::Preferences>(prefs);
        world().ProvideService<platform::HttpClient>(http);
        harness.beforeFrame = [this] { http->Poll(); };
        // ServerTime fetches once on creation and once on being enabled, so two equal replies are
        // queued.
        http->Reply(HttpMethod::Get, kTimeScript, 200, kServerNow);
        http->Reply(HttpMethod::Get, kTimeScript, 200, kServerNow);
        // Calling an empty std::function throws, and the argument is optional.
        if (before) before(*prefs);
        // The manager's coins and lives fields name the child objects that hold the counters, so
        // the names on both sides have to agree.
        Build(R"({"name":"GameManager","components":[{"type":"GameManager","coins":"Coins","lives":"Lives"}],
            "children":[{"name":"Coins","components":[{"type":"GUICounter","saveName":"coins","defaultField":"coins"}]},
                        {"name":"Lives","components":[{"type":"GUICounter","saveName":"life","defaultField":"CapOfLife"}]},
                        {"name":"Clock","components":[{"type":"ServerTime","timeScriptAddress":"http://time.test/gettime.php"}]}]})");
        Build(R"({"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"}],"children":[
            {"name":"SpinButton","components":[{"type":"RectTransform"},{"type":"CanvasGroup"},{"type":"Button"},{"type":"BonusSpinButton"}]}]})");
        Build(R"({"name":"PopupManager","prefab":"Prefabs/PopupManager"})");
        // Gives the time script's answer a chance to arrive, so that a test starts with the server
        // date known.
        harness.Frames(4);
    }

    engine::World& world() { return harness.world(); }
    engine::GameObject& Build(const std::string& json) {
        auto built = world().InstantiateJson(engine::Json::parse(json), "gift test screen", nullptr);
        EXPECT_TRUE(built) << built.error();
        return *built.value();
    }
    // This and the next accessors dereference static instances, which exist once the constructor
    // has built the game manager, the clock and the popup manager.
    PopupManager& popups() { return *PopupManager::Instance(); }
    int Coins() { return GameManager::Instance()->coins->GetValue(); }
    void SetCoins(int value) { GameManager::Instance()->coins->SetValue(value); }
    ServerTime& clock() { return *ServerTime::THIS(); }
    // Gives null when no popup of that name is open and also when the open one is of another type,
    // so tests can use it both to fetch a popup and to check that it has gone.
    template <class T>
    T* Open(const char* name) {
        auto* popup = popups().FindOpen(name);
        return popup ? dynamic_cast<T*>(popup) : nullptr;
    }
    // Long enough for a popup to finish opening or closing.
    void Settle() { harness.RunFor(1.5f); }
    // The reports waiting in the outbox, as (type, amount).
    std::vector<std::pair<std::string, int>> Reports() {
        // With no outbox the list is empty, the same as when nothing has been reported. A body
        // lacking either field would throw in get and so end the test.
        std::vector<std::pair<std::string, int>> out;
        if (ScoreOutbox* box = ScoreOutbox::Instance())
            for (const auto& report : box->Reports()) {
                auto body = engine::Json::parse(report.body);
                out.emplace_back(body["type"].get<std::string>(), body["score"].get<int>());
            }
        return out;
    }

    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
};

using Pair = std::pair<std::string, int>;

} // namespace

// --- the daily reward

TEST(DailyRewardTest, OnlyASignedInPlayerSeesTheCalendar) {
    // -1 stands for a player with no stored value at all, which must be treated like a stored 0.
    for (int signin : {-1, 0, 1}) {
        SCOPED_TRACE("signin " + std::to_string(signin));
        HomeScreenGifts screen([&](platform::FakePreferences& p) {
            if (signin >= 0) p.SetInt("signin", signin);
        });
        // Show takes the popup's key, with a small first letter, while FindOpen takes the name
        // DailyReward.
        screen.popups().Show("dailyReward");
        screen.Settle();
        EXPECT_EQ(screen.Open<DailyReward>("DailyReward") != nullptr, signin == 1);
    }
}

// LatestDay is the index of the last tile collected and today is the one after it, wrapping at
// seven: 2 gives 3, 5 gives 6, and 6 goes back to 0. A stored -1 means that nothing was collected
// yet and gives 0.
TEST(DailyRewardTest, TheCalendarMarksPassedTodayAndAheadAndStartsAgainAfterTheSeventhDay) {
    for (auto [latest, today] : {std::pair{-1, 0}, {2, 3}, {5, 6}, {6, 0}}) {
        SCOPED_TRACE("LatestDay " + std::to_string(latest));
        HomeScreenGifts screen([&](platform::FakePreferences& p) {
            p.SetInt("signin", 1);
            p.SetInt("LatestDay", latest);
        });
        screen.popups().Show("dailyReward");
        auto* calendar = screen.Open<DailyReward>("DailyReward");
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->currentDay, today);
        // After the seventh day a new round begins, so no tile counts as passed although the
        // stored index is the highest.
        const int passedUpTo = latest == 6 ? -1 : latest;
        for (int i = 0; i < 7; ++i) {
            auto* tile = calendar->days[i].get();
            // For LatestDay 2, tiles 0 to 2 have the check mark, tile 3 is today's and tiles 4 to
            // 6 lie ahead.
            EXPECT_EQ(tile->check->activeSelf(), i <= passedUpTo) << "tile " << i;
            EXPECT_EQ(tile->image->sprite, i <= passedUpTo ? "day_passed" : i == today ? "day_current" : "day_ahead");
        }
    }
}

// LatestDay 2 makes tile 3 the one to collect. Its amount is read from the tile, so the test holds
// whatever numbers the popup's content gives.
TEST(DailyRewardTest, CollectingPaysTheDaysCoinsStoresTheDayAndReportsIt) {
    HomeScreenGifts screen([](platform::FakePreferences& p) {
        p.SetInt("signin", 1);
        p.SetInt("LatestDay", 2);
    });
    screen.popups().Show("dailyReward");
    auto* calendar = screen.Open<DailyReward>("DailyReward");
    ASSERT_NE(calendar, nullptr);
    const int amount = calendar->days[3]->Amount().value();
    const int before = screen.Coins();
    calendar->Ok();
    EXPECT_EQ(screen.Coins(), before + amount);
    EXPECT_EQ(screen.prefs->GetInt("LatestDay", -1), 3);
    EXPECT_EQ(screen.prefs->GetString("DateReward").substr(0, 10), "12/25/2026");
    EXPECT_EQ(screen.Reports(), (std::vector<Pair>{{"DAILY_REWARD", amount}}));
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // It pins the order of the signed text: score first, then type.
    EXPECT_EQ(calendar->signatureForScore.rfind("score=" + std::to_string(amount) + "&type=DAILY_REWARD&", 0), 0u);
    calendar->Ok();
    EXPECT_EQ(screen.Coins(), before + amount) << "a hiding calendar pays nothing more";
}

// The coins come from the tile's text, and "lots" gives no number. The day must then not be stored
// either, or the player would lose it without having been paid; LatestDay therefore still reads as
// the -1 default.
TEST(DailyRewardTest, ADayTileWithoutANumberPaysNothing) {
    HomeScreenGifts screen([](platform::FakePreferences& p) { p.SetInt("signin", 1); });
    screen.popups().Show("dailyReward");
    auto* calendar = screen.Open<DailyReward>("DailyReward");
    ASSERT_NE(calendar, nullptr);
    calendar->days[0]->count->text = "lots";
    const int before = screen.Coins();
    calendar->Ok();
    EXPECT_EQ(screen.Coins(), before);
    EXPECT_EQ(screen.prefs->GetInt("LatestDay", -1), -1);
    EXPECT_TRUE(screen.Reports().empty());
}

// --- the bonus wheel

namespace {

// The ASSERT macros need a function returning void, so this one just records the failure and hands
// back null. Callers that must not go on with null check the result themselves.
BonusSpin* OpenWheel(HomeScreenGifts& screen) {
    screen.popups().Show("bonusSpin");
    auto* wheel = screen.Open<BonusSpin>("BonusSpin");
    EXPECT_NE(wheel, nullptr);
    return wheel;
}

} // namespace

// Spinned picks the price: 0 is free, 1 costs 100 and 2 costs 200. Beyond the end of the list the
// last price stays, so 7 also costs 200, and a negative count is treated as a free spin.
TEST(BonusSpinTest, TheFirstSpinIsFreeThenThePriceListIsCharged) {
    struct Case {
        int spinned;
        const char* label;
        int charged;
    };
    for (const Case& c :
         {Case{0, "Free", 0}, Case{1, "100", 100}, Case{2, "200", 200}, Case{7, "200", 200}, Case{-1, "Free", 0}}) {
        SCOPED_TRACE("Spinned " + std::to_string(c.spinned));
        HomeScreenGifts screen([&](platform::FakePreferences& p) { p.SetInt("Spinned", c.spinned); });
        BonusSpin* wheel = OpenWheel(screen);
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->priceButton->text, c.label);
        EXPECT_EQ(wheel->coins->activeSelf(), c.charged > 0);
        wheel->priceButton->text = "Free"; // the label does not decide the charge
        screen.SetCoins(500);
        wheel->BuyStartSpin();
        EXPECT_EQ(screen.Coins(), 500 - c.charged);
        EXPECT_TRUE(wheel->spin);
        // A started spin adds one to the stored count whether or not it was paid for: 0 becomes 1,
        // 7 becomes 8 and -1 becomes 0.
        EXPECT_EQ(screen.prefs->GetInt("Spinned", 0), std::max(c.spinned, -1) + 1);
        const auto reports = screen.Reports();
        // Spending is reported as a negative amount; a free spin sends no report.
        if (c.charged > 0) EXPECT_EQ(reports, (std::vector<Pair>{{"SPIN_PRICE", -c.charged}}));
        else EXPECT_TRUE(reports.empty());
    }
}

// The second spin costs 100, so 99 coins is one short. The count has to stay at 1, since raising
// it would move the player on to the next price without a spin.
TEST(BonusSpinTest, WithTooFewCoinsNothingTurnsAndTheButtonWorksAgain) {
    HomeScreenGifts screen([](platform::FakePreferences& p) { p.SetInt("Spinned", 1); });
    BonusSpin* wheel = OpenWheel(screen);
    screen.SetCoins(99);
    wheel->BuyStartSpin();
    EXPECT_FALSE(wheel->spin);
    EXPECT_EQ(screen.Coins(), 99);
    EXPECT_TRUE(wheel->buyPlayButton->interactable);
    EXPECT_EQ(screen.prefs->GetInt("Spinned", 0), 1);
}

TEST(BonusSpinTest, TheHighestSegmentWinsAndATieGoesToTheOneOnTheRight) {
    HomeScreenGifts screen;
    BonusSpin* wheel = OpenWheel(screen);
    // Segments sit every 45 degrees from the right: 0 is at 0, 2 at the top, 4 at the left.
    for (auto [angle, winner] : {std::pair{0.f, 2}, {-90.f, 4}, {90.f, 0}, {22.5f, 1}, {-22.5f, 2}, {-337.5f, 1}}) {
        // Segment i stands at 45 * i + angle degrees, and the one nearest 90 wins. At 22.5,
        // segment 1 is at 67.5 and segment 2 at 112.5, equally high, and the right-hand 1 wins.
        // -337.5 is the same position a full turn back, so it gives 1 as well.
        RewardWheel* won = wheel->HighestSegment(angle);
        ASSERT_NE(won, nullptr);
        EXPECT_EQ(won, wheel->boosts[winner].get()) << "wheel at " << angle;
    }
}

TEST(BonusSpinTest, ASpinPaysTheSegmentAtTheTopAndRemembersItsDate) {
    HomeScreenGifts screen;
    BonusSpin* wheel = OpenWheel(screen);
    // Which segment wins is not fixed here, so the state before the spin is kept and the prize is
    // worked out from the difference.
    const int before = screen.Coins();
    const int bombs = screen.prefs->GetInt("Bomb", 0);
    wheel->BuyStartSpin();
    screen.harness.RunFor(1.0f);
    EXPECT_LT(wheel->wheel->transform().localRotation, -1000.f) << "driven clockwise at 3000 degrees a second";
    // Until it pays and closes (the popup goes then: only the weak handle is kept).
    engine::Ref<engine::Rigidbody2D> body = wheel->rb;
    // Starts at full speed, so the check after the loop fails unless a slow speed was really read
    // from the body.
    float lastSpeed = -3000;
    // Looks the popup up again each frame instead of using wheel, which dangles once the popup is
    // destroyed. The limit of 900 frames ends the loop if the wheel does not close, and the checks
    // below then report it.
    for (int frame = 0; frame < 900 && screen.Open<BonusSpin>("BonusSpin"); ++frame) {
        if (body) lastSpeed = body->angularVelocity;
        screen.harness.Frame();
    }
    EXPECT_GT(lastSpeed, -30.f) << "all but stopped when it pays";
    screen.harness.RunFor(0.6f);
    EXPECT_EQ(screen.Open<BonusSpin>("BonusSpin"), nullptr) << "the wheel closes after paying";
    // The pending mark must be cleared with the payment; if it stayed, the next start would pay
    // the same spin again.
    EXPECT_EQ(screen.prefs->GetInt(BonusSpin::kPendingKey, 0), 0);
    EXPECT_EQ(screen.prefs->GetString("Spin").substr(0, 10), "12/25/2026");
    EXPECT_NE(screen.popups().FindOpen("RewardPopup"), nullptr);
    const bool coinsWon = screen.Coins() != before;
    // The two sides must differ, so exactly one of them is true: either the coins changed or a
    // booster count did. Winning both or nothing fails.
    EXPECT_NE(coinsWon, screen.prefs->GetInt("Bomb", 0) != bombs || screen.prefs->GetInt("Rocket", 0) > 0 ||
                            screen.prefs->GetInt("Pinwheel", 0) > 0)
        << "one prize: coins or boosters";
    if (coinsWon) {
        EXPECT_EQ(screen.Reports(), (std::vector<Pair>{{"BONUS_SPIN", screen.Coins() - before}}));
    }
}

// The last spin was at 08:00 and the server clock says 10:00, so two hours of the day have gone.
TEST(BonusSpinTest, TheButtonHidesWhenTheWindowsSpinsAreUsedAndReturnsAfterADay) {
    HomeScreenGifts screen([](platform::FakePreferences& p) {
        p.SetInt("Spinned", 3);
        p.SetString("Spin", "12/25/2026 08:00:00");
    });
    BonusSpin* wheel = OpenWheel(screen);
    auto* button = screen.world().FindObjectOfType<BonusSpinButton>();
    ASSERT_NE(button, nullptr);
    auto* group = button->gameObject().GetComponent<engine::CanvasGroup>();
    button->CheckSpin();
    EXPECT_FLOAT_EQ(group->alpha, 0.f) << "three spins within the day";
    (void)wheel;
    // Two hours plus 22 hours and one second is just over a day. It is the server clock that is
    // moved, not the device's.
    screen.clock().serverTime = screen.clock().serverTime.AddSeconds(22 * 3600 + 1);
    button->CheckSpin();
    EXPECT_FLOAT_EQ(group->alpha, 1.f) << "a day after the last spin";
    // The count starts again at zero, which also makes the next spin free. The default of -5 tells
    // a stored 0 from a missing key.
    EXPECT_EQ(screen.prefs->GetInt("Spinned", -5), 0);
}

// The wheel is not opened here: the start of the home screen alone must notice the mark, work out
// the winner from the stored angle and pay. A turn of 90 degrees brings segment 0 from the right
// to the top.
TEST(BonusSpinTest, APaidSpinCutShortByQuittingPaysOnTheNextStart) {
    HomeScreenGifts screen([](platform::FakePreferences& p) {
        p.SetInt(BonusSpin::kPendingKey, 1);
        p.SetFloat(BonusSpin::kPendingAngleKey, 90.f); // segment 0 at the top: 50 coins
    });
    screen.Settle();
    // The default of 1 means the check passes only if a 0 was actually stored.
    EXPECT_EQ(screen.prefs->GetInt(BonusSpin::kPendingKey, 1), 0);
    EXPECT_EQ(screen.Reports(), (std::vector<Pair>{{"BONUS_SPIN", 50}}));
    EXPECT_EQ(screen.prefs->GetString("Spin").substr(0, 10), "12/25/2026");
}

// The bonus wheel's pointer flap ticks once for every peg that passes under
// it, whichever way the wheel turns and however its angle is kept.
TEST(BonusSpinTest, ThePointerTicksOnceForEveryPegThatPasses) {
    using Zephrane::Scripts::GameGUI::BonusSpin::Tongue;
    struct Case {
        float from, step;
        int steps, ticks;
    };
    // Pegs every 45 degrees, 22.5 degrees off the wheel's zero; the flap at the top.
    for (const Case& c : {Case{0, -5, 36, 4},     // half a turn clockwise: 4 pegs
                          Case{0, 5, 72, 8},      // a whole turn the other way: 8
                          Case{358, -356, 1, 0},  // kept within one turn, 358 to 2: no peg between
                          Case{-2000, -90, 1, 1}, // two pegs in one step: one tick
                          Case{10, 0, 20, 0}}) {  // at rest: none
        // Pegs lie at 22.5 + 45 * k degrees. Going from 0 to -180 passes -22.5, -67.5, -112.5 and
        // -157.5, four pegs. -2000 is the same place as 160, and a step of -90 leads to 70, past
        // 157.5 and 112.5, yet one step gives one tick.
        SCOPED_TRACE(c.from);
        engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
        auto audio = std::make_shared<platform::FakeAudio>();
        harness.world().ProvideService<platform::Audio>(audio);
        auto built = harness.world().InstantiateJson(engine::Json::parse(R"({"name":"Spin","children":[
            {"name":"Wheel"},{"name":"Pointer","components":[{"type":"Tongue","wheel":"Wheel"}]}]})"),
                                                     "tongue test", nullptr);
        ASSERT_TRUE(built) << built.error();
        engine::Transform& wheel = built.value()->transform().Find("Wheel")->gameObject().transform();
        // Set before the first frame, so the flap takes this as its starting angle. If it were set
        // later, the jump from zero could itself pass a peg and add a tick.
        wheel.localRotation = c.from;
        harness.Frames(2);
        for (int i = 0; i < c.steps; ++i) {
            wheel.localRotation += c.step;
            harness.Frames(1);
        }
        int ticks = 0;
        // The comparison adds 1 for a matching clip and 0 for another, so other sounds do not
        // disturb the count.
        for (const auto& played : audio->PlayedClips()) ticks += played.clip == "tick";
        EXPECT_EQ(ticks, c.ticks);
    }
}
