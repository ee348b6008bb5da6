#pragma once
// Hands out inactive objects by template; pieces, effects and score labels
// come from it and go back to it instead of being made and destroyed in play.
// Each template name gets a number the first time it is asked for, and the
// objects of a template sit on a shelf of their own under that number, so a
// checkout walks only its own template's objects and compares no names.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace Zephrane::Scripts::Pool {

// Marks a pooled object (and a template in "Blocks" or "Prefabs") with how it is pooled.
class PoolBehaviour : public engine::Component {
public:
    std::string poolName = "Items";
    int32_t amountToPool = 0;
    bool shouldExpand = true;
    std::string parentPath;
    std::string itemName;
};

struct ObjectPoolItem {
    std::string objectToPool; // template path, "Blocks/Item"
    std::string poolName = "Items";
    int32_t amountToPool = 0;
    bool shouldExpand = true;
    bool inEditor = true;
    std::string parentPath;

    std::string TemplateName() const;
};

struct PoolerScriptable {
    std::vector<ObjectPoolItem> itemsToPool;
};

class ObjectPooler : public engine::Component {
public:
    static constexpr const char* DefaultRootObjectPoolName = "Pooled Objects";
    static ObjectPooler* Instance() { return engine::World::Current().Instance<ObjectPooler>(); }

    using TemplateId = int32_t;

    std::string rootPoolName = DefaultRootObjectPoolName;
    std::vector<ObjectPoolItem> itemsToPool;
    PoolerScriptable PoolSettings;

    void Awake() override;
    void OnEnable() override;

    // Hands out an object of that template: each checkout is a new generation,
    // so handles to it from an earlier checkout read empty.
    engine::GameObject* GetPooledObject(const std::string& name, engine::Component* activatedBy = nullptr,
                                        bool active = true, bool canBeActive = false);
    engine::GameObject* GetPooledObject(TemplateId id, bool active = true, bool canBeActive = false);
    // The number of a template name, the same for the life of this pool.
    TemplateId IdOf(const std::string& name);
    // How many objects of that template the pool holds, out or in.
    std::size_t CountOf(const std::string& name);
    // Takes the object back; handles taken while it was out read empty from now on.
    void PutBack(engine::GameObject& obj) {
        obj.SetActive(false);
        obj.NextGeneration();
    }
    void HideObjects(const std::string& tag);
    void DestroyObjects(const std::string& tag);
    void LoadFromScriptable();
    void CreateObject(const ObjectPoolItem& item);
    engine::GameObject* CreatePooledObject(const ObjectPoolItem& item);
    engine::GameObject* GetParentPoolObject(const std::string& name);
    void ClearNullElements();

private:
    // The objects of one template in the order they were made, and the entry
    // of itemsToPool that makes more of them (-1: none may be made).
    struct Shelf {
        std::vector<engine::Ref<PoolBehaviour>> objects;
        int expandEntry = -1;
    };

    void AddFolder(const std::string& folder);
    void FindExpandEntries();
    int ExpandEntryOf(const std::string& name) const;
    engine::GameObject* TakeFromShelf(Shelf& shelf, bool active, bool canBeActive);
    static void ClearNullElements(Shelf& shelf);
    Shelf* ShelfOf(const std::string& name);

    std::unordered_map<std::string, TemplateId> ids_;
    std::vector<Shelf> shelves_;
    bool loaded_ = false;
};

} // namespace Zephrane::Scripts::Pool
