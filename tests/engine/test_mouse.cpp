// qMouse on the platform's DirectInput: Init and Shutdown nesting, the exclusive foreground
// level (the pointer held while acquired), movement, wheel and buttons from injected events,
// GetPosChange in both forms, reading while inactive or not acquired, focus loss and regain,
// capabilities, the answers without a device, the failure reports, and copies.
#include "test_input_fixture.h"

#include "input/qmouse.h"

#include <climits>
#include <memory>

namespace
{

using inputtest::Calls;
using inputtest::CountRef;
using inputtest::Shared;
using restest::ExpectLog;
using restest::ExpectNoReports;
using restest::ExpectReports;
using MouseTest = inputtest::InputTest;

// No movement on any axis and every button up, the numbers outside 0..7 included.
void ExpectStill(const qMouse& m)
{
    // Starting from 7 shows that each value is really written as 0 and not just left alone. For z
    // it is also a condition: the three-value form skips a z that is 0 on entry.
    int x = 7, y = 7, z = 7;
    m.GetPosChange(x, y, z);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(0, z);
    for (int axis : {0, 1, 2, 5, -1})
    {
        int v = 7;
        m.GetPosChange(axis, v);
        EXPECT_EQ(0, v) << "axis " << axis;
    }
    for (int b : {INT_MIN, -1, 0, 1, 4, 7, 8, 100})
    {
        EXPECT_FALSE(m.IsDown(b)) << b;
        EXPECT_TRUE(m.IsUp(b)) << b;
    }
}

TEST_F(MouseTest, SecondInitOnlyCountsAndTheMatchingShutdownReleases)
{
    qMouse m;
    ExpectStill(m); // before Init and the first Read
    ASSERT_TRUE(m.Init(Instance(), window));
    EXPECT_TRUE(platctl::IsMouseRelative()) << "exclusive: the pointer is held";
    EXPECT_FALSE(platctl::IsCursorShown());
    // Null arguments could not set up a device, so success here means that neither is used. The
    // call only raises the count to 2, hence the two Shutdown calls below.
    ASSERT_TRUE(m.Init(nullptr, nullptr));
    EXPECT_EQ(1, platctl::CallCount("IDirectInput8A::CreateDevice"));
    // Shutdown answers whether references remain: true as the count goes from 2 to 1, false when
    // the last one goes. A false from Shutdown in the other tests therefore means the device was
    // released, not that something failed.
    EXPECT_TRUE(m.Shutdown());
    EXPECT_TRUE(platctl::IsMouseRelative()) << "the device is kept";
    EXPECT_FALSE(m.Shutdown());
    EXPECT_FALSE(platctl::IsMouseRelative());
    EXPECT_TRUE(platctl::IsCursorShown());
    EXPECT_EQ(0, CountRef());
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
    // With the device gone Read still answers true, and the state stays at rest.
    EXPECT_TRUE(m.Read());
    ExpectStill(m);
    ExpectNoReports();
}

TEST_F(MouseTest, ReadsMovementWheelAndButtons)
{
    qMouse m;
    ASSERT_TRUE(m.Init(Instance(), window));
    ASSERT_TRUE(m.Read());
    ExpectStill(m);

    // Movement adds up between reads: x is 10 - 3 = 7 and y is -4 + 0 = -4. The wheel comes
    // through as sent, 240, not divided into steps.
    platctl::SendMouseMotion(10, -4);
    platctl::SendMouseMotion(-3, 0);
    platctl::SendMouseWheel(240);
    platctl::SendMouseButton(0, true);
    platctl::SendMouseButton(2, true);
    platctl::SendMouseButton(4, true);
    ASSERT_TRUE(m.Read());

    // z is filled only when it is not 0 on entry.
    struct Case
    {
        int zIn, zOut;
    };
    // The -5 shows that any nonzero z asks for the wheel, not just a positive one. The entry value
    // is replaced, not added to: 1 becomes 240, not 241.
    for (Case c : {Case{0, 0}, Case{1, 240}, Case{-5, 240}})
    {
        int x = 0, y = 0, z = c.zIn;
        m.GetPosChange(x, y, z);
        EXPECT_EQ(7, x);
        EXPECT_EQ(-4, y);
        EXPECT_EQ(c.zOut, z) << "z on entry " << c.zIn;
    }
    struct Axis
    {
        int axis, value;
    };
    // In the one-axis form only 0 and 1 pick x and y; every other number tried, negative or huge,
    // answers the wheel.
    for (Axis a : {Axis{0, 7}, Axis{1, -4}, Axis{2, 240}, Axis{5, 240}, Axis{-1, 240}, Axis{INT_MAX, 240}})
    {
        int v = 0;
        m.GetPosChange(a.axis, v);
        EXPECT_EQ(a.value, v) << "axis " << a.axis;
    }
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(b == 0 || b == 2 || b == 4, m.IsDown(b)) << b;
    for (int b : {-1, 8, 255})
        EXPECT_TRUE(m.IsUp(b));

    // The next read has only what happened since.
    platctl::SendMouseButton(0, false);
    // Movement starts over with each read, but a button is a level: 2 stays down without a new
    // event until its release is sent.
    ASSERT_TRUE(m.Read());
    int x = 1, y = 1, z = 1;
    m.GetPosChange(x, y, z);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, z);
    EXPECT_TRUE(m.IsUp(0));
    EXPECT_TRUE(m.IsDown(2));
    platctl::SendMouseButton(2, false);
    platctl::SendMouseButton(4, false);
    EXPECT_FALSE(m.Shutdown());
    ExpectNoReports();
}

