// Phase sequence. (Placeholder bodies until the game flow lands.)
#include "game/flow.h"

void StartUp(void) {}
void RunOneGame(void) {}
void RunTitlePhase(void) {}
void RunTitleFade(void) {}
void RunInstructionsPhase(void) {}
void RunInstructionsPause(void) {}
void RunPlayLoop(void) {}
void RunStatusScreen(void) {}
void RunEndScreen(void) {}
