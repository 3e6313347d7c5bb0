// The game's controls, read in this one place from the keyboard and from
// every connected gamepad alike: each is true while its key is down or any
// pad's matching input is. The D-pad and the left stick (past half way)
// walk and move the crafting highlight, the south face button is Z, the east
// one X, and the shoulders zoom like the mouse wheel. The cheat keys and
// Escape are the keyboard's alone and are read where they act.
#ifndef PEBBLEHEART_GAME_CONTROLS_H
#define PEBBLEHEART_GAME_CONTROLS_H

// Walking: the arrow keys.
bool WalkRightHeld(void);
bool WalkLeftHeld(void);
bool WalkUpHeld(void);
bool WalkDownHeld(void);
// Z: confirm, go on.
bool ConfirmHeld(void);
// X: cancel, open and close the status screen, leave the crafting screen.
bool CancelHeld(void);
// The crafting highlight: Up and Down.
bool HighlightUpHeld(void);
bool HighlightDownHeld(void);
// One zoom step this frame: a notch or more of the wheel, or a press (not a
// hold) of the right shoulder to zoom in, the left one to zoom out.
bool ZoomInRequested(void);
bool ZoomOutRequested(void);

#endif
