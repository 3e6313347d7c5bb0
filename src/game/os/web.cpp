// The game's system calls in the web build: the page runs the game on its
// one thread, and the game's files are packed into the program's own file
// system, so there is no folder to find them in.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "game/game_os.h"

int OsUsableCores(void) { return 1; }

bool OsHasThreads(void) { return false; }

bool OsPathExists(const char *path) { return access(path, F_OK) == 0; }

void OsEnterDataFolder(void) {}

const char *OsMissingProgramFile(void) { return nullptr; }

const char *OsStartFolderHint(void) {
    return "; the web build packs gfx/ and sfx/ into pebbleheart.data: build it again with ./scripts/web.sh";
}

void OsRefuseToStart(const char *message) {
    fprintf(stderr, "%s\n", message);
    exit(1);
}
