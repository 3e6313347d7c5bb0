// One whole game played twice by the same script of controls: once with the
// keys and the mouse wheel, once with a virtual pad alone (D-pad, left stick,
// south and east buttons, shoulders). From the title through the
// instructions, zooming, walking, a conversation, two harvests, the status
// screen and crafting to the delivery, the verdict and the end screen, both
// runs must give the same frames: the same game state and the same picture
// in every frame, and the same sounds.
#include <stdio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "game/game_support.h"
#include "platform/virtual_pad.h"
#include "play/textboxes.h"

using namespace gametest;

namespace {

enum Control { RIGHT, LEFT, UP, DOWN, CONFIRM, CANCEL, ZOOM_IN, ZOOM_OUT };
// How a pad gives a direction: the D-pad or the left stick.
enum Way { DPAD, STICK };

struct Step {
    std::vector<Control> held;
    Way way;
    std::function<bool()> done;  // checked after every frame of the step
    std::string what;
};

// Cells of the hand-made island: a patch of plain ground around the spawn
// (10, 10) with an ancestor below it, a row of exactly as many TAR cells as
// the scatter places (so all of it lands there) starting three cells east,
// the player's house and the love's house above its second cell, and far
// away the fields every other resource needs.
constexpr int SPAWN = 10;
constexpr int TAR_X = 14;
constexpr int HOUSE_X = 15;
constexpr int HOUSE_Y = 8;
constexpr int LOVE_X = 16;
constexpr int LOVE_Y = 9;
constexpr int GROUND = 9;  // nothing is ever scattered on it

int Cell(int x, int y) { return x + MAP_SIZE * y; }

void BuildIsland() {
    for (int i = 0; i < MAP_CELLS; i++) terrainMap[i] = TERRAIN_WATER;
    for (int y = 2; y <= 30; y++)
        for (int x = 2; x <= 30; x++) terrainMap[Cell(x, y)] = GROUND;
    const int tarCells = resourceScatter[OBJ_TAR - 1].quantity;
    for (int i = 0; i < tarCells; i++) terrainMap[Cell(TAR_X + i, SPAWN)] = 22;
    const int fields[] = {1, 3, 6, 8, 20, 26};
    for (int f = 0; f < 6; f++)
        for (int y = 100 + 10 * f; y < 108 + 10 * f; y++)
            for (int x = 1; x < MAP_SIZE; x++) terrainMap[Cell(x, y)] = fields[f];
    terrainMap[Cell(SPAWN, SPAWN + 1)] = TERRAIN_ANCESTOR;
    terrainMap[Cell(HOUSE_X, HOUSE_Y)] = TERRAIN_PLAYER_HOUSE;
    terrainMap[Cell(LOVE_X, LOVE_Y)] = TERRAIN_LOVE_HOUSE;
}

const Entity &Player() { return entities[playerEntity]; }

bool AtRestIn(int cx, int cy) {
    const Entity &p = Player();
    return p.x == 64.0f * cx + 24 && p.y == 64.0f * cy + 24 && p.vx == 0 && p.vy == 0 && p.busyTimer == 0;
}

class PlayScript {
public:
    PlayScript &Hold(std::vector<Control> held, Way way, std::function<bool()> done, std::string what) {
        steps_.push_back({std::move(held), way, std::move(done), std::move(what)});
        return *this;
    }
    PlayScript &HoldFrames(std::vector<Control> held, Way way, int n, std::string what) {
        auto left = std::make_shared<int>(n);
        return Hold(std::move(held), way, [left] { return --*left <= 0; }, std::move(what));
    }
    PlayScript &Wait(std::function<bool()> done, std::string what) { return Hold({}, DPAD, std::move(done), what); }
    PlayScript &Release(int n) { return HoldFrames({}, DPAD, n, "release"); }
    // One step of one cell: the control for a frame, then until at rest in
    // the cell.
    PlayScript &Walk(Control c, Way way, int cx, int cy, std::string what) {
        HoldFrames({c}, way, 1, what);
        return Wait([cx, cy] { return AtRestIn(cx, cy); }, what + ": at rest");
    }
    const std::vector<Step> &Steps() const { return steps_; }

private:
    std::vector<Step> steps_;
};

// The whole game. love is the style the love prefers (known from the seed).
PlayScript WholeGame(int love) {
    PlayScript s;
    s.HoldFrames({CONFIRM}, DPAD, 3, "the title: press").Release(1);
    s.Wait([] { return gamePhase == PHASE_INSTRUCTIONS; }, "the title fade");
    s.Release(10).HoldFrames({CONFIRM}, DPAD, 2, "the instructions: press").Release(1);
    s.Wait([] { return gamePhase == PHASE_PLAY; }, "the instructions pause").Release(2);

    s.HoldFrames({ZOOM_IN}, DPAD, 1, "zoom in").Release(3);
    s.HoldFrames({ZOOM_OUT}, DPAD, 1, "zoom out").Release(3);
    s.HoldFrames({ZOOM_OUT}, DPAD, 1, "zoom out again").Release(3);

    s.Walk(LEFT, DPAD, SPAWN - 1, SPAWN, "left");
    s.Walk(RIGHT, STICK, SPAWN, SPAWN, "back right");
    s.HoldFrames({DOWN}, STICK, 1, "bump the ancestor");
    s.Wait([] { return talkCellX == SPAWN && AtRestIn(SPAWN, SPAWN); }, "the conversation");
    for (int x = SPAWN + 1; x < TAR_X; x++) s.Walk(RIGHT, x % 2 ? DPAD : STICK, x, SPAWN, "east to the tar");
    s.HoldFrames({RIGHT}, STICK, 1, "bump the first tar");
    s.Wait([] { return resourcesHarvested == 1 && AtRestIn(TAR_X - 1, SPAWN); }, "harvest");
    s.Walk(RIGHT, DPAD, TAR_X, SPAWN, "into the harvested cell");
    s.HoldFrames({RIGHT}, DPAD, 1, "bump the second tar");
    s.Wait([] { return resourcesHarvested == 2 && AtRestIn(TAR_X, SPAWN); }, "harvest");
    s.Walk(RIGHT, STICK, HOUSE_X, SPAWN, "into the harvested cell");

    s.HoldFrames({CANCEL}, DPAD, 3, "open the status screen");
    s.Wait([] { return statusScreenOpen == 1; }, "status screen").Release(20);
    s.HoldFrames({CANCEL}, DPAD, 3, "close it");
    s.Wait([] { return statusScreenOpen == 0; }, "closed").Release(2);

    s.Walk(UP, DPAD, HOUSE_X, HOUSE_Y + 1, "below the house");
    s.HoldFrames({UP}, STICK, 1, "bump the player's house");
    s.Wait([] { return craftingOpen == 1; }, "crafting screen").Release(3);
    for (int i = 0; i < love; i++)
        s.HoldFrames({DOWN}, i % 2 ? STICK : DPAD, 1, "highlight down").Release(2);
    s.HoldFrames({CONFIRM}, DPAD, 2, "choose the style").Release(2);
    s.Wait([] { return craftConfirming == 1; }, "confirmation");
    s.HoldFrames({UP}, STICK, 1, "CRAFT MOAI").Release(2);
    s.HoldFrames({CONFIRM}, DPAD, 2, "craft").Release(1);
    s.Wait([] { return craftingOpen == 0 && moaiStyle != -1 && AtRestIn(HOUSE_X, HOUSE_Y + 1); }, "crafted");

    s.HoldFrames({RIGHT}, STICK, 1, "bump the love's house");
    s.Wait([] { return gameOver == 1; }, "the delivery and the verdict").Release(10);
    s.HoldFrames({CONFIRM}, DPAD, 2, "the end screen: press").Release(1);
    return s;
}

// What one frame showed: the state the screens are drawn from and a hash of
// the picture.
std::string FrameRecord() {
    const Entity &p = Player();
    uint64_t picture = 1469598103934665603ull;
    Image frame = TestLastFrame();
    const uint64_t *words = (const uint64_t *)frame.data;
    for (size_t i = 0; frame.data && i < (size_t)frame.width * frame.height / 2; i++)
        picture = (picture ^ words[i]) * 1099511628211ull;
    UnloadImage(frame);
    char line[400];
    snprintf(line, sizeof line,
             "phase %d over %d status %d crafting %d courtship %d style %d confirming %d choice %d moai %d "
             "harvested %d talk %d busy %d flipped %d at %.1f,%.1f moving %.0f,%.0f zoom %.7f camera %.2f,%.2f "
             "box %d picture %016llx",
             gamePhase, gameOver, statusScreenOpen, craftingOpen, courtshipPending, craftStyle, craftConfirming,
             craftConfirmChoice, moaiStyle, resourcesHarvested, talkCellX, p.busyTimer, p.flipped, p.x, p.y, p.vx,
             p.vy, viewCamera.zoom, viewCamera.target.x, viewCamera.target.y, textBoxes[TALK_TEXT_BOX].typed,
             (unsigned long long)picture);
    return line;
}

// A script played from the frame hook: after each frame the record is
// taken, then the step's condition is checked and the next step's controls
// are set for the next frame.
class ScriptPlayer {
public:
    ScriptPlayer(const PlayScript &script, VirtualPad *pad) : steps_(script.Steps()), pad_(pad) {}
    std::vector<std::string> frames;
    size_t StepsDone() const { return current_; }
    const char *CurrentStep() const { return current_ < steps_.size() ? steps_[current_].what.c_str() : "(end)"; }

