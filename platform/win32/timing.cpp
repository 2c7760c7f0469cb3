// Timing services: the performance counter, timeGetTime, GetTickCount and Sleep, all on one
// clock, which the control interface can replace by a stepped one or take away.
#include "win32_internal.h"

#include <platctl.h>

#include <atomic>
#include <ctime>

namespace
{
struct ClockState
{
    std::atomic<bool>     stepped{false};
    std::atomic<uint64_t> steppedNs{0};
    std::atomic<bool>     perfAvailable{true};
    std::atomic<int64_t>  perfFrequency{1000000000};
};

ClockState& Clock()
{
    static ClockState s;
    return s;
}

void ResetClock()
{
    ClockState& c = Clock();
    c.stepped = false;
    c.steppedNs = 0;
    c.perfAvailable = true;
    c.perfFrequency = 1000000000;
}

struct RegisterClockReset
{
    RegisterClockReset() { qp::RegisterResetHook(&ResetClock); }
} g_registerClockReset;
} // namespace

namespace qp
{
uint64_t ClockNanoseconds()
{
    ClockState& c = Clock();
    if (c.stepped)
        return c.steppedNs;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
}
} // namespace qp

extern "C" {

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    ClockState& c = Clock();
    if (!c.perfAvailable || !lpFrequency)
        return FALSE;
    lpFrequency->QuadPart = c.perfFrequency;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    ClockState& c = Clock();
    if (!c.perfAvailable || !lpPerformanceCount)
        return FALSE;
    const uint64_t ns = qp::ClockNanoseconds();
    const int64_t  f = c.perfFrequency;
    if (f == 1000000000)
        lpPerformanceCount->QuadPart = (LONGLONG)ns;
    else // 128-bit product: exact, and no overflow for any frequency the control accepts
        lpPerformanceCount->QuadPart =
            (LONGLONG)((unsigned __int128)ns * (uint64_t)f / 1000000000u);
    return TRUE;
}

DWORD WINAPI timeGetTime(void) { return (DWORD)(qp::ClockNanoseconds() / 1000000ull); }

DWORD WINAPI GetTickCount(void) { return (DWORD)(qp::ClockNanoseconds() / 1000000ull); }

void WINAPI Sleep(DWORD dwMilliseconds)
{
    ClockState& c = Clock();
    if (c.stepped)
    {
        // A stepped clock moves only when told to, but a sleeping caller expects time to pass.
        c.steppedNs += (uint64_t)dwMilliseconds * 1000000ull;
        return;
    }
    timespec ts;
    ts.tv_sec = dwMilliseconds / 1000;
    ts.tv_nsec = (long)(dwMilliseconds % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0)
    {
    }
}

} // extern "C"

namespace platctl
{
void UseSteppedClock(uint64_t startNanoseconds)
{
    Clock().steppedNs = startNanoseconds;
    Clock().stepped = true;
}
void AdvanceClock(uint64_t nanoseconds) { Clock().steppedNs += nanoseconds; }
void UseRealClock() { Clock().stepped = false; }
void SetPerformanceCounterAvailable(bool available) { Clock().perfAvailable = available; }
void SetPerformanceFrequency(int64_t countsPerSecond)
{
    if (countsPerSecond > 0)
        Clock().perfFrequency = countsPerSecond;
}
} // namespace platctl
