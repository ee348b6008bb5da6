/*
 * Keeps ready-made objects by template name and lends them out, building more where an entry
 * allows it. Enabling loads the entries from the pool settings and the template folders, then
 * fills the shelves up to their amounts. A request by name becomes a number, the number picks a
 * shelf, and the shelf gives its first free object or has its expand entry build one. Whether an
 * object is free is read from the object itself, mainly from its being inactive, so switching it
 * off is what returns it.
 */
#include "board/ObjectPooler.h"

#include <algorithm>

#include "board/Item.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"

namespace Zephrane::Scripts::Pool {

std::string ObjectPoolItem::TemplateName() const {
    const auto slash = objectToPool.rfind('/');
    // "Blocks/Item" becomes "Item"; a path without a slash is kept whole.
    return slash == std::string::npos ? objectToPool : objectToPool.substr(slash + 1);
}

void ObjectPooler::Awake() {
    if (!world().RegisterInstance(*this)) world().Destroy(gameObject());
}

void ObjectPooler::OnEnable() {
    // The entries must be loaded before anything is created from them. Enabling again rereads them
    // and makes only what the shelves lack.
    LoadFromScriptable();
    ClearNullElements();
    for (const auto& item : itemsToPool) CreateObject(item);
}

void ObjectPooler::LoadFromScriptable() {
    // Set even if the settings fail to load, so GetPooledObject does not try again on each
    // request.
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
        // Copied before the folders are added, so PoolSettings holds the entries of the settings
        // file alone.
        PoolSettings.itemsToPool = itemsToPool;
    } else if (!doc) {
        engine::Log::Error(doc.error());
    }
    // Folder entries come after those of the settings, so for a name in both, an expandable
    // settings entry is the one found first.
    AddFolder("Blocks");
    AddFolder("Prefabs");
    // The shelves hold indexes into itemsToPool, which was just rebuilt, so they have to be looked
    // up again.
    FindExpandEntries();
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

// Each shelf learns which entry makes more of its template: the first one
// that names it and may expand.
void ObjectPooler::FindExpandEntries() {
    for (const auto& [name, id] : ids_) shelves_[static_cast<std::size_t>(id)].expandEntry = ExpandEntryOf(name);
}

int ObjectPooler::ExpandEntryOf(const std::string& name) const {
    // An entry that may not expand is passed over, and a later one with the same name can still
    // match.
    for (std::size_t i = 0; i < itemsToPool.size(); ++i)
        if (itemsToPool[i].shouldExpand && itemsToPool[i].TemplateName() == name) return static_cast<int>(i);
    return -1;
}

ObjectPooler::TemplateId ObjectPooler::IdOf(const std::string& name) {
    // The new number is the shelf count before the push, so the third name gets 2 and finds
    // shelves_[2]. Shelves are not removed or reordered, which keeps numbers held by callers
    // valid.
    const auto [it, added] = ids_.try_emplace(name, static_cast<TemplateId>(shelves_.size()));
    if (added) shelves_.push_back(Shelf{{}, ExpandEntryOf(name)});
    return it->second;
}

// Looks up without adding a shelf, unlike IdOf. The pointer leads into shelves_, so do not keep it
// across an IdOf call that may grow the vector.
ObjectPooler::Shelf* ObjectPooler::ShelfOf(const std::string& name) {
    const auto it = ids_.find(name);
    return it == ids_.end() ? nullptr : &shelves_[static_cast<std::size_t>(it->second)];
}

std::size_t ObjectPooler::CountOf(const std::string& name) {
    Shelf* shelf = ShelfOf(name);
    if (!shelf) return 0;
    ClearNullElements(*shelf);
    return shelf->objects.size();
}

void ObjectPooler::CreateObject(const ObjectPoolItem& item) {
    // Counts objects that are out as well as in. Two entries for one name do not add up: amounts
    // of 5 and 8 end at 8 objects, not 13.
    const auto have = static_cast<int32_t>(CountOf(item.TemplateName()));
    for (auto i = have; i < item.amountToPool; ++i) CreatePooledObject(item);
}

engine::GameObject* ObjectPooler::GetParentPoolObject(const std::string& name) {
    // Holders are found by name among the children, so each pool name gets one holder that later
    // objects share.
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
    // The shelf keeps its objects through this marker, so a template without one is given it here.
    if (!marker) marker = &obj->AddComponent<PoolBehaviour>();
    marker->itemName = item.TemplateName();
    if (!item.parentPath.empty())
        if (auto* parent = world().Find(item.parentPath)) {
            // The scale is saved and put back so that the new parent leaves the object's local
            // scale as built.
            const engine::Vec3 scale = obj->transform().localScale;
            obj->transform().SetParent(&parent->transform(), false);
            obj->transform().localScale = scale;
        }
    // Must be inactive before it is shelved, or the pool would take it for one already out.
    obj->SetActive(false);
    shelves_[static_cast<std::size_t>(IdOf(marker->itemName))].objects.push_back(marker->ref<PoolBehaviour>());
    return obj;
}

engine::GameObject* ObjectPooler::GetPooledObject(const std::string& name, engine::Component*, bool active,
                                                  bool canBeActive) {
    return GetPooledObject(IdOf(name), active, canBeActive);
}

// The first object of the shelf that is free to go out, else a new one when
// the template may expand.
engine::GameObject* ObjectPooler::GetPooledObject(TemplateId id, bool active, bool canBeActive) {
    if (id < 0 || static_cast<std::size_t>(id) >= shelves_.size()) return nullptr;
    if (engine::GameObject* obj = TakeFromShelf(shelves_[static_cast<std::size_t>(id)], active, canBeActive))
        return obj;
    // Covers a request that comes before OnEnable. It has to run before expandEntry is read,
    // because loading is what fills that in.
    if (!loaded_) LoadFromScriptable();
    const int entry = shelves_[static_cast<std::size_t>(id)].expandEntry;
    if (entry < 0) return nullptr;
    engine::GameObject* obj = CreatePooledObject(itemsToPool[static_cast<std::size_t>(entry)]);
    if (obj) {
        // The generation moves on before the object is switched on, so handles taken while it
        // wakes up belong to this checkout. TakeFromShelf keeps the same order.
        obj->NextGeneration();
        obj->SetActive(active);
    }
    return obj;
}

engine::GameObject* ObjectPooler::TakeFromShelf(Shelf& shelf, bool active, bool canBeActive) {
    // Dead entries go first, as the loop uses each one without a null test.
    ClearNullElements(shelf);
    for (auto& p : shelf.objects) {
        engine::GameObject& obj = p->gameObject();
        // With active false the object stays free, so a caller should switch it on before asking
        // for another, or it may get the same one. canBeActive lets an object already out be
        // handed out again.
        if (obj.activeSelf() && !canBeActive) continue;
        if (auto* item = obj.GetComponent<Items::Item>(); item && !item->canBePooled) continue;
        obj.NextGeneration();
        obj.SetActive(active);
        return &obj;
    }
    return nullptr;
}

// Only switches the objects off; it does not move the generation on as PutBack does.
void ObjectPooler::HideObjects(const std::string& tag) {
    if (Shelf* shelf = ShelfOf(tag))
        for (auto& p : shelf->objects)
            if (p) p->gameObject().SetActive(false);
}

void ObjectPooler::DestroyObjects(const std::string& tag) {
    Shelf* shelf = ShelfOf(tag);
    if (!shelf) return;
    for (auto& p : shelf->objects)
        if (p) world().Destroy(p->gameObject());
    // Only the objects go: the shelf keeps its number and expand entry, so a later request can
    // build new ones.
    shelf->objects.clear();
}

void ObjectPooler::ClearNullElements() {
    for (Shelf& shelf : shelves_) ClearNullElements(shelf);
}

void ObjectPooler::ClearNullElements(Shelf& shelf) {
    // An object waiting to be destroyed can still be reached, so it is dropped here as well,
    // before it could be counted or handed out.
    std::erase_if(shelf.objects, [](const auto& p) { return !p || p->gameObject().destroyRequested(); });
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
