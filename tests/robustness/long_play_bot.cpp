// The long-play bot: a list of tasks per game, worked through one frame at a
// time from the frame hook. Every task reads the game's state after a frame
// and sets the keys for the next one; each has a frame budget, so a wait of
// the game that never ends fails the run instead of hanging it.
#include "long_play_bot.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "game/state.h"
#include "testing.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/island.h"

namespace longplay {

namespace {

// A game of the plan takes about 5,000 frames; the budgets leave room for
// the slowest plans and fail only on a wait that does not end.
constexpr long GAME_FRAME_BUDGET = 15000;
constexpr long TASK_FRAME_BUDGET = 4000;

struct Direction {
    int key, dx, dy;
};
constexpr Direction kDirections[4] = {{KEY_RIGHT, 1, 0}, {KEY_LEFT, -1, 0}, {KEY_DOWN, 0, 1}, {KEY_UP, 0, -1}};

// Breadth-first search state, kept for the whole run so that the searches
// allocate nothing.
int gDistance[MAP_CELLS];
int gPrevious[MAP_CELLS];
int gQueue[MAP_CELLS];

int CellX(int cell) { return cell % MAP_SIZE; }
int CellY(int cell) { return cell / MAP_SIZE; }

bool Walkable(int cell) { return objectMap[cell] == OBJ_NONE && terrainMap[cell] != TERRAIN_WATER; }

bool IsResource(int code) { return code >= OBJ_GRANITE && code <= OBJ_RUBIES; }

// The neighbour of cell in direction d, or -1 off the grid.
int Neighbour(int cell, int d) {
    const int x = CellX(cell) + kDirections[d].dx, y = CellY(cell) + kDirections[d].dy;
    if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE) return -1;
    return x + MAP_SIZE * y;
}

int DirectionBetween(int from, int to) {
    for (int d = 0; d < 4; d++)
        if (Neighbour(from, d) == to) return d;
    return -1;
}

bool Adjacent(int a, int b) { return DirectionBetween(a, b) >= 0; }

Entity &Player() { return entities[playerEntity]; }

int CellOf(float x, float y) { return (int)(x / CELL_PIXELS) + MAP_SIZE * (int)(y / CELL_PIXELS); }

}  // namespace

void Fail(int code, const char *format, ...) {
    fflush(stdout);
    fprintf(stderr, "long play: ");
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fprintf(stderr, "\n");
    fflush(stderr);
    _exit(code);
}

LongPlayBot::LongPlayBot(uint32_t seed) : rng_(seed) {
    tasks_.reserve(64);
    path_.reserve(MAP_CELLS);
    // The markers stand on fixed terrain: the same cells in every game.
    for (int i = 0; i < MAP_CELLS; i++) {
        switch (terrainMap[i]) {
            case TERRAIN_ANCESTOR: ancestors_.push_back(i); break;
            case TERRAIN_ISLANDER: islanders_.push_back(i); break;
            case TERRAIN_LOVE_HOUSE: loveHouse_ = i; break;
            case TERRAIN_PLAYER_HOUSE: playerHouse_ = i; break;
            default: break;
        }
    }
    if (ancestors_.empty() || islanders_.empty() || loveHouse_ < 0 || playerHouse_ < 0)
        Fail(EXIT_SET_UP, "the island lacks ancestors, islanders or a house (%zu, %zu, %d, %d)", ancestors_.size(),
             islanders_.size(), loveHouse_, playerHouse_);
}

int LongPlayBot::Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

