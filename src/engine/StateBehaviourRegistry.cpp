/*
 * Keeps the table of state behaviour classes and makes configured instances from JSON.
 * Registration fills a class's entry through Add, and Create later uses that entry's factory and
 * field readers.
 */
#include "engine/StateBehaviourRegistry.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    // Built on first use, so static registrations in other source files can run in whatever order.
    static StateBehaviourRegistry registry;
    return registry;
}

// A std::map reference stays valid as more classes are added, which the Builder holding it relies
// on.
StateBehaviourRegistry::Class& StateBehaviourRegistry::Add(const std::string& name) { return classes_[name]; }

const StateBehaviourRegistry::Class* StateBehaviourRegistry::Find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

Result<std::unique_ptr<StateBehaviour>> StateBehaviourRegistry::Create(const Json& d) const {
    if (!d.is_object()) return Error{": expected an object"};
    auto type = d.find("type");
    if (type == d.end() || !type->is_string()) return Error{".type: expected a state behaviour name"};
    const Class* table = Find(type->get<std::string>());
    if (!table) return Error{".type: unknown state behaviour \"" + type->get<std::string>() + "\""};
    auto behaviour = table->create();
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (it.key() == "type") continue;
        auto field = table->fields.find(it.key());
        if (field == table->fields.end())
            return Error{"." + it.key() + ": " + type->get<std::string>() + " has no field \"" + it.key() + "\""};
        // The first bad field ends the build, and the unique_ptr frees the partly filled
        // behaviour.
        if (auto e = field->second(*behaviour, it.value())) return Error{"." + it.key() + ": " + *e};
    }
    return behaviour;
}

} // namespace engine
