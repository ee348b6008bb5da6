// Tweens: when their callbacks run, what killing and completing leave behind,
// time scale, loops, shakes, easing curves and colour targets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ColorTargets.h"
#include "engine/ComponentRegistry.h"
#include "engine/Easing.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Drives tweens by stepping a world by hand and checks values, callbacks and handles after a known
// amount of game time. The fixture holds one World and its TweenManager; tests create objects with
// Make, start tweens on them and advance time with Frames, so nothing depends on the real clock.
// Durations are in seconds, which makes 60 steps of this length one second. Frame counts are
// chosen to stop clearly before or clearly after a tween's end, so that float rounding in the
// summed time cannot tip a result.
constexpr float kFrame = 1.f / 60;

// A widget with a tint of its own, plugged into fades the way UI widgets are.
class Badge : public Component {
public:
    Color tint = Color::White();
};
BW_REGISTER_COMPONENT(Badge, "TweenTestBadge") {}
// The constant exists for its initialiser: registering the getter and setter during static
// initialisation makes Badge known to fades before a test runs. FadesReachEveryColouredComponent
// depends on it.
const bool kBadgeFades =
    ColorTargets::Register<Badge>([](Badge& b) { return b.tint; }, [](Badge& b, Color c) { b.tint = c; });

class TweenTest : public ::testing::Test {
protected:
    // Advances the world in equal steps. A large dt is as useful as a small one: it shows what a
    // tween does when a single step jumps over its end.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }
    GameObject& Make(const std::string& name, Vec3 at = {}) {
        GameObject& o = world.CreateGameObject(name);
        o.transform().localPosition = at;
        return o;
    }

    World world{WorldOptions{BW_ENGINE_FIXTURES}};
    // Must stay declared after world, because members are initialised in declaration order and
    // this one is looked up from the finished world.
    TweenManager& tweens = TweenManager::Of(world);
};

TEST_F(TweenTest, CompletionRunsOnceAfterTheFinalValue) {
    GameObject& piece = Make("piece", {0, 0, 0});
    const Vec3 target{3.3f, -1.7f, 0};
    std::vector<Vec3> seenAtCompletion;
    tweens.Move(piece.transform(), target, 0.5f).SetEase(Ease::InQuart).OnComplete([&] {
        seenAtCompletion.push_back(piece.transform().position());
    });

    Frames(29); // 0.483 s
    EXPECT_TRUE(seenAtCompletion.empty());
    EXPECT_NE(piece.transform().position(), target);
    // Runs a full second beyond the end, so a callback that fired again on later frames would show
    // up as a second entry.
    Frames(60);
    ASSERT_EQ(seenAtCompletion.size(), 1u);
    EXPECT_EQ(seenAtCompletion[0], target); // exactly: the callback sees where the piece ends up
}