void LongPlayBot::BeginGame(int index, Ending ending) {
    gameIndex_ = index;
    ending_ = ending;
    style_ = -1;
    decoyStyle_ = -1;
    report_ = GameReport{};
    report_.ending = ending;
    gameStartFrame_ = TestFrameCount();
    menuFrames_ = 0;
    press_ = Press{};
    lastQuakes_ = 0;
    lastModal_ = lastStatus_ = false;
    lastBusy_ = lastEvent_ = 0;
    pathTarget_ = pathFrom_ = -1;
    lastDestination_ = -1;
    playStarted_ = false;

    tasks_.clear();
    auto add = [this](TaskKind kind, int target = -1) {
        Task t;
        t.kind = kind;
        t.target = target;
        tasks_.push_back(t);
    };
    const int first = Uniform(4, 8);
    const int statusDuring = Uniform(0, 1) ? Uniform(0, first - 1) : -1;
    for (int i = 0; i < first; i++) {
        add(TaskKind::Harvest);
        tasks_.back().statusAfterBump = i == statusDuring;
    }
    add(TaskKind::TalkAncestor, ancestors_[Uniform(0, (int)ancestors_.size() - 1)]);
    for (int i = Uniform(3, 6); i > 0; i--) add(TaskKind::Harvest);
    add(TaskKind::TalkIslander, islanders_[Uniform(0, (int)islanders_.size() - 1)]);
    for (int i = Uniform(2, 5); i > 0; i--) add(TaskKind::Harvest);
    add(TaskKind::Status);
    if (Uniform(0, 9) < 3) add(TaskKind::TalkLove, loveHouse_);
    const bool cheatEarly = ending == Ending::CheatKey && Uniform(0, 1) == 0;
    if (cheatEarly) {
        add(TaskKind::CheatKey);
    } else {
        if (Uniform(0, 9) < 4) add(TaskKind::CraftRefused, playerHouse_);
        if (index % 4 == 2) {
            // A first moai of a style of its own; the second replaces it.
            add(TaskKind::AddResources);
            tasks_.back().decoy = true;
            add(TaskKind::Craft, playerHouse_);
            tasks_.back().decoy = true;
        }
        add(TaskKind::AddResources);
        add(TaskKind::Craft, playerHouse_);
        tasks_.back().cancelOnce = Uniform(0, 9) < 3;
        if (ending == Ending::CheatKey) add(TaskKind::CheatKey);
        else add(TaskKind::Deliver, loveHouse_);
    }
    for (const Task &t : tasks_) {
        report_.plannedHarvests += t.kind == TaskKind::Harvest;
        report_.plannedCrafts += t.kind == TaskKind::Craft;
    }
    taskIndex_ = 0;
}

const GameReport &LongPlayBot::EndGame() {
    report_.frames = TestFrameCount() - gameStartFrame_;
    report_.resourcesHarvested = resourcesHarvested;
    report_.loveStyle = loveStyle;
    report_.craftedStyle = moaiStyle;
    report_.answerColumn = -1;
    for (int i = 0; i < MAX_ENTITIES; i++) {
        const Entity &e = entities[i];
        if (e.active && e.drawMode == DRAW_BOBBING && e.z == 1.0f &&
            (e.frameColumn == COLUMN_PLEASED || e.frameColumn == COLUMN_DISPLEASED))
            report_.answerColumn = e.frameColumn;
    }
    report_.answerLine = textBoxes[TALK_TEXT_BOX].text;
    report_.plannedStyle = style_;
    return report_;
}

const char *LongPlayBot::TaskName(TaskKind kind) const {
    switch (kind) {
        case TaskKind::Harvest: return "harvest";
        case TaskKind::TalkAncestor: return "talk to an ancestor";
        case TaskKind::TalkIslander: return "talk to an islander";
        case TaskKind::TalkLove: return "talk to the love";
        case TaskKind::Status: return "status screen";
        case TaskKind::CraftRefused: return "crafting refused";
        case TaskKind::AddResources: return "R for resources";
        case TaskKind::Craft: return "craft";
        case TaskKind::CheatKey: return "G";
        case TaskKind::Deliver: return "deliver";
    }
    return "?";
}

void LongPlayBot::AfterFrame(long frame) {
    frame_ = frame;
    TestReleaseAllKeys();
    const long gameFrames = frame - gameStartFrame_;
    if (gameFrames > GAME_FRAME_BUDGET) {
        const char *task = taskIndex_ < tasks_.size() ? TaskName(tasks_[taskIndex_].kind) : "none left";
        Fail(EXIT_HANG,
             "game %d did not end within %ld frames (task \"%s\", stage %d; phase %d, gameOver %d, status %d, "
             "crafting %d, courtship %d)",
             gameIndex_, GAME_FRAME_BUDGET, task, taskStage_, gamePhase, gameOver, statusScreenOpen, craftingOpen,
             courtshipPending);
    }
    if (gamePhase < PHASE_PLAY || gameOver) {
        Menu();
        return;
    }
    WatchCounts();
    Play();
}

