/*
 * Holds the game objects of one world and drives them frame by frame. Objects are kept in objects_
 * under their ids, while roots_ and the transforms link them by raw pointer, so creating,
 * reparenting and destroying must keep these in step. Step runs Update, where hooks, routines and
 * systems get their turn, and then EndFrame, where requested destroys and a pending scene load are
 * carried out. Enabled components sit in enabled_, whose slots keep their index until EndFrame, so
 * components can come and go while a pass runs.
 */
#include "engine/World.h"

#include <atomic>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/TemplateBuilder.h"

namespace engine {

// Worlds on several threads may ask at once, hence the atomic. Relaxed order is enough because
// only the uniqueness of each number matters, not its order relative to other memory.
std::size_t NextInstanceSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
namespace {
// Each thread has its own current world: the server checks replays on several threads at once.
thread_local World* g_current = nullptr;
} // namespace

// Becomes the thread's current world and remembers the one before it, so worlds can nest.
// effectsRandom_ gets a different seed derived from the same option: both streams repeat for a
// given seed, yet drawing from one does not shift the other.
World::World(WorldOptions options)
    : options_(std::move(options)),
      previous_(g_current),
      random_(options_.seed),
      effectsRandom_(options_.seed ^ 0x9e3779b97f4a7c15ULL),
      clock_(options_.clock ? options_.clock : std::make_shared<SystemClock>()),
      content_(options_.contentRoot),
      routines_(time_) {
    g_current = this;
}

// Objects go first, because DestroyNow still calls into the routines and systems. The previous
// world becomes current again only if this one still is, so nested worlds should be destroyed in
// reverse order of creation.
World::~World() {
    tearingDown_ = true;
    // A copy, because DestroyNow erases from roots_.
    auto roots = roots_;
    for (auto* root : roots)
        if (objects_.contains(root->id())) DestroyNow(*root);
    routines_.StopEverything();
    objects_.clear();
    systems_.clear();
    keyed_.clear();
    services_.clear();
    if (g_current == this) g_current = previous_;
}

// Needs a world on the calling thread; where there may be none, use CurrentOrNull.
World& World::Current() { return *g_current; }
World* World::CurrentOrNull() { return g_current; }

// ---------------------------------------------------------------- objects

GameObject& World::NewObject(std::string name, GameObject* parent, bool constructing) {
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    // Taken before the shared pointer is moved into objects_, which owns the object from then on.
    GameObject& ref = *object;
    ref.id_ = nextId_++;
    ref.constructing_ = constructing;
    objects_.emplace(ref.id_, std::move(object));
    if (parent) {
        ref.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&ref.transform_);
    } else {
        roots_.push_back(&ref);
    }
    // An object under construction stays inactive until FinishConstruction, so no hook runs on a
    // half-built tree. Otherwise it is active at once, unless its parent is inactive.
    ref.activeInHierarchy_ = !constructing && (!parent || parent->activeInHierarchy_);
    return ref;
}

GameObject& World::CreateGameObject(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, false);
}

// Load, Build and Finish can each fail, and the first error is returned.
Result<GameObject*> World::Instantiate(std::string_view templatePath, GameObject* parent) {
    auto doc = content_.Load(templatePath);
    if (!doc) return Error{doc.error()};
    TemplateBuilder builder(*this, ContentStore::DisplayName(templatePath));
    auto built = builder.Build(doc.value(), parent);
    if (!built) return built;
    if (auto done = builder.Finish(); !done) return Error{done.error()};
    return built;
}

Result<GameObject*> World::InstantiateJson(const Json& description, std::string_view sourceName, GameObject* parent) {
    TemplateBuilder builder(*this, std::string(sourceName));
    auto built = builder.Build(std::make_shared<const Json>(description), parent);
    if (!built) return built;
    if (auto done = builder.Finish(); !done) return Error{done.error()};
    return built;
}

