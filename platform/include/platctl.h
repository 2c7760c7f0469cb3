/* Control interface of the Linux platform layer, for tests and tools only (engine code never
   includes it). It sets up what a real machine produces only by chance: a stepped clock, a
   missing performance counter, scripted answers for modal boxes, and, in the later sections,
   adapters and capabilities, failure injection, device loss, input events and window focus.
   Everything here lives in namespace platctl; ResetAll() puts every switch back to default. */
#ifndef QP_PLATCTL_H
#define QP_PLATCTL_H

#include "windows.h"

#include <string>
#include <vector>

namespace platctl
{

/* Puts every control of every platform library back to its default. */
QPLATAPI void ResetAll();

/* ---- Display and silence -------------------------------------------------------------------
   Headless: no window is shown and no modal box blocks. On by default when there is no display
   or when the environment has QUARN_HEADLESS=1 (the test runner sets it). */
QPLATAPI void SetHeadless(bool headless);
QPLATAPI bool IsHeadless();

/* ---- Clock -----------------------------------------------------------------------------------
   By default QueryPerformanceCounter reads CLOCK_MONOTONIC in nanoseconds (frequency 1e9) and
   timeGetTime answers the same clock in milliseconds. A stepped clock stands still until a test
   moves it; both functions read it. */
QPLATAPI void UseSteppedClock(uint64_t startNanoseconds);
QPLATAPI void AdvanceClock(uint64_t nanoseconds);
QPLATAPI void UseRealClock();
/* Makes QueryPerformanceFrequency and QueryPerformanceCounter fail (no performance counter),
   as on a machine without one; timeGetTime keeps running. */
QPLATAPI void SetPerformanceCounterAvailable(bool available);
/* The frequency the performance counter reports (default 1e9 counts per second). */
QPLATAPI void SetPerformanceFrequency(int64_t countsPerSecond);

/* ---- Message boxes --------------------------------------------------------------------------- */
struct MessageBoxRecord
{
    HWND        owner;   /* owner window passed by the caller */
    std::string text;    /* message text */
    std::string caption; /* caption text, empty for a null caption */
    UINT        type;    /* MB_* style flags */
};
QPLATAPI std::vector<MessageBoxRecord> MessageBoxes();
QPLATAPI void ClearMessageBoxes();
/* The answer a recorded (not shown) box gives; IDOK by default. */
QPLATAPI void SetMessageBoxAnswer(int answer);

/* ---- Debugger output (OutputDebugStringA) --------------------------------------------------- */
QPLATAPI std::vector<std::string> DebugOutput();
QPLATAPI void ClearDebugOutput();

} // namespace platctl

#endif
