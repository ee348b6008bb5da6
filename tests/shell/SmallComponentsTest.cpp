// The small screen pieces: the "lives are full" toast, the header that stays
// under full-screen panels, and list rows that remove themselves.
#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/Harness.h"
#include "shell/LifesFullToaster.h"

namespace {

// Instantiates the JSON in the harness's own world and returns its root object, so the reference
// is good only while that harness lives. A failed build is recorded with its error text, but
// EXPECT does not end the test.
engine::GameObject& Build(engine::Harness& harness, const std::string& json) {
    auto built = harness.world().InstantiateJson(engine::Json::parse(json), "test screen");
    EXPECT_TRUE(built) << built.error();
    return *built.value();
}

TEST(LifesFullToaster, TheToastBlocksItsButtonForFiveSeconds) {
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    // The toast starts inactive, and the world's Find returns null for an inactive object, so the
    // null checks below read as "not on screen".
    Build(harness, R"({"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"}],"children":[
        {"name":"Toast","active":false,"components":[{"type":"RectTransform"}]},
        {"name":"Lives","components":[{"type":"RectTransform","sizeDelta":[200,100]},{"type":"Image"},
            {"type":"LifesFullToaster","Toaster":"/Canvas/Toast"},
            {"type":"Button","onClick":[{"target":"/Canvas/Lives","component":"LifesFullToaster","method":"showToast"}]}]}]})");
    harness.Frame();
    auto* button = harness.world().Find("Canvas/Lives")->GetComponent<engine::Button>();

    ASSERT_TRUE(harness.TapObject("Canvas/Lives"));
    EXPECT_NE(harness.world().Find("Canvas/Toast"), nullptr);
    EXPECT_FALSE(button->IsInteractable());

    // Both waits count from the first tap: 4.5 s is still inside the five seconds, and 4.5 + 0.6 =
    // 5.1 s is just past them. Had the second tap begun a new five seconds, the toast would still
    // be up at the last check.
    harness.RunFor(4.5f);
    harness.TapObject("Canvas/Lives"); // refused: a second toast would restart nothing
    EXPECT_NE(harness.world().Find("Canvas/Toast"), nullptr);
    harness.RunFor(0.6f);
    EXPECT_EQ(harness.world().Find("Canvas/Toast"), nullptr) << "gone five seconds after the first press";
    EXPECT_TRUE(button->IsInteractable());
}

TEST(HideHeader, TheHeaderStaysHiddenWhileThePanelIsShown) {
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    Build(harness, R"({"name":"Screen","children":[{"name":"Header"},
        {"name":"Panel","active":false,"components":[{"type":"HideHeader","headerBG":"/Screen/Header"}]}]})");
    harness.Frame();
    // The panel is inactive, so it is reached through its parent's transform, which finds hidden
    // children too.
    auto& panel = harness.world().Find("Screen")->transform().Find("Panel")->gameObject();
    panel.SetActive(true);
    // No frame runs between the switch and this check: the header must go within SetActive itself,
    // and come back the same way at the end.
    EXPECT_EQ(harness.world().Find("Screen/Header"), nullptr);
    harness.world().Find("Screen")->transform().Find("Header")->gameObject().SetActive(true); // a screen brings it back
    harness.Frame();
    EXPECT_EQ(harness.world().Find("Screen/Header"), nullptr);
    panel.SetActive(false);
    EXPECT_NE(harness.world().Find("Screen/Header"), nullptr);
}

TEST(ListRows, AHiddenRowRemovesItselfButTheTemplateStays) {
    for (const char* type : {"destroyClone", "destroyCloneTemplate"}) {
        SCOPED_TRACE(type);
        // A fresh world for each type keeps the object counts of one pass out of the next.
        engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
        Build(harness, std::string(R"({"name":"List","children":[
            {"name":"template","components":[{"type":")") +
                           type + R"("}]},
            {"name":"row 1","components":[{"type":")" +
                           type + R"("}]}]})");
        harness.Frame();
        for (const char* row : {"List/template", "List/row 1"}) harness.world().Find(row)->SetActive(false);
        // Counted after both rows are hidden, so only later removals change it. One fewer means
        // one row went; losing the template as well would give two fewer.
        const std::size_t before = harness.world().objectCount();
        harness.Frame();
        EXPECT_EQ(harness.world().objectCount(), before) << "not at once";
        harness.RunFor(0.15f);
        EXPECT_EQ(harness.world().objectCount(), before - 1);
    }
}

} // namespace