// Builds a second object from the description the original came from, then carries over its name,
// active flag and local transform. Other changes made to the original at run time are not copied.
Result<GameObject*> World::Clone(GameObject& original, GameObject* parent) {
    auto it = sources_.find(original.id());
    if (it == sources_.end()) return Error{"cannot copy " + original.name + ": it was not built from content"};
    // A copy, so that changes to sources_ during the build cannot disturb it.
    Source source = it->second;
    TemplateBuilder builder(*this, source.name);
    auto built = builder.Build(source.description, parent);
    if (!built) return built;
    GameObject* copy = built.value();
    copy->name = original.name;
    copy->activeSelf_ = original.activeSelf();
    copy->transform().localPosition = original.transform().localPosition;
    copy->transform().localRotation = original.transform().localRotation;
    copy->transform().localScale = original.transform().localScale;
    if (auto done = builder.Finish(); !done) return Error{done.error()};
    return copy;
}

// Kept for Clone; DestroyNow drops the entry along with the object.
void World::RememberSource(GameObject& object, JsonPtr description, std::string sourceName) {
    sources_[object.id()] = Source{std::move(description), std::move(sourceName)};
}

// Only records the request; ProcessDestroys carries it out. Without a delay the object is flagged
// at once, and later calls are ignored. With a delay it stays unflagged, so an earlier destroy can
// still overtake it. The delay runs on scaled time: asked for at time 10 with a delay of 2, it
// falls due at 12, and it stands still while the time scale is 0.
void World::Destroy(GameObject& object, float delaySeconds) {
    if (object.destroyRequested_) return;
    if (delaySeconds <= 0) object.destroyRequested_ = true;
    pendingDestroys_.push_back({object.weak_from_this(), static_cast<double>(time_.time) + delaySeconds});
}

void World::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    pendingComponentDestroys_.push_back(component.weak_from_this());
}

// The flag goes on the root because LoadSceneNow looks at roots only, so the whole tree the object
// belongs to survives.
void World::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().dontDestroyOnLoad_ = true; }

