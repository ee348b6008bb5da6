#include "frontend/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace frontend {
namespace {
constexpr float kTau = 2 * engine::Mathf::PI;

// Repeatable white noise, so every start sounds the same.
class Noise {
public:
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.f - 1.f;
    }

private:
    uint32_t state_ = 0x9e3779b9u;
};

// Quick rise, exponential fall: the shape of every percussive sound here.
float Envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Keeps the loudest sample at peak, so clips sit at the same level.
void Normalise(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0) return;
    for (float& s : samples) s *= peak / loudest;
}

// Fades the last milliseconds so a clip never ends on a click.
void FadeTail(std::vector<float>& samples, int rate) {
    const std::size_t n = std::min(samples.size(), static_cast<std::size_t>(rate / 200));
    for (std::size_t i = 0; i < n; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// --- obstacles: each breaks with a sound of its own material.
std::vector<float> Clip(int rate, float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.f);
}

float At(int rate, std::size_t i) { return static_cast<float>(i) / static_cast<float>(rate); }

void Finish(std::vector<float>& out, int rate, float peak) {
    Normalise(out, peak);
    FadeTail(out, rate);
}

// Wood splintering: a few short knocks of band-limited noise.
std::vector<float> Crate(int rate) {
    auto out = Clip(rate, 0.3f);
    Noise noise;
    float low = 0, band = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = At(rate, i);
        low += 0.35f * (noise.Next() - low);
        band += 0.5f * (low - band);
        float env = 0;
        for (float start : {0.f, 0.05f, 0.11f}) env += t >= start ? Envelope(t - start, 0.001f, 0.025f) : 0.f;
        out[i] = (low - band) * env + 0.3f * std::sin(kTau * 180 * t) * Envelope(t, 0.002f, 0.05f);
    }
    Finish(out, rate, 0.75f);
    return out;
}

// Glass breaking: bright high partials that ring and die away fast.
std::vector<float> Ice(int rate) {
    auto out = Clip(rate, 0.45f);
    Noise noise;
    const float partials[] = {2630, 3390, 4170, 5210};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = At(rate, i);
        float v = 0.4f * noise.Next() * Envelope(t, 0.001f, 0.01f);
        for (int k = 0; k < 4; ++k)
            v += std::sin(kTau * partials[k] * t) * Envelope(t, 0.002f, 0.05f + 0.03f * static_cast<float>(k)) * 0.3f;
        out[i] = v;
    }
    Finish(out, rate, 0.6f);
    return out;
}

// Metal links: two clanks of an inharmonic bell.
std::vector<float> Chain(int rate) {
    auto out = Clip(rate, 0.4f);
    for (float start : {0.f, 0.09f})
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = At(rate, i) - start;
            if (t < 0) continue;
            const float env = Envelope(t, 0.001f, 0.07f);
            out[i] +=
                env * (std::sin(kTau * 1250 * t) + 0.6f * std::sin(kTau * 1870 * t) + 0.4f * std::sin(kTau * 3010 * t));
        }
    Finish(out, rate, 0.6f);
    return out;
}

// Jelly: a soft low wobble whose pitch bends up.
std::vector<float> Squelch(int rate) {
    auto out = Clip(rate, 0.25f);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = At(rate, i);
        phase += kTau * (140 + 260 * t / 0.25f + 30 * std::sin(kTau * 18 * t)) / static_cast<float>(rate);
        out[i] = std::sin(phase) * Envelope(t, 0.01f, 0.08f);
    }
    Finish(out, rate, 0.7f);
    return out;
}

// A fish let out: a splash of noise and two bubbles.
std::vector<float> Splash(int rate) {
    auto out = Clip(rate, 0.4f);
    Noise noise;
    float low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = At(rate, i);
        low += 0.15f * (noise.Next() - low);
        out[i] = low * Envelope(t, 0.004f, 0.09f);
        for (float start : {0.12f, 0.2f}) {
            const float b = t - start;
            if (b > 0) out[i] += 0.5f * std::sin(kTau * (600 + 1800 * b) * b) * Envelope(b, 0.002f, 0.03f);
        }
    }
    Finish(out, rate, 0.7f);
    return out;
}

