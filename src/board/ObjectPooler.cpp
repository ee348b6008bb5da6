#include "board/ObjectPooler.h"

#include <algorithm>

#include "board/Item.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"

namespace Zephrane::Scripts::Pool {

std::string ObjectPoolItem::TemplateName() const {
    const auto slash = objectToPool.rfind('/');
    return slash == std::string::npos ? objectToPool : objectToPool.substr(slash + 1);
}

void ObjectPooler::Awake() {
    if (!world().RegisterInstance(*this)) world().Destroy(gameObject());
}

void ObjectPooler::OnEnable() {
    LoadFromScriptable();
    ClearNullElements();
    for (const auto& item : itemsToPool) CreateObject(item);
}

void ObjectPooler::LoadFromScriptable() {
    loaded_ = true;
    itemsToPool.clear();
    if (auto doc = world().content().Load("Settings/PoolSettings"); doc && doc.value()->contains("itemsToPool")) {
        for (const auto& e : (*doc.value())["itemsToPool"]) {
            ObjectPoolItem item;
            item.objectToPool = e.value("objectToPool", std::string{});
            item.poolName = e.value("poolName", std::string("Items"));
            item.amountToPool = e.value("amountToPool", 0);
            item.shouldExpand = e.value("shouldExpand", true);
            item.inEditor = e.value("inEditor", true);
            if (!item.objectToPool.empty()) itemsToPool.push_back(item);
        }
        PoolSettings.itemsToPool = itemsToPool;
    } else if (!doc) {
        engine::Log::Error(doc.error());
    }
    AddFolder("Blocks");
    AddFolder("Prefabs");
}

// Each template of the folder says how it is pooled on its own PoolBehaviour entry.
void ObjectPooler::AddFolder(const std::string& folder) {
    for (const auto& path : world().content().List(folder)) {
        auto doc = world().content().Load(path);
        if (!doc || !doc.value()->contains("components")) continue;
        for (const auto& c : (*doc.value())["components"]) {
            if (c.value("type", std::string{}) != "PoolBehaviour") continue;
            ObjectPoolItem item;
            item.objectToPool = path;
            item.poolName = c.value("poolName", std::string("Items"));
            item.amountToPool = c.value("amountToPool", 0);
            item.shouldExpand = c.value("shouldExpand", true);
            item.parentPath = c.value("parentPath", std::string{});
            itemsToPool.push_back(item);
        }
    }
}

void ObjectPooler::CreateObject(const ObjectPoolItem& item) {
    const std::string name = item.TemplateName();
    const auto have = std::count_if(pooledObjects.begin(), pooledObjects.end(),
                                    [&](const auto& p) { return p && p->itemName == name; });
    for (auto i = have; i < item.amountToPool; ++i) CreatePooledObject(item);
}

engine::GameObject* ObjectPooler::GetParentPoolObject(const std::string& name) {
    if (auto* existing = transform().Find(name)) return &existing->gameObject();
    if (name == rootPoolName) return &gameObject();
    auto& holder = world().CreateGameObject(name, &gameObject());
    return &holder;
}

engine::GameObject* ObjectPooler::CreatePooledObject(const ObjectPoolItem& item) {
    auto built = world().Instantiate(item.objectToPool, GetParentPoolObject(item.poolName));
    if (!built) {
        engine::Log::Error(built.error());
        return nullptr;
    }
    engine::GameObject* obj = built.value();
    obj->name = item.TemplateName();
    auto* marker = obj->GetComponent<PoolBehaviour>();
    if (!marker) marker = &obj->AddComponent<PoolBehaviour>();
    marker->itemName = item.TemplateName();
    if (!item.parentPath.empty())
        if (auto* parent = world().Find(item.parentPath)) {
            const engine::Vec3 scale = obj->transform().localScale;
            obj->transform().SetParent(&parent->transform(), false);
            obj->transform().localScale = scale;
        }
    obj->SetActive(false);
    pooledObjects.push_back(marker->ref<PoolBehaviour>());
    return obj;
}

engine::GameObject* ObjectPooler::GetPooledObject(const std::string& name, engine::Component*, bool active,
                                                  bool canBeActive) {
    ClearNullElements();
    for (auto& p : pooledObjects) {
        engine::GameObject& obj = p->gameObject();
        if (p->itemName != name || (obj.activeSelf() && !canBeActive)) continue;
        if (auto* item = obj.GetComponent<Items::Item>(); item && !item->canBePooled) continue;
        obj.NextGeneration();
        obj.SetActive(active);
        return &obj;
    }
    if (!loaded_) LoadFromScriptable();
    for (const auto& entry : itemsToPool) {
        if (entry.TemplateName() != name || !entry.shouldExpand) continue;
        engine::GameObject* obj = CreatePooledObject(entry);
        if (obj) {
            obj->NextGeneration();
            obj->SetActive(active);
        }
        return obj;
    }
    return nullptr;
}

void ObjectPooler::HideObjects(const std::string& tag) {
    for (auto& p : pooledObjects)
        if (p && p->itemName == tag) p->gameObject().SetActive(false);
}

void ObjectPooler::DestroyObjects(const std::string& tag) {
    for (auto& p : pooledObjects)
        if (p && p->itemName == tag) world().Destroy(p->gameObject());
    std::erase_if(pooledObjects, [&](const auto& p) { return !p || p->itemName == tag; });
}

void ObjectPooler::ClearNullElements() {
    std::erase_if(pooledObjects, [](const auto& p) { return !p || p->gameObject().destroyRequested(); });
}

BW_REGISTER_COMPONENT(PoolBehaviour, "PoolBehaviour") {
    r.Field("poolName", &PoolBehaviour::poolName);
    r.Field("amountToPool", &PoolBehaviour::amountToPool);
    r.Field("shouldExpand", &PoolBehaviour::shouldExpand);
    r.Field("parentPath", &PoolBehaviour::parentPath);
    r.Field("itemName", &PoolBehaviour::itemName);
}

BW_REGISTER_COMPONENT(ObjectPooler, "ObjectPooler") { r.Field("rootPoolName", &ObjectPooler::rootPoolName); }

} // namespace Zephrane::Scripts::Pool
