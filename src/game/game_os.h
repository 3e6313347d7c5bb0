// What the game itself asks of the operating system, in one small file per
// system (os/posix.cpp on Linux, os/windows.cpp, os/web.cpp), chosen by the
// build. The game builds on an installed raylib as well as on the platform
// layer, so these are its own and use no part of the layer; each starts with
// Os so a reader sees where the call goes.
#ifndef PEBBLEHEART_GAME_GAME_OS_H
#define PEBBLEHEART_GAME_GAME_OS_H

// The cores this process may run on: at least 1.
int OsUsableCores(void);

// Whether the game may start threads of its own (the web build runs on the
// page's one thread).
bool OsHasThreads(void);

// Whether a file or folder is there (a path relative to the working
// directory or absolute, in UTF-8).
bool OsPathExists(const char *path);

// Where players start programs from any folder (on Windows by a double
// click, from a shortcut with another "Start in", from a console; on Linux
// the portable folder's game from a terminal anywhere or through a link):
// when the working directory holds no gfx/, the folder that holds the
// program becomes the working directory, if it holds gfx/. (The installed
// game's folder holds none: its launcher enters the data folder itself.)
void OsEnterDataFolder(void);

// The first file of those that must lie beside the program that is missing
// (on Windows the DLLs the build ships beside the exe, PEBBLE_PROGRAM_FILES,
// which the exe loads itself once it runs); nullptr when none is.
const char *OsMissingProgramFile(void);

// Appended to the refusal of a missing island image: how a player on this
// system starts the game so that it finds its files.
const char *OsStartFolderHint(void);

// Refuses to start: the message goes to standard error, and where no player
// would see that (a Windows window program has no console) to a message box
// as well; then the process ends with status 1.
[[noreturn]] void OsRefuseToStart(const char *message);

#endif
