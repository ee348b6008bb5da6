// The synthesised clips are real sounds: not silent, never clipping, and
// ending at rest so the mixer does not click when a clip stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frontend/SoundSynth.h"

namespace {

TEST(SoundSynth, EveryClipIsAudibleUnclippedAndEndsQuietly) {
    const int rate = 44100;
    const auto clips = frontend::SoundSynth(rate).All();
    for (const char* name : {"pop", "click", "whoosh", "chime", "bomb", "tick"})
        EXPECT_TRUE(std::any_of(clips.begin(), clips.end(), [&](const auto& c) { return c.name == name; })) << name;
    for (const auto& clip : clips) {
        ASSERT_GT(clip.samples.size(), static_cast<std::size_t>(rate / 100)) << clip.name;
        float peak = 0;
        for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f) << clip.name;
        EXPECT_LE(peak, 1.0f) << clip.name;
        EXPECT_LT(std::fabs(clip.samples.back()), 0.01f) << clip.name;
    }
}

TEST(SoundSynth, TheSameRateGivesTheSameSamples) {
    EXPECT_EQ(frontend::SoundSynth(22050).Bomb(), frontend::SoundSynth(22050).Bomb());
    EXPECT_EQ(frontend::SoundSynth(22050).Pop().size() * 2, frontend::SoundSynth(44100).Pop().size());
}

} // namespace
