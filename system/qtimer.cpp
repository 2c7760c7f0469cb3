// The frame timer qTimer and the stopwatch qMiniTimer. Both prefer the performance counter
// and count in milliseconds of timeGetTime where the machine has none.
#include "system/qtimer.h"

#include <windows.h>

namespace
{
// A counter read that answers 0 is read again; a counter stuck at 0 must not hang the game,
// so after this many tries the 0 is taken as it is.
const int kZeroReadRetries = 1000;

// 2^64 as float: targets from here on have no 64-bit whole part.
const float kTwoTo64 = 18446744073709551616.0f;

// The stopwatch's clock: the performance counter, or timeGetTime's 32 bits widened with
// zeros. A counter that stops answering gives last, the previous reading, so no time passes on
// it rather than measuring against garbage.
int64_t ReadStopwatchClock(bool perfCounter, int64_t last)
{
    if (!perfCounter)
        return (int64_t)(uint64_t)timeGetTime();
    LARGE_INTEGER now;
    now.QuadPart = last;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}
} // namespace

// ---- qTimer -----------------------------------------------------------------------------------

qTimer::qTimer()
{
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        m_uTicksPerSec = (uint64_t)frequency.QuadPart;
    else
        m_uTicksPerSec = 1000; // timeGetTime counts milliseconds
    m_fTicksPerSec = (float)m_uTicksPerSec;

    // Start gives every other field its value; zero until then rather than garbage.
    m_fFramesPerSec = m_fAvgFramesPerSec = m_fSecsPerFrame = 0.0f;
    m_uFrameCount = 0;
    m_fWindowStart = m_fInterval = m_fLastFrameTime = 0.0f;
    m_uLastTicks = m_uStartTicks = m_uTicksPerFrame = 0;
}

qTimer& qTimer::operator=(const qTimer& other)
{
    m_fTicksPerSec = other.m_fTicksPerSec;
    m_fFramesPerSec = other.m_fFramesPerSec;
    m_fAvgFramesPerSec = other.m_fAvgFramesPerSec;
    m_fSecsPerFrame = other.m_fSecsPerFrame;
    m_uFrameCount = other.m_uFrameCount;
    m_fWindowStart = other.m_fWindowStart;
    m_fInterval = other.m_fInterval;
    m_fLastFrameTime = other.m_fLastFrameTime;
    m_uLastTicks = other.m_uLastTicks;
    m_uStartTicks = other.m_uStartTicks;
    m_uTicksPerSec = other.m_uTicksPerSec;
    m_uTicksPerFrame = other.m_uTicksPerFrame;
    return *this;
}

uint64_t qTimer::GetTicks()
{
    LARGE_INTEGER now;
    if (!QueryPerformanceCounter(&now))
        return (uint64_t)timeGetTime();
    for (int i = 0; now.QuadPart == 0 && i < kZeroReadRetries; ++i)
        if (!QueryPerformanceCounter(&now))
            break;
    return (uint64_t)now.QuadPart;
}

float qTimer::GetDuration()
{
    const int64_t ticks = (int64_t)(GetTicks() - m_uStartTicks);
    return (float)((double)ticks / (double)m_uTicksPerSec);
}

void qTimer::Start(float target_fps)
{
    // The target's whole part divides the tick rate, so below 1 (or NaN) there is nothing
    // sensible to divide by: such a target counts as 1 frame per second.
    if (!(target_fps >= 1.0f))
        target_fps = 1.0f;

    m_fLastFrameTime = 0.0f;
    m_fWindowStart = 0.0f;
    m_uFrameCount = 0;
    m_fAvgFramesPerSec = 0.0f;

    m_fFramesPerSec = target_fps;
    m_fSecsPerFrame = 1.0f / target_fps;

    const uint64_t whole = target_fps < kTwoTo64 ? (uint64_t)target_fps : UINT64_MAX;
    m_uTicksPerFrame = m_uTicksPerSec / whole;

    m_uLastTicks = m_uStartTicks = GetTicks();
}

void qTimer::Frame()
{
    const uint64_t now = GetTicks();
    if (now != m_uLastTicks)
    {
        m_uTicksPerFrame = now - m_uLastTicks;
        m_uLastTicks = now;
        const float measured = m_fTicksPerSec / (float)(int64_t)m_uTicksPerFrame;
        m_fFramesPerSec = 0.75f * m_fFramesPerSec + 0.25f * measured;
        if (m_fFramesPerSec < 1.0f)
            m_fFramesPerSec = 1.0f;
        m_fSecsPerFrame = 1.0f / m_fFramesPerSec;
    }

    // A frame inside the same clock tick still counts for the average.
    ++m_uFrameCount;

    const float d = GetDuration();
    m_fInterval = d - m_fLastFrameTime;
    m_fLastFrameTime = d;

    if (d - m_fWindowStart > 1.5f)
    {
        m_fAvgFramesPerSec = (float)m_uFrameCount / (d - m_fWindowStart);
        m_fWindowStart = d;
        m_uFrameCount = 0;
    }
}

float qTimer::GetInterval() const { return m_fInterval; }
float qTimer::GetFramesPerSec() const { return m_fFramesPerSec; }
float qTimer::GetAverageFramesPerSec() const { return m_fAvgFramesPerSec; }
float qTimer::GetSecsPerFrame() const { return m_fSecsPerFrame; }
uint64_t qTimer::GetTicksPerSec() const { return m_uTicksPerSec; }
uint64_t qTimer::GetTicksPerFrame() const { return m_uTicksPerFrame; }

// ---- qMiniTimer -------------------------------------------------------------------------------

qMiniTimer::qMiniTimer()
    : m_iCurrent(0), m_iReference(0), m_dSecsPerTick(0.001), m_dElapsed(0.0), m_bPerfCounter(false)
{
}

qMiniTimer& qMiniTimer::operator=(const qMiniTimer& other)
{
    m_iCurrent = other.m_iCurrent;
    m_iReference = other.m_iReference;
    m_dSecsPerTick = other.m_dSecsPerTick;
    m_dElapsed = other.m_dElapsed;
    m_bPerfCounter = other.m_bPerfCounter;
    return *this;
}

bool qMiniTimer::Init()
{
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
    {
        m_bPerfCounter = true;
        m_dSecsPerTick = 1.0 / (double)frequency.QuadPart;
    }
    else
    {
        m_bPerfCounter = false;
        m_dSecsPerTick = 0.001;
    }
    m_iReference = ReadStopwatchClock(m_bPerfCounter, m_iReference);
    return m_bPerfCounter;
}

void qMiniTimer::Shutdown()
{
    m_dSecsPerTick = 0.001;
    m_dElapsed = 0.0;
    m_iCurrent = 0;
    m_iReference = 0;
    m_bPerfCounter = false;
}

double qMiniTimer::GetTime()
{
    m_iReference = ReadStopwatchClock(m_bPerfCounter, m_iReference);
    return (double)m_iReference * m_dSecsPerTick;
}

double qMiniTimer::GetElapsedTime()
{
    m_iCurrent = ReadStopwatchClock(m_bPerfCounter, m_iReference);
    m_dElapsed = (double)(int64_t)((uint64_t)m_iCurrent - (uint64_t)m_iReference) * m_dSecsPerTick;
    m_iReference = m_iCurrent;
    return m_dElapsed;
}
