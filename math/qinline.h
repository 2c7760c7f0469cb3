// Marking for the members that the maths classes define in their class body for speed. A game
// inlines them; the library still emits and exports each of them, so the library's interface is
// the same as if they were defined out of line.
#ifndef QINLINE_H
#define QINLINE_H

#include "system/qexport.h"

#if defined(_WIN32)
// A dllexport class exports its inline members by itself, a dllimport class inlines them.
#define QEXPORT_INLINE
#elif defined(QUARNENG_BUILD)
// Inside the library: default visibility beats -fvisibility-inlines-hidden, and "used" makes
// the compiler emit the member even where every call was inlined.
#define QEXPORT_INLINE __attribute__((visibility("default"), used))
#else
#define QEXPORT_INLINE __attribute__((visibility("default")))
#endif

// Some operators answer "const bool", as the engine's interface has always declared them; the
// qualifier is meaningless on a returned value and GCC says so with -Wextra.
#if defined(__GNUC__)
#define QCONST_BOOL_BEGIN                                                                          \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wignored-qualifiers\"")
#define QCONST_BOOL_END _Pragma("GCC diagnostic pop")
#else
#define QCONST_BOOL_BEGIN
#define QCONST_BOOL_END
#endif

#endif
