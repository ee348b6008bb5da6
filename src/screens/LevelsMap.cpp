/*
 * Runs the level map: it finds or builds the pins, locks them according to the saved stars and
 * moves a marker between them. Start prepares the pins and the marker, then Reset refreshes the
 * pins and brings the marker to the last open level. The static operations that need the map look
 * it up through Instance, and do nothing or give a default when there is none. Whether a level is
 * locked is worked out from the stars of the level before it, so the pins need UpdateMapLevels
 * after a result is saved.
 */
#include "screens/LevelsMap.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "leveldata/IMapProgressManager.h"
#include "leveldata/MapProgress.h"
#include "platform/Preferences.h"
#include "screens/MapCamera.h"
#include "screens/MapLevel.h"
#include "screens/MapRoute.h"
#include "screens/MapScenery.h"
#include "screens/PathMap.h"
#include "screens/WaypointsMover.h"

namespace Zephrane::MapScripts {

engine::WorldEvent<> LevelsMap::OnLevelReached;

namespace {
engine::World& CurrentWorld() { return engine::World::Current(); }

// The pattern must contain its placeholder: without it find gives npos and replace throws. The 3
// is the length of "{0}".
std::string Text(std::string pattern, int32_t a) { return pattern.replace(pattern.find("{0}"), 3, std::to_string(a)); }
std::string Text(std::string pattern, int32_t a, int32_t b) {
    pattern = Text(std::move(pattern), a);
    return pattern.replace(pattern.find("{1}"), 3, std::to_string(b));
}

template <class E, std::size_t N>
auto NamedEnumField(E LevelsMap::*member, std::array<std::string_view, N> names) {
    // The reader is used after this call has returned, so it holds its own copies of the member
    // pointer and the names. The string_views point at literals, which last for the whole run.
    return std::function<engine::FieldError(LevelsMap&, const engine::Json&, engine::FieldContext&)>(
        [member, names](LevelsMap& map, const engine::Json& j, engine::FieldContext&) {
            return engine::ReadNamedEnum(j, map.*member, names);
        });
}
} // namespace

// ---------------------------------------------------------------- the single map and its progress

LevelsMap* LevelsMap::Instance() {
    auto* world = engine::World::CurrentOrNull();
    return world ? world->Instance<LevelsMap>() : nullptr;
}

IMapProgressManager& LevelsMap::MapProgressManager() { return MapProgress::Of(CurrentWorld()); }

void LevelsMap::OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager) {
    MapProgress::Override(CurrentWorld(), std::move(manager));
}

// ---------------------------------------------------------------- opening the map

void LevelsMap::Awake() { world().RegisterInstance(*this); }

void LevelsMap::Start() {
    // Generating comes first because EnsureCharacter hands the new path to the marker and Reset
    // needs the pins.
    if (IsGenerated && !generated_) Generate();
    EnsureCharacter();
    if (MapCamera) MapCamera->SetEnabled(ScrollingEnabled);
    Reset();
    // Set last, so an OnEnable that comes before Start leaves the first Reset to it.
    opened_ = true;
}

// Coming back to a map already shown (its object switched on again).
void LevelsMap::OnEnable() {
    world().RegisterInstance(*this);
    if (opened_) Reset();
}

void LevelsMap::OnDestroy() { world().ClearInstance(*this); }

void LevelsMap::EnsureCharacter() {
    // A marker that is already set is kept, and the prefab is used only without one.
    if (WaypointsMover || CharacterPrefab.empty()) return;
    auto character = world().Instantiate(CharacterPrefab, &gameObject());
    if (!character) {
        engine::Log::Error(character.error());
        return;
    }
    if (auto* mover = character.value()->GetComponent<::Zephrane::MapScripts::WaypointsMover>()) {
        WaypointsMover = mover->template ref<::Zephrane::MapScripts::WaypointsMover>();
        // A mover that brings its own path keeps it.
        if (!mover->Path && path) mover->Path = path;
    }
}