TEST_F(MouseTest, InactiveReadsStillWithoutTheDevice)
{
    qMouse m;
    ASSERT_TRUE(m.Init(Instance(), window));
    platctl::SendMouseButton(1, true);
    platctl::SendMouseMotion(5, 5);
    ASSERT_TRUE(m.Read());
    ASSERT_TRUE(m.IsDown(1));

    // Switching the mode off does not clear anything by itself here; the Read that follows answers
    // true without asking the device and leaves everything at rest, although button 1 is still
    // held.
    m.SetMode(false);
    platctl::SendMouseMotion(5, 5);
    const int reads = Calls("GetDeviceState");
    EXPECT_TRUE(m.Read());
    EXPECT_EQ(reads, Calls("GetDeviceState"));
    ExpectStill(m);
    EXPECT_TRUE(platctl::IsMouseRelative()) << "SetMode leaves the device acquired";
    m.SetMode(true);
    ASSERT_TRUE(m.Read());
    int dx = 0;
    m.GetPosChange(0, dx);
    // The first 5 was taken by the read before SetMode(false). The second arrived while reading
    // was off and waited in the acquired device, so the answer is 5, neither 0 nor 10.
    EXPECT_EQ(5, dx) << "still acquired: movement since the last device read";

    // Deactivate gives up the device and also turns reading off. That is why the next Read is true
    // and still; with reading on, an unacquired device makes it false.
    m.Deactivate();
    EXPECT_FALSE(platctl::IsMouseRelative()) << "unacquired: the pointer is free";
    EXPECT_TRUE(m.Read());
    ExpectStill(m);
    platctl::SendMouseButton(1, false);
    EXPECT_FALSE(m.Shutdown());
}

TEST_F(MouseTest, NotAcquiredReadsFalseWithoutAReportUntilActivate)
{
    qMouse m;
    ASSERT_TRUE(m.Init(Instance(), window));
    m.Deactivate();
    // SetMode turns reading on but acquires nothing, which gives the state wanted here: active
    // without an acquired device.
    m.SetMode(true);
    const int acquires = Calls("Acquire");
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(m.Read());
    EXPECT_EQ(acquires, Calls("Acquire")) << "no acquisition on DIERR_NOTACQUIRED";
    m.Activate();
    EXPECT_TRUE(platctl::IsMouseRelative());
    platctl::SendMouseMotion(0, 9);
    ASSERT_TRUE(m.Read());
    int dy = 0;
    m.GetPosChange(1, dy);
    EXPECT_EQ(9, dy);
    EXPECT_FALSE(m.Shutdown());
    ExpectNoReports();
}

