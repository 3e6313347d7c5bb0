// Player control. (Placeholder body until the play code lands.)
#include "play/play.h"

void UpdatePlayer(void) {}
