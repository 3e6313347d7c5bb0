// The game's system calls on Linux.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "game/game_os.h"

int OsUsableCores(void) {
    int cores = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = (int)std::thread::hardware_concurrency();
    return std::max(cores, 1);
}

bool OsHasThreads(void) { return true; }

bool OsPathExists(const char *path) { return access(path, F_OK) == 0; }

void OsEnterDataFolder(void) {}

const char *OsStartFolderHint(void) {
    return "; start the game from the folder that holds gfx/ and sfx/, or through the installed launcher "
           "pebbleheart";
}

void OsRefuseToStart(const char *message) {
    fprintf(stderr, "%s\n", message);
    exit(1);
}
