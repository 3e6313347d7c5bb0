// Linked into every program of the ThreadSanitizer tree (-DPEBBLE_TSAN=ON):
// its options and suppressions, carried by the programs themselves so that
// they hold however a program is started (by ctest, by hand, as the child
// of a death test). TSAN_OPTIONS in the environment still adds to them.

// The first report ends the program with status 66, which fails its test
// (also inside a death test, whose child would otherwise go on to the exit
// status the test expects).
extern "C" const char *__tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

// ThreadSanitizer sees only the code it instrumented, and the libraries from
// Debian synchronise their own threads in ways it cannot see (atomics and
// futexes inside code built without it): OpenAL Soft's mixer thread, and the
// worker threads of Mesa's software OpenGL (llvmpipe) behind the offscreen
// window. The copies and lock calls those libraries make on their own memory
// would read as races. The calls made from inside OpenAL Soft are left out;
// Mesa's driver is unloaded with each OpenGL context, which that kind of
// suppression does not survive, so races with a frame inside it are left
// out instead. Every other access of the game's and the platform layer's own
// code is still checked, and so are the locks and threads it shares with them.
extern "C" const char *__tsan_default_suppressions() {
    return "called_from_lib:libopenal.so\n"
           "race:_dri.so\n";
}