// The snail stirs: a sleepy two-note hum.
std::vector<float> SnailWake(int rate) {
    auto out = Clip(rate, 0.35f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = At(rate, i);
        const float freq = t < 0.15f ? 330.f : 262.f;
        out[i] = std::sin(kTau * freq * t) * Envelope(std::fmod(t, 0.15f), 0.02f, 0.06f);
    }
    Finish(out, rate, 0.5f);
    return out;
}

// A collectable reaching the bottom: a quick rising arpeggio.
std::vector<float> Collect(int rate) {
    auto out = Clip(rate, 0.5f);
    const float notes[] = {784.0f, 987.8f, 1174.7f, 1568.0f};
    for (int n = 0; n < 4; ++n) {
        const float start = 0.06f * static_cast<float>(n);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = At(rate, i) - start;
            if (t < 0) continue;
            out[i] += Envelope(t, 0.003f, 0.12f) *
                      (std::sin(kTau * notes[n] * t) + 0.25f * std::sin(kTau * 3 * notes[n] * t));
        }
    }
    Finish(out, rate, 0.65f);
    return out;
}

// The bonus wheel's pointer flap striking a peg: a bright snap over a short
// hollow knock, quick enough to stay apart when the pegs pass fast.
std::vector<float> PointerTick(int rate) {
    auto out = Clip(rate, 0.03f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = At(rate, i);
        out[i] = std::sin(kTau * 2900 * t) * Envelope(t, 0.0004f, 0.003f) +
                 0.6f * std::sin(kTau * 760 * t) * Envelope(t, 0.0008f, 0.007f);
    }
    Finish(out, rate, 0.55f);
    return out;
}

// --- the bonus pieces' sounds

// A rocket: a rising whistle over rushing noise.
std::vector<float> RocketLaunch(int rate, float seconds, float pitch) {
    std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.f);
    Noise noise;
    float low = 0, phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float swell = std::sin(engine::Mathf::PI * t / seconds);
        phase += kTau * (pitch + 900 * t / seconds) / static_cast<float>(rate);
        low += 0.15f * (noise.Next() - low);
        out[i] = (0.35f * std::sin(phase) * std::exp(-t / (seconds * 0.5f)) + 1.2f * low) * swell;
    }
    Normalise(out, 0.7f);
    FadeTail(out, rate);
    return out;
}

// A boom with a long rumbling tail; deeper and longer for the bomb pair.
std::vector<float> Boom(int rate, float seconds, float depth) {
    std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.f);
    Noise noise;
    float low = 0, phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        phase += kTau * (depth + 60 * std::exp(-t / 0.12f)) / static_cast<float>(rate);
        low += 0.04f * (noise.Next() - low);
        out[i] =
            std::sin(phase) * Envelope(t, 0.004f, seconds * 0.35f) + 2.f * low * Envelope(t, 0.002f, seconds * 0.3f);
    }
    Normalise(out, 0.95f);
    FadeTail(out, rate);
    return out;
}

// The lightning strike: a crackle of clipped noise with a bright sizzle.
std::vector<float> Zap(int rate) {
    std::vector<float> out(static_cast<std::size_t>(0.16f * static_cast<float>(rate)), 0.f);
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float crackle = noise.Next() > 0.6f ? 1.f : -0.2f;
        out[i] = (0.6f * crackle + 0.4f * std::sin(kTau * 2400 * t)) * Envelope(t, 0.001f, 0.04f);
    }
    Normalise(out, 0.55f);
    FadeTail(out, rate);
    return out;
}

// The pinwheel winding up: a tone that climbs and wobbles for a second.
std::vector<float> PinwheelSpin(int rate) {
    std::vector<float> out(static_cast<std::size_t>(1.0f * static_cast<float>(rate)), 0.f);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        phase += kTau * (300 + 500 * t + 40 * std::sin(kTau * 9 * t)) / static_cast<float>(rate);
        out[i] = (std::sin(phase) + 0.3f * std::sin(2 * phase)) * std::min(1.f, t / 0.1f) * (1 - 0.6f * t);
    }
    Normalise(out, 0.5f);
    FadeTail(out, rate);
    return out;
}

// Bomb and rocket together: the boom, and the rockets tearing away from it.
std::vector<float> RocketBombSound(int rate) {
    auto out = Boom(rate, 0.9f, 45);
    const auto rush = RocketLaunch(rate, 0.8f, 500);
    for (std::size_t i = 0; i < rush.size(); ++i) {
        const std::size_t at = i + static_cast<std::size_t>(0.1f * static_cast<float>(rate));
        if (at < out.size()) out[at] += 0.8f * rush[i];
    }
    Normalise(out, 0.95f);
    return out;
}

} // namespace