// Title, instructions and end screen: Z down for 3 frames, up for 3, so every
// wait sees a press and a release.
void LongPlayBot::Menu() {
    TestSetKeyDown(KEY_Z, (++menuFrames_ % 6) < 3);
}

void LongPlayBot::WatchCounts() {
    const Entity &p = Player();
    if (quakesExperienced > lastQuakes_) report_.quakes += quakesExperienced - lastQuakes_;
    lastQuakes_ = quakesExperienced;
    // A harvest bump sets the timer to 40 in the frame of the bump; nothing
    // else sets that value.
    if (p.busyTimer == HARVEST_BUSY_FRAMES && p.event < 0) {
        if (!sawBusyHarvest_) report_.harvestsStarted++;
        sawBusyHarvest_ = true;
    } else {
        sawBusyHarvest_ = false;
    }
    // A modal screen that opens while a harvest counts down holds the busy
    // timer at 1000 and then sets it to 0: that harvest stays unfinished
    // until a later timer of the player runs out.
    const bool modal = statusScreenOpen || craftingOpen || courtshipPending;
    if (modal && !lastModal_ && lastEvent_ < 0 && lastBusy_ > 0) report_.harvestsCutShort++;
    if (statusScreenOpen && !lastStatus_) report_.statusOpens++;
    lastModal_ = modal;
    lastStatus_ = statusScreenOpen;
    lastBusy_ = p.busyTimer;
    lastEvent_ = p.event;
    const int destination = DestinationCell();
    if (lastDestination_ >= 0 && destination != lastDestination_ && Adjacent(destination, lastDestination_))
        report_.stepsWalked++;
    lastDestination_ = destination;
}

void LongPlayBot::Play() {
    if (playStarted_ && taskIndex_ >= tasks_.size())
        Fail(EXIT_ACTIVITY, "game %d: every task is done but the game goes on (gameOver %d)", gameIndex_, gameOver);
    if (!playStarted_) {
        // The first frame of play: make sure a quake comes during this game,
        // at a moment of its own choosing within its first 1,500 frames.
        playStarted_ = true;
        if (quakeCountdown > 1500) quakeCountdown = Uniform(300, 1500);
        taskIndex_ = 0;
        StartTask();
    }
    Task &t = tasks_[taskIndex_];
    if (frame_ - taskStartFrame_ > TASK_FRAME_BUDGET)
        Fail(EXIT_HANG,
             "game %d: task %zu \"%s\" did not finish within %ld frames (stage %d; player at (%.0f, %.0f) busy %d; "
             "status %d, crafting %d, talk %d)",
             gameIndex_, taskIndex_, TaskName(t.kind), TASK_FRAME_BUDGET, taskStage_, Player().x, Player().y,
             Player().busyTimer, statusScreenOpen, craftingOpen, talkCellX);
    if (RunTask(t)) {
        taskIndex_++;
        StartTask();
    }
    Noise();
}

void LongPlayBot::StartTask() {
    taskStartFrame_ = frame_;
    taskStage_ = 0;
    press_ = Press{};
    pathTarget_ = -1;
    teleportPending_ = false;
    stepAwayCell_ = -1;
    farDistance_ = Uniform(8, 18);
}

// A player's idle habits: now and then a turn of the wheel, and rarely a tap
// of Q, which shakes the screen without a quake.
void LongPlayBot::Noise() {
    if (Uniform(0, 239) == 0) TestSetWheel(Uniform(0, 1) ? 1.0f : -1.0f);
    if (Uniform(0, 1999) == 0) TestSetKeyDown(KEY_Q, true);
}

