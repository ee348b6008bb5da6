#pragma once
// A thing in the world: a name, a tag, an active flag, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/DenseStore.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class World;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    uint64_t id() const { return id_; }
    // Which checkout from a pool this object is in: 0 for an object never pooled
    // out, one more each time a pool hands it out or takes it back. A handle
    // taken in one checkout reads empty in any other.
    uint32_t generation() const { return generation_; }
    void NextGeneration() { ++generation_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Attaches a component made elsewhere (content, registry).
    Component& Attach(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        return out;
    }
    // Calls visit(T&) for each component of that type, as GetComponents lists
    // them, without making the list; false once a visit returned false.
    template <class T, class Visit>
    bool VisitComponents(Visit visit) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_ && !visit(*t)) return false;
        return true;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Whether a canvas group was ever attached here: the groups' walk up the
    // tree (each frame, for every button) looks only at such objects.
    bool mayHaveCanvasGroup() const { return mayHaveCanvasGroup_; }
    Ref<GameObject> ref() { return Ref<GameObject>(weak_from_this()); }

    // Sends a named message to every component of this object that registered it.
    bool SendMessage(std::string_view message);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class TemplateBuilder;
    void RefreshActiveState(bool wasActiveInHierarchy);

    World* world_;
    uint64_t id_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // false until the world has finished building it
    bool constructing_ = true;
    bool mayHaveCanvasGroup_ = false;
    bool destroyRequested_ = false;
    bool dontDestroyOnLoad_ = false;
    uint32_t generation_ = 0;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !constructing_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_.children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && !constructing_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : transform_.children())
        for (auto* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

} // namespace engine
