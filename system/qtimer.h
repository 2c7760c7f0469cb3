// Frame timer and stopwatch for the game's frame loop. Both read the Windows performance
// counter and fall back to the millisecond clock timeGetTime on a machine without one. They
// hold no resources: copies are independent and nothing needs releasing.
#ifndef QTIMER_H
#define QTIMER_H

#include "system/qexport.h"

#include <cstdint>

// Measures the frame rate. Call Start once with the frame rate aimed at, then Frame once per
// frame; Start must come before Frame and the getters.
class QEXPORT qTimer
{
public:
    // Asks the counter's frequency (1000 ticks per second without a performance counter).
    qTimer();
    qTimer& operator=(const qTimer& other);
    qTimer(const qTimer& other) = default;

    // Starts (or restarts) the measurement. A target below 1 frame per second counts as 1.
    void Start(float target_fps);
    // Accounts one frame: smoothed frame rate (0.75 old, 0.25 new, never below 1 fps),
    // interval since the last frame, and the average over windows of more than 1.5 seconds.
    void Frame();

    uint64_t GetTicks();    // counter reading (milliseconds without a performance counter)
    float    GetDuration(); // seconds since Start

    float    GetInterval() const;            // seconds between the last two frames
    float    GetFramesPerSec() const;        // smoothed frame rate
    float    GetAverageFramesPerSec() const; // 0 until the first window has closed
    float    GetSecsPerFrame() const;        // 1 / GetFramesPerSec(), at most 1
    uint64_t GetTicksPerSec() const;
    uint64_t GetTicksPerFrame() const;       // after Start: ticks per second / whole target

private:
    float    m_fTicksPerSec;     // m_uTicksPerSec as float
    float    m_fFramesPerSec;    // smoothed frames per second
    float    m_fAvgFramesPerSec; // frames per second over the last closed averaging window
    float    m_fSecsPerFrame;    // 1 / m_fFramesPerSec
    uint32_t m_uFrameCount;      // frames counted in the current averaging window
    float    m_fWindowStart;     // seconds since Start at which the current window opened
    float    m_fInterval;        // seconds between the last two Frame calls
    float    m_fLastFrameTime;   // seconds since Start at the last Frame
    uint64_t m_uLastTicks;       // reading at the last Frame that saw the clock move
    uint64_t m_uStartTicks;      // reading at Start
    uint64_t m_uTicksPerSec;     // counter frequency, 1000 without a performance counter
    uint64_t m_uTicksPerFrame;   // target's ticks after Start, then the last frame's ticks
};

// A stopwatch: the clock's time in seconds and the seconds between readings. Init (or
// GetTime) must come before the first GetElapsedTime.
class QEXPORT qMiniTimer
{
public:
    qMiniTimer();
    qMiniTimer& operator=(const qMiniTimer& other);
    qMiniTimer(const qMiniTimer& other) = default;

    // Chooses the clock and takes the reference reading. Answers true for the performance
    // counter, false for the millisecond clock (not a failure).
    bool Init();
    // Back to the constructed state with zero readings; Init again to reuse.
    void Shutdown();
    // The clock's own time in seconds; the next GetElapsedTime measures from this reading.
    double GetTime();
    // Seconds since the previous reading (GetTime, GetElapsedTime or Init). On the millisecond
    // clock a wrap of timeGetTime between readings gives a negative answer.
    double GetElapsedTime();

private:
    int64_t m_iCurrent;     // reading taken by GetElapsedTime
    int64_t m_iReference;   // reading from which the next GetElapsedTime measures
    double  m_dSecsPerTick; // 1 / counter frequency, or 0.001 for timeGetTime
    double  m_dElapsed;     // last answer of GetElapsedTime
    bool    m_bPerfCounter; // performance counter in use (else timeGetTime)
};

#endif