    void Start() {
        Apply();
        TestSetFrameHook([this](long) {
            frames.push_back(FrameRecord());
            if (frames.size() > LIMIT) {
                TestSetFrameHook(nullptr);
                throw FrameLimit();
            }
            if (current_ < steps_.size() && steps_[current_].done()) {
                current_++;
                Apply();
            }
        });
    }

private:
    static constexpr size_t LIMIT = 6000;

    void Apply() {
        const Step *step = current_ < steps_.size() ? &steps_[current_] : nullptr;
        auto held = [step](Control c) {
            if (!step) return false;
            for (Control h : step->held)
                if (h == c) return true;
            return false;
        };
        const Way way = step ? step->way : DPAD;
        if (!pad_) {
            SetKeys({});
            const int keys[][2] = {{RIGHT, KEY_RIGHT}, {LEFT, KEY_LEFT}, {UP, KEY_UP}, {DOWN, KEY_DOWN},
                                   {CONFIRM, KEY_Z},   {CANCEL, KEY_X}};
            for (const auto &k : keys) TestSetKeyDown(k[1], held((Control)k[0]));
            TestSetWheel(held(ZOOM_IN) ? 1.0f : held(ZOOM_OUT) ? -1.0f : 0.0f);
            return;
        }
        pad_->Rest();
        const int buttons[][2] = {{CONFIRM, SDL_CONTROLLER_BUTTON_A},
                                  {CANCEL, SDL_CONTROLLER_BUTTON_B},
                                  {ZOOM_IN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                                  {ZOOM_OUT, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}};
        for (const auto &b : buttons) pad_->SetButton(b[1], held((Control)b[0]));
        if (way == DPAD) {
            pad_->SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, held(RIGHT));
            pad_->SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, held(LEFT));
            pad_->SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, held(UP));
            pad_->SetButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, held(DOWN));
        } else {
            Sint16 x = held(RIGHT) ? SDL_JOYSTICK_AXIS_MAX : held(LEFT) ? SDL_JOYSTICK_AXIS_MIN : 0;
            Sint16 y = held(DOWN) ? SDL_JOYSTICK_AXIS_MAX : held(UP) ? SDL_JOYSTICK_AXIS_MIN : 0;
            pad_->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, x);
            pad_->SetAxis(SDL_CONTROLLER_AXIS_LEFTY, y);
        }
        TestSampleGamepads();
    }

    const std::vector<Step> &steps_;
    VirtualPad *pad_;
    size_t current_ = 0;
};

