// The game's system calls on Linux.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

static bool IsFolder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void OsEnterDataFolder(void) {
    if (IsFolder("gfx")) return;
    // The program's own file, every symbolic link resolved (a player's link
    // to the portable folder's game leads here to the folder itself).
    static char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    if (n <= 0 || n >= (ssize_t)sizeof exe) return;
    const std::string path(exe, (size_t)n);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = path.substr(0, slash + 1);  // with its slash: "/" for the root
    if (!IsFolder(folder + "gfx")) return;
    // A folder it cannot enter leaves it where it was, and the check of the
    // island image then says where to start it from.
    if (chdir(folder.c_str()) != 0) return;
}

// The program's libraries are found by the system's loader, which refuses
// to start it without them.
const char *OsMissingProgramFile(void) { return nullptr; }

const char *OsStartFolderHint(void) {
    return "; start the game from the folder that holds gfx/ and sfx/, or through the installed launcher "
           "pebbleheart";
}

void OsRefuseToStart(const char *message) {
    fprintf(stderr, "%s\n", message);
    exit(1);
}