bool LongPlayBot::RunTask(Task &t) {
    switch (t.kind) {
        case TaskKind::Harvest: return HarvestTask(t);
        case TaskKind::TalkAncestor: {
            const int n = objectMap[t.target] - OBJ_ANCESTOR_FIRST;
            return TalkTask(t, 10 * loveStyle + n);
        }
        case TaskKind::TalkIslander: return TalkTask(t, -1);
        case TaskKind::TalkLove: return TalkTask(t, LINE_LOVE_GREETING);
        case TaskKind::Status: return StatusTask();
        case TaskKind::CraftRefused: return CraftTask(t, true);
        case TaskKind::AddResources: return AddResourcesTask(t);
        case TaskKind::Craft: return CraftTask(t, false);
        case TaskKind::CheatKey: return CheatKeyTask();
        case TaskKind::Deliver: return DeliverTask(t);
    }
    return true;
}

bool LongPlayBot::PlayerAtRest() const {
    const Entity &p = entities[playerEntity];
    return p.vx == 0 && p.vy == 0 && p.busyTimer == 0;
}

// The cell the player stands in, or walks to.
int LongPlayBot::DestinationCell() const {
    const Entity &p = entities[playerEntity];
    return CellOf(p.x + p.vx, p.y + p.vy);
}

// Shortest walk from `from` to a cell beside `target`; path_ then runs from
// `from` to that cell.
bool LongPlayBot::FindPath(int from, int target) {
    path_.clear();
    for (int i = 0; i < MAP_CELLS; i++) gDistance[i] = -1;
    int head = 0, tail = 0;
    gQueue[tail++] = from;
    gDistance[from] = 0;
    gPrevious[from] = -1;
    int goal = -1;
    while (head < tail) {
        const int c = gQueue[head++];
        if (Adjacent(c, target)) {
            goal = c;
            break;
        }
        for (int d = 0; d < 4; d++) {
            const int n = Neighbour(c, d);
            if (n < 0 || gDistance[n] >= 0 || !Walkable(n)) continue;
            gDistance[n] = gDistance[c] + 1;
            gPrevious[n] = c;
            gQueue[tail++] = n;
        }
    }
    if (goal < 0) return false;
    for (int c = goal; c >= 0; c = gPrevious[c]) path_.push_back(c);
    for (size_t i = 0, j = path_.size() - 1; i < j; i++, j--) std::swap(path_[i], path_[j]);
    return true;
}

// The resource cell nearest to `from` by walking, or -1.
int LongPlayBot::NearestResource(int from) {
    for (int i = 0; i < MAP_CELLS; i++) gDistance[i] = -1;
    int head = 0, tail = 0;
    gQueue[tail++] = from;
    gDistance[from] = 0;
    while (head < tail) {
        const int c = gQueue[head++];
        for (int d = 0; d < 4; d++) {
            const int n = Neighbour(c, d);
            if (n < 0 || gDistance[n] >= 0) continue;
            if (IsResource(objectMap[n])) return n;
            if (!Walkable(n)) continue;
            gDistance[n] = gDistance[c] + 1;
            gQueue[tail++] = n;
        }
    }
    return -1;
}

// Puts the resting player on a land cell about `distance` steps of walking
// from the target, from which the bot then walks.
bool LongPlayBot::Teleport(int target, int distance) {
    for (int i = 0; i < MAP_CELLS; i++) gDistance[i] = -1;
    int head = 0, tail = 0;
    for (int d = 0; d < 4; d++) {
        const int n = Neighbour(target, d);
        if (n < 0 || !Walkable(n)) continue;
        gDistance[n] = 0;
        gQueue[tail++] = n;
    }
    int farthest = 0;
    while (head < tail) {
        const int c = gQueue[head++];
        if (gDistance[c] >= distance) continue;
        for (int d = 0; d < 4; d++) {
            const int n = Neighbour(c, d);
            if (n < 0 || gDistance[n] >= 0 || !Walkable(n)) continue;
            gDistance[n] = gDistance[c] + 1;
            if (gDistance[n] > farthest) farthest = gDistance[n];
            gQueue[tail++] = n;
        }
    }
    // A random cell of the farthest ring reached (the queue holds the rings
    // in order).
    int first = -1, count = 0;
    for (int i = 0; i < tail; i++) {
        if (gDistance[gQueue[i]] != farthest) continue;
        if (first < 0) first = i;
        count++;
    }
    if (count == 0 || farthest == 0) return false;
    const int cell = gQueue[first + Uniform(0, count - 1)];
    Entity &p = Player();
    p.x = (float)(CELL_PIXELS * CellX(cell) + 24);
    p.y = (float)(CELL_PIXELS * CellY(cell) + 24);
    report_.teleports++;
    pathTarget_ = -1;
    lastDestination_ = -1;
    return true;
}

