// Courtship: the delivery of the moai to the love and her verdict. A fixed
// scene of 906 frames: the player's offer, a pause, the love's answer with a
// sprite of her mood over the player's head, and the end of the game. She is
// pleased exactly when the moai's style is the one she prefers.
#include "play/play.h"
#include "play/textboxes.h"
#include "world/entities.h"

// Frame numbers of the scene, counted by its FrameTick calls from 1.
static constexpr int OFFER_END_FRAME = 401;
static constexpr int VERDICT_FRAME = 403;
static constexpr int GAME_OVER_FRAME = 905;

static constexpr int OFFER_HOLD = 210;
static constexpr int ANSWER_HOLD = 210;

static void HoldPlayer(int frames) {
    if (playerEntity >= 0 && playerEntity < MAX_ENTITIES) entities[playerEntity].busyTimer = frames;
}

static float PlayerX(void) {
    return (playerEntity >= 0 && playerEntity < MAX_ENTITIES) ? entities[playerEntity].x : 0.0f;
}

static float PlayerY(void) {
    return (playerEntity >= 0 && playerEntity < MAX_ENTITIES) ? entities[playerEntity].y : 0.0f;
}

void RunCourtship(void) {
    HoldPlayer(HOLD_BUSY_FRAMES);
    OpenTextBox(OFFER_TEXT_BOX, (int)(PlayerX() - 80), (int)(PlayerY() + 150), SPEECH_WIDTH,
                SPEECH_HEIGHT, LINE_OFFER, SPEECH_DELAY, OFFER_HOLD);

    int frame = 1;
    // The offer; the carried moai slides out to the left, one pixel a frame.
    for (; frame <= OFFER_END_FRAME; frame++) {
        FrameTick();
        HoldPlayer(HOLD_BUSY_FRAMES);
        if (moaiIconShift < MOAI_ICON_SHIFT_MAX) moaiIconShift++;
    }
    for (; frame <= VERDICT_FRAME; frame++) {
        FrameTick();
        HoldPlayer(HOLD_BUSY_FRAMES);
    }

    bool pleased = moaiStyle == loveStyle;
    int line = pleased ? GetRandomValue(LINE_PLEASED_FIRST, LINE_PLEASED_LAST)
                       : GetRandomValue(LINE_DISPLEASED_FIRST, LINE_DISPLEASED_LAST);
    float px = PlayerX();
    float py = PlayerY();
    OpenTextBox(TALK_TEXT_BOX, (int)(px - 80), (int)(py - 220), SPEECH_WIDTH, SPEECH_HEIGHT, line,
                SPEECH_DELAY, ANSWER_HOLD);
    int answer = SpawnEntity(KIND_HOVERING, (int)px, (int)(py - 140),
                             pleased ? COLUMN_PLEASED : COLUMN_DISPLEASED, 0.0f, 0.0f);
    // Lifted off the ground, so no shadow is drawn under it.
    if (answer >= 0 && answer < MAX_ENTITIES) entities[answer].z = 1.0f;

    for (; frame < GAME_OVER_FRAME; frame++) {
        FrameTick();
        HoldPlayer(HOLD_BUSY_FRAMES);
    }

    FrameTick();  // frame 905
    gameOver = 1;
    HoldPlayer(HOLD_BUSY_FRAMES);

    FrameTick();  // frame 906: the end screen over the world
    HoldPlayer(0);
}
