// Text boxes: the sixteen speech slots, the line table every box takes its
// line from, and the scroll counters of the panel pattern and the sea.
//
// A box waits out its start delay, grows open, types its line one character
// every four frames with a blip, stays (for its hold time, or until its owner
// closes it) and shrinks away. UpdateTextBoxes runs on every frame of the
// process, so boxes keep going under every screen.
#include "play/textboxes.h"

#include <stdio.h>
#include <string.h>

#include "game/assets.h"

TextBox textBoxes[MAX_TEXT_BOXES];

// Ten rows of ten lines. Rows 0-7 are the ancestors' hints, row r for the
// love's preferred style r, column n said by ancestor n; columns 8 and 9 are
// never said. Row 8 is the love and the delivery, row 9 the islanders.
const char *const hintTable[HINT_LINES] = {
    // 0 CLASSIC
    "DON'T GO FOR FLASHY STUFF", "SHE'S NOT INTO FOOD...", "EMO STUFF WON'T WORK, DUMMY",
    "AVOID THE RUSTIC LOOK", "SHE NEVER LIKED NATURE MUCH", "SUNSETS DISAPPOINT HER",
    "RUDDY HUES ARE NO GOOD, FOOL", "EVERYDAY THINGS INSPIRE HER", ".", ".",
    // 1 HIGH GLOSS
    "MAYBE AVOID SUBTLE STUFF", "THE COLOR ISN'T IMPORTANT", "SHE WANTS SOMETHING BRIGHT",
    "DEEP TONES ARE A TURNOFF", "SHE WAS NEVER SPIRITUAL", "THE SEA DOESN'T EXCITE HER",
    "AVOID EARTH TONES, YOU GIT", "FLOWERS WON'T DO MUCH...", ".", ".",
    // 2 WAR PAINT
    "SHE WANTS SOMETHING UNIQUE", "SHE DOESN'T LIKE PEARLS", "AVOID RICH COLORS, IDIOT",
    "BEACH ITEMS ARE A NO-GO", "GO EASY ON THE NEW AGE STUFF", "BOLD COLORS AREN'T HER THING",
    "SHE FLUNKED METAL SHOP CLASS", "TRY TAKING A SOFTER APPROACH", ".", ".",
    // 3 UNNATURAL
    "MAYBE AVOID SUBTLE STUFF", "THE COLOR ISN'T IMPORTANT", "EMO STUFF WON'T WORK, DUMMY",
    "ODDITIES PIQUE HER INTEREST", "SHE NEVER CARED FOR THE PAST", "SEA AND SKY DON'T MATTER",
    "RUDDY HUES ARE NO GOOD, FOOL", "TRY TAKING A SOFTER APPROACH", ".", ".",
    // 4 RADIANT
    "ORDINARY THINGS ARE BORING", "MAYBE SOMETHING WITH LUSTER?", "SHE ESCHEWS DUSK AND DAWN",
    "AVOID WHAT WASHES ASHORE", "HER MEMORIES ARE IMPORTANT", "SEA AND SKY DON'T MATTER",
    "SHE FLUNKED METAL SHOP CLASS", "FLOWERS WON'T DO MUCH...", ".", ".",
    // 5 OCEANIC
    "ORDINARY THINGS ARE BORING", "SHE DOESN'T LIKE PEARLS", "SHE ESCHEWS DUSK AND DAWN",
    "DEEP TONES ARE A TURNOFF", "SHE NEVER CARED FOR THE PAST", "SHE LIKES STRONG COLORS",
    "AVOID EARTH TONES, YOU GIT", "BLOOD THOROUGHLY REPELS HER", ".", ".",
    // 6 METALLIC
    "SHE DOESN'T LIKE TRADITION", "SHE DOESN'T LIKE PEARLS", "AVOID RICH COLORS, IDIOT",
    "SHE NEVER LIKED NATURE MUCH", "SHE WAS NEVER SPIRITUAL", "THE SEA DOESN'T EXCITE HER",
    "SHE PREFERS EARTH TONES", "BLOOD THOROUGHLY REPELS HER", ".", ".",
    // 7 PASSION
    "SHE DOESN'T LIKE TRADITION", "MAYBE SOMETHING WITH LUSTER?", "AVOID THE RUSTIC LOOK",
    "SHE NEVER LIKED NATURE MUCH", "BEACH ITEMS ARE A NO-GO", "GO EASY ON THE NEW AGE STUFF",
    "SHE'S NOT INTO FOOD...", "SHE PREFERS BRILLIANT THINGS", ".", ".",
    // 8 the love's greeting, the player's offer and the verdicts
    "DO YOU NEED SOMETHING??", "PLZ ACCEPT THIS BITCHIN MOAI", ".",
    "JUST WHAT I ALWAYS WANTED!!", "IT'S ABSOLUTELY PERFECT!", "I KNEW YOU'D COME THROUGH!", ".",
    "DUDE. WTF MANG. NO.", "WHAT THE HELL IS THIS?", "THANKS. I THINK?",
    // 9 the islanders
    "GOOD LUCK. YOU'LL NEED IT!", "TRY NOT TO PISS THIS ONE OFF", "WE'RE ROOTING FOR YOU!",
    "DON'T GIVE HER ELEVEN COWS", "WHY NOT GIVE HER TENTACLES?", "WOMEN LOVE SQUID. S.Q.U.I.D.",
    "YOU SHOULD TAKE UP DRINKING", "GIVE UP BEFORE IT'S TOO LATE", "OH NO. NOT THIS AGAIN. WTF.",
    "IN MOAI WE TRUST!",
};