// Finds active objects only. A path such as "Canvas/Panel/Title" picks the root "Canvas" and
// leaves "Panel/Title" to Transform::Find; a bare name matches the first object of that name
// anywhere in the hierarchy, depth first.
GameObject* World::Find(std::string_view path) const {
    if (path.find('/') != std::string_view::npos) {
        if (path.front() == '/') path.remove_prefix(1);
        auto slash = path.find('/');
        for (auto* root : roots_) {
            // Roots may share a name, so a root without the rest of the path does not end the
            // search.
            if (root->name != path.substr(0, slash) || !root->activeInHierarchy()) continue;
            Transform* t = root->transform().Find(path.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitActive([&](GameObject& o) {
        if (o.name != path) return true;
        found = &o;
        return false;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& o) {
        if (o.tag != tag) return true;
        found = &o;
        return false;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    VisitActive([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

namespace {
// Depth first in hierarchy order, skipping inactive branches; false once visit asked to stop.
bool VisitBranch(const Transform& t, const std::function<bool(GameObject&)>& visit) {
    GameObject& o = t.gameObject();
    // True rather than false, so that the siblings of an inactive branch are still visited.
    if (!o.activeInHierarchy()) return true;
    if (!visit(o)) return false;
    for (const Transform* child : t.children())
        if (!VisitBranch(*child, visit)) return false;
    return true;
}
} // namespace

// Walks the live roots_ and child lists, so visit must not create, destroy or reparent objects.
// Callers that need to do so collect the objects first, as BroadcastMessage does.
void World::VisitActive(const std::function<bool(GameObject&)>& visit) const {
    for (GameObject* root : roots_)
        if (!VisitBranch(root->transform(), visit)) return;
}

bool World::SendMessage(std::string_view objectName, std::string_view message, const Json& argument) {
    GameObject* target = Find(objectName);
    if (!target) return false;
    return SendMessageTo(*target, message, argument);
}

void World::BroadcastMessage(std::string_view message, const Json& argument) {
    // Receivers are gathered before the first message goes out, because a handler may destroy,
    // deactivate or move objects. Each one is tested again just before its turn.
    std::vector<Ref<GameObject>> targets;
    VisitActive([&](GameObject& o) {
        targets.push_back(o.ref());
        return true;
    });
    for (auto& target : targets)
        if (target && target->activeInHierarchy()) SendMessageTo(*target, message, argument);
}

void World::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    BroadcastMessage("OnApplicationPause", paused);
}

void World::NotifyApplicationQuit() {
    if (quitNotified_) return;
    quitNotified_ = true;
    BroadcastMessage("OnApplicationQuit");
}

// Keeps roots_ equal to the objects without a parent. A new root goes to the end, and a repeated
// call changes nothing.
void World::OnReparented(GameObject& object, bool hasParent) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (hasParent && it != roots_.end()) roots_.erase(it);
    if (!hasParent && it == roots_.end()) roots_.push_back(&object);
}

int World::RootIndex(const GameObject& object) const {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void World::SetRootIndex(GameObject& object, int index) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it == roots_.end()) return;
    roots_.erase(it);
    // Clamped after the erase, so the highest index means last. With roots A, B, C, moving A to 5
    // leaves two roots, clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, &object);
}

// ---------------------------------------------------------------- lifecycle

void World::FinishConstruction(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Children are pushed whatever their active state, since inactive ones are finished too.
        o->constructing_ = false;
        for (auto* child : o->transform_.children_) stack.push_back(&child->gameObject());
    }
    const Transform* parent = root.transform_.parent_;
    if (root.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_)) Activate(root);
}

// Works from the parent down: an object's own components wake before its children. Both lists are
// copied because the hooks may change them.
void World::Activate(GameObject& object) {
    object.activeInHierarchy_ = true;
    auto components = object.components_;
    for (auto& c : components) {
        if (!object.activeInHierarchy_) return; // a component's Awake turned its object off
        AwakeAndEnable(*c);
    }
    auto children = object.transform_.children_;
    for (auto* child : children) {
        GameObject& o = child->gameObject();
        // A hook may already have activated this child or turned the parent off again, so both are
        // checked here.
        if (o.activeSelf_ && !o.activeInHierarchy_ && object.activeInHierarchy_) Activate(o);
    }
}

// Awake runs once in a component's life, even if the component is disabled, while enabling is
// repeated with each activation. The conditions for enabling are read after Awake, because Awake
// may disable or destroy the component or deactivate its object.
void World::AwakeAndEnable(Component& c) {
    if (c.destroyRequested_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.enableNotified_ && !c.destroyRequested_) EnableComponent(c);
}

// The slot, the shape count and the start queue are all settled before OnEnable, so a component
// may disable itself there. A component that has started before is not queued again.
void World::EnableComponent(Component& c) {
    c.enableNotified_ = true;
    c.updateSlot_ = static_cast<int>(enabled_.size());
    enabled_.push_back(&c);
    ++enabledShape_;
    if (!c.started_) startQueue_.push_back(c.weak_from_this());
    c.OnEnable();
}

// Empties the slot instead of erasing it, so indices held by a running ForEachEnabled stay right.
// With components in slots 0, 1 and 2, disabling the second leaves a null in slot 1 and the third
// in slot 2 until EndFrame closes the gap. Enabling again takes a new slot at the end.
void World::DisableComponent(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    if (c.updateSlot_ >= 0 && c.updateSlot_ < static_cast<int>(enabled_.size()) &&
        enabled_[static_cast<std::size_t>(c.updateSlot_)] == &c)
        enabled_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
    c.updateSlot_ = -1;
    c.OnDisable();
    c.DetachSubscriptions();
}

void World::Deactivate(GameObject& object) {
    // Cleared first, so OnDisable handlers already see the object as inactive.
    object.activeInHierarchy_ = false;
    auto components = object.components_;
    for (auto& c : components) {
        DisableComponent(*c);
        // Stopped here as well because DisableComponent returns early for a component that was not
        // enabled, and such a component can still have routines.
        routines_.StopAll(c.get());
    }
    // Indexed, with the size read anew each time, so a callback may add a system during the loop.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnObjectDeactivated(object);
    auto children = object.transform_.children_;
    for (auto* child : children)
        if (child->gameObject().activeInHierarchy_) Deactivate(child->gameObject());
}

// ---------------------------------------------------------------- destruction

void World::DestroyNow(GameObject& object) {
    // Holds the object until the function returns, since erasing it from objects_ may drop the
    // last other reference.
    auto keepAlive = object.shared_from_this();
    object.destroyRequested_ = true;
    if (object.activeInHierarchy_) Deactivate(object);

    // Every object of the tree hears OnDestroy before any of them is gone.
    std::vector<GameObject*> tree{&object};
    // The list grows while it is walked, which puts every parent before its children.
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (auto* child : tree[i]->transform_.children_) tree.push_back(&child->gameObject());
    for (auto* o : tree) {
        o->destroyRequested_ = true;
        auto components = o->components_;
        for (auto& c : components) {
            routines_.StopAll(c.get());
            c->destroyRequested_ = true;
            // A component that never woke gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
            c->DetachSubscriptions();
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnObjectDestroyed(*o);
    }

    object.transform_.DetachFromParent();
    // Done after the detach, in case that made the object a root.
    if (auto it = std::find(roots_.begin(), roots_.end(), &object); it != roots_.end()) roots_.erase(it);
    // Backwards, so children are erased before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        sources_.erase((*it)->id());
        objects_.erase((*it)->id());
    }
}

// Takes component requests first, then due objects, and repeats until a round finds nothing to do.
// The limit of 64 rounds keeps handlers that go on requesting destroys from holding the frame
// forever; what remains waits for the next frame.
void World::ProcessDestroys() {
    // Destroying can ask for more destroys; they happen in this same pass.
    for (std::size_t guard = 0; guard < 64; ++guard) {
        bool any = false;
        // Moved out, so requests made by the handlers land in an empty list and are taken up in
        // the next round.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& weak : components) {
            auto c = weak.lock();
            if (!c || !c->owner_) continue;
            any = true;
            DisableComponent(*c);
            routines_.StopAll(c.get());
            if (c->awoken_) c->OnDestroy();
            c->DetachSubscriptions();
            auto& list = c->owner_->components_;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
        }
        std::vector<PendingDestroy> later;
        auto due = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& pending : due) {
            auto o = pending.object.lock();
            if (!o) continue;
            // Requests not yet due do not set any; otherwise a single delayed destroy would use up
            // all the rounds.
            if (pending.at > static_cast<double>(time_.time)) {
                later.push_back(pending);
                continue;
            }
            any = true;
            if (objects_.contains(o->id())) DestroyNow(*o);
        }
        for (auto& p : later) pendingDestroys_.push_back(p);
        if (!any) break;
    }
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
    sceneLoadPending_ = true;
}

void World::LoadScene(int buildIndex) {
    std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(std::move(name));
}

namespace {
const char* kBuildSettings = "Scenes/BuildSettings";
}

// Gives an empty name when the settings cannot be loaded, the index is out of range or the entry
// is not a string. LoadScene turns that into a logged error and leaves the current scene running.
std::string World::SceneNameAt(int buildIndex) const {
    auto doc = content_.Load(kBuildSettings);
    if (!doc) return {};
    const Json& scenes = (*doc.value())["scenes"];
    if (!scenes.is_array() || buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) return {};
    const Json& entry = scenes[static_cast<std::size_t>(buildIndex)];
    return entry.is_string() ? entry.get<std::string>() : std::string();
}

int World::sceneCountInBuildSettings() const {
    auto doc = content_.Load(kBuildSettings);
    if (!doc) return 0;
    const Json& scenes = (*doc.value())["scenes"];
    return scenes.is_array() ? static_cast<int>(scenes.size()) : 0;
}

// The first match counts if a scene is listed twice; -1 means the active scene is not listed.
int World::activeSceneBuildIndex() const {
    for (int i = 0, n = sceneCountInBuildSettings(); i < n; ++i)
        if (SceneNameAt(i) == activeScene_) return i;
    return -1;
}

// If clocks were set aside for this scene, they replace the world's clocks, once; a load of
// another scene leaves them waiting. The clocks this load starts from are then recorded in
// sceneLoadClocks_.
void World::NoteSceneClocks(const std::string& name) {
    if (!clocksFor_.empty() && clocksFor_ == name) {
        time_.time = clocksAt_.time;
        time_.unscaledTime = clocksAt_.unscaledTime;
        time_.fixedTime = clocksAt_.fixedTime;
        physicsAccumulator_ = clocksAt_.physicsAccumulator;
        clocksFor_.clear();
    }
    sceneLoadClocks_ = {time_.time, time_.unscaledTime, time_.fixedTime, physicsAccumulator_};
}

// The file is loaded and its objects array checked before anything is destroyed, so a missing or
// malformed scene leaves the old one standing.
Result<bool> World::LoadSceneNow(const std::string& name) {
    NoteSceneClocks(name);
    const std::string path = "Scenes/" + name;
    auto doc = content_.Load(path);
    if (!doc) return Error{doc.error()};
    const std::string display = ContentStore::DisplayName(path);
    const Json& objects = (*doc.value())["objects"];
    if (!objects.is_array()) return Error{display + ": objects: expected an array"};

    auto old = roots_;
    for (auto* root : old)
        if (!root->dontDestroyOnLoad_ && objects_.contains(root->id())) DestroyNow(*root);
    // Set before the build, so code that runs during it already sees the new scene's name.
    activeScene_ = name;

    TemplateBuilder builder(*this, display);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Points at one element while sharing ownership of the whole document, so nothing is
        // copied and the description outlives this function if something keeps it. One builder
        // serves all objects, and Finish comes after the last of them.
        auto built = builder.Build(JsonPtr(doc.value(), &objects[i]), nullptr);
        if (!built) {
            builder.Abandon();
            return Error{built.error()};
        }
    }
    if (auto done = builder.Finish(); !done) return Error{done.error()};
    Log::Info("scene loaded: " + name);
    return true;
}

