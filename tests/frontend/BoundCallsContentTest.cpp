// (Here because the start screen's Play show lives in the app, which this suite links.)
// Every call the shipped content binds to a button, toggle, slider, input field,
// scroll view or panel event must reach something: its target object is there,
// carries the component the call names, and that component registers the
// operation. A call that names the wrong component silently does nothing when
// the player presses the button, so this walks every scene and every template.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/BindableEvent.h"
#include "engine/Button.h"
#include "engine/Harness.h"
#include "engine/InputField.h"
#include "engine/ScrollRect.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "level/LifePanelActivator.h"
#include "platform/fake/FakePreferences.h"
#include "screens/PanelActivation.h"

namespace {

namespace fs = std::filesystem;

// Bound calls are gathered from the live components of a world and each is asked whether it can be
// answered, without being invoked. The tests list scene names and template paths, build each one
// in its own harness, and pass that world to ExpectEveryCallAnswered, which collects through
// AllBoundCalls and reports what Problem returns. A BoundCall points into the event that owns the
// call, so it is valid only while that world lives and the event's call list stays unchanged.
struct BoundCall {
    std::string where; // the object holding the event and the event's name
    const engine::PersistentCall* call;
};

// The event is taken by reference because out keeps addresses of its calls; a temporary copy would
// leave them dangling.
template <class... Args>
void Collect(const engine::BindableEvent<Args...>& event, const std::string& where, std::vector<BoundCall>& out) {
    for (const auto& call : event.calls) out.push_back({where, &call});
}

template <class T, class F>
void EachOf(engine::World& world, F&& each) {
    for (T* c : world.FindObjectsOfType<T>(true)) each(*c, c->gameObject().name);
}

// Coverage is exactly the component types named here: a new component with a bindable event goes
// unchecked until it gets its own EachOf block.
std::vector<BoundCall> AllBoundCalls(engine::World& world) {
    std::vector<BoundCall> out;
    EachOf<engine::Button>(world, [&](auto& c, const std::string& n) { Collect(c.onClick, n + " onClick", out); });
    EachOf<engine::Toggle>(
        world, [&](auto& c, const std::string& n) { Collect(c.onValueChanged, n + " onValueChanged", out); });
    EachOf<engine::Slider>(
        world, [&](auto& c, const std::string& n) { Collect(c.onValueChanged, n + " onValueChanged", out); });
    EachOf<engine::ScrollRect>(
        world, [&](auto& c, const std::string& n) { Collect(c.onValueChanged, n + " onValueChanged", out); });
    EachOf<engine::InputField>(world, [&](auto& c, const std::string& n) {
        Collect(c.onValueChanged, n + " onValueChanged", out);
        Collect(c.onEndEdit, n + " onEndEdit", out);
    });
    EachOf<LifePanelActivator>(world, [&](auto& c, const std::string& n) {
        Collect(c.IsLifeFull, n + " IsLifeFull", out);
        Collect(c.IsLifeNonFull, n + " IsLifeNonFull", out);
    });
    // A panel holds a list of entries with two events apiece, hence the inner loop, taken by
    // reference so the stored pointers stay good.
    EachOf<Zephrane::Scripts::Popups::PanelActivation>(world, [&](auto& c, const std::string& n) {
        for (auto& e : c.events) {
            Collect(e.OnShowPopupEvent, n + " OnShowPopupEvent", out);
            Collect(e.OnHidePopupEvent, n + " OnHidePopupEvent", out);
        }
    });
    return out;
}

void ExpectEveryCallAnswered(engine::World& world, const std::string& source) {
    for (const BoundCall& bound : AllBoundCalls(world)) {
        const auto& call = *bound.call;
        // An empty result means the call resolves. ADD_FAILURE does not stop the loop, so one run
        // lists all the broken calls of a scene or template.
        if (auto problem = call.Problem())
            ADD_FAILURE() << source << ": " << bound.where << " calls " << call.component << "." << call.method << ": "
                          << *problem;
    }
}

// The harness is needed only to read the build list; no scene is loaded, and the returned strings
// outlive it.
std::vector<std::string> SceneNames() {
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::vector<std::string> names;
    for (int i = 0; i < harness.world().sceneCountInBuildSettings(); ++i)
        names.push_back(harness.world().SceneNameAt(i));
    return names;
}

// Turns files into the names Instantiate takes: Popups/Example.json becomes "Popups/Example".
// Subfolders are not entered, and a missing folder throws instead of being skipped.
std::vector<std::string> TemplatePaths() {
    std::vector<std::string> paths;
    for (const char* folder : {"Popups", "Prefabs", "Blocks", "DoubleBonusPrefabs"})
        for (const auto& entry : fs::directory_iterator(fs::path(BW_CONTENT_DIR) / folder))
            if (entry.path().extension() == ".json")
                paths.push_back(std::string(folder) + "/" + entry.path().stem().string());
    return paths;
}

TEST(BoundCallsContentTest, EveryCallInEveryShippedSceneReachesAnOperation) {
    const auto scenes = SceneNames();
    // With an empty list the loop would check nothing and the test would still pass.
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        // A fresh world for each scene keeps one scene's objects from being collected again under
        // the next one's name.
        engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
        harness.world().ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
        auto loaded = harness.LoadScene(scene);
        // Unlike a broken call, a scene that fails to load ends the test here, leaving later
        // scenes unchecked.
        ASSERT_TRUE(loaded) << scene << ": " << loaded.error();
        ExpectEveryCallAnswered(harness.world(), "Scenes/" + scene);
    }
}

TEST(BoundCallsContentTest, EveryCallInEveryShippedTemplateReachesAnOperation) {
    const auto templates = TemplatePaths();
    ASSERT_FALSE(templates.empty());
    for (const std::string& path : templates) {
        engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
        harness.world().ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
        // No scene is loaded first, so a template's calls have to find their targets without help
        // from one.
        auto made = harness.world().Instantiate(path);
        ASSERT_TRUE(made) << path << ": " << made.error();
        ExpectEveryCallAnswered(harness.world(), path);
    }
}

} // namespace
