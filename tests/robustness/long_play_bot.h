// A bot that plays whole games through the real phase sequence from the frame
// hook, the way a player at the keyboard would: it passes the title and end
// screens with Z, walks the island by holding arrow keys along paths found
// over the terrain and object grids, harvests by walking into resources,
// talks to ancestors, islanders and the love, opens the status screen, crafts
// a moai at the player's house with the crafting keys and delivers it at the
// love's house. To keep a game near 5,000 frames it may put the player down
// on a land cell some way before a far target; the last stretch to every
// target is walked.
#ifndef PEBBLEHEART_TESTS_ROBUSTNESS_LONG_PLAY_BOT_H
#define PEBBLEHEART_TESTS_ROBUSTNESS_LONG_PLAY_BOT_H

#include <stdint.h>

#include <random>
#include <vector>

namespace longplay {

// Exit codes of the long-play child, one per kind of failure.
constexpr int EXIT_HANG = 10;       // a game or one of its steps ran past its frame budget
constexpr int EXIT_STUCK = 11;      // the bot found no way to a target
constexpr int EXIT_ACTIVITY = 12;   // an activity of the game did not happen or went wrong
constexpr int EXIT_VERDICT = 13;    // the verdict disagrees with the crafted and preferred styles
constexpr int EXIT_MEMORY = 14;     // resident memory grew from game to game
constexpr int EXIT_SET_UP = 15;     // the run itself could not be set up or came up short

// Prints "long play: " and the message on standard error and ends the
// process at once with the code (no exit handlers: the failure is the news).
[[noreturn]] void Fail(int code, const char *format, ...) __attribute__((format(printf, 2, 3)));

enum class Ending { Win, Fail, CheatKey };

// What one game did, as the bot saw it.
struct GameReport {
    long frames = 0;
    int plannedHarvests = 0;
    int harvestsStarted = 0;
    int harvestsCutShort = 0;   // harvests under way when the status screen opened
    int resourcesHarvested = 0; // the game's own count at the end
    int ancestorTalks = 0;
    int islanderTalks = 0;
    int loveTalks = 0;
    int quakes = 0;
    int statusOpens = 0;
    int craftVisits = 0;
    int plannedCrafts = 0;
    int crafts = 0;             // moai crafted, the last one counts
    int refusedCrafts = 0;      // Z on a style the inventory could not pay for
    int teleports = 0;
    int stepsWalked = 0;
    int plannedStyle = -1;      // the style the bot meant to craft, -1 for none
    int craftedStyle = -1;
    int loveStyle = -1;
    bool delivered = false;
    Ending ending = Ending::Win;
    int answerColumn = -1;      // the mood sprite over the player after the verdict
    const char *answerLine = nullptr;
};

class LongPlayBot {
public:
    explicit LongPlayBot(uint32_t seed);

    // Plans the next game; call before RunOneGame.
    void BeginGame(int index, Ending ending);
    // The frame hook: reads the game after a frame and sets the keys (and
    // the wheel) for the next one.
    void AfterFrame(long frame);
    // Finishes the report of the game that RunOneGame just played.
    const GameReport &EndGame();

private:
    enum class TaskKind { Harvest, TalkAncestor, TalkIslander, TalkLove, Status, CraftRefused, AddResources,
                          Craft, CheatKey, Deliver };
    struct Task {
        TaskKind kind;
        int target = -1;           // object cell, where there is one
        bool statusAfterBump = false;
        bool cancelOnce = false;
        bool decoy = false;        // crafting: a first moai that a second one replaces
    };
    // A key press in the modal screens: down for some frames, then up.
    struct Press {
        int key = 0;
        int down = 0;
        int up = 0;
    };

    void Menu();
    void Play();
    void Noise();
    bool RunTask(Task &t);
    bool HarvestTask(Task &t);
    bool TalkTask(Task &t, int expectedLine);
    bool StatusTask();
    bool CraftTask(Task &t, bool refuse);
    bool AddResourcesTask(const Task &t);
    int StyleFor(const Task &t);  // the style a crafting task works towards
    bool CheatKeyTask();
    bool DeliverTask(Task &t);
    void WatchCounts();
    void StartTask();
    const char *TaskName(TaskKind kind) const;

    // Walking: holds the arrow key towards the next cell of a shortest path
    // to a cell beside the object cell `target` and, once there, towards the
    // target itself, which bumps it. A target more than twice farDistance
    // steps away is first brought within farDistance steps by putting the
    // resting player down nearer (0: always walk).
    void WalkTowards(int target, int farDistance);
    void StepAway();
    bool PressKeys();  // the press under way; true while one is running
    void StartPress(int key, int downFrames, int upFrames);
    bool PlayerAtRest() const;
    int DestinationCell() const;
    bool FindPath(int from, int target);
    int NearestResource(int from);
    bool Teleport(int target, int distance);
    int PlanStyle();

    std::mt19937 rng_;
    int Uniform(int lo, int hi);

    int gameIndex_ = 0;
    Ending ending_ = Ending::Win;
    int style_ = -1;       // the style of the moai to deliver, chosen once the love's is known
    int decoyStyle_ = -1;  // the style of a first moai that a second one replaces
    long gameStartFrame_ = 0;
    long frame_ = 0;
    long menuFrames_ = 0;
    std::vector<Task> tasks_;
    size_t taskIndex_ = 0;
    long taskStartFrame_ = 0;
    int taskStage_ = 0;
    Press press_;
    int lastQuakes_ = 0;
    bool lastModal_ = false;
    bool lastStatus_ = false;
    int lastBusy_ = 0;
    int lastEvent_ = 0;
    int farDistance_ = 12;  // teleport this far before a far target
    int inventoryBefore_ = 0;
    bool refuseDone_ = false;
    bool pendingRefuseCheck_ = false;
    bool expectConfirm_ = false;
    bool playStarted_ = false;
    bool sawBusyHarvest_ = false;
    int pathTarget_ = -1;
    int pathFrom_ = -1;
    bool teleportPending_ = false;
    std::vector<int> path_;  // cells from the destination cell to the cell beside the target
    int stepAwayCell_ = -1;
    int lastDestination_ = -1;
    std::vector<int> ancestors_;
    std::vector<int> islanders_;
    int loveHouse_ = -1;
    int playerHouse_ = -1;
    GameReport report_;
};

}  // namespace longplay

#endif
