/*
 * Turns a controller's JSON document into a checked, read-only AnimatorController. Parse reads the
 * parameters first, then each layer: its states, its default state and its transitions with their
 * conditions. The order matters because names are turned into indexes as they are met, so a name
 * can be looked up only once its list has been filled. The reader's methods return an error text
 * or nullopt for success; the first error stops the whole load, and Parse hands it back in place
 * of a controller.
 */
#include "engine/AnimatorController.h"

#include "engine/StateBehaviourRegistry.h"

namespace engine {
namespace {

// Extends a field path by one array step, so calls can nest: "layers[0].states" and 2 give
// "layers[0].states[2]".
std::string Index(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }

// Reads one controller document; every error names the file and the field.
class ControllerReader {
public:
    // Both arguments are kept as references, not copies, so a reader must not outlive them. Parse
    // meets this by using its reader only within its own call.
    ControllerReader(const std::string& source, const AnimatorController::ClipLoader& loadClip)
        : source_(source), loadClip_(loadClip) {}

    // Builds the text but does not stop anything; the caller has to return it. A bad name in the
    // third parameter reads as the source, then "parameters[2].name", then the message.
    std::string Fail(const std::string& field, const std::string& message) const {
        return source_ + ": " + field + ": " + message;
    }

    // Appends to the controller entry by entry, so after an error the list holds the entries
    // before the bad one. Parse then drops the unfinished controller.
    std::optional<std::string> Parameters(const Json& list, AnimatorController& out) const {
        if (!list.is_array()) return Fail("parameters", "expected an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = Index("parameters", i);
            const Json& p = list[i];
            if (!p.is_object()) return Fail(at, "expected an object");
            auto name = p.find("name");
            if (name == p.end() || !name->is_string() || name->get<std::string>().empty())
                return Fail(at + ".name", "expected a parameter name");
            AnimatorParameter parameter;
            parameter.name = name->get<std::string>();
            // Names must be unique because conditions find a parameter by name and keep its index;
            // a second one of the same name could never be reached, as FindParameter returns the
            // first match.
            if (out.FindParameter(parameter.name) >= 0)
                return Fail(at + ".name", "a second parameter \"" + parameter.name + "\"");
            auto type = p.find("type");
            // A type that is missing or not a string ends in the same error as an unknown word, so
            // there is no default type.
            const std::string typeName = type != p.end() && type->is_string() ? type->get<std::string>() : "";
            if (typeName == "trigger") parameter.type = ParameterType::Trigger;
            else if (typeName == "bool") parameter.type = ParameterType::Bool;
            else if (typeName == "float") parameter.type = ParameterType::Float;
            else if (typeName == "int") parameter.type = ParameterType::Int;
            else return Fail(at + ".type", "expected \"trigger\", \"bool\", \"float\" or \"int\"");
            // Every parameter type keeps its default in one float: true is stored as 1, false as
            // 0, and a number as it stands. Without this field the description's own initial value
            // remains.
            if (auto d = p.find("default"); d != p.end()) {
                if (d->is_boolean()) parameter.defaultValue = d->get<bool>() ? 1.f : 0.f;
                else if (d->is_number()) parameter.defaultValue = d->get<float>();
                else return Fail(at + ".default", "expected a boolean or a number");
            }
            out.parameters.push_back(std::move(parameter));
        }
        return std::nullopt;
    }

