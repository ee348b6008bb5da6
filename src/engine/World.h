#pragma once
// The world: every live object, the active scene, time, the random source, the
// clock, content, routines and the per-world systems. One world is current at a
// time; a new world (every test makes its own) starts with no objects and no
// registered single instances.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/ContentStore.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Result.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"
#include "engine/WorldSystem.h"

namespace engine {

// A small number per type for the world's single instances, the same in every world.
std::size_t NextInstanceSlot();
template <class T>
std::size_t InstanceSlot() {
    static const std::size_t slot = NextInstanceSlot();
    return slot;
}

// Where the world's clocks stand. Waits and physics steps fall on a step by these
// readings, so a replay of a level loads its scene at the readings the play's
// scene was loaded at, whatever ran in the world before it.
struct ClockReading {
    float time = 0;
    float unscaledTime = 0;
    float fixedTime = 0;
    double physicsAccumulator = 0;
    bool operator==(const ClockReading&) const = default;
};

struct WorldOptions {
    WorldOptions(std::filesystem::path root = "content", uint64_t seed_ = 0x5eed, std::shared_ptr<Clock> clock_ = {})
        : contentRoot(std::move(root)), seed(seed_), clock(std::move(clock_)) {}
    std::filesystem::path contentRoot;
    uint64_t seed;
    std::shared_ptr<Clock> clock; // default: the system clock
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // --- objects
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Builds a template from content ("Prefabs/Item") under parent, or says what is wrong with it.
    Result<GameObject*> Instantiate(std::string_view templatePath, GameObject* parent = nullptr);
    Result<GameObject*> InstantiateJson(const Json& description, std::string_view sourceName,
                                        GameObject* parent = nullptr);
    // Copies an object built from content: the same description, this object's name and place.
    Result<GameObject*> Clone(GameObject& original, GameObject* parent = nullptr);
    // Deferred to the end of the frame (or delay seconds of game time later).
    void Destroy(GameObject& object, float delaySeconds = 0);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

    GameObject* Find(std::string_view nameOrPath) const; // active objects only
    // Every active object, depth first in hierarchy order, until visit returns false.
    void ForEachActive(const std::function<bool(GameObject&)>& visit) const { VisitActive(visit); }
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // --- named messages: "send message X to the object named Y"
    bool SendMessage(std::string_view objectName, std::string_view message, const Json& argument = {});
    // Sends a message to every active object (application notices).
    void BroadcastMessage(std::string_view message, const Json& argument = {});
    // "OnApplicationPause" with true or false, when the state changes.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    // "OnApplicationQuit", once, before the game closes.
    void NotifyApplicationQuit();

    // --- single instances (Field::Instance, GameManager::Instance ...)
    template <class T>
    bool RegisterInstance(T& instance);
    template <class T>
    T* Instance() const;
    template <class T>
    void ClearInstance(T& instance);
    // The same for an instance reached through an interface it implements, so a
    // lower layer can call it without knowing its class (the board's LevelPlay).
    template <class I>
    void RegisterInstanceAs(Component& instance) {
        Slot(InstanceSlot<I>()) = {instance.weak_from_this(), dynamic_cast<I*>(&instance)};
    }
    template <class I>
    I* InstanceAs() const {
        const std::size_t index = InstanceSlot<I>();
        if (index >= instances_.size() || instances_[index].owner.expired()) return nullptr;
        return static_cast<I*>(instances_[index].as);
    }
    template <class I>
    void ClearInstanceAs(Component& instance) {
        const std::size_t index = InstanceSlot<I>();
        if (index < instances_.size() && instances_[index].owner.lock().get() == &instance) instances_[index] = {};
    }

    // --- scenes, loaded at the end of the frame
    void LoadScene(std::string name);
    void LoadScene(int buildIndex);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneBuildIndex() const;
    int sceneCountInBuildSettings() const;
    std::string SceneNameAt(int buildIndex) const;
    // Loads a scene now, outside the frame loop (start-up, tests).
    Result<bool> LoadSceneNow(const std::string& name);
    // The clocks when the current scene was loaded.
    const ClockReading& clocksAtSceneLoad() const { return sceneLoadClocks_; }
    // The next load of this scene sets the clocks to the reading first (a replay's scene).
    void LoadSceneAtClocks(std::string scene, ClockReading reading) {
        clocksFor_ = std::move(scene);
        clocksAt_ = reading;
    }

    // --- services
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    // The random source of what only shows (particles, shakes, flickers, where a picture lands), so
    // how long a popup or an effect takes never shifts the draws of the play.
    Random& effectsRandom() { return effectsRandom_; }
    Clock& clock() const { return *clock_; }
    void SetClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }
    const ContentStore& content() const { return content_; }
    RoutineScheduler& routines() { return routines_; }
    Input& input() { return input_; }

