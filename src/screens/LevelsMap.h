#pragma once
// The scrolling level map: a pin per level along a road, the marker standing on
// the newest level the player has reached, stars under completed levels and
// locks on the rest. After a win the marker walks on to the new level. The map
// is the screen's single one; its static operations act on it, and the stored
// progress is the world's (MapProgress).
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/WorldEvent.h"
#include "screens/Levels.h"

namespace Zephrane::MapScripts {

class IMapProgressManager;
class MapCamera;
class MapLevel;
class Path;
class WaypointsMover;

enum class TranslationType { Teleportation = 0, Walk = 1 };
enum class StarsType { Separated = 0, Solid = 1 };

class LevelsMap : public Levels {
public:
    // Raised when the marker has walked to a new level.
    static engine::WorldEvent<> OnLevelReached;

    bool IsGenerated = false;
    std::string MapLevelPrefab = "Prefabs/MapLevel";
    std::string CharacterPrefab = "Prefabs/MapCharacter";
    int32_t Count = 0;
    engine::Ref<::Zephrane::MapScripts::WaypointsMover> WaypointsMover;
    engine::Ref<MapLevel> CharacterLevel;
    ::Zephrane::MapScripts::TranslationType TranslationType = ::Zephrane::MapScripts::TranslationType::Walk;
    bool StarsEnabled = true;
    ::Zephrane::MapScripts::StarsType StarsType = ::Zephrane::MapScripts::StarsType::Separated;
    bool ScrollingEnabled = true;
    engine::Ref<::Zephrane::MapScripts::MapCamera> MapCamera;
    bool IsClickEnabled = true;
    bool IsConfirmationEnabled = false;
    // The road the marker walks (made by the map when it is generated).
    engine::Ref<Path> path;

    // The map of the current world's screen, or null.
    static LevelsMap* Instance();
    static IMapProgressManager& MapProgressManager();
    static void OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    static bool IsLevelLocked(int32_t number);
    static void OnLevelSelected(int32_t number);
    static void GoToLevel(int32_t number);
    static void CompleteLevel(int32_t number, int32_t stars = 1);
    static void ClearAllProgress();
    static int32_t GetLastestReachedLevel();
    static bool IsStarsEnabled();
    static bool GetIsClickEnabled();
    static bool GetIsConfirmationEnabled();
    static void SetStarsEnabled(bool enabled);
    static void SetStarsType(::Zephrane::MapScripts::StarsType type);
    static ::Zephrane::MapScripts::StarsType GetStarsType();

    // The map's pins ordered by Number.
    std::vector<MapLevel*> GetMapLevels() const;
    MapLevel* GetLevel(int32_t number) const;
    // Opening the map: pins refreshed, the marker placed (or walking after a win), the camera on it.
    void Reset();
    void UpdateMapLevels();
    // Builds the pins, the road, the scenery and the marker for every level file.
    void Generate();

private:
    void PlaceCharacterQuietly();
    void WalkToLevelInternal(int32_t number);
    void TeleportToLevelInternal(int32_t number, bool isQuietly);
    void RaiseLevelReached(int32_t number);
    void SetCurrentLevelEffect(MapLevel& level);
    void CentreCameraOnCharacter();
    void EnsureCharacter();
    int32_t LastestReachedLevel() const;

    bool generated_ = false;
    bool opened_ = false; // Start has run: later activations reopen the map
    std::vector<engine::Ref<engine::GameObject>> effects_;
};

} // namespace Zephrane::MapScripts
