// The game's system calls on Windows. windows.h lives here only: its names
// clash with raylib.h's.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "game/game_os.h"

namespace {

// UTF-8 to the UTF-16 Windows' own calls take; empty when it is not UTF-8.
std::wstring Wide(const char *text) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &out[0], n);
    out.resize((size_t)n - 1);
    return out;
}

bool IsFolder(const std::wstring &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder that holds the exe, with its separator ("C:\\" at a drive's
// root); empty when Windows cannot say.
std::wstring ProgramFolder() {
    // The buffer holds the longest path Windows has.
    static wchar_t exe[32768];
    const DWORD n = GetModuleFileNameW(nullptr, exe, sizeof exe / sizeof exe[0]);
    if (n == 0 || n >= sizeof exe / sizeof exe[0]) return std::wstring();
    const std::wstring path(exe, n);
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    return path.substr(0, slash + 1);
}

}  // namespace

int OsUsableCores(void) {
    DWORD_PTR process = 0, system = 0;
    int cores = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1) cores++;
    if (cores <= 0) cores = (int)std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

bool OsHasThreads(void) { return true; }

bool OsPathExists(const char *path) {
    const std::wstring wide = Wide(path);
    return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void OsEnterDataFolder(void) {
    if (IsFolder(L"gfx")) return;
    const std::wstring folder = ProgramFolder();
    if (!folder.empty() && IsFolder(folder + L"gfx")) SetCurrentDirectoryW(folder.c_str());
}

const char *OsMissingProgramFile(void) {
#ifdef PEBBLE_PROGRAM_FILES
    const std::wstring folder = ProgramFolder();
    if (folder.empty()) return nullptr;
    // A list of names apart by ';'.
    static const std::string names = PEBBLE_PROGRAM_FILES;
    static std::string missing;
    size_t start = 0;
    while (start < names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        missing = names.substr(start, end - start);
        const DWORD attributes = GetFileAttributesW((folder + Wide(missing.c_str())).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return missing.c_str();
        start = end + 1;
    }
#endif
    return nullptr;
}

const char *OsStartFolderHint(void) {
    return "; keep pebbleheart.exe in the folder that holds gfx/ and sfx/ (unzip the whole archive, not the exe "
           "alone)";
}

void OsRefuseToStart(const char *message) {
    fprintf(stderr, "%s\n", message);
    fflush(stderr);
    // The game is a window program: started by a double click or from a
    // shortcut, standard error goes nowhere a player could read it.
    const std::wstring text = Wide(message);
    MessageBoxW(nullptr, text.empty() ? L"Pebbleheart cannot start." : text.c_str(), L"VX-417 - Pebbleheart",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    exit(1);
}
