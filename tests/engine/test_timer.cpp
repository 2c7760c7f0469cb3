// The frame timer qTimer and the stopwatch qMiniTimer, on the platform's stepped clock: frame
// rate smoothing, the averaging window, the millisecond fallback and its wrap.
#include "system/qtimer.h"

#include "qexporttest.h"
#include "qtestutil.h"

#include <platctl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace
{
const uint64_t kSecond = 1000000000ull; // the stepped clock counts nanoseconds
// Also the length of one tick on the millisecond fallback clock.
const uint64_t kMs = 1000000ull;

// Every test starts at a known reading of 1000 s, so absolute readings can be checked as well as
// differences. Time moves only where a test calls AdvanceClock, which is why many results can be
// compared exactly.
class TimerTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the clock set below is the one the test body starts with.
        qtest::TempDirTest::SetUp();
        // Away from 0: a counter reading of 0 is read again.
        platctl::UseSteppedClock(1000 * kSecond);
    }
};

// ---- qTimer --------------------------------------------------------------------------------

TEST_F(TimerTest, TheTickRateIsTheCounterFrequencyOrMillisecondsWithoutCounter)
{
    {
        // Each timer is built after the platform settings it has to see, so the test does not rely
        // on a living timer noticing a change.
        qTimer t;
        EXPECT_EQ(kSecond, t.GetTicksPerSec());
    }
    platctl::SetPerformanceFrequency(3579545);
    {
        qTimer t;
        EXPECT_EQ(3579545u, t.GetTicksPerSec());
        // The product, 3579545000, is above the signed 32-bit range, so the cast makes the
        // multiplication 64-bit.
        EXPECT_EQ((uint64_t)1000 * 3579545u, t.GetTicks()); // 1000 s on that counter
    }
    platctl::SetPerformanceCounterAvailable(false);
    {
        qTimer t;
        EXPECT_EQ(1000u, t.GetTicksPerSec());
        EXPECT_EQ(1000u * 1000u, t.GetTicks()); // timeGetTime's milliseconds
    }
}

// Ticks per frame come from an integer division that drops the remainder: 1000000000 / 60 gives
// 16666666. For 59.9 the divisor is 59, which gives 16949152, while the rate itself stays 59.9.
TEST_F(TimerTest, StartSetsTheTargetAndItsTicksPerFrame)
{
    struct Case
    {
        float    target;
        bool     counter;
        float    fps;
        uint64_t ticksPerFrame;
    };
    // NaN fails every ordered comparison, so its row checks that the lower limit of 1 also catches
    // a target that is neither below nor above it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {50.0f, false, 50.0f, 20},                 // 1000-tick clock
        {60.0f, true, 60.0f, 16666666},
        {59.9f, true, 59.9f, 1000000000 / 59},      // the target's whole part divides
        {1.0f, true, 1.0f, 1000000000},
        // Below 1 frame per second the target counts as 1.
        {0.5f, true, 1.0f, 1000000000},
        {0.0f, false, 1.0f, 1000},
        {-30.0f, true, 1.0f, 1000000000},
        {nan, true, 1.0f, 1000000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        // Set in every row, because the setting of the row before would otherwise carry over.
        platctl::SetPerformanceCounterAvailable(c.counter);
        qTimer t;
        t.Start(c.target);
        EXPECT_FLOAT_EQ(c.fps, t.GetFramesPerSec());
        EXPECT_FLOAT_EQ(1.0f / c.fps, t.GetSecsPerFrame());
        EXPECT_EQ(c.ticksPerFrame, t.GetTicksPerFrame());
        EXPECT_EQ(0.0f, t.GetAverageFramesPerSec());
        // Exactly 0, since the stepped clock has not moved since Start.
        EXPECT_EQ(0.0f, t.GetDuration());
    }
}

