#pragma once
// Builds objects from a JSON description (a template under Prefabs/, an object
// of a scene). Everything is built and every field set before any component
// wakes up; on the first error the half-built objects are thrown away and the
// error names the file and the field.
//
//   { "name": "Piece", "tag": "Item", "active": true,
//     "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1],
//     "prefab": "Prefabs/Base",            (optional: start from another template)
//     "components": [ { "type": "SpriteRenderer", "sprite": "block_0" } ],
//     "children": [ ... ] }
#include <string>
#include <vector>

#include "engine/ContentStore.h"
#include "engine/FieldCodec.h"
#include "engine/Result.h"

namespace engine {

class World;
class GameObject;

class TemplateBuilder {
public:
    TemplateBuilder(World& world, std::string sourceName);

    // Builds one object tree under parent; its components are not awake yet.
    Result<GameObject*> Build(const JsonPtr& description, GameObject* parent);
    // Resolves references, then wakes every built tree. Call once after the Builds.
    Result<bool> Finish();
    // Throws away everything built so far (after an error).
    void Abandon();

    const std::vector<GameObject*>& built() const { return roots_; }

private:
    struct Deferred {
        GameObject* templateRoot;
        std::string where; // file and field, for the error
        std::function<FieldError(const ObjectResolver&)> resolve;
    };

    FieldError BuildObject(const JsonPtr& doc, const Json& description, GameObject* parent, const std::string& where,
                           GameObject* fileRoot, GameObject*& out, int depth);
    FieldError MakeObject(const Json& description, GameObject* parent, const std::string& where, GameObject*& out,
                          int depth);
    FieldError ApplyObjectFields(const Json& description, GameObject& object, const std::string& where);
    FieldError BuildChildren(const JsonPtr& doc, const Json& description, GameObject& object, const std::string& where,
                             GameObject* fileRoot, int depth);
    FieldError ApplyTransform(const Json& description, GameObject& object, const std::string& where);
    FieldError ApplyComponents(const Json& list, GameObject& object, GameObject* templateRoot,
                               const std::string& where);
    std::string Where(const std::string& field) const;

    World& world_;
    std::string sourceName_;
    std::vector<GameObject*> roots_;
    std::vector<Deferred> deferred_;
};

} // namespace engine
