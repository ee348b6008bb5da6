// The level map as a player meets it: locks and stars on the pins, where the
// marker stands when the map opens, the walk after a win, taps on pins and the
// map tools' level completion.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Harness.h"
#include "engine/SpriteRenderer.h"
#include "leveldata/MapProgress.h"
#include "leveldata/PlayerPrefsMapProgressManager.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakePreferences.h"
#include "screens/LevelsMap.h"
#include "screens/MapLevel.h"
#include "screens/Path.h"
#include "screens/WaypointsMover.h"

namespace {

using Zephrane::MapScripts::LevelReachedEventArgs;
using Zephrane::MapScripts::Levels;
using Zephrane::MapScripts::LevelsMap;
using Zephrane::MapScripts::MapLevel;

// Shared set-up for the map tests. A test first writes stars or the win flag into prefs, then
// calls OpenMap, which hands that store to the world, subscribes to the map's events and loads the
// scene. After that it acts through LevelsMap's static functions or pointer input, and reads pins,
// marker and recorded events. Progress must be written before OpenMap, because where the marker
// goes is settled while the map opens.
class LevelsMapTest : public ::testing::Test {
protected:
    // The player's stars per level before the map opens (index 0 is level 1).
    void Played(const std::vector<int>& stars) {
        // Entry i belongs to level i + 1, so {3, 2} stores 3 stars for level 1 and 2 for level 2.
        // Levels beyond the list get no key at all, while an entry of 0 does write one.
        for (std::size_t i = 0; i < stars.size(); ++i)
            prefs->SetInt(Zephrane::MapScripts::PlayerPrefsMapProgressManager::GetLevelKey(static_cast<int>(i) + 1),
                          stars[i]);
    }
    // Returns void because the ASSERT macros can only be used in functions that return nothing.
    void OpenMap() {
        // The store has to be in place before the scene loads, since the map reads its progress as
        // it starts.
        harness.world().ProvideService<platform::Preferences>(prefs);
        // The events are static, so they can be subscribed to before a map exists. Subscribing
        // ahead of the load means that anything raised during opening is recorded too, which the
        // tests for a quiet placement rely on.
        selected = Levels::LevelSelected.Subscribe(
            [this](const LevelReachedEventArgs& e) { selectedLevels.push_back(e.Number); });
        reached = Levels::LevelReached.Subscribe(
            [this](const LevelReachedEventArgs& e) { reachedLevels.push_back(e.Number); });
        arrived = LevelsMap::OnLevelReached.Subscribe([this] { ++arrivals; });
        auto loaded = harness.LoadScene("map");
        ASSERT_TRUE(loaded) << loaded.error();
        harness.Frame();
        map = LevelsMap::Instance();
        ASSERT_NE(map, nullptr);
    }
    // The result of GetLevel is dereferenced unchecked, so the number must be that of a pin in the
    // scene, 1 to 4.
    MapLevel& Pin(int number) { return *map->GetLevel(number); }
    engine::Vec3 Marker() { return map->WaypointsMover->transform().position(); }
    // The marker stands here, at a point the pin owns, whereas the highlight is compared with the
    // pin's own position.
    engine::Vec3 StandPointOf(int number) { return Pin(number).StandPoint().transform().position(); }
    // An unset reference counts as not shown.
    bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

