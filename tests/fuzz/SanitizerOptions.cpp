// Qt is not built with the sanitizers: the caches it keeps until exit look
// like leaks. Leak checking is off for this program however it is started
// (also when CTest lists its cases at build time).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