struct PlayedGame {
    std::vector<std::string> frames;
    size_t stepsDone = 0;
    std::string endedIn;
    std::vector<int> sounds;
    bool sawStatus = false, sawTalk = false, sawConfirming = false, sawZoomIn = false, sawZoomOut = false;
};

// The seed whose first draw (the love's style, in ResetGame) is `style`.
unsigned SeedForLoveStyle(int style) {
    for (unsigned seed = 1;; seed++)
        if (worldtest::SeededRandom(seed)(0, STYLE_COUNT - 1) == style) return seed;
}

PlayedGame PlayWholeGame(const PlayScript &script, unsigned seed, VirtualPad *pad) {
    // Everything a game does not reset itself starts the same in both runs.
    TestSetRandomSource(worldtest::SeededRandom(seed));
    TestClearCloseRequest();
    TestReleaseAllKeys();
    TestSetWheel(0.0f);
    TestResetSoundCounts();
    BuildIsland();
    instructionsShown = 0;
    for (int &c : inventory) c = 100;
    quakeCountdown = 1000000;
    shakeFrames = 0;
    titleWobbleAngle = 0;
    waveToggle = waveScrollA = waveScrollB = 0;
    for (TextBox &box : textBoxes) box = TextBox{};
    if (pad) TestSampleGamepads();  // the pad is there from the first frame

    PlayedGame run;
    ScriptPlayer player(script, pad);
    player.Start();
    try {
        RunOneGame();
    } catch (const FrameLimit &e) {
        ADD_FAILURE() << e.what() << " in step: " << player.CurrentStep();
    }
    TestSetFrameHook(nullptr);
    run.frames = player.frames;
    run.stepsDone = player.StepsDone();
    run.endedIn = player.CurrentStep();
    for (Sound s : {sfxQuake, sfxConfirm, sfxCursor, sfxHarvest, sfxText}) run.sounds.push_back(TestSoundPlayCount(s));
    for (const std::string &f : run.frames) {
        run.sawStatus |= f.find("status 1") != std::string::npos;
        run.sawConfirming |= f.find("confirming 1") != std::string::npos;
        run.sawTalk |= f.find("talk 10 ") != std::string::npos;
        run.sawZoomIn |= f.find("zoom 1.1000000") != std::string::npos;
        run.sawZoomOut |= f.find("zoom 0.9000000") != std::string::npos;
    }
    return run;
}