    // Declared first so that it is destroyed last; the subscriptions below are gone before the
    // world is torn down.
    engine::Harness harness{engine::WorldOptions{BW_FIXTURES}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    LevelsMap* map = nullptr;
    engine::Subscription selected, reached, arrived;
    std::vector<int> selectedLevels, reachedLevels;
    int arrivals = 0;
};

TEST_F(LevelsMapTest, TheMapHasAPinOnTheRoadForEveryLevelFile) {
    OpenMap();
    const auto pins = map->GetMapLevels();
    // Fatal, because the loop below indexes the list up to 3.
    ASSERT_EQ(pins.size(), 4u);
    ASSERT_TRUE(map->path);
    for (int n = 1; n <= 4; ++n) {
        // The list is ordered by level number: entry 0 is level 1.
        EXPECT_EQ(pins[static_cast<std::size_t>(n - 1)]->Number, n);
        EXPECT_GE(map->path->IndexOf(&Pin(n).StandPoint()), 0) << "level " << n << " stands on the road";
    }
    EXPECT_EQ(map->Count, 4);
}

TEST_F(LevelsMapTest, ANewPlayerHasOnlyTheFirstLevelOpen) {
    OpenMap();
    EXPECT_FALSE(LevelsMap::IsLevelLocked(1));
    EXPECT_TRUE(LevelsMap::IsLevelLocked(2));
    EXPECT_FALSE(Pin(1).IsLocked);
    EXPECT_TRUE(Pin(2).IsLocked);
    EXPECT_TRUE(Shown(Pin(2).Lock));
    EXPECT_FALSE(Shown(Pin(1).Lock));
    EXPECT_FALSE(Pin(2).spriteRenderer->enabled()) << "a locked pin shows its lock instead";
    EXPECT_EQ(LevelsMap::GetLastestReachedLevel(), 1);
    EXPECT_EQ(map->CharacterLevel.get(), &Pin(1));
}

TEST_F(LevelsMapTest, AWinWithoutStarsOpensNothing) {
    // The key for level 1 exists here but holds 0. A level opens through the stars of the one
    // before it, not through a stored entry.
    Played({0});
    OpenMap();
    EXPECT_TRUE(LevelsMap::IsLevelLocked(2));
    EXPECT_EQ(LevelsMap::GetLastestReachedLevel(), 1);
}

TEST_F(LevelsMapTest, PinsShowTheirStarsInEitherStyle) {
    // Level 2 has a star, so level 3 is open with none of its own, and level 4 stays locked behind
    // it. That gives one pin for each state checked below.
    Played({3, 1});
    OpenMap();
    EXPECT_TRUE(Shown(Pin(1).Star1) && Shown(Pin(1).Star2) && Shown(Pin(1).Star3));
    EXPECT_TRUE(Shown(Pin(2).Star1));
    EXPECT_FALSE(Shown(Pin(2).Star2) || Shown(Pin(2).Star3));
    EXPECT_FALSE(Shown(Pin(3).Star1)) << "an open level without stars yet";
    EXPECT_TRUE(Shown(Pin(1).StarsHoster));
    EXPECT_FALSE(Shown(Pin(1).SolidStarsHoster));

    LevelsMap::SetStarsType(Zephrane::MapScripts::StarsType::Solid);
    EXPECT_FALSE(Shown(Pin(2).StarsHoster));
    EXPECT_TRUE(Shown(Pin(2).SolidStarsHoster));
    // The solid style shows one picture chosen by the count, so one star means SolidStars1 alone.
    // In the other style the stars add up, and three stars show all three objects.
    EXPECT_TRUE(Shown(Pin(2).SolidStars1));
    EXPECT_FALSE(Shown(Pin(2).SolidStars0) || Shown(Pin(2).SolidStars2) || Shown(Pin(2).SolidStars3));
    EXPECT_TRUE(Shown(Pin(3).SolidStars0));
    EXPECT_FALSE(Shown(Pin(4).SolidStarsHoster)) << "a locked pin shows no stars";

    LevelsMap::SetStarsEnabled(false);
    EXPECT_FALSE(Shown(Pin(1).StarsHoster) || Shown(Pin(1).SolidStarsHoster));
}

// --- where the marker goes when the map opens

TEST_F(LevelsMapTest, AfterAWinOnTheFirstLevelTheMarkerIsPlacedAndTheWinFlagStays) {
    // With no stars stored the newest level is 1, and there is no earlier pin to walk from.
    prefs->SetInt("win", 1);
    OpenMap();
    EXPECT_EQ(Marker(), StandPointOf(1));
    EXPECT_FALSE(map->WaypointsMover->isMoving);
    EXPECT_EQ(prefs->GetInt("win"), 1);
    // Time passes here so that a late arrival event would still be caught.
    harness.RunFor(2);
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(reachedLevels.empty()) << "a quiet placement raises nothing";
}

TEST_F(LevelsMapTest, AfterAWinTheMarkerWalksToTheNewLevel) {
    // Stars on levels 1 and 2 make 3 the newest level, so the walk runs from 2 to 3.
    Played({3, 2});
    prefs->SetInt("win", 1);
    OpenMap();
    // The flag is already cleared while the marker is still on its way, not on arrival.
    EXPECT_EQ(prefs->GetInt("win"), 0) << "the walk is owed once";
    EXPECT_TRUE(map->WaypointsMover->isMoving);
    EXPECT_EQ(map->CharacterLevel.get(), &Pin(2)) << "it sets out from the level before";
    EXPECT_EQ(arrivals, 0);

    // The limit of 20 turns a marker that never arrives into a failure instead of an endless run.
    ASSERT_TRUE(harness.RunUntil([&] { return arrivals > 0; }, 20));
    // Running on after the arrival shows that it is reported once and not repeated.
    harness.RunFor(1);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(reachedLevels, std::vector<int>{3});
    EXPECT_EQ(map->CharacterLevel.get(), &Pin(3));
    EXPECT_EQ(Marker(), StandPointOf(3));
}

TEST_F(LevelsMapTest, OnlyTheMarkersLevelWearsTheHighlight) {
    Played({3, 2});
    prefs->SetInt("win", 1);
    OpenMap();
    ASSERT_TRUE(harness.RunUntil([&] { return arrivals > 0; }, 20));
    harness.Frame();
    std::vector<engine::GameObject*> effects;
    // A highlight marked for destruction can still be among the children, so it is left out of the
    // count.
    for (auto* child : map->transform().children())
        if (child->gameObject().name == "MapIdleEffect" && !child->gameObject().destroyRequested())
            effects.push_back(&child->gameObject());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform().position(), Pin(3).transform().position());
}

TEST_F(LevelsMapTest, PinsShowTheirNumberUnlessLocked) {
    OpenMap();
    harness.Frame();
    auto* number1 = Pin(1).transform().Find("Number");
    auto* number2 = Pin(2).transform().Find("Number");
    ASSERT_TRUE(number1 && number2);
    ASSERT_EQ(number1->childCount(), 1);
    EXPECT_EQ(number1->GetChild(0)->gameObject().name, "Digit1");
    EXPECT_TRUE(number1->GetChild(0)->gameObject().activeSelf());
    // A locked pin still has its digit object; it is only switched off.
    ASSERT_EQ(number2->childCount(), 1);
    EXPECT_FALSE(number2->GetChild(0)->gameObject().activeSelf());
}

TEST_F(LevelsMapTest, WithoutAWinTheMarkerStandsOnTheNewestLevel) {
    // The same stars as in the walking test but no win flag: the marker is put straight on level 3
    // and no event is raised.
    Played({3, 2});
    OpenMap();
    EXPECT_EQ(Marker(), StandPointOf(3));
    EXPECT_FALSE(map->WaypointsMover->isMoving);
    harness.RunFor(2);
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(reachedLevels.empty());
}

TEST_F(LevelsMapTest, TheMarkerRefusesToGoToALockedLevel) {
    OpenMap();
    // The translation type decides how GoToLevel moves the marker, and each way has its own
    // refusal message, so both are tried.
    map->TranslationType = Zephrane::MapScripts::TranslationType::Walk;
    LevelsMap::GoToLevel(3);
    EXPECT_TRUE(harness.log().Contains("Can't go to locked level number 3."));
    map->TranslationType = Zephrane::MapScripts::TranslationType::Teleportation;
    LevelsMap::GoToLevel(3);
    EXPECT_TRUE(harness.log().Contains("Can't jump to locked level number 3."));
    EXPECT_EQ(Marker(), StandPointOf(1));
}

// --- taps

TEST_F(LevelsMapTest, TappingAnOpenPinSelectsItsLevelAndALockedOneDoesNot) {
    Played({2});
    OpenMap();
    // Both taps must be delivered for the test to mean anything; the refusal shows only in level 3
    // missing from selectedLevels.
    ASSERT_TRUE(harness.TapObject("Map/Level_2"));
    ASSERT_TRUE(harness.TapObject("Map/Level_3"));
    EXPECT_EQ(selectedLevels, std::vector<int>{2});
    EXPECT_EQ(Pin(2).transform().localScale, Pin(2).initialScale()) << "a release restores the pin's size";
}

// A locked pin answers a tap: a sound and a small shake, after which it is back in its place.
TEST_F(LevelsMapTest, TappingALockedPinShakesItWithASound) {
    auto audio = std::make_shared<platform::FakeAudio>();
    harness.world().ProvideService<platform::Audio>(audio);
    Played({2});
    OpenMap();
    const engine::Vec3 before = Pin(3).transform().position();
    // The open pin is tapped first, so the single clip found later can only come from the locked
    // one.
    ASSERT_TRUE(harness.TapObject("Map/Level_2"));
    EXPECT_TRUE(audio->PlayedClips().empty()) << "an open pin makes no refusal sound";
    ASSERT_TRUE(harness.TapObject("Map/Level_3"));
    ASSERT_EQ(audio->PlayedClips().size(), 1u);
    EXPECT_EQ(audio->PlayedClips()[0].clip, MapLevel::kRefusedClickSound);
    // The shake is sampled a few frames in, while the pin is off its place, and again a second
    // later when it has settled.
    harness.Frames(3);
    EXPECT_GT((Pin(3).transform().position() - before).Length(), 0.f) << "no shake";
    harness.RunFor(1);
    EXPECT_NEAR((Pin(3).transform().position() - before).Length(), 0.f, 1e-4);
}

TEST_F(LevelsMapTest, APinGrowsUnderThePointerAndShrinksWhilePressed) {
    OpenMap();
    MapLevel& pin = Pin(1);
    const engine::Vec3 size = pin.initialScale();
    const auto at = harness.CanvasPointOf(pin.gameObject());
    ASSERT_TRUE(at);
    // Queued pointer events are handled in the next frame, so a frame follows each one.
    harness.world().input().QueuePointer({engine::PointerPhase::Move, *at, 0});
    harness.Frame();
    EXPECT_FLOAT_EQ(pin.transform().localScale.x, size.x * pin.OverScale);
    harness.world().input().QueuePointer({engine::PointerPhase::Down, *at, 0});
    harness.Frame();
    // Both scales apply to the initial size and do not build on each other: pressing a hovered pin
    // gives size times ClickScale, without OverScale.
    EXPECT_FLOAT_EQ(pin.transform().localScale.x, size.x * pin.ClickScale);
    // The pointer is still down here; leaving the pin is enough to restore it, without a release.
    harness.world().input().QueuePointer({engine::PointerPhase::Move, *at + engine::Vec2{0, 400}, 0});
    harness.Frame();
    EXPECT_FLOAT_EQ(pin.transform().localScale.x, size.x) << "leaving the pin restores it";
}

TEST_F(LevelsMapTest, PinsIgnoreTapsWhileClicksAreOff) {
    OpenMap();
    // Level 1 is open, so only this switch can hold the selection back.
    map->IsClickEnabled = false;
    harness.TapObject("Map/Level_1");
    EXPECT_TRUE(selectedLevels.empty());
}

TEST_F(LevelsMapTest, WithoutConfirmationASelectionAlsoMovesTheMarker) {
    // The marker starts on level 3, so reaching level 2 is a real move.
    Played({3, 3});
    OpenMap();
    map->IsConfirmationEnabled = false;
    // Teleporting moves the marker within the call, so its position can be checked without running
    // frames.
    map->TranslationType = Zephrane::MapScripts::TranslationType::Teleportation;
    LevelsMap::OnLevelSelected(2);
    EXPECT_EQ(selectedLevels, std::vector<int>{2});
    EXPECT_EQ(reachedLevels, std::vector<int>{2});
    EXPECT_EQ(Marker(), StandPointOf(2));
}

// --- the map tools

struct CompleteCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and
    // must be unique.
    const char* name;
    std::vector<int> played;
    int level;
    int stars;
    // Compared with both the stored value and the pin's StarsCount; for a refused call on a new
    // player it is 0.
    int storedAfter;
    const char* logLine; // empty: accepted
};