TEST_F(MouseTest, InitBehindTheOtherProgramWaitsForActivate)
{
    // The focus must go before Init, so that its acquisition under the exclusive foreground level
    // is refused.
    platctl::SendFocusLost();
    qMouse m;
    ASSERT_TRUE(m.Init(Instance(), window)) << "the failed acquisition is not tested";
    EXPECT_FALSE(platctl::IsMouseRelative());
    EXPECT_FALSE(m.Read());
    platctl::SendFocus(window);
    EXPECT_FALSE(m.Read()) << "not acquired, not lost: Read does not acquire";
    m.Activate();
    EXPECT_TRUE(m.Read());
    EXPECT_TRUE(platctl::IsMouseRelative());
    EXPECT_FALSE(m.Shutdown());
    ExpectNoReports();
}

TEST_F(MouseTest, FocusLossKeepsTheStateAndRegainReadsFreshInOneCall)
{
    qMouse m;
    ASSERT_TRUE(m.Init(Instance(), window));
    platctl::SendMouseMotion(6, 0);
    platctl::SendMouseWheel(120);
    platctl::SendMouseButton(0, true);
    ASSERT_TRUE(m.Read());

    platctl::SendFocusLost();
    EXPECT_FALSE(platctl::IsMouseRelative()) << "the pointer goes with the focus";
    platctl::SendMouseButton(0, false);
    platctl::SendMouseMotion(50, 50);
    // Each Read finds the input lost, tries to acquire and is refused. The movement must be
    // cleared then, or the 6 and 120 last read would be answered again every frame. Button 0 stays
    // down because its release came while the input was lost.
    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_TRUE(m.Read()) << "E_ACCESSDENIED is answered true";
        int dx = 1, dy = 1, dz = 1;
        m.GetPosChange(dx, dy, dz);
        EXPECT_EQ(0, dx) << "no movement answered twice";
        EXPECT_EQ(0, dy);
        EXPECT_EQ(0, dz);
        EXPECT_TRUE(m.IsDown(0)) << "the buttons stay as last read";
    }
    // Activate in the background fails and leaves the flag.
    m.Deactivate();
    m.Activate();
    // Reading is still off after Deactivate, since the failed Activate did not turn it on. So this
    // Read is true without the device, and button 0, kept until now, is up.
    EXPECT_TRUE(m.Read());
    ExpectStill(m);
    m.SetMode(true);
    EXPECT_FALSE(m.Read()) << "unacquired by Deactivate: not acquired, not lost";

    // Lost once more, then back in front: acquired again and read in the same call.
    m.Activate(); // still behind: fails
    platctl::SendFocus(window);
    m.Activate();
    ASSERT_TRUE(m.Read());
    platctl::SendFocusLost();
    EXPECT_TRUE(m.Read());
    platctl::SendFocus(window);
    platctl::SendMouseMotion(2, 3); // while lost: not counted
    const int reads = Calls("GetDeviceState");
    ASSERT_TRUE(m.Read());
    // The first device read reports the loss, Acquire succeeds, and the second fetches the state.
    // The motion of 2, 3 came before that acquisition and is missing from it.
    EXPECT_EQ(reads + 2, Calls("GetDeviceState"));
    ExpectStill(m);
    EXPECT_TRUE(platctl::IsMouseRelative());
    EXPECT_FALSE(m.Shutdown());
    ExpectNoReports();
}

TEST_F(MouseTest, GetCapsAnswersTheDeviceOrTwoAndTwo)
{
    qMouse m;
    int    buttons = 0, axes = 0;
    m.GetCaps(buttons, axes);
    EXPECT_EQ(2, buttons) << "no device";
    EXPECT_EQ(2, axes);
    EXPECT_EQ(0, Calls("GetCapabilities"));
    ASSERT_TRUE(m.Init(Instance(), window));
    m.GetCaps(buttons, axes);
    EXPECT_EQ(5, buttons);
    EXPECT_EQ(3, axes);
    // The variables hold 5 and 3 at this point, so a failed query must overwrite them with 2 and
    // 2, not leave them as they were.
    platctl::FailCall("IDirectInputDevice8A::GetCapabilities", DIERR_NOTINITIALIZED);
    m.GetCaps(buttons, axes);
    EXPECT_EQ(2, buttons);
    EXPECT_EQ(2, axes);
    EXPECT_FALSE(m.Shutdown());
    ExpectNoReports(); // the failed query reports nothing
}

