// Text boxes. (Placeholder bodies until the play code lands.)
#include "play/textboxes.h"

TextBox textBoxes[MAX_TEXT_BOXES];
const char *const hintTable[HINT_LINES] = {};
int scrollToggle, lurveScrollX, lurveScrollY, waveToggle, waveScrollA, waveScrollB;

void OpenTextBox(int, int, int, int, int, int, int, int) {}
void UpdateTextBoxes(void) {}