// The new rate is 0.75 * old + 0.25 * measured. From 60 with a frame of 1/30 s that is 45 + 7.5 =
// 52.5. The step is a whole number of nanoseconds, 33333333, so the measured rate is not quite 30
// and the checks need a tolerance.
TEST_F(TimerTest, FrameSmoothsTheRateWithAQuarterOfTheNewMeasurement)
{
    qTimer t;
    t.Start(60.0f);
    platctl::AdvanceClock(kSecond / 30);
    t.Frame();
    EXPECT_NEAR(52.5f, t.GetFramesPerSec(), 1e-4f);
    EXPECT_NEAR(1.0f / 52.5f, t.GetSecsPerFrame(), 1e-7f);
    // The ticks are those of the last frame, unsmoothed, whereas GetSecsPerFrame is the reciprocal
    // of the smoothed rate. The two therefore disagree after an uneven frame.
    EXPECT_EQ(kSecond / 30, t.GetTicksPerFrame());
    EXPECT_NEAR(1.0f / 30.0f, t.GetInterval(), 1e-6f);
    EXPECT_NEAR(1.0f / 30.0f, t.GetDuration(), 1e-6f);

    platctl::AdvanceClock(kSecond / 10);
    t.Frame();
    // The blend starts from the smoothed 52.5, not from the last measurement: 39.375 + 2.5 =
    // 41.875.
    EXPECT_NEAR(0.75f * 52.5f + 0.25f * 10.0f, t.GetFramesPerSec(), 1e-4f);
    EXPECT_NEAR(0.1f, t.GetInterval(), 1e-6f);
}

TEST_F(TimerTest, TheRateNeverDropsBelowOneFramePerSecond)
{
    qTimer t;
    t.Start(1.0f);
    platctl::AdvanceClock(10 * kSecond); // 0.75 + 0.025 = 0.775, raised to 1
    t.Frame();
    EXPECT_EQ(1.0f, t.GetFramesPerSec());
    EXPECT_EQ(1.0f, t.GetSecsPerFrame());
    // The limit applies to the rate and its reciprocal only; the interval still reports the full
    // 10 s.
    EXPECT_NEAR(10.0f, t.GetInterval(), 1e-5f);
}

TEST_F(TimerTest, FramesWithinOneClockTickKeepTheRateButCountForTheAverage)
{
    qTimer t;
    t.Start(60.0f);
    platctl::AdvanceClock(kSecond / 20);
    t.Frame();
    // 0.75 * 60 + 0.25 * 20 = 50, the value that the two frames without elapsed ticks must leave
    // alone.
    const float fps = t.GetFramesPerSec();
    t.Frame(); // same tick
    t.Frame();
    EXPECT_EQ(fps, t.GetFramesPerSec());
    EXPECT_EQ(kSecond / 20, t.GetTicksPerFrame());
    // The interval does follow the empty frame down to 0, although the ticks per frame keep the
    // last measured value.
    EXPECT_EQ(0.0f, t.GetInterval());

    platctl::AdvanceClock(2 * kSecond); // closes the window: 4 frames in 2.05 s
    t.Frame();
    // The two frames in the same tick are counted: one at 0.05 s, two more at that same time and
    // one at 2.05 s.
    EXPECT_NEAR(4.0f / 2.05f, t.GetAverageFramesPerSec(), 1e-5f);
}

