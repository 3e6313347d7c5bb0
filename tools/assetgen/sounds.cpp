// The five sounds, synthesised: 1 quake rumble, 2 confirm chime, 3 cursor
// blip, 4 harvest pop, 5 typing blip. Mono 16-bit at 22050 Hz.
#include <cmath>

#include "assetgen.h"

const int SOUND_RATE = 22050;

namespace {

const float kPi = 3.14159265f;

std::vector<int16_t> ToPcm(const std::vector<float> &s, float gain) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        float v = std::tanh(s[i] * gain) * 30000.0f;  // soft clip
        out[i] = (int16_t)std::lround(v);
    }
    return out;
}

// Short fades at both ends so no sound starts or stops with a click.
void Edges(std::vector<float> &s, int in, int out) {
    for (int i = 0; i < in && i < (int)s.size(); i++) s[i] *= (float)i / in;
    for (int i = 0; i < out && i < (int)s.size(); i++) s[s.size() - 1 - i] *= (float)i / out;
}

// The game plays it four times slower, so the raw sound sits two octaves
// higher than the rumble that is heard: about a second of filtered noise
// with a low throb and a few aftershocks.
std::vector<int16_t> Quake() {
    int n = SOUND_RATE * 1;
    std::vector<float> s(n);
    Rng r(1001);
    float lp1 = 0, lp2 = 0;
    for (int i = 0; i < n; i++) {
        float t = (float)i / SOUND_RATE;
        float white = r.Unit() * 2 - 1;
        lp1 += (white - lp1) * 0.08f;  // two one-pole low-passes
        lp2 += (lp1 - lp2) * 0.08f;
        float throb = std::sin(2 * kPi * 110 * t + 2.0f * std::sin(2 * kPi * 7 * t)) * 0.5f;
        float env = std::min(1.0f, t / 0.04f) * std::exp(-t * 2.2f);
        float shocks = 0.6f + 0.4f * std::sin(2 * kPi * 5.5f * t) * std::sin(2 * kPi * 5.5f * t);
        s[i] = (lp2 * 6.0f + throb * 0.6f) * env * shocks;
    }
    Edges(s, 40, 2000);
    return ToPcm(s, 1.2f);
}

// A bell-like rising pair of notes.
std::vector<int16_t> Chime() {
    int n = (int)(SOUND_RATE * 0.45f);
    std::vector<float> s(n, 0.0f);
    const float notes[2] = {659.25f, 987.77f};  // E5 then B5
    const float starts[2] = {0.0f, 0.09f};
    for (int k = 0; k < 2; k++)
        for (int i = 0; i < n; i++) {
            float t = (float)i / SOUND_RATE - starts[k];
            if (t < 0) continue;
            float env = std::min(1.0f, t / 0.005f) * std::exp(-t * 7.0f);
            float f = notes[k];
            s[i] += (std::sin(2 * kPi * f * t) + 0.35f * std::sin(2 * kPi * f * 2.0f * t) +
                     0.12f * std::sin(2 * kPi * f * 3.01f * t)) * env * 0.45f;
        }
    Edges(s, 20, 400);
    return ToPcm(s, 1.0f);
}

// A short square-ish blip for the crafting cursor.
std::vector<int16_t> Cursor() {
    int n = (int)(SOUND_RATE * 0.06f);
    std::vector<float> s(n);
    for (int i = 0; i < n; i++) {
        float t = (float)i / SOUND_RATE;
        float f = 880.0f + 220.0f * (t / 0.06f);
        float ph = std::fmod(f * t, 1.0f);
        float sq = ph < 0.5f ? 1.0f : -1.0f;
        float env = std::exp(-t * 40.0f);
        s[i] = sq * env * 0.35f;
    }
    Edges(s, 20, 60);
    return ToPcm(s, 1.0f);
}

// A quick upward pop with a soft click: something plucked loose.
std::vector<int16_t> Pop() {
    int n = (int)(SOUND_RATE * 0.16f);
    std::vector<float> s(n);
    Rng r(4004);
    float phase = 0;
    for (int i = 0; i < n; i++) {
        float t = (float)i / SOUND_RATE;
        float f = 260.0f + 900.0f * (1 - std::exp(-t * 30.0f));
        phase += 2 * kPi * f / SOUND_RATE;
        float env = std::min(1.0f, t / 0.003f) * std::exp(-t * 22.0f);
        float click = t < 0.008f ? (r.Unit() * 2 - 1) * (1 - t / 0.008f) * 0.4f : 0.0f;
        s[i] = std::sin(phase) * env * 0.8f + click;
    }
    Edges(s, 10, 200);
    return ToPcm(s, 1.0f);
}

// A very short tick for every typed character.
std::vector<int16_t> Typing() {
    int n = (int)(SOUND_RATE * 0.025f);
    std::vector<float> s(n);
    for (int i = 0; i < n; i++) {
        float t = (float)i / SOUND_RATE;
        float ph = std::fmod(1400.0f * t, 1.0f);
        float tri = ph < 0.5f ? ph * 4 - 1 : 3 - ph * 4;
        s[i] = tri * std::exp(-t * 140.0f) * 0.5f;
    }
    Edges(s, 8, 40);
    return ToPcm(s, 1.0f);
}

}  // namespace

std::vector<int16_t> MakeSound(int number) {
    switch (number) {
        case 1: return Quake();
        case 2: return Chime();
        case 3: return Cursor();
        case 4: return Pop();
        default: return Typing();
    }
}