    // Fills one layer from its JSON. The controller must already hold its parameters, since the
    // conditions inside the transitions are resolved against it.
    std::optional<std::string> Layer(const Json& l, const std::string& at, const AnimatorController& controller,
                                     AnimatorLayerDescription& out) const {
        if (!l.is_object()) return Fail(at, "expected an object");
        if (auto n = l.find("name"); n != l.end() && n->is_string()) out.name = n->get<std::string>();
        if (auto w = l.find("weight"); w != l.end()) {
            if (!w->is_number()) return Fail(at + ".weight", "expected a number");
            out.weight = w->get<float>();
        }
        auto states = l.find("states");
        if (states == l.end() || !states->is_array() || states->empty())
            return Fail(at + ".states", "expected an array of at least one state");
        // Each state is added only after it has been read, so the duplicate check in State sees
        // just the earlier ones and a state never clashes with itself.
        for (std::size_t i = 0; i < states->size(); ++i) {
            AnimatorStateDescription state;
            if (auto e = State((*states)[i], Index(at + ".states", i), out, state)) return e;
            out.states.push_back(std::move(state));
        }
        // Looked up after the whole state list is in, so it may name a state at any position. When
        // the field is absent, defaultState keeps its initial value.
        if (auto d = l.find("default"); d != l.end()) {
            if (!d->is_string()) return Fail(at + ".default", "expected a state name");
            out.defaultState = out.FindState(d->get<std::string>());
            if (out.defaultState < 0) return Fail(at + ".default", "unknown state \"" + d->get<std::string>() + "\"");
        }
        // Transitions come last because they store state indexes: with states Idle and Run, one
        // from Idle to Run becomes from 0, to 1. Reordering the finished state list would make
        // these indexes point at other states.
        if (auto t = l.find("transitions"); t != l.end()) {
            if (!t->is_array()) return Fail(at + ".transitions", "expected an array");
            for (std::size_t i = 0; i < t->size(); ++i) {
                AnimatorTransition transition;
                if (auto e = Transition((*t)[i], Index(at + ".transitions", i), controller, out, transition)) return e;
                out.transitions.push_back(std::move(transition));
            }
        }
        return std::nullopt;
    }

private:
    // Reads one state; the layer passed in holds the states read so far and serves only to detect
    // a repeated name.
    std::optional<std::string> State(const Json& s, const std::string& at, const AnimatorLayerDescription& layer,
                                     AnimatorStateDescription& out) const {
        if (!s.is_object()) return Fail(at, "expected an object");
        auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get<std::string>().empty())
            return Fail(at + ".name", "expected a state name");
        out.name = name->get<std::string>();
        if (layer.FindState(out.name) >= 0) return Fail(at + ".name", "a second state \"" + out.name + "\"");
        // Zero is accepted and negative speeds are refused.
        if (auto sp = s.find("speed"); sp != s.end()) {
            if (!sp->is_number() || sp->get<float>() < 0) return Fail(at + ".speed", "expected a speed of 0 or more");
            out.speed = sp->get<float>();
        }
        // A clip is either a string, handed to the loader, or a description written in place,
        // parsed here. A null counts as no clip, just like a missing field.
        if (auto c = s.find("clip"); c != s.end() && !c->is_null()) {
            auto clip =
                c->is_string() ? loadClip_(c->get<std::string>()) : AnimationClip::Parse(*c, source_, at + ".clip");
            // The loader was not told which field asked for the clip, so its error gets the file
            // and field in front. AnimationClip::Parse was given both, so its error is passed on
            // unchanged.
            if (!clip) return c->is_string() ? Fail(at + ".clip", clip.error()) : clip.error();
            out.clip = clip.value();
        }
        if (auto b = s.find("behaviours"); b != s.end()) {
            if (!b->is_array()) return Fail(at + ".behaviours", "expected an array");
            for (std::size_t i = 0; i < b->size(); ++i) {
                // Made once here so a wrong field shows at load, not when the state first plays.
                auto made = StateBehaviourRegistry::Get().Create((*b)[i]);
                if (!made) return source_ + ": " + Index(at + ".behaviours", i) + made.error();
                // The state keeps the JSON description, not the object made for the check, which
                // goes away at the end of this pass.
                out.behaviours.push_back((*b)[i]);
            }
        }
        return std::nullopt;
    }

    // Resolves both ends of a transition within its own layer, so a transition cannot lead to a
    // state of another layer.
    std::optional<std::string> Transition(const Json& t, const std::string& at, const AnimatorController& controller,
                                          const AnimatorLayerDescription& layer, AnimatorTransition& out) const {
        if (!t.is_object()) return Fail(at, "expected an object");
        auto from = t.find("from");
        if (from == t.end() || !from->is_string()) return Fail(at + ".from", "expected a state name or \"Any\"");
        // "Any" is tested before the lookup, so as a source it has its special meaning even if a
        // state bears that name; out.from then keeps its initial value. In "to" the word gets no
        // such treatment and is looked up like other names.
        if (from->get<std::string>() != "Any") {
            out.from = layer.FindState(from->get<std::string>());
            if (out.from < 0) return Fail(at + ".from", "unknown state \"" + from->get<std::string>() + "\"");
        }
        auto to = t.find("to");
        if (to == t.end() || !to->is_string()) return Fail(at + ".to", "expected a state name");
        out.to = layer.FindState(to->get<std::string>());
        if (out.to < 0) return Fail(at + ".to", "unknown state \"" + to->get<std::string>() + "\"");
        if (auto e = t.find("exitTime"); e != t.end()) {
            if (!e->is_number() || e->get<float>() < 0) return Fail(at + ".exitTime", "expected a normalised time");
            out.exitTime = e->get<float>();
        }
        if (auto d = t.find("duration"); d != t.end()) {
            if (!d->is_number() || d->get<float>() < 0) return Fail(at + ".duration", "expected seconds, 0 or more");
            out.duration = d->get<float>();
        }
        if (auto self = t.find("canTransitionToSelf"); self != t.end()) {
            if (!self->is_boolean()) return Fail(at + ".canTransitionToSelf", "expected a boolean");
            out.canTransitionToSelf = self->get<bool>();
        }
        if (auto c = t.find("conditions"); c != t.end()) {
            if (!c->is_array()) return Fail(at + ".conditions", "expected an array");
            for (std::size_t i = 0; i < c->size(); ++i) {
                TransitionCondition condition;
                if (auto e = Condition((*c)[i], Index(at + ".conditions", i), controller, condition)) return e;
                out.conditions.push_back(condition);
            }
        }
        // With neither a condition nor an exit time, nothing would say when to take the
        // transition, so it is refused at load.
        if (out.conditions.empty() && !out.exitTime) return Fail(at, "a transition needs conditions or an exit time");
        return std::nullopt;
    }

