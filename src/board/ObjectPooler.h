#pragma once
// Hands out inactive objects by template name; pieces, effects and score labels
// come from it and go back to it instead of being made and destroyed in play.
#include <string>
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

    std::string rootPoolName = DefaultRootObjectPoolName;
    std::vector<engine::Ref<PoolBehaviour>> pooledObjects;
    std::vector<ObjectPoolItem> itemsToPool;
    PoolerScriptable PoolSettings;

    void Awake() override;
    void OnEnable() override;

    // Hands out an object of that template: each checkout is a new generation,
    // so handles to it from an earlier checkout read empty.
    engine::GameObject* GetPooledObject(const std::string& name, engine::Component* activatedBy = nullptr,
                                        bool active = true, bool canBeActive = false);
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
    void AddFolder(const std::string& folder);
    bool loaded_ = false;
};

} // namespace Zephrane::Scripts::Pool