void LongPlayBot::WalkTowards(int target, int farDistance) {
    const Entity &p = Player();
    if (p.busyTimer != 0) return;  // the keys are not read; let go of them
    const int from = DestinationCell();
    if (from != pathFrom_ || target != pathTarget_) {
        if (!FindPath(from, target))
            Fail(EXIT_STUCK, "game %d: no way from cell (%d, %d) to the target at (%d, %d), object %d", gameIndex_,
                 CellX(from), CellY(from), CellX(target), CellY(target), objectMap[target]);
        pathFrom_ = from;
        pathTarget_ = target;
        teleportPending_ = farDistance > 0 && (int)path_.size() - 1 > 2 * farDistance;
    }
    if (teleportPending_) {
        // Let go of the keys, and once the player stands, put it down nearer.
        if (!PlayerAtRest()) return;
        teleportPending_ = false;
        if (Teleport(target, farDistance)) return;
    }
    const int next = path_.size() > 1 ? path_[1] : target;
    const int d = DirectionBetween(from, next);
    if (d < 0) Fail(EXIT_STUCK, "game %d: the path does not lead on from cell (%d, %d)", gameIndex_, CellX(from), CellY(from));
    TestSetKeyDown(kDirections[d].key, true);
}

// One step onto any free neighbouring cell (the way out of a conversation).
void LongPlayBot::StepAway() {
    const Entity &p = Player();
    if (p.busyTimer != 0) return;
    const int here = DestinationCell();
    if (stepAwayCell_ < 0 || !Adjacent(here, stepAwayCell_) || !Walkable(stepAwayCell_)) {
        stepAwayCell_ = -1;
        const int start = Uniform(0, 3);
        for (int i = 0; i < 4 && stepAwayCell_ < 0; i++) {
            const int n = Neighbour(here, (start + i) % 4);
            if (n >= 0 && Walkable(n)) stepAwayCell_ = n;
        }
        if (stepAwayCell_ < 0)
            Fail(EXIT_STUCK, "game %d: no free cell beside (%d, %d) to step away to", gameIndex_, CellX(here), CellY(here));
    }
    if (!PlayerAtRest()) return;  // the step is under way
    TestSetKeyDown(kDirections[DirectionBetween(here, stepAwayCell_)].key, true);
}

void LongPlayBot::StartPress(int key, int downFrames, int upFrames) {
    press_.key = key;
    press_.down = downFrames;
    press_.up = upFrames;
}

bool LongPlayBot::PressKeys() {
    if (press_.down > 0) {
        TestSetKeyDown(press_.key, true);
        press_.down--;
        return true;
    }
    if (press_.up > 0) {
        press_.up--;
        return true;
    }
    return false;
}

bool LongPlayBot::HarvestTask(Task &t) {
    const Entity &p = Player();
    if (taskStage_ == 0) {
        if (p.busyTimer != 0) return false;  // a harvest or a talk still holds the player
        t.target = NearestResource(DestinationCell());
        if (t.target < 0) Fail(EXIT_STUCK, "game %d: no resource left within reach", gameIndex_);
        taskStage_ = 1;
    }
    if (taskStage_ == 1) {
        if (p.busyTimer == HARVEST_BUSY_FRAMES && p.event == -t.target) {
            if (!t.statusAfterBump) return true;
            // The status screen opens while the harvest counts down.
            taskStage_ = 2;
            StartPress(KEY_X, 3, 40);
            PressKeys();
            return false;
        }
        if (!IsResource(objectMap[t.target])) {
            taskStage_ = 0;  // a quake took it: pick another
            return false;
        }
        WalkTowards(t.target, 10);
        return false;
    }
    if (taskStage_ == 2) {
        if (PressKeys()) return false;
        if (!statusScreenOpen) Fail(EXIT_ACTIVITY, "game %d: X during a harvest opened no status screen", gameIndex_);
        taskStage_ = 3;
        StartPress(KEY_X, 3, 3);
    }
    if (PressKeys()) return false;
    if (statusScreenOpen) Fail(EXIT_ACTIVITY, "game %d: the second X left the status screen open", gameIndex_);
    return true;
}