TEST_F(TweenTest, ATweenDiesWithItsTargetWithoutItsCallback) {
    struct Case {
        const char* name;
        bool destroyComponent;
    };
    // The first case removes the whole object, the second only the sprite, leaving its object
    // alive. The tween is bound to the sprite and must end in both.
    for (const Case& c : {Case{"object destroyed", false}, Case{"component destroyed", true}}) {
        SCOPED_TRACE(c.name);
        GameObject& o = Make(c.name);
        auto& sprite = o.AddComponent<SpriteRenderer>();
        int calls = 0;
        Tween fade = tweens.Fade(sprite, 0.f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
        // Ten frames are about 0.17 s of the 0.5 s fade, so the target goes while the tween is
        // running. The 60 frames after that would have finished it.
        Frames(10);
        if (c.destroyComponent) world.Destroy(sprite);
        else world.Destroy(o);
        Frames(60);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(fade.IsActive());
    }
}

TEST_F(TweenTest, KillStopsWhereItIsWhileCompleteJumpsToTheEnd) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*stop)(Tween&);
        bool atEnd;
        int calls;
    };
    const Case cases[] = {
        {"Kill()", [](Tween& t) { t.Kill(); }, false, 0},
        {"Kill(true)", [](Tween& t) { t.Kill(true); }, true, 1},
        {"Complete()", [](Tween& t) { t.Complete(); }, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = Make(c.name);
        int calls = 0;
        Tween t = tweens.Scale(o.transform(), 2.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
        Frames(30);
        // Thirty frames are half of the one-second tween. The value is read back instead of
        // computed, so the later comparison can be exact whatever rounding the steps brought.
        const Vec3 midway = o.transform().localScale;
        c.stop(t);
        EXPECT_EQ(o.transform().localScale, c.atEnd ? Vec3(2, 2, 2) : midway);
        Frames(90); // and nothing more happens afterwards
        EXPECT_EQ(o.transform().localScale, c.atEnd ? Vec3(2, 2, 2) : midway);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(t.IsActive());
        // The handle outlives its tween, so stopping through it again must be harmless: the
        // completing variants may not run the callback a second time.
        c.stop(t); // a second stop changes nothing
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(TweenTest, KillingAnObjectsTweensIncludesThoseOfItsComponents) {
    GameObject& o = Make("popup");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    GameObject& other = Make("other");
    Tween move = tweens.MoveLocal(o.transform(), {1, 1, 0}, 1.f);
    Tween fade = tweens.Fade(sprite, 0.f, 1.f);
    Tween elsewhere = tweens.MoveLocal(other.transform(), {1, 1, 0}, 1.f);
    // The move targets the transform and the fade targets the sprite, yet both count as tweens of
    // the object, hence 2. The tween on the other object must survive.
    EXPECT_EQ(tweens.Kill(o), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    EXPECT_FALSE(tweens.IsTweening(o));
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsFrozen) {
    GameObject& board = Make("board");
    GameObject& fader = Make("fader");
    auto& image = fader.AddComponent<SpriteRenderer>();
    bool faded = false;
    tweens.MoveLocal(board.transform(), {5, 0, 0}, 0.5f);
    tweens.Fade(image, 0.f, 0.5f).SetUnscaled().OnComplete([&] { faded = true; });

    world.time().timeScale = 0; // an advert is showing
    // One second of frames at time scale 0 is long enough for the unscaled 0.5 s fade to finish,
    // while the board has not left its start.
    Frames(60);
    EXPECT_TRUE(faded);
    EXPECT_EQ(image.color.a, 0.f);
    EXPECT_EQ(board.transform().localPosition, Vec3(0, 0, 0));

    world.time().timeScale = 1;
    // The board's tween was only held, not dropped, and goes on from the beginning once time runs
    // again.
    Frames(60);
    EXPECT_EQ(board.transform().localPosition, Vec3(5, 0, 0));
}

TEST_F(TweenTest, LoopsEndOnTheRightSide) {
    struct Case {
        int loops;
        LoopType type;
        float expectedEnd;
    };
    const Case cases[] = {
        {2, LoopType::Yoyo, 0},  // there and back
        {3, LoopType::Yoyo, 10}, // there, back, there
        {2, LoopType::Restart, 10},
    };
    for (const Case& c : cases) {
        for (float frame : {kFrame, 5.f}) { // small steps, and one step past the whole thing
            SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart") + " dt " +
                         std::to_string(frame));
            float value = -1;
            int calls = 0;
            tweens.Value(0, 10, 0.5f, [&](float v) { value = v; })
                .SetEase(Ease::Linear)
                .SetLoops(c.loops, c.type)
                .OnComplete([&] { ++calls; });
            // Enough steps to cover all loops, plus two against rounding and to catch a second
            // completion. Two loops of 0.5 s take about 62 steps at 1/60 s; with 5 s steps it is
            // ceil(0.2) + 2 = 3, the first of which already passes every loop.
            Frames(static_cast<int>(std::ceil(0.5f * static_cast<float>(c.loops) / frame)) + 2, frame);
            EXPECT_EQ(value, c.expectedEnd);
            EXPECT_EQ(calls, 1);
        }
    }
}

TEST_F(TweenTest, AYoyoComesBackAlongTheSameWay) {
    float value = -1;
    tweens.Value(0, 10, 1, [&](float v) { value = v; }).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Frames(1, 0.25f);
    const float outward = value;
    // After 0.25 s InQuad gives 10 * 0.0625 = 0.625. At 1.75 s the way back has the same 0.25
    // left, so the value must be 0.625 again. Easing the return afresh from its own start would
    // give 10 * (1 - 0.5625) = 4.375 instead.
    Frames(1, 1.5f); // 1.75 s: a quarter before the end of the way back
    EXPECT_NEAR(value, outward, 1e-4f);
}

TEST_F(TweenTest, ShakePutsThePositionBackExactly) {
    const Vec3 rest{1.25f, -3.5f, -10};
    for (bool killEarly : {false, true}) {
        SCOPED_TRACE(killEarly ? "killed half-way" : "run to the end");
        GameObject& camera = Make("camera", rest);
        bool moved = false;
        Tween shake = tweens.Shake(camera.transform(), 0.2f, {1, 1, 1}, 25, 180).OnUpdate([&] {
            // Remembers whether the camera ever left its rest position; without this a shake that
            // did nothing would pass the final check.
            moved = moved || camera.transform().localPosition != rest;
        });
        // The shake lasts 0.2 s, or 12 frames: 6 frames stop half-way, 30 run well past the end.
        // Killing a shake restores the rest position, unlike killing a move or scale, which stays
        // where it is.
        Frames(killEarly ? 6 : 30);
        if (killEarly) shake.Kill();
        EXPECT_TRUE(moved);
        EXPECT_EQ(camera.transform().localPosition, rest);
    }
}

TEST_F(TweenTest, ShakeJitterFollowsTheSeed) {
    // Each run gets a world of its own, so the seed is the only thing that differs between two
    // paths and no random state carries over.
    auto path = [](uint64_t seed) {
        World w{WorldOptions{BW_ENGINE_FIXTURES, seed}};
        GameObject& camera = w.CreateGameObject("camera");
        TweenManager::Of(w).Shake(camera.transform(), 0.5f, {1, 1, 0}, 20, 90);
        std::vector<Vec3> seen;
        for (int i = 0; i < 30; ++i) {
            w.Step(kFrame);
            seen.push_back(camera.transform().localPosition);
        }
        return seen;
    };
    EXPECT_EQ(path(7), path(7));
    EXPECT_NE(path(7), path(8));
}

TEST_F(TweenTest, EasingCurvesStartAtZeroAndEndAtOne) {
    // Walks the enum by number, which relies on the curves being numbered from 0 without gaps and
    // on InOutBounce being the last. A curve added after it would not be visited.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Easing::Name(ease)));
        EXPECT_EQ(Easing::Evaluate(ease, 0), 0.f);
        EXPECT_EQ(Easing::Evaluate(ease, 1), 1.f);
        EXPECT_EQ(Easing::FromName(Easing::Name(ease)), ease); // content names every curve
    }
    EXPECT_EQ(Easing::FromName("OutQuadratic"), std::nullopt);
}

TEST_F(TweenTest, EasingCurvesAtTheirMidpoint) {
    struct Case {
        Ease ease;
        float expected;
    };
    // The In and Out values of a family add up to 1, as Out is In mirrored: InCubic gives 0.5^3 =
    // 0.125 and OutCubic 0.875. Each InOut curve passes through 0.5. Back and Elastic leave the 0
    // to 1 range on purpose, so callers cannot assume a clamped result.
    const Case cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},    {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)));
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.expected, 1e-5f);
    }
}