TEST(PadPlay, AWholeGameFromAPadAloneGivesTheSameFramesAsFromTheKeys) {
    EnsureWindow();
    LoadTextures();
    LoadFonts();
    BuildIsland();
    BuildIslandTexture();
    FinishIslandTexture();
    TestSetCaptureFrames(true);

    const int love = 3;  // the style highlighted by three steps down
    const unsigned seed = SeedForLoveStyle(love);
    const PlayScript keysScript = WholeGame(love);
    PlayedGame keys = PlayWholeGame(keysScript, seed, nullptr);

    // The script played the whole game with keys: every step was done (the
    // end screen returns on the last press, before its release is seen) and
    // the verdict was the love's pleasure.
    ASSERT_EQ(keys.stepsDone + 1, keysScript.Steps().size()) << "keys stopped in: " << keys.endedIn;
    EXPECT_EQ(moaiStyle, love);
    EXPECT_EQ(loveStyle, love) << "YOU WIN!";
    EXPECT_EQ(gameOver, 1);
    EXPECT_EQ(resourcesHarvested, 2);
    EXPECT_TRUE(keys.sawTalk && keys.sawStatus && keys.sawConfirming && keys.sawZoomIn && keys.sawZoomOut);
    EXPECT_GT(keys.sounds[4], 0) << "the conversation was typed out";

    VirtualPad pad("Play Pad");
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    const PlayScript padScript = WholeGame(love);
    PlayedGame padOnly = PlayWholeGame(padScript, seed, &pad);
    ASSERT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER1));

    // The pad played the same game, frame for frame.
    EXPECT_EQ(padOnly.stepsDone, keys.stepsDone) << "the pad stopped in: " << padOnly.endedIn;
    ASSERT_EQ(padOnly.frames.size(), keys.frames.size());
    for (size_t i = 0; i < keys.frames.size(); i++)
        ASSERT_EQ(padOnly.frames[i], keys.frames[i]) << "frame " << i + 1;
    EXPECT_EQ(padOnly.sounds, keys.sounds);
}

}  // namespace
