// Headless window, sounds and animation table for the play tests, and the
// hand-made state of play they start from.
#include "play_support.h"

#include <string.h>

#include <memory>

#include "game/assets.h"
#include "world/effects.h"

namespace playtest {

namespace {

// Runs once before the first test, so all tests share one window, one set of sounds and one
// animation table. The sounds are loaded only after the audio device is open, as raylib needs it.
class PlayEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(TestUseHeadless("software")) << "no headless renderer";
        InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "VX-417 - Pebbleheart");
        InitAudioDevice();
        LoadSounds();
        TuneSounds();
        InitAnimations();
        TestScriptInput(true);
        TestSetUncapped(true);
    }
};

// GoogleTest takes ownership of the environment and deletes it. Initialising this constant does
// the registration before main starts the tests.
const ::testing::Environment *const env =
    ::testing::AddGlobalTestEnvironment(new PlayEnvironment);

const int allKeys[] = {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, KEY_Z, KEY_X,
                       KEY_Q,     KEY_G,    KEY_R};

}  // namespace

void ResetPlayState() {
    TestSetFrameHook(nullptr);
    TestSetRandomSource(nullptr);
    TestReleaseAllKeys();
    TestSetWheel(0.0f);
    TestResetSoundCounts();

    for (int i = 0; i < MAP_CELLS; i++) {
        terrainMap[i] = TERRAIN_WATER;
        objectMap[i] = OBJ_NONE;
    }
    for (int y = 2; y <= 30; y++)
        for (int x = 2; x <= 30; x++) terrainMap[Cell(x, y)] = GROUND;

    memset(entities, 0, sizeof entities);
    Entity &p = entities[1];
    // 664 is 10 * 64 + 24, the resting position in cell 10.
    p.x = SPAWN_X;
    p.y = SPAWN_Y;
    p.alpha = 1.0f;
    p.frameColumn = 1;
    p.motionMode = MOTION_STILL;
    p.active = 1;
    playerEntity = 1;

    memset(textBoxes, 0, sizeof textBoxes);
    talkCellX = talkCellY = talkEntity = talkTextBox = -1;

    for (int &count : inventory) count = 0;
    moaiStyle = -1;
    loveStyle = 0;
    moaiIconShift = 0;
    craftStyle = craftConfirming = craftConfirmChoice = 0;
    craftingOpen = courtshipPending = statusScreenOpen = 0;
    gamePhase = PHASE_PLAY;
    gameOver = 0;
    resourcesHarvested = 0;
    viewCamera.zoom = 1.0f;
    // Keep quakes out of the hand-made island's way.
    quakeCountdown = 1000000;
    shakeFrames = 0;
}

Entity &Player() { return entities[playerEntity]; }

void Frames(int n) {
    for (int i = 0; i < n; i++) FrameTick();
}

KeyScript &KeyScript::Hold(std::initializer_list<int> keys, std::function<bool()> done,
                           const char *what) {
    steps_.push_back({std::vector<int>(keys), std::move(done), what});
    return *this;
}

KeyScript &KeyScript::HoldFrames(std::initializer_list<int> keys, int n, const char *what) {
    // Copies of the std::function share this counter through the pointer. With n = 3, done()
    // answers false, false, true; an n of 0 or less still holds for one frame.
    auto left = std::make_shared<int>(n);
    return Hold(keys, [left] { return --*left <= 0; }, what);
}

KeyScript &KeyScript::Release(int n, const char *what) { return HoldFrames({}, n, what); }

void KeyScript::Apply() {
    // Only the keys in allKeys are let go between steps, so a script key missing from that list
    // would stay down into the next step.
    for (int key : allKeys) TestSetKeyDown(key, false);
    if (Finished()) return;
    for (int key : steps_[current_].keys) TestSetKeyDown(key, true);
}

void KeyScript::Start(long maxFrames) {
    current_ = 0;
    frames_ = 0;
    Apply();
    // The hook keeps this pointer, so the script must stay where it is until its destructor
    // removes the hook.
    TestSetFrameHook([this, maxFrames](long) {
        // Equality makes the hook throw once, on frame maxFrames + 1; later frames reach the quiet
        // return below. The count runs on after the last step too.
        if (++frames_ == maxFrames + 1)
            throw ScriptTimeout(std::string("key script timed out in step: ") + CurrentStep());
        if (frames_ > maxFrames) return;
        if (Finished()) return;
        if (steps_[current_].done()) {
            current_++;
            Apply();
        }
    });
}

const char *KeyScript::CurrentStep() const {
    return Finished() ? "(finished)" : steps_[current_].what;
}

KeyScript::~KeyScript() {
    TestSetFrameHook(nullptr);
    TestReleaseAllKeys();
}

}  // namespace playtest