void World::ProcessSceneLoad() {
    if (!sceneLoadPending_) return;
    // Flag and name are taken before loading, so a LoadScene call made by the new scene's own code
    // is kept for the next frame.
    sceneLoadPending_ = false;
    const std::string name = std::move(pendingScene_);
    if (auto loaded = LoadSceneNow(name); !loaded) Log::Error(loaded.error());
}

// ---------------------------------------------------------------- the frame

void World::StartPending() {
    for (int round = 0; round < 16 && !startQueue_.empty(); ++round) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& weak : queue) {
            auto c = weak.lock();
            if (!c || c->started_ || !c->enableNotified_ || c->destroyRequested_) continue;
            c->started_ = true;
            // ListHook takes only started components, so the hook lists must be rebuilt.
            ++enabledShape_;
            c->Start();
        }
    }
}

// Calls the hook on every started, enabled component that runs it, in enable
// order; components enabled during the pass wait for the next one. Only the
// components that run the hook are visited: the list of them is kept until
// the update list changes shape or one of them turns out to leave it empty.
void World::ForEachEnabled(void (Component::*hook)(), uint8_t idle) {
    HookList& list = hookLists_[idle == Component::kIdleUpdate ? 0 : idle == Component::kIdleLateUpdate ? 1 : 2];
    if (list.listedAt != enabledShape_) ListHook(list, idle);
    for (const uint32_t slot : list.slots) {
        // Null if the component was disabled earlier in this pass.
        Component* c = enabled_[slot];
        if (!c || (c->idleHooks_ & idle)) continue;
        (c->*hook)();
        // A value enabledShape_ does not reach in practice, so the next pass rebuilds the list.
        if (c->idleHooks_ & idle) list.listedAt = ~uint64_t{0}; // its class leaves the hook empty
    }
}

