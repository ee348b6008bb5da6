/*
 * Keeps one table per component class and uses it to reach fields, operations and messages by
 * name. A lookup starts from the component's exact runtime type and walks up through registered
 * base classes, so the nearest class that declares a name wins. Messages sent to an object and
 * calls set up in content both end in an invoker from these tables, and a component whose class is
 * not registered is passed over.
 */
#include "engine/ComponentRegistry.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

ComponentClass& ComponentRegistry::Add(std::string name, std::type_index type) {
    // The table lives on the heap and is owned by the name map. The type map and the builder hold
    // plain pointers or references to it, which stay good when the maps grow.
    auto table = std::make_unique<ComponentClass>(name, type);
    ComponentClass& ref = *table;
    byType_[type] = &ref;
    byName_[std::move(name)] = std::move(table);
    return ref;
}

const ComponentClass* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentClass* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ComponentClass* ComponentRegistry::ClassOf(const Component& component) const {
    // typeid gives the most derived type, so an unregistered subclass of a registered class gets
    // null here, not the table of its base.
    return Find(std::type_index(typeid(component)));
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, table] : byName_) names.push_back(name);
    return names;
}

const ComponentClass* ComponentClass::Base() const {
    // Bases are stored as types and looked up only when needed, so a base may register after the
    // class that names it. The first one found is followed, and unregistered ones are skipped.
    for (auto type : bases_)
        if (auto* base = ComponentRegistry::Get().Find(type)) return base;
    return nullptr;
}

const ComponentClass::FieldReader* ComponentClass::FindField(std::string_view field) const {
    for (const ComponentClass* c = this; c; c = c->Base())
        if (auto it = c->fields_.find(field); it != c->fields_.end()) return &it->second;
    return nullptr;
}

const ComponentClass::FieldGetter* ComponentClass::FindGetter(std::string_view field) const {
    for (const ComponentClass* c = this; c; c = c->Base())
        if (auto it = c->getters_.find(field); it != c->getters_.end()) return &it->second;
    return nullptr;
}

std::optional<Json> ReadField(const Component& component, std::string_view field) {
    auto* table = ComponentRegistry::Get().ClassOf(component);
    if (!table) return std::nullopt;
    // Fields with a custom reader get no getter, so content can set them but they read back as
    // nothing here.
    auto* getter = table->FindGetter(field);
    if (!getter) return std::nullopt;
    return (*getter)(component);
}

const ComponentClass::Invoker* ComponentClass::FindOperation(std::string_view op) const {
    for (const ComponentClass* c = this; c; c = c->Base())
        if (auto it = c->operations_.find(op); it != c->operations_.end()) return &it->second;
    return nullptr;
}

const ComponentClass::Invoker* ComponentClass::FindMessage(std::string_view message) const {
    for (const ComponentClass* c = this; c; c = c->Base())
        if (auto it = c->messages_.find(message); it != c->messages_.end()) return &it->second;
    return nullptr;
}

std::vector<std::string> ComponentClass::FieldNames() const {
    std::vector<std::string> names;
    // Own names come first, then those of each base; a name declared at both levels is listed
    // twice.
    for (const ComponentClass* c = this; c; c = c->Base())
        for (auto& [name, reader] : c->fields_) names.push_back(name);
    return names;
}

namespace {
const ComponentClass::Invoker* FindCallable(const ComponentClass& table, std::string_view method) {
    // Operations are searched through the whole base chain before any message, so an inherited
    // operation wins over a message of the same name on the class itself.
    if (auto* op = table.FindOperation(method)) return op;
    return table.FindMessage(method);
}
} // namespace

bool SendMessageTo(GameObject& object, std::string_view message, const Json& argument) {
    bool answered = false;
    // Copy: a handler may add or remove components.
    auto components = object.components();
    for (auto& component : components) {
        auto* table = ComponentRegistry::Get().ClassOf(*component);
        if (!table) continue;
        if (auto* invoker = FindCallable(*table, message)) {
            (*invoker)(*component, argument);
            answered = true;
        }
    }
    return answered;
}

bool PersistentCall::Invoke(const Json* eventValue) const {
    GameObject* object = target.get();
    if (!object) {
        Log::Warning("call " + method + ": its target " + targetPath + " is gone");
        return false;
    }
    // An argument written in content wins over the event's value. The event's value is passed only
    // when the argument is null, and with neither the invoker receives null and passes a default
    // value.
    const Json& arg = !argument.is_null() || !eventValue ? argument : *eventValue;
    bool answered = false;
    // Works on a copy, since the called method may change the object's component list.
    auto components = object->components();
    for (auto& c : components) {
        auto* table = ComponentRegistry::Get().ClassOf(*c);
        if (!table || (!component.empty() && table->name() != component)) continue;
        if (auto* invoker = FindCallable(*table, method)) {
            (*invoker)(*c, arg);
            answered = true;
            // A named component means one call, to the first match that answers; without a name
            // every component that has the method is called.
            if (!component.empty()) break;
        }
    }
    if (!answered) Log::Warning("call " + method + ": nothing on " + targetPath + " answers it");
    return answered;
}

// Follows the same target, class and method checks as Invoke but runs nothing, so a binding can be
// tested without side effects.
std::optional<std::string> PersistentCall::Problem() const {
    GameObject* object = target.get();
    if (!object) return "its target " + targetPath + " is not there";
    bool componentFound = component.empty();
    for (auto& c : object->components()) {
        auto* table = ComponentRegistry::Get().ClassOf(*c);
        if (!table || (!component.empty() && table->name() != component)) continue;
        componentFound = true;
        if (FindCallable(*table, method)) return std::nullopt;
    }
    // Tells a missing component apart from a component that is there but lacks the method.
    if (!componentFound) return "its target " + object->name + " has no " + component;
    return "nothing on " + object->name + " answers " + method;
}

// Fills the call as it goes, so after an error the earlier parts may already be set. The component
// and argument are optional; the method and target are required.
FieldError FieldCodec<PersistentCall>::Read(const Json& j, PersistentCall& out, FieldContext& ctx) {
    if (!j.is_object()) return detail::Expected("a call object", j);
    auto method = j.find("method");
    if (method == j.end() || !method->is_string()) return std::string("method: expected a string");
    out.method = method->get<std::string>();
    if (auto c = j.find("component"); c != j.end()) {
        if (!c->is_string()) return std::string("component: expected a string");
        out.component = c->get<std::string>();
        // The class must be registered by the time content is read, so a misspelt name fails here
        // and not at the first call.
        if (!ComponentRegistry::Get().Find(out.component))
            return "component: unknown component \"" + out.component + "\"";
    }
    if (auto a = j.find("argument"); a != j.end()) out.argument = *a;
    auto target = j.find("target");
    if (target == j.end()) return std::string("target: missing");
    if (auto e = FieldCodec<Ref<GameObject>>::Read(*target, out.target, ctx)) return "target: " + *e;
    // Kept for the warnings, which still need to name the target once the object is gone.
    out.targetPath = target->is_string() ? target->get<std::string>() : std::string();
    return {};
}

} // namespace engine