class CompleteLevelTest : public LevelsMapTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(CompleteLevelTest, KeepsTheBestStarsAndRefusesWhatCannotBe) {
    const CompleteCase c = GetParam();
    Played(c.played);
    OpenMap();
    LevelsMap::CompleteLevel(c.level, c.stars);
    EXPECT_EQ(prefs->GetInt(Zephrane::MapScripts::PlayerPrefsMapProgressManager::GetLevelKey(c.level)), c.storedAfter);
    if (*c.logLine) {
        EXPECT_TRUE(harness.log().Contains(c.logLine)) << c.logLine;
    }
    EXPECT_EQ(Pin(c.level).StarsCount, c.storedAfter) << "the pins are refreshed";
}

// Completing with 1 star over a stored 3 keeps 3, and 3 over a stored 1 raises it. Counts of 0 and
// 4 fall outside the accepted 1 to 3, and level 3 is locked for a new player.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteLevelTest,
    ::testing::Values(CompleteCase{"FirstWin", {}, 1, 2, 2, ""},
                      CompleteCase{"FewerStarsKeepTheBest", {3}, 1, 1, 3, ""},
                      CompleteCase{"MoreStarsRaise", {1}, 1, 3, 3, ""},
                      CompleteCase{"LockedLevel", {}, 3, 2, 0, "Can't complete locked level 3."},
                      CompleteCase{"NoStars", {}, 1, 0, 0, "Can't complete level 1. Invalid stars count 0."},
                      CompleteCase{"TooManyStars", {}, 1, 4, 0, "Can't complete level 1. Invalid stars count 4."}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LevelsMapTest, CompletingALevelOpensTheNextPin) {
    OpenMap();
    // The stars argument is left to its default, which has to be at least one for level 2 to open.
    LevelsMap::CompleteLevel(1);
    EXPECT_FALSE(Pin(2).IsLocked);
    EXPECT_EQ(LevelsMap::GetLastestReachedLevel(), 2);
}

