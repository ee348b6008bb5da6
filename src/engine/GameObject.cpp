/*
 * Keeps an object's active state in step with its parents and takes in new components. The object
 * works out whether its state in the hierarchy changed, and the World carries out the activation,
 * deactivation or waking.
 */
#include "engine/GameObject.h"

#include "engine/CanvasGroup.h"
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/World.h"

namespace engine {

uint32_t GenerationOf(const GameObject& object) { return object.generation(); }
uint32_t GenerationOf(const Component& component) { return component.gameObject().generation(); }

GameObject::GameObject(World& world, std::string name_)
    : name(std::move(name_)), world_(&world), id_(0), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = value;
    RefreshActiveState(was);
}

void GameObject::RefreshActiveState(bool wasActiveInHierarchy) {
    // While the object is being built only activeSelf_ is recorded.
    if (constructing_) return;
    const Transform* parent = transform_.parent();
    // Under an inactive parent, SetActive(true) changes the object's own flag but activates
    // nothing.
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now && !wasActiveInHierarchy) world_->Activate(*this);
    else if (!now && wasActiveInHierarchy) world_->Deactivate(*this);
}

Component& GameObject::Attach(std::shared_ptr<Component> component) {
    Component& ref = *component;
    // The owner is set before the component is woken, since its GetComponent goes through owner_.
    ref.owner_ = this;
    mayHaveCanvasGroup_ = mayHaveCanvasGroup_ || dynamic_cast<const CanvasGroup*>(&ref) != nullptr;
    components_.push_back(std::move(component));
    if (!constructing_ && activeInHierarchy_) world_->AwakeAndEnable(ref);
    return ref;
}

bool GameObject::SendMessage(std::string_view message) { return SendMessageTo(*this, message); }

} // namespace engine