TEST_F(TimerTest, TheAverageWindowClosesOnlyAfterMoreThanOneAndAHalfSeconds)
{
    qTimer t;
    t.Start(60.0f);
    for (int i = 0; i < 3; ++i) // frames at 0.5, 1.0 and exactly 1.5 s
    {
        platctl::AdvanceClock(kSecond / 2);
        t.Frame();
        // The average stays 0 until a first window has closed; at exactly 1.5 s the window is
        // still open.
        EXPECT_EQ(0.0f, t.GetAverageFramesPerSec());
    }
    platctl::AdvanceClock(kMs); // 1.501 s
    t.Frame();
    // The frame that closes the window is part of it, so four frames are divided by the real
    // length of 1.501 s, not by a nominal 1.5 s.
    EXPECT_NEAR(4.0f / 1.501f, t.GetAverageFramesPerSec(), 1e-4f);

    // The next window opens at 1.501 s and keeps the old average until it closes.
    platctl::AdvanceClock(kSecond);
    // This window is only 1 s old here. The next frame makes it 2 s, and its 2 frames then give an
    // average of 1.
    t.Frame();
    EXPECT_NEAR(4.0f / 1.501f, t.GetAverageFramesPerSec(), 1e-4f);
    platctl::AdvanceClock(kSecond);
    t.Frame();
    EXPECT_NEAR(2.0f / 2.0f, t.GetAverageFramesPerSec(), 1e-4f);
}

TEST_F(TimerTest, StartAgainRestartsTheMeasurement)
{
    qTimer t;
    t.Start(30.0f);
    // Three seconds close a window, so there is a nonzero average for the second Start to clear.
    platctl::AdvanceClock(3 * kSecond);
    t.Frame();
    EXPECT_NE(0.0f, t.GetAverageFramesPerSec());
    t.Start(25.0f);
    EXPECT_EQ(0.0f, t.GetAverageFramesPerSec());
    EXPECT_EQ(0.0f, t.GetDuration());
    EXPECT_EQ(25.0f, t.GetFramesPerSec());
    platctl::AdvanceClock(kSecond / 4);
    t.Frame();
    EXPECT_NEAR(0.25f, t.GetInterval(), 1e-6f);
    // Measured from the second Start; counted from the first one it would be 3.25 s.
    EXPECT_NEAR(0.25f, t.GetDuration(), 1e-6f);
}

TEST_F(TimerTest, WithoutCounterTheTimerCountsMilliseconds)
{
    platctl::SetPerformanceCounterAvailable(false);
    qTimer t;
    t.Start(50.0f);
    EXPECT_EQ(20u, t.GetTicksPerFrame());
    platctl::AdvanceClock(40 * kMs);
    t.Frame();
    EXPECT_EQ(40u, t.GetTicksPerFrame());
    // A frame of 40 ms is a rate of 25, so the result is 37.5 + 6.25 = 43.75.
    EXPECT_FLOAT_EQ(0.75f * 50.0f + 0.25f * 25.0f, t.GetFramesPerSec());
    EXPECT_FLOAT_EQ(0.04f, t.GetInterval());
    // Less than a millisecond is no tick.
    platctl::AdvanceClock(kMs / 2);
    // The clock stands at 40.5 ms after Start but still reads 40, so the frame sees no elapsed
    // tick and the previous 40 stays.
    t.Frame();
    EXPECT_EQ(40u, t.GetTicksPerFrame());
}

TEST_F(TimerTest, ACounterStuckAtZeroDoesNotHang)
{
    // A reading of 0 is read again, and on this clock it would be 0 each time, so the retries have
    // to end. The frame then has 0 elapsed ticks and leaves the rate at its target.
    platctl::UseSteppedClock(0);
    qTimer t;
    EXPECT_EQ(0u, t.GetTicks());
    t.Start(60.0f);
    t.Frame();
    EXPECT_EQ(60.0f, t.GetFramesPerSec());
}

TEST_F(TimerTest, CopiesOfAFrameTimerAreIndependent)
{
    qTimer a;
    a.Start(60.0f);
    platctl::AdvanceClock(kSecond / 30);
    a.Frame();
    qTimer b;
    b = a;
    EXPECT_EQ(a.GetFramesPerSec(), b.GetFramesPerSec());
    EXPECT_EQ(a.GetTicksPerFrame(), b.GetTicksPerFrame());
    EXPECT_EQ(a.GetInterval(), b.GetInterval());
    EXPECT_EQ(a.GetDuration(), b.GetDuration());
    // Only a runs another frame: its rate becomes 0.75 * 52.5 + 0.25 * 1 = 39.625, while b must
    // keep 52.5.
    platctl::AdvanceClock(kSecond);
    a.Frame();
    EXPECT_NE(a.GetFramesPerSec(), b.GetFramesPerSec());
    qTimer c(b);
    EXPECT_EQ(b.GetTicksPerFrame(), c.GetTicksPerFrame());
}