    // Turns a condition into a parameter index, a mode and, for number parameters, a threshold.
    // The checks on mode and value depend on the parameter's type, so the parameter is resolved
    // first.
    std::optional<std::string> Condition(const Json& c, const std::string& at, const AnimatorController& controller,
                                         TransitionCondition& out) const {
        if (!c.is_object()) return Fail(at, "expected an object");
        auto p = c.find("parameter");
        if (p == c.end() || !p->is_string()) return Fail(at + ".parameter", "expected a parameter name");
        out.parameter = controller.FindParameter(p->get<std::string>());
        if (out.parameter < 0) return Fail(at + ".parameter", "unknown parameter \"" + p->get<std::string>() + "\"");
        const ParameterType type = controller.parameters[static_cast<std::size_t>(out.parameter)].type;
        // A missing or non-string mode counts as "if", which suits triggers and bools. For a float
        // or int parameter that default is refused below, so those must name a comparison.
        const std::string mode = c.contains("mode") && c["mode"].is_string() ? c["mode"].get<std::string>() : "if";
        if (mode == "if") out.mode = ConditionMode::If;
        else if (mode == "ifNot") out.mode = ConditionMode::IfNot;
        else if (mode == "greater") out.mode = ConditionMode::Greater;
        else if (mode == "less") out.mode = ConditionMode::Less;
        else if (mode == "equals") out.mode = ConditionMode::Equals;
        else if (mode == "notEqual") out.mode = ConditionMode::NotEqual;
        else return Fail(at + ".mode", "unknown mode \"" + mode + "\"");
        const bool flag = type == ParameterType::Trigger || type == ParameterType::Bool;
        const bool comparesFlag = out.mode == ConditionMode::If || out.mode == ConditionMode::IfNot;
        // Flags take only "if" and "ifNot", numbers only the four comparisons. For example,
        // "greater" on a bool gives flag true and comparesFlag false, which differ, so it is an
        // error.
        if (flag != comparesFlag)
            return Fail(at + ".mode", "\"" + mode + "\" does not apply to the " + (flag ? "flag" : "number") + " \"" +
                                          p->get<std::string>() + "\"");
        // The check above has already limited triggers to the two flag modes, so this leaves "if"
        // as their only one.
        if (type == ParameterType::Trigger && out.mode == ConditionMode::IfNot)
            return Fail(at + ".mode", "a trigger can only be tested as set");
        // Only numbers need a value; one given for a flag is not read. Int parameters get a float
        // threshold too.
        if (!flag) {
            auto v = c.find("value");
            if (v == c.end() || !v->is_number()) return Fail(at + ".value", "expected a number");
            out.threshold = v->get<float>();
        }
        return std::nullopt;
    }

    const std::string& source_;
    const AnimatorController::ClipLoader& loadClip_;
};

} // namespace

// Exact, case-sensitive search from the front; -1 means not found, and callers must test for it
// before using the result as an index.
int AnimatorLayerDescription::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// The source is used for error texts and stored in the result; the loader is called only for clips
// given as strings.
Result<std::shared_ptr<const AnimatorController>> AnimatorController::Parse(const Json& d, const std::string& source,
                                                                            const ClipLoader& loadClip) {
    ControllerReader reader(source, loadClip);
    if (!d.is_object()) return Error{source + ": (root): expected a controller object"};
    auto controller = std::make_shared<AnimatorController>();
    controller->source = source;
    // A controller may have no parameters, but then a condition in its layers fails as naming an
    // unknown one.
    if (auto p = d.find("parameters"); p != d.end())
        if (auto e = reader.Parameters(*p, *controller)) return Error{*e};
    auto layers = d.find("layers");
    if (layers == d.end() || !layers->is_array() || layers->empty())
        return Error{reader.Fail("layers", "expected an array of at least one layer")};
    for (std::size_t i = 0; i < layers->size(); ++i) {
        AnimatorLayerDescription layer;
        if (auto e = reader.Layer((*layers)[i], Index("layers", i), *controller, layer)) return Error{*e};
        controller->layers.push_back(std::move(layer));
    }
    // The controller is changed only while it is being built; from here on it is handed out as
    // const, so holders can share it without altering it for each other.
    return std::shared_ptr<const AnimatorController>(std::move(controller));
}

} // namespace engine