void LevelsMap::Reset() {
    UpdateMapLevels();
    // The marker is put one level back first, so that a new win has somewhere to walk from. With
    // level 5 the last open one, it stands at 4 and walks to 5 after a win, or is moved to 5 at
    // once otherwise.
    PlaceCharacterQuietly();
    const int32_t last = LastestReachedLevel();
    auto* prefs = world().Service<platform::Preferences>();
    if (last > 1 && prefs && prefs->GetInt("win", 0) == 1) {
        // Cleared and saved before the walk starts, so one win gives one walk even if the map is
        // opened again meanwhile.
        prefs->SetInt("win", 0);
        prefs->Save();
        WalkToLevelInternal(last);
    } else {
        TeleportToLevelInternal(last, true);
    }
    CentreCameraOnCharacter();
}

void LevelsMap::UpdateMapLevels() {
    auto& progress = MapProgress::Of(world());
    for (auto* level : GetMapLevels())
        level->UpdateState(progress.LoadLevelStarsCount(level->Number), IsLevelLocked(level->Number));
}

// The lower limit of 1 covers a map where the last open level is 1 or, with no pins, 0.
void LevelsMap::PlaceCharacterQuietly() { TeleportToLevelInternal(std::max(1, LastestReachedLevel() - 1), true); }

void LevelsMap::CentreCameraOnCharacter() {
    if (MapCamera && WaypointsMover) MapCamera->SetPosition(WaypointsMover->transform().position().xy());
}

// ---------------------------------------------------------------- pins

std::vector<MapLevel*> LevelsMap::GetMapLevels() const {
    // The pins are searched and sorted anew on every call, so added or removed ones need no
    // bookkeeping. The stable sort keeps pins with the same number in the order they were found,
    // and GetLevel returns the first.
    auto levels = gameObject().GetComponentsInChildren<MapLevel>(true);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const MapLevel* a, const MapLevel* b) { return a->Number < b->Number; });
    return levels;
}

MapLevel* LevelsMap::GetLevel(int32_t number) const {
    for (auto* level : GetMapLevels())
        if (level->Number == number) return level;
    return nullptr;
}

int32_t LevelsMap::LastestReachedLevel() const {
    // This is the highest open pin, not the highest with stars: with stars on levels 1 to 3 it is
    // 4, if the map has a fourth pin. Without pins it stays 0.
    int32_t last = 0;
    for (auto* level : GetMapLevels())
        if (!IsLevelLocked(level->Number)) last = std::max(last, level->Number);
    return last;
}

// ---------------------------------------------------------------- the static operations

bool LevelsMap::IsLevelLocked(int32_t number) {
    // Level 1 has no level before it and is open from the start. Level 2 opens once level 1 has at
    // least one star.
    if (number < 2) return false;
    return MapProgressManager().LoadLevelStarsCount(number - 1) == 0;
}

void LevelsMap::OnLevelSelected(int32_t number) {
    if (!IsLevelLocked(number)) Select(number);
    // This is also reached for a locked level, but the move itself then refuses to bring the
    // marker there.
    if (!GetIsConfirmationEnabled()) GoToLevel(number);
}

void LevelsMap::GoToLevel(int32_t number) {
    auto* map = Instance();
    if (!map) return;
    if (map->TranslationType == ::Zephrane::MapScripts::TranslationType::Walk) map->WalkToLevelInternal(number);
    else map->TeleportToLevelInternal(number, false);
}

void LevelsMap::CompleteLevel(int32_t number, int32_t stars) {
    if (IsLevelLocked(number)) {
        engine::Log::Info(Text("Can't complete locked level {0}.", number));
        return;
    }
    if (stars < 1 || stars > 3) {
        engine::Log::Info(Text("Can't complete level {0}. Invalid stars count {1}.", number, stars));
        return;
    }
    auto& progress = MapProgressManager();
    // A weaker replay does not lower the result: with 3 stars saved, finishing with 1 keeps 3.
    progress.SaveLevelStarsCount(number, std::max(progress.LoadLevelStarsCount(number), stars));
    // The stars are saved even when no map is open. An open one is refreshed because this result
    // may have unlocked the next level.
    if (auto* map = Instance()) map->UpdateMapLevels();
}