TEST_F(MouseTest, WithoutADeviceNothingIsCalled)
{
    qMouse fresh;
    // Two ways to have no device are checked alike: never initialised, and released by the last
    // Shutdown.
    inputtest::ExpectNothingCalled(fresh, &ExpectStill);
    qMouse shut;
    ASSERT_TRUE(shut.Init(Instance(), window));
    EXPECT_FALSE(shut.Shutdown());
    inputtest::ExpectNothingCalled(shut, &ExpectStill);
    ExpectNoReports();
}

TEST_F(MouseTest, InitFailuresReportAndGiveBackTheSharedCount)
{
    // Each row makes one call fail and gives its error code and the expected texts, which must
    // match to the character. The CreateDevice text stands in the last column, the others in the
    // one before, so the two kinds of report are told apart.
    inputtest::ExpectInitFailures<qMouse>(
        Instance(), window,
        {
            {"DirectInput8Create", DIERR_OUTOFMEMORY, "qInput:: Init -> DirectInput8Create failed \n", ""},
            {"IDirectInput8A::CreateDevice", DIERR_OUTOFMEMORY, "", "qMouse:: Init -> CreateDevice failed\n"},
            {"IDirectInputDevice8A::SetDataFormat", DIERR_ACQUIRED, "qMouse:: Init -> SetDataFormat failed\n", ""},
            {"IDirectInputDevice8A::SetCooperativeLevel", DIERR_INVALIDPARAM,
             "qMouse:: Init -> SetCooperative Level failed\n", ""},
        });
}

// Unlike the keyboard, the mouse acquires again only after lost input.
TEST_F(MouseTest, ReadFailuresReportAsTheirKindSays)
{
    // A row gives the results of the first device read, of Acquire and of the second read, then
    // Read's answer, the two report texts and the number of acquisitions. Only DIERR_INPUTLOST
    // leads to an acquisition. DIERR_NOTACQUIRED is silent on the first read but reported on the
    // second, because by then Acquire has succeeded. A refusal with E_ACCESSDENIED counts as
    // success, being the normal case in the background.
    inputtest::ExpectReadFailures<qMouse>(
        Instance(), window,
        {
            {"lost, acquired, read", DIERR_INPUTLOST, S_OK, S_OK, true, "", "", 1},
            {"acquisition refused", DIERR_INPUTLOST, E_ACCESSDENIED, S_OK, true, "", "", 1},
            {"acquisition fails", DIERR_INPUTLOST, DIERR_NOTINITIALIZED, S_OK, false,
             "qMouse:: Read -> Acquire failed\n", "", 1},
            {"second read fails", DIERR_INPUTLOST, S_OK, DIERR_NOTACQUIRED, false, "",
             "qMouse:: Read -> GetDeviceState failed\n", 1},
            {"not acquired", DIERR_NOTACQUIRED, S_OK, S_OK, false, "", "", 0},
            {"other failure", E_FAIL, S_OK, S_OK, false, "", "", 0},
        });
}

using MouseCopyTest = inputtest::CopyTest;

TEST_P(MouseCopyTest, CopiesHoldTheirOwnReferenceAndCount)
{
    // The lambda holds the checks particular to the mouse. Read would answer false if the copy's
    // device had been unacquired, so true together with the movement of 8 proves that it stayed
    // acquired.
    inputtest::ExpectCopyStandsAlone<qMouse>(Instance(), window, GetParam(), [](qMouse& copy) {
        EXPECT_TRUE(platctl::IsMouseRelative()) << "the copy still holds the acquired device";
        platctl::SendMouseMotion(8, 1);
        ASSERT_TRUE(copy.Read()) << "still acquired: a mouse would not acquire again by itself";
        int dx = 0;
        copy.GetPosChange(0, dx);
        EXPECT_EQ(8, dx);
    });
}

// Bool() runs the test twice, once for each way of making the copy.
INSTANTIATE_TEST_SUITE_P(CopyOrAssignment, MouseCopyTest, ::testing::Bool());

} // namespace
