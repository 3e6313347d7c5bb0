// Set-up for the game flow tests: a headless window opened on first use (the
// start-up tests open their own through StartUp), scripted keys per frame, and
// a frame limit that fails a test instead of letting a wait run for ever.
#ifndef PEBBLEHEART_TESTS_GAME_SUPPORT_H
#define PEBBLEHEART_TESTS_GAME_SUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "game/assets.h"
#include "game/flow.h"
#include "game/state.h"
#include "testing.h"
#include "play/play.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/world_support.h"

namespace gametest {

const int scriptKeys[] = {KEY_Z, KEY_X, KEY_Q, KEY_G, KEY_R, KEY_ESCAPE, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};

inline void SetKeys(const std::set<int> &down) {
    for (int k : scriptKeys) TestSetKeyDown(k, down.count(k) > 0);
}

// Opens the headless window and loads the sounds once per test program.
inline void EnsureWindow() {
    static bool open = false;
    if (open) return;
    ASSERT_TRUE(TestUseHeadless("software")) << "no headless renderer";
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "VX-417 - Pebbleheart");
    InitAudioDevice();
    SetTargetFPS(60);
    LoadSounds();
    TuneSounds();
    InitAnimations();
    TestScriptInput(true);
    TestSetUncapped(true);
    open = true;
}

struct FrameLimit : std::runtime_error {
    FrameLimit() : std::runtime_error("frame limit reached: a wait did not end") {}
};

// Scripts the keys frame by frame. keysAfter(n) gives the keys held after
// the n-th frame since the script began (0: before the first one); watch(n)
// runs in every frame's hook just before the keys are chosen. Frames()
// counts the frames so far.
class Script {
public:
    Script(std::function<std::set<int>(long)> keysAfter, long limit = 5000,
           std::function<void(long)> watch = nullptr)
        : keysAfter_(std::move(keysAfter)), watch_(std::move(watch)), limit_(limit) {
        base_ = TestFrameCount();
        SetKeys(keysAfter_(0));
        TestSetFrameHook([this](long frame) {
            long n = frame - base_;
            if (n > limit_) {
                TestSetFrameHook(nullptr);
                throw FrameLimit();
            }
            if (watch_) watch_(n);
            SetKeys(keysAfter_(n));
        });
    }
    ~Script() {
        TestSetFrameHook(nullptr);
        SetKeys({});
    }
    long Frames() const { return TestFrameCount() - base_; }

private:
    std::function<std::set<int>(long)> keysAfter_;
    std::function<void(long)> watch_;
    long limit_;
    long base_;
};

// Keys held on frames [from, to] (inclusive, frame numbers as in Script).
inline std::function<std::set<int>(long)> Hold(int key, long from, long to) {
    return [=](long n) { return n >= from && n <= to ? std::set<int>{key} : std::set<int>{}; };
}

// A game state ready for any loop: the hand-made island, a reset, quakes far
// away, nothing held, no hooks.
inline void FreshGame() {
    EnsureWindow();
    TestSetFrameHook(nullptr);
    TestSetRandomSource(worldtest::SeededRandom(11));
    TestClearCloseRequest();
    SetKeys({});
    worldtest::FillHandMadeIsland();
    ResetGame();
    quakeCountdown = 1000000;
    TestResetSoundCounts();
}

}  // namespace gametest

#endif