void World::ListHook(HookList& list, uint8_t idle) {
    list.slots.clear();
    for (std::size_t i = 0; i < enabled_.size(); ++i) {
        const Component* c = enabled_[i];
        if (c && c->started_ && !(c->idleHooks_ & idle)) list.slots.push_back(static_cast<uint32_t>(i));
    }
    list.listedAt = enabledShape_;
}

// Turns the frame's scaled time into steps of fixed length and carries the rest over. With a step
// of 0.02 and a frame of 0.05, two steps run and 0.01 is kept. During the steps deltaTime reads as
// the fixed step; the frame's own value is put back afterwards.
void World::RunPhysicsSteps() {
    const float fixed = time_.fixedDeltaTime;
    if (fixed <= 0) return;
    physicsAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    time_.inFixedStep = true;
    time_.deltaTime = fixed;
    // The small margin keeps rounding from repeated subtraction from delaying a step that is due.
    while (physicsAccumulator_ + 1e-9 >= fixed && steps < time_.maxPhysicsStepsPerFrame) {
        // Inside the loop, so a component enabled in one step gets its Start before its first
        // FixedUpdate.
        StartPending();
        ForEachEnabled(&Component::FixedUpdate, Component::kIdleFixedUpdate);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnPhysicsStep(fixed);
        routines_.ResumeAfterPhysicsStep();
        time_.fixedTime += fixed;
        physicsAccumulator_ -= fixed;
        ++steps;
    }
    // At the limit, whole steps still owed are dropped so a slow frame does not burden the next.
    // With a limit of 5 and 0.25 gathered, five steps of 0.02 leave 0.15, which is cut to 0.01.
    if (steps == time_.maxPhysicsStepsPerFrame) physicsAccumulator_ = std::fmod(physicsAccumulator_, fixed);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
}

