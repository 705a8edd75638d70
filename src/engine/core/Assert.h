#pragma once
// DF_ASSERT(condition) marks a programmer error: an empty handle dereferenced, a child index
// the caller never checked. Content and saves never trip one; their faults are ContentErrors
// and status values.
//
// Debug and sanitizer builds (DAYFALL_ASSERTS=1) print "file:line: assertion failed:
// condition" and abort, so a test or a debugger stops at the fault. Release builds compile it
// away without evaluating the condition: the code around each assert keeps a safe release
// result (an empty pointer, a skipped step) and a shipped game never stops for one.
namespace df {
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);
}

#if DAYFALL_ASSERTS
#define DF_ASSERT(condition) ((condition) ? void(0) : ::df::AssertFailed(#condition, __FILE__, __LINE__))
#else
#define DF_ASSERT(condition) ((void)sizeof(!(condition)))
#endif