std::vector<float> SoundSynth::Silence(float seconds) const {
    return std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(rate_)), 0.f);
}

// A bubble: a sine whose pitch drops fast, with a breath of noise on the attack.
std::vector<float> SoundSynth::Pop() const {
    auto out = Silence(0.12f);
    Noise noise;
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(i);
        const float freq = 320 + 700 * std::exp(-t / 0.018f);
        phase += kTau * freq / static_cast<float>(rate_);
        out[i] = std::sin(phase) * Envelope(t, 0.002f, 0.03f) + 0.15f * noise.Next() * Envelope(t, 0.001f, 0.004f);
    }
    Normalise(out, 0.8f);
    FadeTail(out, rate_);
    return out;
}

std::vector<float> SoundSynth::Click() const {
    auto out = Silence(0.04f);
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(i);
        out[i] = (std::sin(kTau * 1800 * t) * 0.7f + noise.Next() * 0.3f) * Envelope(t, 0.0008f, 0.006f);
    }
    Normalise(out, 0.6f);
    FadeTail(out, rate_);
    return out;
}

// Noise through a low-pass filter whose cutoff rises and falls with the swell.
std::vector<float> SoundSynth::Whoosh() const {
    auto out = Silence(0.45f);
    Noise noise;
    float low = 0;
    const float duration = Seconds(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(i);
        const float swell = std::sin(engine::Mathf::PI * t / duration);
        const float k = 0.02f + 0.25f * swell * swell;
        low += k * (noise.Next() - low);
        out[i] = low * swell;
    }
    Normalise(out, 0.7f);
    FadeTail(out, rate_);
    return out;
}

// Three bell notes rising (C6, E6, G6), each with a soft octave partial.
std::vector<float> SoundSynth::Chime() const {
    auto out = Silence(1.1f);
    const float notes[] = {1046.5f, 1318.5f, 1568.0f};
    for (int n = 0; n < 3; ++n) {
        const float start = 0.09f * static_cast<float>(n);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = Seconds(i) - start;
            if (t < 0) continue;
            const float env = Envelope(t, 0.004f, 0.28f);
            out[i] += env * (std::sin(kTau * notes[n] * t) + 0.3f * std::sin(kTau * 2 * notes[n] * t));
        }
    }
    Normalise(out, 0.7f);
    FadeTail(out, rate_);
    return out;
}

// A deep falling thump under a burst of dark noise.
std::vector<float> SoundSynth::Bomb() const {
    auto out = Silence(0.7f);
    Noise noise;
    float low = 0, phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(i);
        phase += kTau * (40 + 70 * std::exp(-t / 0.08f)) / static_cast<float>(rate_);
        low += 0.06f * (noise.Next() - low);
        out[i] = std::sin(phase) * Envelope(t, 0.003f, 0.18f) + 1.6f * low * Envelope(t, 0.002f, 0.12f);
    }
    Normalise(out, 0.9f);
    FadeTail(out, rate_);
    return out;
}

std::vector<SynthClip> SoundSynth::All() const {
    std::vector<SynthClip> all{
        {"pop", Pop()}, {"click", Click()}, {"whoosh", Whoosh()}, {"chime", Chime()}, {"bomb", Bomb()}};
    for (auto& [name, make] :
         std::initializer_list<std::pair<const char*, std::vector<float> (*)(int)>>{{"crate", Crate},
                                                                                    {"ice", Ice},
                                                                                    {"chain", Chain},
                                                                                    {"squelch", Squelch},
                                                                                    {"splash", Splash},
                                                                                    {"snail", SnailWake},
                                                                                    {"collect", Collect},
                                                                                    {"tick", PointerTick}})
        all.push_back({name, make(rate_)});
    all.push_back({"rocket", RocketLaunch(rate_, 0.55f, 500)});
    all.push_back({"rocket_pair", RocketLaunch(rate_, 0.8f, 380)});
    all.push_back({"bomb_pair", Boom(rate_, 1.1f, 32)});
    all.push_back({"rocket_bomb", RocketBombSound(rate_)});
    all.push_back({"zap", Zap(rate_)});
    all.push_back({"pinwheel", PinwheelSpin(rate_)});
    return all;
}

} // namespace frontend