void LevelsMap::ClearAllProgress() {
    auto* map = Instance();
    if (!map) return;
    auto& progress = MapProgressManager();
    // Progress is cleared pin by pin, so only levels that have a pin on this map lose their stars.
    for (auto* level : map->GetMapLevels()) progress.ClearLevelProgress(level->Number);
    map->Reset();
}

int32_t LevelsMap::GetLastestReachedLevel() {
    auto* map = Instance();
    return map ? map->LastestReachedLevel() : 0;
}

bool LevelsMap::IsStarsEnabled() {
    // Without a map, stars and clicks count as enabled and confirmation as disabled.
    auto* map = Instance();
    return !map || map->StarsEnabled;
}

bool LevelsMap::GetIsClickEnabled() {
    auto* map = Instance();
    return !map || map->IsClickEnabled;
}

bool LevelsMap::GetIsConfirmationEnabled() {
    auto* map = Instance();
    return map && map->IsConfirmationEnabled;
}

void LevelsMap::SetStarsEnabled(bool enabled) {
    auto* map = Instance();
    if (!map) return;
    map->StarsEnabled = enabled;
    // A locked pin is drawn with 0 stars whatever its StarsCount holds.
    for (auto* level : map->GetMapLevels()) level->UpdateStars(level->IsLocked ? 0 : level->StarsCount);
}

void LevelsMap::SetStarsType(::Zephrane::MapScripts::StarsType type) {
    auto* map = Instance();
    if (!map) return;
    map->StarsType = type;
    for (auto* level : map->GetMapLevels()) level->UpdateStars(level->IsLocked ? 0 : level->StarsCount);
}

::Zephrane::MapScripts::StarsType LevelsMap::GetStarsType() {
    auto* map = Instance();
    return map ? map->StarsType : ::Zephrane::MapScripts::StarsType::Separated;
}

// ---------------------------------------------------------------- moving the marker

void LevelsMap::WalkToLevelInternal(int32_t number) {
    MapLevel* target = GetLevel(number);
    // The walk starts at the level before the target, not where the marker happens to stand: going
    // to 7 starts at 6.
    MapLevel* start = GetLevel(number - 1);
    if (!target) return;
    SetCurrentLevelEffect(*target);
    if (start) CharacterLevel = start->ref<MapLevel>();
    if (target->IsLocked || IsLevelLocked(number)) {
        engine::Log::Info(Text("Can't go to locked level number {0}.", number));
        return;
    }
    if (!start || !WaypointsMover) {
        // Nothing to walk from (the first level): the marker simply appears there.
        TeleportToLevelInternal(number, false);
        return;
    }
    // The callback may run after this call has returned, so it holds Refs and stops when the map
    // is gone.
    auto mapRef = ref<LevelsMap>();
    auto targetRef = target->ref<MapLevel>();
    WaypointsMover->Move(&start->StandPoint(), &target->StandPoint(), [mapRef, targetRef, number] {
        auto* map = mapRef.get();
        if (!map) return;
        // Two notices go out. Listeners of LevelReached still find the starting level in
        // CharacterLevel, while those told through Arrive find the target there.
        map->RaiseLevelReached(number);
        map->CharacterLevel = targetRef;
        Arrive(OnLevelReached, GetLastestReachedLevel());
    });
}

void LevelsMap::TeleportToLevelInternal(int32_t number, bool isQuietly) {
    MapLevel* target = GetLevel(number);
    if (!target) return;
    SetCurrentLevelEffect(*target);
    if (target->IsLocked || IsLevelLocked(number)) {
        engine::Log::Info(Text("Can't jump to locked level number {0}.", number));
        return;
    }
    if (WaypointsMover) {
        // A walk still under way is stopped first, or it would carry the marker away from its new
        // place.
        WaypointsMover->Stop();
        WaypointsMover->transform().SetPosition(target->StandPoint().transform().position());
    }
    CharacterLevel = target->ref<MapLevel>();
    // Reset places the marker quietly, so opening the map does not announce an arrival. A teleport
    // that is not quiet raises LevelReached without going through Arrive.
    if (!isQuietly) RaiseLevelReached(number);
}

void LevelsMap::RaiseLevelReached(int32_t number) {
    if (auto* level = GetLevel(number)) SetCurrentLevelEffect(*level);
    if (LevelReached.ListenerCount() > 0) LevelReached.Invoke(LevelReachedEventArgs{number});
}