// ---- qMiniTimer ----------------------------------------------------------------------------

TEST_F(TimerTest, StopwatchAnswersTheClocksTimeAndTheSecondsBetweenReadings)
{
    for (bool counter : {true, false})
    {
        SCOPED_TRACE(counter ? "performance counter" : "millisecond clock");
        platctl::ResetAll();
        // The clock and the counter are set after ResetAll so that the reset cannot undo them.
        // Both passes then start at 5 s.
        platctl::UseSteppedClock(5 * kSecond);
        platctl::SetPerformanceCounterAvailable(counter);
        qMiniTimer m;
        // Init answers whether the performance counter is in use; false means the millisecond
        // clock, not that the stopwatch cannot be used.
        EXPECT_EQ(counter, m.Init());
        platctl::AdvanceClock(250 * kMs);
        // The first elapsed time counts from Init.
        EXPECT_NEAR(0.25, m.GetElapsedTime(), 1e-9);
        platctl::AdvanceClock(1500 * kMs);
        EXPECT_NEAR(1.5, m.GetElapsedTime(), 1e-9);
        EXPECT_NEAR(6.75, m.GetTime(), 1e-9); // the clock's own time
        // GetTime has just moved the reference to the present, so nothing is left to measure.
        EXPECT_EQ(0.0, m.GetElapsedTime());
    }
}

// The readings fall 1 s, 3 s and 3.5 s after Init. Counted from the GetElapsedTime call at 1 s the
// last answer would be 2.5.
TEST_F(TimerTest, GetTimeBetweenReadingsMovesTheReference)
{
    qMiniTimer m;
    m.Init();
    platctl::AdvanceClock(kSecond);
    m.GetElapsedTime();
    platctl::AdvanceClock(2 * kSecond);
    m.GetTime();
    platctl::AdvanceClock(kSecond / 2);
    EXPECT_NEAR(0.5, m.GetElapsedTime(), 1e-9); // since GetTime, not since the first reading
}

// The reading goes from 4294967286 to 10. The answer is the plain difference of the two, about
// -4294967.276 s; a 32-bit unsigned subtraction would have hidden the wrap and given 20 ms.
TEST_F(TimerTest, AWrapOfTheMillisecondClockGivesANegativeElapsedTime)
{
    platctl::SetPerformanceCounterAvailable(false);
    platctl::UseSteppedClock((4294967296ull - 10) * kMs); // 10 ms before timeGetTime wraps
    qMiniTimer m;
    EXPECT_FALSE(m.Init());
    platctl::AdvanceClock(20 * kMs);
    EXPECT_NEAR((10.0 - 4294967286.0) * 0.001, m.GetElapsedTime(), 1e-6);
}

TEST_F(TimerTest, StopwatchShutdownZeroesTheReadings)
{
    qMiniTimer m;
    EXPECT_TRUE(m.Init());
    m.Shutdown();
    // Back on the millisecond clock, measuring from a zero reading: 1000 s since "0".
    EXPECT_NEAR(1000.0, m.GetElapsedTime(), 1e-9);
    // Init takes a new reference at the present time, so the zero left by Shutdown no longer
    // counts.
    EXPECT_TRUE(m.Init());
    platctl::AdvanceClock(kMs);
    EXPECT_NEAR(0.001, m.GetElapsedTime(), 1e-12);
}

