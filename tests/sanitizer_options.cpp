// Default options of the sanitizers for every test program; an *_OPTIONS
// variable in the environment still adds to or overrides them.

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:suppressions=" MEVANE_TESTS_DIR "/asan.supp"; }
const char* __lsan_default_options() { return "suppressions=" MEVANE_TESTS_DIR "/lsan.supp"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
const char* __tsan_default_options() {
  return "halt_on_error=1:second_deadlock_stack=1:suppressions=" MEVANE_TESTS_DIR "/tsan.supp";
}

}  // extern "C"