int scrollToggle = 0;
int lurveScrollX = 0;
int lurveScrollY = 0;
int waveToggle = 0;
int waveScrollA = 0;
int waveScrollB = 0;

// How much a box opens or shrinks per frame: 14 frames from shut to open.
static constexpr double BOX_SCALE_STEP = 0.075;
// Frames between two typed characters, less one: a character every 4 frames.
static constexpr int TYPE_TICKS = 3;

void OpenTextBox(int slot, int x, int y, int width, int height, int line, int delay,
                 int holdTime) {
    printf("TEXTBOX\n");
    if (slot < 0 || slot >= MAX_TEXT_BOXES) return;
    TextBox &box = textBoxes[slot];
    box.x = (float)x;
    box.y = (float)y;
    box.width = (float)width;
    box.height = (float)height;
    box.scale = 0.0f;
    box.typed = 0;
    box.ticks = 0;
    box.active = 1;
    box.holdTime = holdTime;
    box.state = -delay;
    box.text = (line >= 0 && line < HINT_LINES) ? hintTable[line] : nullptr;
}

static void UpdateBox(TextBox &box) {
    if (box.state < 0) {
        box.state += 1;
    } else if (box.state == 0) {
        float s = (float)(box.scale + BOX_SCALE_STEP);
        if (s >= 1.0f) {
            box.scale = 1.0f;
            box.state = 1;
        } else {
            box.scale = s;
        }
    } else if (box.state == 1) {
        int length = box.text ? (int)strlen(box.text) : 0;
        box.ticks += 1;
        if (box.typed < length && box.ticks > TYPE_TICKS) {
            box.typed += 1;
            PlaySound(sfxText);
            box.ticks = 0;
        }
        if (box.holdTime != -1 && box.ticks > box.holdTime) box.state = 2;
    } else if (box.state == 2) {
        box.typed = 0;
        float s = (float)(box.scale - BOX_SCALE_STEP);
        if (s <= 0.0f) {
            box.scale = 0.0f;
            box.active = 0;
        } else {
            box.scale = s;
        }
    }
}

void UpdateTextBoxes(void) {
    for (int i = 0; i < MAX_TEXT_BOXES; i++) {
        if (textBoxes[i].active) UpdateBox(textBoxes[i]);
    }

    // The panel pattern and the sea each step on every second frame.
    if (scrollToggle == 1) {
        scrollToggle = 0;
    } else {
        scrollToggle = 1;
        lurveScrollX = (lurveScrollX - 1) & 63;
        lurveScrollY = (lurveScrollY + 1) & 31;
    }
    if (waveToggle == 1) {
        waveToggle = 0;
    } else {
        waveToggle = 1;
        waveScrollB = (waveScrollB - 1) & 63;
        waveScrollA = (waveScrollA + 1) & 63;
    }
}
