/*
 * Runs a controller's layers of states on one object and writes the blended result to its
 * properties. SetController loads and binds; then each Step enters the default states if needed,
 * advances every layer, sends clip events, updates behaviours, tries transitions and finally calls
 * Sample. Events and behaviours may call back into the Animator, so two counters tell running code
 * that its ground has moved: bindGeneration_ for the whole animator and a generation in each
 * layer. The controller description is only read; parameters, playheads and behaviours belong to
 * this Animator.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/AnimationSystem.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/StateBehaviourRegistry.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- set-up

void Animator::Awake() {
    // A controller already set through SetController is kept. If the load fails, controller_ stays
    // empty and Step does nothing.
    if (!controller.empty() && !controller_)
        if (auto loaded = SetController(controller); !loaded) Log::Error(loaded.error());
}

void Animator::OnEnable() {
    // Needed at each enable, because AnimationSystem drops disabled animators from its list.
    AnimationSystem::Of(world()).Track(*this);
    // entered_ is still false if nothing has played yet, so there is no pose to undo then.
    if (entered_ && !keepStateOnDisable) Rebind();
}

// On failure the previous controller goes on playing. Bind reads controller_, so it comes after
// the assignment.
Result<bool> Animator::SetController(const std::string& path) {
    auto loaded = AnimationSystem::Of(world()).Controller(path);
    if (!loaded) return Error{loaded.error()};
    controller = path;
    controller_ = loaded.value();
    Bind();
    return true;
}

// Makes a run record for each layer and, for each state, the list that maps the clip's curves to
// slots in bindings_. A state without a clip gets an empty list, so that positions still match the
// controller's state numbers.
void Animator::Bind() {
    // Raised before layers_ is cleared: code further up the call stack may hold references into it
    // and compares this number to learn that they are dead.
    ++bindGeneration_;
    bindings_.Reset(&gameObject());
    layers_.clear();
    layers_.resize(controller_->layers.size());
    for (std::size_t l = 0; l < layers_.size(); ++l)
        for (const auto& state : controller_->layers[l].states)
            layers_[l].bindings.push_back(state.clip ? bindings_.BindClip(*state.clip) : std::vector<int>{});
    ResetStates();
}

// Puts parameters back to their defaults, clears the playheads and makes new behaviours. The
// states that were playing get no OnStateExit.
void Animator::ResetStates() {
    ++bindGeneration_;
    parameters_.clear();
    for (const auto& p : controller_->parameters) parameters_.push_back(p.defaultValue);
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        const auto& description = controller_->layers[l];
        run.current = {};
        run.next = {};
        run.fade = run.fadeDuration = 0;
        run.weight = std::clamp(description.weight, 0.f, 1.f);
        run.behaviours.clear();
        for (const auto& state : description.states) {
            std::vector<std::unique_ptr<StateBehaviour>> made;
            for (const auto& spec : state.behaviours)
                if (auto b = StateBehaviourRegistry::Get().Create(spec)) made.push_back(std::move(b).value());
            // Pushed even when empty, so the list can be indexed by any state number.
            run.behaviours.push_back(std::move(made));
        }
    }
    // The default states are entered later, by the next Step or Play.
    entered_ = false;
}

void Animator::Rebind() {
    if (!controller_) return;
    // Back to the rest pose, so an object reused half-way through a clip starts clean.
    for (std::size_t b = 0; b < bindings_.size(); ++b)
        if (bindings_.Resolve(static_cast<int>(b)))
            bindings_.Write(static_cast<int>(b), bindings_.Rest(static_cast<int>(b)));
    ResetStates();
}

void Animator::EnterDefaultStates() {
    // Set before any state is entered, because a behaviour's OnStateEnter may call Play, which
    // would otherwise enter the defaults again.
    entered_ = true;
    const int generation = bindGeneration_;
    for (std::size_t l = 0; l < layers_.size() && generation == bindGeneration_; ++l) {
        const int layer = static_cast<int>(l);
        Enter(layer, layers_[l].current, controller_->layers[l].defaultState, 0);
    }
}

// ---------------------------------------------------------------- parameters

int Animator::Parameter(std::string_view name, const char* use) const {
    if (!controller_) return -1;
    const int index = controller_->FindParameter(name);
    // insert tells whether the name is new, so a missing parameter asked for every frame is logged
    // once.
    if (index < 0 && warnedParameters_.insert(std::string(name)).second)
        Log::Warning(std::string("Animator on ") + gameObject().name + ": " + use + ": no parameter \"" +
                     std::string(name) + "\" in " + controller_->source);
    return index;
}

void Animator::SetTrigger(const std::string& name) {
    // Every parameter type is kept as a number in one list. A trigger stays at 1 until a
    // transition uses it, ResetTrigger clears it or the states are reset, so one set early waits
    // for its transition.
    if (int p = Parameter(name, "SetTrigger"); p >= 0) parameters_[static_cast<std::size_t>(p)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int p = Parameter(name, "ResetTrigger"); p >= 0) parameters_[static_cast<std::size_t>(p)] = 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int p = Parameter(name, "SetBool"); p >= 0) parameters_[static_cast<std::size_t>(p)] = value ? 1.f : 0.f;
}

bool Animator::GetBool(const std::string& name) const {
    const int p = Parameter(name, "GetBool");
    return p >= 0 && parameters_[static_cast<std::size_t>(p)] != 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int p = Parameter(name, "SetFloat"); p >= 0) parameters_[static_cast<std::size_t>(p)] = value;
}

float Animator::GetFloat(const std::string& name) const {
    const int p = Parameter(name, "GetFloat");
    return p >= 0 ? parameters_[static_cast<std::size_t>(p)] : 0.f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (int p = Parameter(name, "SetInteger"); p >= 0)
        parameters_[static_cast<std::size_t>(p)] = static_cast<float>(value);
}

int Animator::GetInteger(const std::string& name) const {
    const int p = Parameter(name, "GetInteger");
    return p >= 0 ? static_cast<int>(parameters_[static_cast<std::size_t>(p)]) : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- layers and states

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    for (std::size_t l = 0; l < controller_->layers.size(); ++l)
        if (controller_->layers[l].name == name) return static_cast<int>(l);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Log::Warning("Animator on " + gameObject().name + ": no layer " + std::to_string(layer));
        return;
    }
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

// Indexes without checks, so callers must first rule out a playhead whose state is -1.
const AnimatorStateDescription& Animator::StateOf(int layer, int state) const {
    return controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

bool Animator::HasState(std::string_view state) const {
    if (!controller_) return false;
    return std::any_of(controller_->layers.begin(), controller_->layers.end(),
                       [&](const auto& layer) { return layer.FindState(state) >= 0; });
}

void Animator::Play(const std::string& state) { PlayAt(state, -1, 0); }

// A negative layer means the first layer that has the state. normalizedTime counts passes of the
// clip: 0.5 in a clip of length 0.6 starts at 0.3 seconds, and a negative value starts at 0.
void Animator::PlayAt(const std::string& state, int layer, float normalizedTime) {
    if (!controller_) return;
    int index = -1;
    for (int l = 0; l < layerCount() && index < 0; ++l)
        if (layer < 0 || layer == l) {
            index = controller_->layers[static_cast<std::size_t>(l)].FindState(state);
            if (index >= 0) layer = l;
        }
    if (index < 0) {
        Log::Warning("Animator on " + gameObject().name + ": Play: no state \"" + state + "\" in " +
                     controller_->source);
        return;
    }
    // Before the first step this starts the other layers too, and lets this layer's default state
    // be entered before it is exited below.
    if (!entered_) EnterDefaultStates();
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // During a fade both states have been entered, so both are owed an exit.
    if (run.next.state >= 0) Exit(layer, run.next);
    run.next = {};
    Exit(layer, run.current);
    const auto& description = StateOf(layer, index);
    const float length = description.clip && description.clip->length > 0 ? description.clip->length : 1.f;
    Enter(layer, run.current, index, std::max(0.f, normalizedTime) * length);
}

// The result is not wrapped: 1.5 seconds into a loop of length 0.6 is 2.5, half-way through the
// third pass.
float Animator::NormalizedOf(int layer, const Playhead& head) const {
    if (head.state < 0) return 0;
    const auto& state = StateOf(layer, head.state);
    // A state with nothing to play counts one second per pass.
    const float length = state.clip && state.clip->length > 0 ? state.clip->length : 1.f;
    return head.time / length;
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playhead& head) const {
    AnimatorStateInfo out;
    out.layer = layer;
    int state = head.state;
    // A layer that has not entered anything yet reports its default state, at time 0.
    if (state < 0 && controller_ && layer >= 0 && layer < layerCount())
        state = controller_->layers[static_cast<std::size_t>(layer)].defaultState;
    if (state < 0) return out;
    const auto& description = StateOf(layer, state);
    out.name = description.name;
    out.normalizedTime = head.state < 0 ? 0 : NormalizedOf(layer, head);
    out.length = description.clip ? description.clip->length : 0;
    out.speed = description.speed;
    out.loop = description.clip && description.clip->loop;
    return out;
}

// During a fade this is still the state being left; the one fading in is seen only through
// IsInTransition.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].current);
}

std::string_view Animator::CurrentStateName(int layer) const { return GetCurrentStateInfo(layer).name; }

float Animator::NormalizedTime(int layer) const { return GetCurrentStateInfo(layer).normalizedTime; }

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

// ---------------------------------------------------------------- the step

void Animator::Step(float seconds) {
    if (!controller_) return;
    auto keep = controller_; // an event may change the controller under our feet
    // A negative speed counts as 0. The speed of a single state is not held this way, so that
    // state's time can run backwards.
    stepSeconds_ = seconds * std::max(0.f, speed);
    const int generation = bindGeneration_;
    if (!entered_) EnterDefaultStates();
    for (int l = 0; l < layerCount(); ++l) {
        StepLayer(l, stepSeconds_);
        // A layer's events or behaviours may have disabled or rebound the animator. The rest of
        // the step is then dropped, and nothing is written to the object.
        if (!isActiveAndEnabled() || generation != bindGeneration_) return;
    }
    Sample();
}

bool Animator::StillRunning(int layer, int generation) const {
    // A layer's generation rises when a state is entered or a fade ends, so an older number means
    // the playhead the caller worked on has been replaced. The layer is checked first because a
    // new controller may have fewer layers.
    return isActiveAndEnabled() && layer < layerCount() &&
           layers_[static_cast<std::size_t>(layer)].generation == generation;
}

// A fading layer moves both its states and tries no transition until the fade is over; otherwise
// the one state moves and then transitions are tried.
void Animator::StepLayer(int layer, float seconds) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const int generation = run.generation;
    const int bound = bindGeneration_;
    // Asked after each call that can run other code. run refers into layers_, so after a rebind it
    // must not be touched again.
    auto running = [&] { return bound == bindGeneration_ && StillRunning(layer, generation); };

    if (run.next.state >= 0) {
        if (!Advance(layer, run.current, seconds) || !running()) return;
        if (!Advance(layer, run.next, seconds) || !running()) return;
        UpdateBehaviours(layer, run.current);
        if (!running()) return;
        UpdateBehaviours(layer, run.next);
        if (!running()) return;
        // With a duration of 0.25 and steps of 0.1 the fade ends in the third step, at 0.3.
        run.fade += seconds;
        if (run.fade >= run.fadeDuration) {
            Exit(layer, run.current);
            if (!running()) return;
            // The incoming playhead moves over whole, with its time and event position, so the
            // state plays on without a second OnStateEnter or repeated events.
            run.current = run.next;
            run.next = {};
            ++run.generation;
        }
        return;
    }
    if (!Advance(layer, run.current, seconds) || !running()) return;
    UpdateBehaviours(layer, run.current);
    if (!running()) return;
    TryTransitions(layer);
}

// Moves the playhead and sends the events it passed. False means a listener disabled or rebound
// the animator or changed this layer's state, and the caller must stop using the playhead.
bool Animator::Advance(int layer, Playhead& head, float seconds) {
    const auto& state = StateOf(layer, head.state);
    const float from = head.eventsFrom;
    head.time += seconds * state.speed;
    // Written before any event goes out; a listener may replace the playhead, so nothing here
    // writes to it afterwards.
    head.eventsFrom = head.time;
    auto clip = state.clip;
    if (!clip) return true;
    const int generation = layers_[static_cast<std::size_t>(layer)].generation;
    const int bound = bindGeneration_;
    bool running = true;
    clip->ForEachEventBetween(from, head.time, [&](const ClipEvent& event) {
        onSignal.Invoke(event.signal);
        // Checked between signal and message, so a signal listener that changes the state also
        // stops the message.
        running = bound == bindGeneration_ && StillRunning(layer, generation);
        if (running && !event.message.empty()) {
            SendMessageTo(gameObject(), event.message, Json(event.signal));
            running = bound == bindGeneration_ && StillRunning(layer, generation);
        }
        return running;
    });
    return running;
}

void Animator::UpdateBehaviours(int layer, const Playhead& head) {
    const AnimatorStateInfo state = InfoOf(layer, head);
    const int bound = bindGeneration_;
    auto& list = layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(head.state)];
    for (std::size_t i = 0; i < list.size() && bound == bindGeneration_; ++i)
        list[i]->OnStateUpdate(*this, state, layer);
}

// The first transition that holds wins, in the controller's order, and at most one is taken per
// call.
bool Animator::TryTransitions(int layer) {
    const auto& description = controller_->layers[static_cast<std::size_t>(layer)];
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // Transitions from any state are tried before those of the state playing.
    for (const bool fromAny : {true, false})
        for (const auto& t : description.transitions) {
            if (fromAny != (t.from == AnimatorTransition::kAnyState)) continue;
            if (!fromAny && t.from != run.current.state) continue;
            // Without this, a transition from any state whose conditions stay true would restart
            // its own target at every step.
            if (fromAny && t.to == run.current.state && !t.canTransitionToSelf) continue;
            if (!Holds(layer, t)) continue;
            Take(layer, t);
            return true;
        }
    return false;
}

// The exit time and all conditions must hold together; a transition with neither holds at once. An
// exit time of 0.9 keeps holding from 0.9 on, in later passes too, because the normalized time is
// not wrapped.
bool Animator::Holds(int layer, const AnimatorTransition& t) const {
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (t.exitTime && NormalizedOf(layer, run.current) < *t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = parameters_[static_cast<std::size_t>(c.parameter)];
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If: holds = v != 0; break;
            case ConditionMode::IfNot: holds = v == 0; break;
            case ConditionMode::Greater: holds = v > c.threshold; break;
            case ConditionMode::Less: holds = v < c.threshold; break;
            // The comparison is exact, which suits the whole numbers SetInteger stores.
            case ConditionMode::Equals: holds = v == c.threshold; break;
            case ConditionMode::NotEqual: holds = v != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Triggers are cleared before any behaviour is called, so one set again from OnStateExit or
// OnStateEnter is kept for a later transition. Bools and numbers in the conditions keep their
// values.
void Animator::Take(int layer, const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger)
            parameters_[static_cast<std::size_t>(c.parameter)] = 0; // a trigger is used up by the transition it fires
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // Without a duration the state is swapped on the spot. With one, the old state stays in
    // current and gets its exit when StepLayer finishes the fade.
    if (t.duration <= 0) {
        Exit(layer, run.current);
        Enter(layer, run.current, t.to, 0);
        return;
    }
    run.fade = 0;
    run.fadeDuration = t.duration;
    Enter(layer, run.next, t.to, 0);
}

void Animator::Enter(int layer, Playhead& head, int state, float time) {
    head.state = state;
    head.time = time;
    // Events exactly at the start of a step's range are left out, so -1 lets the first step
    // include time 0. A state started at 0.3 does not send an event placed at 0.3.
    head.eventsFrom = time > 0 ? time : -1; // an event at 0 belongs to the first pass
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // Raised before the behaviours run, so callers up the stack see that the layer has changed.
    ++run.generation;
    const AnimatorStateInfo info = InfoOf(layer, head);
    const int bound = bindGeneration_;
    auto& list = run.behaviours[static_cast<std::size_t>(state)];
    for (std::size_t i = 0; i < list.size() && bound == bindGeneration_; ++i) list[i]->OnStateEnter(*this, info, layer);
}

void Animator::Exit(int layer, const Playhead& head) {
    // A playhead that has entered nothing has nobody to tell.
    if (head.state < 0) return;
    const AnimatorStateInfo info = InfoOf(layer, head);
    const int bound = bindGeneration_;
    auto& list = layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(head.state)];
    for (std::size_t i = 0; i < list.size() && bound == bindGeneration_; ++i) list[i]->OnStateExit(*this, info, layer);
}

// ---------------------------------------------------------------- sampling

void Animator::SampleState(int layer, const Playhead& head, std::vector<float>& values, std::vector<char>& has) const {
    // Marks the slots this state's clip drives. values is not cleared, so a slot without its mark
    // holds an old number and must not be read.
    has.assign(bindings_.size(), 0);
    values.resize(bindings_.size());
    const auto& state = StateOf(layer, head.state);
    if (!state.clip) return;
    const float t = state.clip->ClipTime(head.time);
    const auto& curveBindings = layers_[static_cast<std::size_t>(layer)].bindings[static_cast<std::size_t>(head.state)];
    for (std::size_t i = 0; i < state.clip->curves.size(); ++i) {
        // Bind stored the slots in curve order, so entry i belongs to curve i. If two curves share
        // a slot, the later one wins.
        const auto b = static_cast<std::size_t>(curveBindings[i]);
        values[b] = state.clip->curves[i].curve.Evaluate(t);
        has[b] = 1;
    }
}

// Each layer blends its values over what the layers below made of a property
// (its rest value if none of them animates it), by the layer's weight.
void Animator::Sample() {
    const std::size_t n = bindings_.size();
    values_.assign(n, 0);
    touched_.assign(n, 0);
    // touched_ says whether a lower layer has already set the slot in this pass.
    auto below = [&](std::size_t b) { return touched_[b] ? values_[b] : bindings_.Rest(static_cast<int>(b)); };
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& run = layers_[static_cast<std::size_t>(l)];
        // A layer at weight 0 still counts: what it animates goes back to rest.
        if (run.current.state < 0) continue;
        SampleState(l, run.current, fromValues_, fromHas_);
        const bool fading = run.next.state >= 0;
        if (fading) SampleState(l, run.next, toValues_, toHas_);
        const float f = fading && run.fadeDuration > 0 ? Mathf::Clamp01(run.fade / run.fadeDuration) : 0.f;
        for (std::size_t b = 0; b < n; ++b) {
            const bool inTo = fading && toHas_[b];
            // A slot neither state drives is left as the lower layers made it.
            if (!fromHas_[b] && !inTo) continue;
            const float base = below(b);
            // A state that does not drive the slot counts as the value below. With 0 below, 10 in
            // the old state and nothing in the new one, half-way through the fade gives 5, and a
            // layer weight of 0.5 makes it 2.5.
            float v = fromHas_[b] ? fromValues_[b] : base;
            if (fading) v = Mathf::LerpUnclamped(v, inTo ? toValues_[b] : base, f);
            values_[b] = Mathf::LerpUnclamped(base, v, run.weight);
            touched_[b] = 1;
        }
    }
    for (std::size_t b = 0; b < n; ++b) {
        // A property no layer drives goes back to rest only with writeDefaults; otherwise it is
        // not written, so other code can move it.
        if (touched_[b]) bindings_.Write(static_cast<int>(b), values_[b]);
        else if (writeDefaults) bindings_.Write(static_cast<int>(b), bindings_.Rest(static_cast<int>(b)));
    }
}

BW_REGISTER_COMPONENT(Animator, "Animator") {
    r.Field("controller", &Animator::controller);
    r.Field("speed", &Animator::speed);
    r.Field("unscaledTime", &Animator::unscaledTime);
    r.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
    r.Field("writeDefaults", &Animator::writeDefaults);
    r.Operation("SetTrigger", &Animator::SetTrigger);
    r.Operation("ResetTrigger", &Animator::ResetTrigger);
    r.Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    r.Operation("Rebind", &Animator::Rebind);
}

} // namespace engine
