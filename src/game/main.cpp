// Entry point: start up, then play games for as long as the window is open.
#include "game/flow.h"

int main(void) {
    StartUp();
    for (;;) RunOneGame();
}
