// The program's phase sequence: start-up, one game (title, instructions, play,
// end screen) and the modal status and end screens.
#ifndef PEBBLEHEART_GAME_FLOW_H
#define PEBBLEHEART_GAME_FLOW_H

// Opens the window and the audio device, loads every asset, builds the island
// and the animations and registers the exit handler. Exits with status 1 and
// a message on standard error when the island image cannot make a playable
// island, or when the window cannot be opened.
void StartUp(void);
// One whole game: ResetGame, title, title fade, instructions (first game of
// the process only), the play loop until the game is over, the end screen.
void RunOneGame(void);

void RunTitlePhase(void);
void RunTitleFade(void);
void RunInstructionsPhase(void);
void RunInstructionsPause(void);
void RunPlayLoop(void);
void RunStatusScreen(void);
void RunEndScreen(void);

#endif