TEST_F(TweenTest, SequencePlaysItsStepsInOrder) {
    GameObject& piece = Make("piece");
    std::vector<std::string> journal;
    tweens.CreateSequence(piece)
        .Append(tweens.Scale(piece.transform(), 0.f, 0.3f).OnComplete([&] { journal.push_back("squeezed"); }))
        .AppendCallback([&] {
            // Writing the scale into the journal shows that the first step had reached its final 0
            // before the callback ran.
            journal.push_back("recolour at scale " + std::to_string(static_cast<int>(piece.transform().localScale.x)));
        })
        .AppendInterval(0.1f)
        .Append(tweens.Scale(piece.transform(), 1.f, 0.3f))
        .OnComplete([&] {
            journal.push_back("done at scale " + std::to_string(static_cast<int>(piece.transform().localScale.x)));
        });

    // One step of 0.35 s crosses the end of the first tween at 0.3 s, so its own callback and then
    // the appended one run within the same step. The remaining 0.05 s goes into the interval.
    Frames(1, 0.35f);
    EXPECT_EQ(journal, (std::vector<std::string>{"squeezed", "recolour at scale 0"}));
    // Now at 0.39 s, just short of the interval's end at 0.4 s, so growing back has not begun.
    Frames(1, 0.04f);
    EXPECT_EQ(piece.transform().localScale.x, 0.f); // still in the interval
    // Another second goes past the whole length of 0.3 + 0.1 + 0.3 s.
    Frames(10, 0.1f);
    EXPECT_EQ(journal.back(), "done at scale 1");
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(TweenTest, FadesReachEveryColouredComponent) {
    GameObject& o = Make("badge");
    auto& badge = o.AddComponent<Badge>();
    badge.tint = Color(1, 0, 0, 1);
    // Given the object instead of a component, the fade finds the colour through the getter and
    // setter registered for Badge.
    tweens.Fade(o, 0.25f, 0.2f);
    Frames(20);
    EXPECT_EQ(badge.tint, Color(1, 0, 0, 0.25f)); // only the alpha moves

    GameObject& plain = Make("plain");
    bool called = false;
    tweens.Fade(plain, 0.f, 0.2f).OnComplete([&] { called = true; }); // nothing to fade: still completes
    Frames(20);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, ACallbackMayStartTheNextTweenOfTheSameTarget) {
    GameObject& o = Make("o");
    int done = 0;
    // The second tween is added while the manager is still handling the end of the first. It must
    // be neither lost nor removed along with its predecessor, although both have the same target.
    tweens.MoveLocal(o.transform(), {1, 0, 0}, 0.1f).OnComplete([&] {
        ++done;
        tweens.MoveLocal(o.transform(), {2, 0, 0}, 0.1f).OnComplete([&] { ++done; });
    });
    Frames(30);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(o.transform().localPosition, Vec3(2, 0, 0));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

} // namespace
