// The sanitizers' settings for a fuzz target, read as it starts; ASAN_OPTIONS and UBSAN_OPTIONS in the
// environment still change any of them.
//
// A long run must stay small, or it ends in an out-of-memory that is no fault of ours:
//  - quarantine_size_mb=64: a freed block is held back (so that a use after the free is seen) in a
//    quarantine of 256 MB by default, which the allocator's red zones and headers make about 500 MB
//    of memory, and libFuzzer empties it only once the process holds half of -rss_limit_mb (1 GB
//    by default). A run of fuzz_upload_copy frees about half a megabyte (it writes, reads and lists
//    its files through Qt), so 64 MB still holds what the last hundred runs or so freed, far more
//    than one run's use after a free needs; and runs go faster, the freed memory being reused while
//    it is still in the cache.
//  - malloc_context_size=2: ASan keeps the stack of every allocation and free, each distinct stack
//    once, for good. Qt is built without frame pointers, so from the third frame on, a stack taken
//    inside Qt holds whatever a Qt function left in its frame register: nearly every stack is new,
//    and the store grew by about 1.5 KB a run without bound (46 MB in 30,000 runs). Two frames (the
//    function that allocated and its caller) make a few hundred stacks in all. An input that breaks
//    a target is replayed with ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0 for the
//    whole stacks of where its memory was allocated and freed; the stack of the fault itself is
//    always whole.
//  - undefined behaviour ends the run, so libFuzzer keeps the input that caused it (the code is
//    compiled to report it and go on: see CMakeLists.txt).

extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64:malloc_context_size=2";
}

extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