bool LongPlayBot::TalkTask(Task &t, int expectedLine) {
    const Entity &p = Player();
    TextBox &box = textBoxes[TALK_TEXT_BOX];
    if (taskStage_ == 0) {
        if (talkCellX != -1) {
            // Opened by this bump when the speaker stands in the target cell.
            const bool ours = talkEntity >= 0 && talkEntity < MAX_ENTITIES &&
                              CellOf(entities[talkEntity].x, entities[talkEntity].y) == t.target;
            if (!ours) {
                StepAway();  // an older conversation is still open
                return false;
            }
            if (talkTextBox != TALK_TEXT_BOX || !box.active || !box.text)
                Fail(EXIT_ACTIVITY, "game %d: a conversation at (%d, %d) opened no text box", gameIndex_,
                     CellX(t.target), CellY(t.target));
            bool lineOk = false;
            if (expectedLine >= 0) {
                lineOk = box.text == hintTable[expectedLine];
            } else {
                for (int m = LINE_ISLANDER_FIRST; m <= LINE_ISLANDER_LAST; m++) lineOk |= box.text == hintTable[m];
            }
            if (!lineOk)
                Fail(EXIT_ACTIVITY, "game %d: the speaker at (%d, %d) said \"%s\", expected line %d", gameIndex_,
                     CellX(t.target), CellY(t.target), box.text, expectedLine);
            if (t.kind == TaskKind::TalkAncestor) report_.ancestorTalks++;
            else if (t.kind == TaskKind::TalkIslander) report_.islanderTalks++;
            else report_.loveTalks++;
            taskStage_ = 1;
            return false;
        }
        WalkTowards(t.target, farDistance_);
        return false;
    }
    if (taskStage_ == 1) {
        // Listen until the line is typed out and the player is free again.
        const int length = box.text ? (int)strlen(box.text) : 0;
        if (box.state == 1 && box.typed == length && p.busyTimer == 0) taskStage_ = 2;
        return false;
    }
    if (talkCellX != -1) {
        StepAway();
        return false;
    }
    if (box.active && box.state != 2)
        Fail(EXIT_ACTIVITY, "game %d: walking away left the text box open (state %d)", gameIndex_, box.state);
    return true;
}

bool LongPlayBot::StatusTask() {
    if (taskStage_ == 0) {
        StartPress(KEY_X, 3, Uniform(20, 90));
        taskStage_ = 1;
    }
    if (PressKeys()) return false;
    if (taskStage_ == 1) {
        if (!statusScreenOpen) Fail(EXIT_ACTIVITY, "game %d: X opened no status screen", gameIndex_);
        StartPress(KEY_X, 3, 3);
        PressKeys();
        taskStage_ = 2;
        return false;
    }
    if (statusScreenOpen) Fail(EXIT_ACTIVITY, "game %d: the second X left the status screen open", gameIndex_);
    return true;
}

int LongPlayBot::PlanStyle() {
    switch (ending_) {
        case Ending::Win: return loveStyle;
        case Ending::Fail: return (loveStyle + Uniform(1, STYLE_COUNT - 1)) % STYLE_COUNT;
        case Ending::CheatKey: break;
    }
    return Uniform(0, STYLE_COUNT - 1);
}

int LongPlayBot::StyleFor(const Task &t) {
    if (t.decoy) {
        if (decoyStyle_ < 0) decoyStyle_ = Uniform(0, STYLE_COUNT - 1);
        return decoyStyle_;
    }
    if (style_ < 0) style_ = PlanStyle();
    return style_;
}