    // Platform services (preferences, HTTP, audio ...) the app or a test hands
    // to the world; the game reaches them through the world it lives in, so a
    // test's world can hold fakes.
    template <class S>
    void ProvideService(std::shared_ptr<S> service) {
        services_[std::type_index(typeid(S))] = std::move(service);
    }
    template <class S>
    S* Service() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // State this world keeps for one key (a static WorldEvent or WorldHook, by
    // its address), made on first use and gone with the world.
    template <class T>
    T& Keyed(const void* key) {
        auto& slot = keyed_[key];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    template <class S>
    S& System();
    template <class S>
    S* FindSystem() const;

    // --- the frame
    // One whole frame for headless play: Update, then EndFrame.
    void Step(float deltaSeconds);
    // Physics steps, input, Update, routines, systems, LateUpdate.
    void Update(float deltaSeconds);
    // After drawing: end-of-frame routines, destroys and scene loads.
    void EndFrame();

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- used by GameObject, Component and Transform
    void OnReparented(GameObject& object, bool hasParent);
    int RootIndex(const GameObject& object) const;
    void SetRootIndex(GameObject& object, int index);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void AwakeAndEnable(Component& component);
    void FinishConstruction(GameObject& root);
    void RememberSource(GameObject& object, JsonPtr description, std::string sourceName);

private:
    struct Source {
        JsonPtr description;
        std::string name;
    };
    struct PendingDestroy {
        std::weak_ptr<GameObject> object;
        double at;
    };

    void VisitActive(const std::function<bool(GameObject&)>& visit) const;
    void RunPhysicsSteps();
    void StartPending();
    void ForEachEnabled(void (Component::*hook)(), uint8_t idle);
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void ProcessSceneLoad();
    void NoteSceneClocks(const std::string& name);
    GameObject& NewObject(std::string name, GameObject* parent, bool constructing);
    friend class TemplateBuilder;

    WorldOptions options_;
    World* previous_ = nullptr;
    Time time_;
    Random random_;
    Random effectsRandom_;
    std::shared_ptr<Clock> clock_;
    ContentStore content_;
    RoutineScheduler routines_;
    Input input_;

    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, std::shared_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> enabled_; // Update list; null slots are compacted each frame
    // Per hook, the slots of enabled_ whose component was started and runs that
    // hook, in enable order; listed again whenever enabled_ changes shape.
    struct HookList {
        std::vector<uint32_t> slots;
        uint64_t listedAt = ~uint64_t{0};
    };
    HookList hookLists_[3];
    uint64_t enabledShape_ = 0; // changes when a slot is added, one is started, or the list is compacted
    void ListHook(HookList& list, uint8_t idle);
    std::vector<std::weak_ptr<Component>> startQueue_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::weak_ptr<Component>> pendingComponentDestroys_;
    std::unordered_map<uint64_t, Source> sources_;
    // Single instances by a small number per type (see InstanceSlot), so that a
    // lookup inside the board's inner loops is an index, not a hash of a type name.
    struct InstanceEntry {
        std::weak_ptr<Component> owner;
        void* as = nullptr; // the instance as the type it was registered under
    };
    InstanceEntry& Slot(std::size_t index) {
        if (instances_.size() <= index) instances_.resize(index + 1);
        return instances_[index];
    }
    std::vector<InstanceEntry> instances_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::unordered_map<const void*, std::shared_ptr<void>> keyed_;

    std::string activeScene_;
    std::string pendingScene_;
    bool sceneLoadPending_ = false;
    double physicsAccumulator_ = 0;
    ClockReading sceneLoadClocks_;
    std::string clocksFor_;
    ClockReading clocksAt_;
    bool quitRequested_ = false;
    bool applicationPaused_ = false;
    bool quitNotified_ = false;
    bool tearingDown_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (auto* root : roots_)
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto* root : roots_)
        for (auto* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
bool World::RegisterInstance(T& instance) {
    auto& slot = Slot(InstanceSlot<T>());
    if (auto current = slot.owner.lock(); current && current.get() != &instance && !current->destroyRequested_)
        return false;
    slot = {instance.weak_from_this(), &instance};
    return true;
}

template <class T>
T* World::Instance() const {
    const std::size_t index = InstanceSlot<T>();
    if (index >= instances_.size()) return nullptr;
    return static_cast<T*>(instances_[index].owner.lock().get());
}

template <class T>
void World::ClearInstance(T& instance) {
    const std::size_t index = InstanceSlot<T>();
    if (index < instances_.size() && instances_[index].owner.lock().get() == &instance) instances_[index] = {};
}

template <class S>
S& World::System() {
    if (auto* s = FindSystem<S>()) return *s;
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    systems_.emplace_back(std::type_index(typeid(S)), std::move(system));
    return ref;
}

template <class S>
S* World::FindSystem() const {
    for (auto& [type, system] : systems_)
        if (type == std::type_index(typeid(S))) return static_cast<S*>(system.get());
    return nullptr;
}

} // namespace engine