TEST_F(TimerTest, CopiesOfAStopwatchAreIndependent)
{
    qMiniTimer a;
    a.Init();
    platctl::AdvanceClock(kSecond);
    qMiniTimer b;
    // The copy takes over the reference from a's Init. Reading a at 1 s moves only a's reference,
    // so at 2 s b answers 2 and a answers 1.
    b = a;
    EXPECT_NEAR(1.0, a.GetElapsedTime(), 1e-9);
    platctl::AdvanceClock(kSecond);
    EXPECT_NEAR(2.0, b.GetElapsedTime(), 1e-9); // b kept the reference a had
    EXPECT_NEAR(1.0, a.GetElapsedTime(), 1e-9);
}

} // namespace

namespace
{

// ---- Interface of the library ------------------------------------------------------------

TEST(TimerInterface, ExportsExactlyTheDocumentedMembersWithTheirSignatures)
{
    // Each cast compiles only if the member has exactly this type. The readings are 64-bit
    // unsigned; the getters of the frame timer are const except GetTicks and GetDuration,
    // which read the clock.
    (void)static_cast<qTimer& (qTimer::*)(const qTimer&)>(&qTimer::operator=);
    (void)static_cast<void (qTimer::*)(float)>(&qTimer::Start);
    (void)static_cast<void (qTimer::*)()>(&qTimer::Frame);
    (void)static_cast<uint64_t (qTimer::*)()>(&qTimer::GetTicks);
    (void)static_cast<float (qTimer::*)()>(&qTimer::GetDuration);
    (void)static_cast<float (qTimer::*)() const>(&qTimer::GetInterval);
    (void)static_cast<float (qTimer::*)() const>(&qTimer::GetFramesPerSec);
    (void)static_cast<float (qTimer::*)() const>(&qTimer::GetAverageFramesPerSec);
    (void)static_cast<float (qTimer::*)() const>(&qTimer::GetSecsPerFrame);
    (void)static_cast<uint64_t (qTimer::*)() const>(&qTimer::GetTicksPerSec);
    (void)static_cast<uint64_t (qTimer::*)() const>(&qTimer::GetTicksPerFrame);
    (void)static_cast<qMiniTimer& (qMiniTimer::*)(const qMiniTimer&)>(&qMiniTimer::operator=);
    (void)static_cast<bool (qMiniTimer::*)()>(&qMiniTimer::Init);
    (void)static_cast<void (qMiniTimer::*)()>(&qMiniTimer::Shutdown);
    (void)static_cast<double (qMiniTimer::*)()>(&qMiniTimer::GetTime);
    (void)static_cast<double (qMiniTimer::*)()>(&qMiniTimer::GetElapsedTime);

    // Const is part of these names, so a getter that gains or loses it no longer matches. The set
    // has no copy constructor for either class.
    const std::set<std::string> expected = {
        "qTimer::qTimer()",
        "qTimer::operator=(qTimer const&)",
        "qTimer::Start(float)",
        "qTimer::Frame()",
        "qTimer::GetTicks()",
        "qTimer::GetDuration()",
        "qTimer::GetInterval() const",
        "qTimer::GetFramesPerSec() const",
        "qTimer::GetAverageFramesPerSec() const",
        "qTimer::GetSecsPerFrame() const",
        "qTimer::GetTicksPerSec() const",
        "qTimer::GetTicksPerFrame() const",
        "qMiniTimer::qMiniTimer()",
        "qMiniTimer::operator=(qMiniTimer const&)",
        "qMiniTimer::Init()",
        "qMiniTimer::Shutdown()",
        "qMiniTimer::GetTime()",
        "qMiniTimer::GetElapsedTime()",
    };
    const std::set<std::string> all = exporttest::ExportedNames();
    // The text qTimer:: does not occur inside qMiniTimer::, so the stopwatch needs a query of its
    // own before the two results are merged.
    std::set<std::string>       actual = exporttest::NamesMentioning(all, "qTimer::");
    for (const std::string& n : exporttest::NamesMentioning(all, "qMiniTimer::"))
        actual.insert(n);
    exporttest::ExpectSameNames(expected, actual);
}

} // namespace
