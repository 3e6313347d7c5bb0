// Text boxes: the sixteen speech slots, the line table every box takes its
// line from, and the scroll counters of the panel pattern and the sea.
#ifndef PEBBLEHEART_PLAY_TEXTBOXES_H
#define PEBBLEHEART_PLAY_TEXTBOXES_H

#include <stdint.h>

constexpr int MAX_TEXT_BOXES = 16;
constexpr int HINT_LINES = 100;

struct TextBox {
    float x;
    float y;
    float width;
    float height;
    float scale;
    uint8_t active;
    int typed;
    int holdTime;
    int state;
    int ticks;
    const char *text;
};

extern TextBox textBoxes[MAX_TEXT_BOXES];
extern const char *const hintTable[HINT_LINES];

extern int scrollToggle;
extern int lurveScrollX;
extern int lurveScrollY;
extern int waveToggle;
extern int waveScrollA;
extern int waveScrollB;

void OpenTextBox(int slot, int x, int y, int width, int height, int line, int delay, int holdTime);
void UpdateTextBoxes(void);

#endif