// Clocks move before any hook runs, so everything in the frame reads the same time. With a time
// scale of 0.5, a frame of 0.02 adds 0.02 to unscaledTime and 0.01 to time. Physics comes first,
// and LateUpdate follows the systems' OnUpdate, so it sees where this frame's tweens have put
// things.
void World::Update(float deltaSeconds) {
    if (input_.applicationPause) {
        SetApplicationPaused(*input_.applicationPause);
        input_.applicationPause.reset();
    }
    ++time_.frameCount;
    time_.unscaledDeltaTime = deltaSeconds;
    time_.deltaTime = deltaSeconds * time_.timeScale;
    time_.unscaledTime += deltaSeconds;
    time_.time += time_.deltaTime;

    RunPhysicsSteps();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnInput();
    StartPending();
    ForEachEnabled(&Component::Update, Component::kIdleUpdate);
    routines_.ResumeAfterUpdate();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnUpdate();
    ForEachEnabled(&Component::LateUpdate, Component::kIdleLateUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnLateUpdate();
}

// Destroys come before the scene load, and both come after the last routines and systems of the
// frame, which can therefore still reach objects marked for destruction.
void World::EndFrame() {
    routines_.ResumeAtEndOfFrame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnEndOfFrame();
    ProcessDestroys();
    ProcessSceneLoad();
    // Drop the slots of components disabled this frame.
    const auto firstGap = std::find(enabled_.begin(), enabled_.end(), nullptr);
    // Closing the gaps waits until here because it changes indices. Only components behind the
    // first gap move and need a new updateSlot_; the shape count then makes the hook lists, which
    // hold the old indices, rebuild.
    if (firstGap != enabled_.end()) {
        const auto from = static_cast<std::size_t>(firstGap - enabled_.begin());
        enabled_.erase(std::remove(firstGap, enabled_.end(), nullptr), enabled_.end());
        for (std::size_t i = from; i < enabled_.size(); ++i) enabled_[i]->updateSlot_ = static_cast<int>(i);
        ++enabledShape_;
    }
    // These inputs last one frame and are cleared once all its hooks could read them.
    input_.backRequested = false;
    input_.keysReleased.clear();
}

void World::Step(float deltaSeconds) {
    Update(deltaSeconds);
    EndFrame();
}

} // namespace engine
