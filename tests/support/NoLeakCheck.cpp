// Linked into GL test programs only: Mesa's drivers leak a few blocks at exit and are unloaded
// before the leak report could name them. Every other test keeps the leak check.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
