// Long play under the sanitizers: in a child process, the real start-up on
// the committed assets, then at least 20 whole games back to back (about
// 100,000 frames) played by a bot through the real phase sequence. Every game
// walks, harvests, talks to an ancestor and an islander, lives through a
// quake, opens the status screen, and most craft a moai and deliver it (some
// craft twice, and the second moai is the one judged); the verdicts go both
// ways and some games end by G. The child checks each game
// (frame budget, what happened, the verdict) and that resident memory does
// not grow from game to game, then closes the window through the game's own
// exit path. AddressSanitizer (with its leak check at exit) and UBSan turn
// any memory error, leak or undefined behaviour into a non-zero exit status.
//
// The software canvas writes pixels only every 12th frame (everything else
// runs every frame), so the run takes a few minutes on one core.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "game/flow.h"
#include "game/state.h"
#include "long_play_bot.h"
#include "testing.h"
#include "play/play.h"
#include "play/textboxes.h"

// The sanitizer allocator's count of bytes in live allocations; absent (null)
// in a build without AddressSanitizer.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void) __attribute__((weak));

namespace longplay {
namespace {

constexpr int MIN_GAMES = 20;
constexpr int MAX_GAMES = 40;
constexpr long MIN_FRAMES = 100000;
constexpr int PIXEL_FRAMES_EVERY = 12;
constexpr uint32_t DEFAULT_SEED = 20261222;
// Games before resident memory is taken as settled (buffers of the platform
// layer and the audio mixer reach their size in the first games), and how
// far above that level a later game may end.
constexpr int WARM_UP_GAMES = 2;
// AddressSanitizer parks freed blocks in its quarantine (up to 256 MiB)
// instead of reusing them, so even a little allocation churn shows as slowly
// rising resident memory (a few KiB a game here); a leak of textures, images
// or per-frame buffers is far larger. The live heap must hold still.
constexpr long RSS_TOLERANCE_KIB = 4096;
constexpr long HEAP_TOLERANCE_KIB = 256;

long LiveHeapKiB() {
    if (!__sanitizer_get_current_allocated_bytes) return -1;
    return (long)(__sanitizer_get_current_allocated_bytes() / 1024);
}

long ResidentKiB() {
    FILE *f = fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = 0;
    const int got = fscanf(f, "%ld %ld", &size, &resident);
    fclose(f);
    if (got != 2) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every few games end by G, the others alternate between the love's style and
// another one.
Ending EndingOf(int game) {
    if (game % 7 == 5) return Ending::CheatKey;
    const int played = game - (game + 1) / 7;
    return played % 2 == 0 ? Ending::Win : Ending::Fail;
}

const char *EndingName(Ending e) {
    switch (e) {
        case Ending::Win: return "YOU WIN!";
        case Ending::Fail: return "FAILURE!";
        case Ending::CheatKey: return "G";
    }
    return "?";
}

bool LineIn(const char *line, int first, int last) {
    for (int m = first; m <= last; m++)
        if (line == hintTable[m]) return true;
    return false;
}

void CheckGame(int game, const GameReport &r) {
    if (r.harvestsStarted < r.plannedHarvests)
        Fail(EXIT_ACTIVITY, "game %d: %d harvests began, %d planned", game, r.harvestsStarted, r.plannedHarvests);
    if (r.ancestorTalks < 1 || r.islanderTalks < 1)
        Fail(EXIT_ACTIVITY, "game %d: %d talks with ancestors and %d with islanders", game, r.ancestorTalks,
             r.islanderTalks);
    if (r.quakes < 1) Fail(EXIT_ACTIVITY, "game %d: no quake", game);
    if (r.statusOpens < 1) Fail(EXIT_ACTIVITY, "game %d: the status screen never opened", game);
    if (r.stepsWalked < 50) Fail(EXIT_ACTIVITY, "game %d: only %d steps walked", game, r.stepsWalked);
    if (gameOver != 1) Fail(EXIT_ACTIVITY, "game %d: RunOneGame returned with gameOver %d", game, gameOver);
    if (r.crafts != r.plannedCrafts)
        Fail(EXIT_ACTIVITY, "game %d: %d moai crafted, %d planned", game, r.crafts, r.plannedCrafts);

    if (r.ending == Ending::CheatKey) {
        if (resourcesHarvested != 173 || quakesExperienced != 72)
            Fail(EXIT_ACTIVITY, "game %d: G left the totals at %d harvested, %d quakes", game, resourcesHarvested,
                 quakesExperienced);
        if (r.delivered) Fail(EXIT_ACTIVITY, "game %d: a delivery in a game ended by G", game);
        if (r.plannedStyle >= 0 && r.craftedStyle != r.plannedStyle)
            Fail(EXIT_ACTIVITY, "game %d: crafted style %d, meant %d", game, r.craftedStyle, r.plannedStyle);
        return;
    }

    // A harvest cut short by the status screen may stay unfinished.
    if (r.resourcesHarvested > r.harvestsStarted || r.resourcesHarvested < r.harvestsStarted - r.harvestsCutShort)
        Fail(EXIT_ACTIVITY, "game %d: %d harvests completed of %d begun (%d cut short)", game, r.resourcesHarvested,
             r.harvestsStarted, r.harvestsCutShort);
    if (r.quakes != quakesExperienced)
        Fail(EXIT_ACTIVITY, "game %d: the bot saw %d quakes, the game counted %d", game, r.quakes, quakesExperienced);
    if (!r.delivered) Fail(EXIT_ACTIVITY, "game %d: the moai was not delivered", game);
    if (r.craftedStyle != r.plannedStyle)
        Fail(EXIT_ACTIVITY, "game %d: crafted style %d, meant %d", game, r.craftedStyle, r.plannedStyle);

    const bool pleased = r.craftedStyle == r.loveStyle;
    if (pleased != (r.ending == Ending::Win))
        Fail(EXIT_VERDICT, "game %d: crafted %d for a love of style %d in a game meant to end %s", game,
             r.craftedStyle, r.loveStyle, EndingName(r.ending));
    if (r.answerColumn != (pleased ? COLUMN_PLEASED : COLUMN_DISPLEASED))
        Fail(EXIT_VERDICT, "game %d: the answer sprite is column %d for %s", game, r.answerColumn,
             pleased ? "a pleased love" : "a displeased love");
    if (!r.answerLine || !(pleased ? LineIn(r.answerLine, LINE_PLEASED_FIRST, LINE_PLEASED_LAST)
                                   : LineIn(r.answerLine, LINE_DISPLEASED_FIRST, LINE_DISPLEASED_LAST)))
        Fail(EXIT_VERDICT, "game %d: the love answered \"%s\" when %s", game, r.answerLine ? r.answerLine : "(none)",
             pleased ? "pleased" : "displeased");
}

void PrintGame(int game, const GameReport &r, long rss, long heap) {
    fprintf(stderr,
            "long play: game %2d: %5ld frames, %2d harvests (%2d completed), talks %d ancestor %d islander %d love, "
            "%d quakes, %d status, %d teleports, %4d steps, %d crafted, style %-10s for %-10s %s, RSS %ld KiB, "
            "heap %ld KiB\n",
            game, r.frames, r.harvestsStarted, r.resourcesHarvested, r.ancestorTalks, r.islanderTalks, r.loveTalks,
            r.quakes, r.statusOpens, r.teleports, r.stepsWalked, r.crafts, r.craftedStyle >= 0 ? styleNames[r.craftedStyle] : "-",
            styleNames[r.loveStyle], EndingName(r.ending), rss, heap);
}

// The child's whole run; it ends the process through the game's close path.
void PlayManyGames() {
    if (chdir(PEBBLE_SOURCE_DIR) != 0) Fail(EXIT_SET_UP, "cannot enter the source tree %s", PEBBLE_SOURCE_DIR);
    if (!TestUseHeadless("software")) Fail(EXIT_SET_UP, "no headless software renderer");
    TestScriptInput(true);
    TestSetUncapped(true);
    TestSetPixelFramesEvery(PIXEL_FRAMES_EVERY);

    uint32_t seed = DEFAULT_SEED;
    if (const char *s = getenv("PEBBLE_LONG_PLAY_SEED")) seed = (uint32_t)strtoul(s, nullptr, 10);
    fprintf(stderr, "long play: seed %u\n", seed);
    // The game's random draws from a seeded generator, so a failing run can
    // be repeated.
    static std::mt19937 gameRandom;
    gameRandom.seed(seed);
    TestSetRandomSource([](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gameRandom); });

    StartUp();
    LongPlayBot bot(seed + 1);
    TestSetFrameHook([&bot](long frame) { bot.AfterFrame(frame); });

    std::vector<long> rss, heap;
    rss.reserve(MAX_GAMES);
    heap.reserve(MAX_GAMES);
    long frames = 0;
    int wins = 0, failures = 0, cheats = 0, craftedTwice = 0;
    int game = 0;
    for (; game < MAX_GAMES && (game < MIN_GAMES || frames < MIN_FRAMES); game++) {
        bot.BeginGame(game, EndingOf(game));
        RunOneGame();
        const GameReport &r = bot.EndGame();
        rss.push_back(ResidentKiB());
        heap.push_back(LiveHeapKiB());
        PrintGame(game, r, rss.back(), heap.back());
        CheckGame(game, r);
        frames += r.frames;
        wins += r.ending == Ending::Win;
        failures += r.ending == Ending::Fail;
        cheats += r.ending == Ending::CheatKey;
        craftedTwice += r.crafts == 2;
    }
    if (frames < MIN_FRAMES)
        Fail(EXIT_SET_UP, "%d games made only %ld frames, fewer than %ld", game, frames, MIN_FRAMES);
    if (wins == 0 || failures == 0 || cheats == 0 || craftedTwice == 0)
        Fail(EXIT_SET_UP, "%d wins, %d failures, %d ended by G, %d games crafted twice: each should happen", wins,
             failures, cheats, craftedTwice);

    // Memory after each game, from the end of the warm-up on.
    if (rss[0] < 0) Fail(EXIT_SET_UP, "cannot read /proc/self/statm");
    const long settled = rss[WARM_UP_GAMES - 1], settledHeap = heap[WARM_UP_GAMES - 1];
    long highest = settled;
    for (int g = WARM_UP_GAMES; g < game; g++) {
        if (rss[g] > settled + RSS_TOLERANCE_KIB)
            Fail(EXIT_MEMORY, "resident memory grew from %ld KiB after game %d to %ld KiB after game %d", settled,
                 WARM_UP_GAMES - 1, rss[g], g);
        if (settledHeap >= 0 && heap[g] > settledHeap + HEAP_TOLERANCE_KIB)
            Fail(EXIT_MEMORY, "the live heap grew from %ld KiB after game %d to %ld KiB after game %d", settledHeap,
                 WARM_UP_GAMES - 1, heap[g], g);
        if (rss[g] > highest) highest = rss[g];
    }

    fprintf(stderr,
            "long play passed: %d games, %ld frames, %d won, %d failed, %d ended by G, %d crafted twice; RSS %ld KiB "
            "after game %d, at most %ld KiB later\n",
            game, frames, wins, failures, cheats, craftedTwice, settled, WARM_UP_GAMES - 1, highest);
    fflush(stderr);

    // The game's own way out: a close request, answered by the next frame
    // with exit(0) and the exit handler.
    TestSetFrameHook(nullptr);
    TestRequestClose();
    FrameTick();
    Fail(EXIT_SET_UP, "FrameTick returned after a close request");
}

TEST(LongPlay, TwentyGamesBackToBackExitCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayManyGames(), ::testing::ExitedWithCode(0),
                "long play passed: [0-9]+ games, [0-9]+ frames, [1-9][0-9]* won, [1-9][0-9]* failed, "
                "[1-9][0-9]* ended by G, [1-9][0-9]* crafted twice");
}

}  // namespace
}  // namespace longplay
