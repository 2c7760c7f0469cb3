// Internal declarations shared by the sources of the win32 platform library (and, through
// QPLATAPI, by the other platform libraries). Not installed; engine code never includes it.
#ifndef QP_WIN32_INTERNAL_H
#define QP_WIN32_INTERNAL_H

#include <windows.h>

namespace qp
{

// Called by platctl::ResetAll(); each platform area registers one hook for its controls.
QPLATAPI void RegisterResetHook(void (*hook)());

// True when no window may be shown and no modal box may block (tests, no display).
QPLATAPI bool Headless();

// Nanoseconds of the platform's clock (the real monotonic clock or the stepped test clock).
QPLATAPI uint64_t ClockNanoseconds();

} // namespace qp

#endif
