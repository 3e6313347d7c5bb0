// Pictures decoded ahead (decode_ahead.cpp). On the desktop the start-up's
// PNG files are decoded by helper threads while the window opens; the
// game's own thread then takes each one where it loaded it before, and the
// lines the log had for it are printed there, so the output keeps its order
// (a missing or damaged file is reported at the same point as ever). Only
// the game's thread makes textures of them.
#ifndef PEBBLEHEART_GAME_DECODE_AHEAD_H
#define PEBBLEHEART_GAME_DECODE_AHEAD_H

#include "raylib.h"

// Begins decoding the files with LoadImage, in the order given (the order
// they will be taken in); the paths must stay valid until StopDecodingAhead.
// Until then the game prints the log's lines itself, holding back those of
// the helpers. Without threads, or with no core to spare, nothing starts.
void StartDecodingAhead(const char *const *paths, int count);
// What LoadImage(path) gave on a helper (a failed image too), waiting for
// it if need be, with the lines it logged printed now; false when no such
// file is being decoded ahead, it was taken already or the helper could not
// open it: the caller loads it itself as before.
bool TakeDecodedImage(const char *path, Image *image);
// Ends the helpers, frees what was never taken (its lines dropped, as its
// load never happened) and gives printing back to the log.
void StopDecodingAhead(void);

#endif