bool LongPlayBot::AddResourcesTask(const Task &t) {
    if (taskStage_ == 1) {
        if (PressKeys()) return false;
        if (inventory[0] != inventoryBefore_ + 10)
            Fail(EXIT_ACTIVITY, "game %d: R changed the GRANITE count from %d to %d", gameIndex_, inventoryBefore_,
                 inventory[0]);
        taskStage_ = 0;
    }
    if (StyleAffordable(StyleFor(t))) return true;
    inventoryBefore_ = inventory[0];
    StartPress(KEY_R, 2, 2);
    PressKeys();
    taskStage_ = 1;
    return false;
}

bool LongPlayBot::CraftTask(Task &t, bool refuse) {
    if (taskStage_ == 0) {
        if (craftingOpen) {
            report_.craftVisits++;
            taskStage_ = 1;
            refuseDone_ = pendingRefuseCheck_ = expectConfirm_ = false;
            return false;
        }
        WalkTowards(t.target, farDistance_);
        return false;
    }
    if (!craftingOpen) {
        if (refuse) return true;
        if (moaiStyle != StyleFor(t))
            Fail(EXIT_ACTIVITY, "game %d: the crafting screen closed with moai style %d, not %d", gameIndex_, moaiStyle,
                 StyleFor(t));
        report_.crafts++;
        for (int r = 0; r < RESOURCE_COUNT; r++)
            if (inventory[r] != 0)
                Fail(EXIT_ACTIVITY, "game %d: crafting left %d of resource %d", gameIndex_, inventory[r], r);
        return true;
    }
    if (PressKeys()) return false;
    if (pendingRefuseCheck_) {
        pendingRefuseCheck_ = false;
        if (craftConfirming != 0)
            Fail(EXIT_ACTIVITY, "game %d: Z on the unaffordable style %d opened the confirmation", gameIndex_,
                 craftStyle);
        report_.refusedCrafts++;
    }
    if (expectConfirm_) {
        expectConfirm_ = false;
        if (craftConfirming != 1)
            Fail(EXIT_ACTIVITY, "game %d: Z on the affordable style %d opened no confirmation", gameIndex_, craftStyle);
    }
    if (refuse) {
        // Z on a style the inventory cannot pay for, then leave with X.
        if (craftConfirming == 1) {
            StartPress(KEY_X, 2, 2);
        } else if (!refuseDone_ && !StyleAffordable(craftStyle)) {
            StartPress(KEY_Z, 2, 2);
            pendingRefuseCheck_ = true;
            refuseDone_ = true;
        } else if (!refuseDone_ && craftStyle < STYLE_COUNT - 1) {
            StartPress(KEY_DOWN, 2, 2);
        } else {
            refuseDone_ = true;
            StartPress(KEY_X, 2, 2);
        }
    } else if (craftConfirming == 0) {
        const int style = StyleFor(t);
        if (craftStyle < style) StartPress(KEY_DOWN, 2, 2);
        else if (craftStyle > style) StartPress(KEY_UP, 2, 2);
        else {
            StartPress(KEY_Z, 2, 2);
            expectConfirm_ = true;
        }
    } else if (t.cancelOnce) {
        // Once back to the list by "CANCEL" before crafting.
        if (craftConfirmChoice == 1) StartPress(KEY_DOWN, 2, 2);
        else {
            StartPress(KEY_Z, 2, 2);
            t.cancelOnce = false;
        }
    } else {
        StartPress(craftConfirmChoice == 0 ? KEY_UP : KEY_Z, 2, 2);
    }
    PressKeys();
    return false;
}

bool LongPlayBot::CheatKeyTask() {
    if (taskStage_ == 0) {
        // The game should have had its quake before it is cut short.
        if (report_.quakes == 0) {
            if (quakeCountdown > 60) quakeCountdown = 60;
            return false;
        }
        taskStage_ = 1;
    }
    TestSetKeyDown(KEY_G, true);  // the play loop ends the game on it
    return false;
}

bool LongPlayBot::DeliverTask(Task &t) {
    if (taskStage_ == 0) {
        if (moaiStyle == -1) Fail(EXIT_ACTIVITY, "game %d: off to the love without a moai", gameIndex_);
        if (courtshipPending) {
            report_.delivered = true;
            taskStage_ = 1;
            return false;
        }
        WalkTowards(t.target, farDistance_);
    }
    return false;  // the delivery runs on by itself and ends the game
}

}  // namespace longplay
