// Shared set-up for the play tests: one headless window for the whole
// program, scripted input, and a small hand-made island around the spawn.
#ifndef PEBBLEHEART_TESTS_PLAY_SUPPORT_H
#define PEBBLEHEART_TESTS_PLAY_SUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/state.h"
#include "testing.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/entities.h"
#include "world/island.h"

namespace playtest {

// The spawn point and cell of the player.
constexpr float SPAWN_X = 664.0f;
constexpr float SPAWN_Y = 664.0f;
constexpr int SPAWN_CELL = 10;
// Terrain code used for the walkable patch: ground on which nothing is
// ever scattered.
constexpr int GROUND = 9;

inline int Cell(int x, int y) { return x + MAP_SIZE * y; }

// Puts the game into a state of play by hand: an island of water with a dry
// patch of cells 2..30 on both axes, no objects, an empty entity pool with
// the player at the spawn in slot 1, closed text boxes and conversation,
// zoom 1, nothing held, no moai. Keys, wheel, frame hook and random source
// are reset too.
void ResetPlayState();

// Entity helpers.
Entity &Player();

// Runs FrameTick n times.
void Frames(int n);

// A scripted sequence of key holds for tests that go through the modal
// loops: each step holds its keys until its condition is true; the frame
// hook advances the steps and sets the keys for the next frame.
struct ScriptTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptStep {
    std::vector<int> keys;
    std::function<bool()> done;
    const char *what;
};

class KeyScript {
public:
    // Hold the keys until done() is true (checked after each frame).
    KeyScript &Hold(std::initializer_list<int> keys, std::function<bool()> done,
                    const char *what = "");
    // Hold the keys for exactly n frames.
    KeyScript &HoldFrames(std::initializer_list<int> keys, int n, const char *what = "");
    // Hold nothing for n frames.
    KeyScript &Release(int n, const char *what = "release");
    // Sets the keys of the first step now and installs the frame hook. A
    // script still running after maxFrames frames throws ScriptTimeout from
    // the hook, which ends the test instead of hanging it in a modal loop.
    void Start(long maxFrames = 20000);
    bool Finished() const { return current_ >= steps_.size(); }
    // The script got at least as far as its last step (a screen that closes
    // on a key press never sees that press's release).
    bool ReachedLastStep() const { return current_ + 1 >= steps_.size(); }
    const char *CurrentStep() const;
    ~KeyScript();

private:
    void Apply();
    std::vector<ScriptStep> steps_;
    size_t current_ = 0;
    long frames_ = 0;
};

}  // namespace playtest

#endif