void LevelsMap::SetCurrentLevelEffect(MapLevel& level) {
    // The former effect is removed even when the new level has none, so at most one level is
    // marked at a time. The Ref is checked because the object may already be gone.
    for (auto& effect : effects_)
        if (effect) world().Destroy(*effect);
    effects_.clear();
    if (level.idleEffect.empty()) return;
    auto effect = world().Instantiate(level.idleEffect, &gameObject());
    if (!effect) {
        engine::Log::Error(effect.error());
        return;
    }
    effect.value()->transform().SetPosition(level.transform().position());
    effect.value()->transform().localScale = engine::Vec3::One();
    effects_.push_back(effect.value()->ref());
}

// ---------------------------------------------------------------- the generated map

void LevelsMap::Generate() {
    // Set at the start, so a map that stops halfway is not built a second time on top of itself.
    generated_ = true;
    // The number of level files replaces any Count set in the layout, and the route is laid out
    // for that many pins.
    Count = world().content().CountFiles("Levels");
    const MapRoute route = MapRoute::Layout(Count);

    auto& road = world().CreateGameObject("Path", &gameObject());
    auto& pathMap = road.AddComponent<PathMap>();
    pathMap.IsCurved = true;
    for (std::size_t i = 0; i < route.waypoints.size(); ++i) {
        auto& waypoint = world().CreateGameObject("Waypoint_" + std::to_string(i), &road);
        waypoint.transform().SetPosition(route.waypoints[i]);
        // Waypoints are added in route order, so an index into the route also fits this list.
        pathMap.Waypoints.push_back(waypoint.ref());
    }
    path = pathMap.ref<Path>();

    MapScenery::Paint(gameObject(), pathMap, route);

    for (int32_t number = 1; number <= Count; ++number) {
        auto pin = world().Instantiate(MapLevelPrefab, &gameObject());
        if (!pin) {
            engine::Log::Error(pin.error());
            return;
        }
        pin.value()->name = "Level_" + std::to_string(number);
        // PinWaypoint's index picks the waypoint made above. The pin stands on it and also takes
        // it as PathPivot, which ties the pin to a point of the marker's path.
        auto* waypoint = pathMap.Waypoints[static_cast<std::size_t>(route.PinWaypoint(number))].get();
        pin.value()->transform().SetPosition(waypoint->transform().position());
        if (auto* level = pin.value()->GetComponent<MapLevel>()) {
            // Sorting, lookup and locking all go by this number, so it must be set before Start
            // reaches Reset.
            level->Number = number;
            level->PathPivot = waypoint->ref();
        }
    }
    if (MapCamera) MapCamera->Bounds = route.bounds;
}

BW_REGISTER_COMPONENT(LevelsMap, "LevelsMap") {
    r.Field("IsGenerated", &LevelsMap::IsGenerated);
    r.Field("MapLevelPrefab", &LevelsMap::MapLevelPrefab);
    r.Field("CharacterPrefab", &LevelsMap::CharacterPrefab);
    r.Field("Count", &LevelsMap::Count);
    r.Field("WaypointsMover", &LevelsMap::WaypointsMover);
    r.Field("CharacterLevel", &LevelsMap::CharacterLevel);
    // The two enums are given by name in the data, so they use the reader built above instead of a
    // plain member pointer.
    r.Field("TranslationType",
            NamedEnumField(&LevelsMap::TranslationType, std::array<std::string_view, 2>{"Teleportation", "Walk"}));
    r.Field("StarsEnabled", &LevelsMap::StarsEnabled);
    r.Field("StarsType", NamedEnumField(&LevelsMap::StarsType, std::array<std::string_view, 2>{"Separated", "Solid"}));
    r.Field("ScrollingEnabled", &LevelsMap::ScrollingEnabled);
    r.Field("MapCamera", &LevelsMap::MapCamera);
    r.Field("IsClickEnabled", &LevelsMap::IsClickEnabled);
    r.Field("IsConfirmationEnabled", &LevelsMap::IsConfirmationEnabled);
    r.Field("path", &LevelsMap::path);
}

} // namespace Zephrane::MapScripts