TEST_F(LevelsMapTest, ClearingAllProgressLocksEverythingAgain) {
    // These stars open level 4, so the marker has to come back from there to level 1.
    Played({3, 2, 1});
    OpenMap();
    LevelsMap::ClearAllProgress();
    // The keys must be gone, not merely set to 0.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(prefs->HasKey(Zephrane::MapScripts::PlayerPrefsMapProgressManager::GetLevelKey(n)));
    EXPECT_TRUE(Pin(2).IsLocked);
    EXPECT_EQ(Marker(), StandPointOf(1));
}

// A map tool's progress that opens every level.
class EverythingOpen : public Zephrane::MapScripts::IMapProgressManager {
public:
    int32_t CurrentLevel() override { return 1; }
    void SetCurrentLevel(int32_t) override {}
    // Stars on every level leave no pin behind an unfinished one.
    int32_t LoadLevelStarsCount(int32_t) override { return 3; }
    int32_t LoadLevelScore(int32_t) override { return 0; }
    // Far above the four pins of the scene; the marker still ends on pin 4.
    int32_t GetLastLevel() override { return 99; }
    void SaveLevelStarsCount(int32_t, int32_t) override {}
    void SaveLevelStarsCount(int32_t, int32_t, int32_t) override {}
    void ClearLevelProgress(int32_t) override {}
};

TEST_F(LevelsMapTest, AReplacedProgressManagerIsTheOneTheMapReads) {
    OpenMap();
    // The map takes ownership of the manager. Lock queries follow it at once, while pins and
    // marker are checked after Reset has refreshed them.
    LevelsMap::OverrideMapProgressManager(std::make_unique<EverythingOpen>());
    EXPECT_FALSE(LevelsMap::IsLevelLocked(4));
    map->Reset();
    EXPECT_FALSE(Pin(4).IsLocked);
    EXPECT_EQ(Marker(), StandPointOf(4));
    EXPECT_FALSE(prefs->HasKey("Level.001.StarsCount")) << "the player's own progress is untouched";
}

} // namespace
