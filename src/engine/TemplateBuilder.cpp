/*
 * Turns JSON descriptions into object trees in two phases. Build creates the objects recursively,
 * sets their fields and queues references to other objects; Finish resolves that queue and then
 * hands each tree to the world to wake. Included templates are built by an inner builder that
 * passes its queue to the outer one. Errors travel up as text holding file and field, and Build or
 * Finish then calls Abandon, which destroys all trees still held, including those from earlier
 * successful Builds.
 */
#include "engine/TemplateBuilder.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"

namespace engine {
namespace {
constexpr int kMaxTemplateDepth = 32; // guards against templates that include themselves

// Looks up the paths of queued references. Finish makes one for each reference, since each carries
// the root of the file it was written in.
class PathResolver final : public ObjectResolver {
public:
    PathResolver(World& world, GameObject* templateRoot) : world_(world), root_(templateRoot) {}

    // "." is the template's root; "A/B" is a path below it, or failing that a path
    // from the scene's root objects; "/A/B" is always a path from the scene's roots.
    GameObject* Resolve(const std::string& path) const override {
        if (path == "." && root_) return root_;
        // A miss below the template's root is no error; the search goes on from the scene's roots.
        if (!path.empty() && path[0] != '/' && root_)
            if (Transform* t = root_->transform().Find(path)) return &t->gameObject();
        std::string_view p = path;
        if (!p.empty() && p[0] == '/') p.remove_prefix(1);
        auto slash = p.find('/');
        // For "/A/B/C", first is "A" and the rest looked up below it is "B/C". With no slash left,
        // slash is npos and first is the whole path.
        std::string_view first = p.substr(0, slash);
        for (auto* r : world_.roots()) {
            if (r->name != first) continue;
            if (slash == std::string_view::npos) return r;
            // Root names may repeat, so when one "A" has no such path below it, the loop tries the
            // next.
            if (Transform* t = r->transform().Find(p.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }

private:
    World& world_;
    GameObject* root_;
};

// Grows the field path used in errors: "children[0]" and "name" give "children[0].name", while at
// the root, where the path is empty, the result is plain "name".
std::string Join(const std::string& where, const std::string& field) {
    return where.empty() ? field : where + "." + field;
}
} // namespace

TemplateBuilder::TemplateBuilder(World& world, std::string sourceName)
    : world_(world), sourceName_(std::move(sourceName)) {}

std::string TemplateBuilder::Where(const std::string& field) const { return sourceName_ + ": " + field; }

Result<GameObject*> TemplateBuilder::Build(const JsonPtr& description, GameObject* parent) {
    GameObject* root = nullptr;
    if (auto e = BuildObject(description, *description, parent, "", nullptr, root, 0)) {
        // Even a failed build may have made its root. Listing it lets Abandon destroy it; failed
        // children need no listing because they were created under it.
        if (root) roots_.push_back(root);
        Abandon();
        return Error{*e};
    }
    roots_.push_back(root);
    return root;
}

// Builds one object and, through BuildChildren, everything below it. The order matters: MakeObject
// first applies an included template in full, so the fields set afterwards from d override the
// template's values.
FieldError TemplateBuilder::BuildObject(const JsonPtr& doc, const Json& d, GameObject* parent, const std::string& where,
                                        GameObject* fileRoot, GameObject*& out, int depth) {
    if (!d.is_object()) return Where(where.empty() ? "(root)" : where) + ": expected an object";
    // Only including a template raises depth, not nesting children. The outermost file is at 0, so
    // 32 levels of inclusion pass and the next fails, also when a template includes itself through
    // one of its children.
    if (depth > kMaxTemplateDepth) return Where(where) + ": templates nest too deeply";

    GameObject* object = nullptr;
    auto made = MakeObject(d, parent, where, object, depth);
    // Set before the error check so that the caller can destroy a partly built object.
    out = object;
    if (made) return made;
    // Records this object's own node, not the whole file; doc is carried down the recursion for
    // this. For an included template the inner call has recorded its node already, and this one
    // comes after it.
    world_.RememberSource(*object, JsonPtr(doc, &d), sourceName_);
    if (auto e = ApplyObjectFields(d, *object, where)) return e;
    if (auto e = ApplyTransform(d, *object, where)) return e;
    // Paths are relative to the root of the file they are written in.
    if (!fileRoot) fileRoot = object;
    if (auto c = d.find("components"); c != d.end())
        if (auto e = ApplyComponents(*c, *object, fileRoot, Join(where, "components"))) return e;
    return BuildChildren(doc, d, *object, where, fileRoot, depth);
}

// A new object, or a copy of the template its "prefab" names. On failure the
// half-built object is handed back through out, and the caller throws it away
// with the rest.
FieldError TemplateBuilder::MakeObject(const Json& d, GameObject* parent, const std::string& where, GameObject*& out,
                                       int depth) {
    auto prefab = d.find("prefab");
    if (prefab == d.end()) {
        std::string name = "GameObject";
        // A name of the wrong type is passed over here, as ApplyObjectFields reports it.
        if (auto n = d.find("name"); n != d.end() && n->is_string()) name = n->get<std::string>();
        out = &world_.NewObject(name, parent, true);
        return {};
    }
    if (!prefab->is_string()) return Where(Join(where, "prefab")) + ": expected a template path";
    const std::string path = prefab->get<std::string>();
    auto loaded = world_.content().Load(path);
    if (!loaded) return Where(Join(where, "prefab")) + ": " + loaded.error();
    // A separate builder makes errors inside the template name the template's file. Calling its
    // BuildObject rather than Build leaves its root list empty, so the object stays this builder's
    // to destroy or finish.
    TemplateBuilder inner(world_, ContentStore::DisplayName(path));
    if (auto e = inner.BuildObject(loaded.value(), *loaded.value(), parent, "", nullptr, out, depth + 1)) return e;
    // The inner builder is never finished itself, so its references would be lost with it if they
    // were not moved here.
    for (auto& deferred : inner.deferred_) deferred_.push_back(std::move(deferred));
    return {};
}

// "name", "tag", "layer" and "active".
FieldError TemplateBuilder::ApplyObjectFields(const Json& d, GameObject& object, const std::string& where) {
    // An absent key leaves the object as it is, so a template's tag or layer survives unless the
    // including description gives its own.
    if (auto n = d.find("name"); n != d.end()) {
        if (!n->is_string()) return Where(Join(where, "name")) + ": expected a string";
        object.name = n->get<std::string>();
    }
    if (auto t = d.find("tag"); t != d.end()) {
        if (!t->is_string()) return Where(Join(where, "tag")) + ": expected a string";
        object.tag = t->get<std::string>();
    }
    if (auto l = d.find("layer"); l != d.end()) {
        if (!l->is_number_integer()) return Where(Join(where, "layer")) + ": expected an integer";
        object.layer = l->get<int>();
    }
    if (auto a = d.find("active"); a != d.end()) {
        if (!a->is_boolean()) return Where(Join(where, "active")) + ": expected a boolean";
        object.activeSelf_ = a->get<bool>();
    }
    return {};
}

// Children are added to those an included template already made, not matched with them: two from
// the template and one listed here make three.
FieldError TemplateBuilder::BuildChildren(const JsonPtr& doc, const Json& d, GameObject& object,
                                          const std::string& where, GameObject* fileRoot, int depth) {
    auto ch = d.find("children");
    if (ch == d.end()) return {};
    if (!ch->is_array()) return Where(Join(where, "children")) + ": expected an array";
    for (std::size_t i = 0; i < ch->size(); ++i) {
        GameObject* child = nullptr;
        if (auto e = BuildObject(doc, (*ch)[i], &object, Join(where, "children[" + std::to_string(i) + "]"), fileRoot,
                                 child, depth))
            return e;
    }
    return {};
}

FieldError TemplateBuilder::ApplyTransform(const Json& d, GameObject& object, const std::string& where) {
    FieldContext ctx;
    Transform& t = object.transform();
    if (auto p = d.find("position"); p != d.end())
        if (auto e = FieldCodec<Vec3>::Read(*p, t.localPosition, ctx))
            return Where(Join(where, "position")) + ": " + *e;
    if (auto r = d.find("rotation"); r != d.end())
        if (auto e = FieldCodec<float>::Read(*r, t.localRotation, ctx))
            return Where(Join(where, "rotation")) + ": " + *e;
    if (auto s = d.find("scale"); s != d.end()) {
        if (s->is_number()) {
            // One number scales all three axes: 2 gives (2, 2, 2).
            const float k = s->get<float>();
            t.localScale = {k, k, k};
        } else {
            Vec3 scale{1, 1, 1};
            if (auto e = FieldCodec<Vec3>::Read(*s, scale, ctx)) return Where(Join(where, "scale")) + ": " + *e;
            // A two-number scale such as [2, 3] ends with z at 1, giving (2, 3, 1), whatever z the
            // template had.
            if (s->is_array() && s->size() == 2) scale.z = 1;
            t.localScale = scale;
        }
    }
    return {};
}

FieldError TemplateBuilder::ApplyComponents(const Json& list, GameObject& object, GameObject* templateRoot,
                                            const std::string& where) {
    if (!list.is_array()) return Where(where) + ": expected an array";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json& entry = list[i];
        if (!entry.is_object()) return Where(at) + ": expected an object";
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) return Where(at + ".type") + ": expected a component name";
        const std::string typeName = type->get<std::string>();
        const ComponentClass* table = ComponentRegistry::Get().Find(typeName);
        if (!table) return Where(at + ".type") + ": unknown component \"" + typeName + "\"";

        // On an object made from a template, an entry of a type it already has
        // changes that component instead of adding a second one.
        Component* component = nullptr;
        // The search also sees components added by earlier entries of this list, so two entries of
        // one type fill the same component.
        for (auto& existing : object.components())
            if (ComponentRegistry::Get().ClassOf(*existing) == table) {
                component = existing.get();
                break;
            }
        if (!component) {
            // Checked only when adding, so content may still set fields on a component of such a
            // class that is already there.
            if (!table->creatable()) return Where(at + ".type") + ": \"" + typeName + "\" cannot be made from content";
            component = &object.Attach(table->Create());
        }

        std::vector<std::function<FieldError(const ObjectResolver&)>> fixups;
        FieldContext ctx{&fixups};
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            const auto* reader = table->FindField(it.key());
            if (!reader) return Where(at + "." + it.key()) + ": " + typeName + " has no field \"" + it.key() + "\"";
            if (auto e = (*reader)(*component, it.value(), ctx)) return Where(at + "." + it.key()) + ": " + *e;
            // Readers put references they can't resolve yet into fixups. Taking them after each
            // field ties each to its own path for errors, and clearing the list keeps them from
            // being queued again under the next field.
            for (auto& f : fixups) deferred_.push_back({templateRoot, Where(at + "." + it.key()), std::move(f)});
            fixups.clear();
        }
    }
    return {};
}

// Waiting until all Builds are done lets a reference reach an object built later. Nothing is woken
// until every reference has resolved.
Result<bool> TemplateBuilder::Finish() {
    for (auto& d : deferred_) {
        PathResolver resolver(world_, d.templateRoot);
        if (auto e = d.resolve(resolver)) {
            // Copied out first, because Abandon clears deferred_ and with it the entry d refers
            // to.
            const std::string message = d.where + ": " + *e;
            Abandon();
            return Error{message};
        }
    }
    deferred_.clear();
    auto roots = roots_;
    // Emptied before waking, so a later Abandon can't destroy trees that are already live.
    roots_.clear();
    for (auto* root : roots) world_.FinishConstruction(*root);
    return true;
}

void TemplateBuilder::Abandon() {
    for (auto* root : roots_) world_.DestroyNow(*root);
    roots_.clear();
    // The queued references point at template roots that may just have been destroyed, so they
    // must go too.
    deferred_.clear();
}

} // namespace engine
