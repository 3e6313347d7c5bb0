// Interactions. (Placeholder body until the play code lands.)
#include "play/play.h"

int talkCellX = -1, talkCellY = -1, talkEntity = -1, talkTextBox = -1;

int HandleInteraction(int, float, float) { return 1; }
