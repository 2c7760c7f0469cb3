// Shared pieces of the input suites (qInput, qKeyboard, qMouse): a shown game window in a
// fresh temporary directory, the class-wide count of the shared DirectInput object read through
// its exported symbol, and the platform's DirectInput call counts.
#ifndef TEST_INPUT_FIXTURE_H
#define TEST_INPUT_FIXTURE_H

#include "qrestest.h"
#include "qtestutil.h"

#include "input/qinput.h"

#include <dinput.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <platctl.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace inputtest
{

// qInput::m_iCountRef is private but exported with its class: the suites watch it there.
inline int CountRef()
{
    static const int* count =
        static_cast<const int*>(dlsym(RTLD_DEFAULT, "_ZN6qInput11m_iCountRefE"));
    EXPECT_NE(nullptr, count) << "qInput::m_iCountRef is not exported";
    return count ? *count : -1000;
}

// qInput::m_pDI the same way: a qInput of the test's own would count down when it goes.
inline IDirectInput8A* Shared()
{
    static IDirectInput8A* const* di =
        static_cast<IDirectInput8A* const*>(dlsym(RTLD_DEFAULT, "_ZN6qInput5m_pDIE"));
    EXPECT_NE(nullptr, di) << "qInput::m_pDI is not exported";
    return di ? *di : nullptr;
}

inline int Calls(const char* method)
{
    return platctl::CallCount(std::string("IDirectInputDevice8A::") + method);
}

class InputTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        if (HasFatalFailure())
            return;
        window = qtest::MakeShownWindow("Quarn input test");
        ASSERT_NE(nullptr, window);
        ASSERT_EQ(window, GetForegroundWindow());
    }
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        qtest::TempDirTest::TearDown();
    }

    static HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

    HWND window = nullptr;
};

// ---- Table runners for what the keyboard and the mouse share --------------------------------

// One failing step of Init and what it leaves in the log (log) or in a box and the log (boxText).
struct InitFailure
{
    const char* method;
    HRESULT     hr;
    std::string log;
    std::string boxText;
};

// Each failure leaves no device, no count and no shared object; a later Init succeeds.
template <class Device>
void ExpectInitFailures(HINSTANCE instance, HWND window, const std::vector<InitFailure>& cases)
{
    for (const InitFailure& c : cases)
    {
        SCOPED_TRACE(c.method);
        platctl::ResetAll();
        qtest::WriteFile("debug.txt", "");
        platctl::FailCall(c.method, c.hr);
        {
            Device d;
            EXPECT_FALSE(d.Init(instance, window));
            EXPECT_EQ(0, CountRef()) << "the count taken by Init went back";
            EXPECT_EQ(nullptr, Shared());
            EXPECT_EQ(0, platctl::LiveDirectInputObjects());
            EXPECT_FALSE(platctl::IsMouseRelative());
            if (c.boxText.empty())
                restest::ExpectLog(c.log);
            else
                restest::ExpectReports({{restest::CodeName(c.hr), c.boxText}});
            EXPECT_TRUE(d.Read()) << "no device, inactive";
        }
        EXPECT_EQ(0, CountRef());
        Device again;
        EXPECT_TRUE(again.Init(instance, window));
        EXPECT_FALSE(again.Shutdown());
    }
}

// What the device answers during one Read (S_OK: not injected) and what Read makes of it.
struct ReadFailure
{
    const char* name;
    HRESULT     first;   // the first GetDeviceState
    HRESULT     acquire; // the acquisition after it
    HRESULT     second;  // the second GetDeviceState
    bool        result;
    std::string log;
    std::string boxText; // with the code of the second read
    int         acquires; // Acquire calls of the Read
};

template <class Device>
void ExpectReadFailures(HINSTANCE instance, HWND window, const std::vector<ReadFailure>& cases)
{
    for (const ReadFailure& c : cases)
    {
        SCOPED_TRACE(c.name);
        platctl::ResetAll();
        Device d;
        ASSERT_TRUE(d.Init(instance, window));
        qtest::WriteFile("debug.txt", "");
        platctl::FailCall("IDirectInputDevice8A::GetDeviceState", c.first);
        if (c.acquire)
            platctl::FailCall("IDirectInputDevice8A::Acquire", c.acquire);
        if (c.second)
            platctl::FailCall("IDirectInputDevice8A::GetDeviceState", c.second, 2);
        const int acquires = Calls("Acquire");
        EXPECT_EQ(c.result, d.Read());
        EXPECT_EQ(c.acquires, Calls("Acquire") - acquires);
        if (c.boxText.empty())
            restest::ExpectLog(c.log);
        else
            restest::ExpectReports({{restest::CodeName(c.second), c.boxText}});
        EXPECT_FALSE(d.Shutdown());
    }
}

// Without a device (never initialised, or after the last Shutdown) nothing reaches DirectInput:
// Read inactive answers true and idle states, active false; Activate and Deactivate do nothing.
template <class Device> void ExpectNothingCalled(Device& d, void (*expectIdle)(const Device&))
{
    const int before = Calls("GetDeviceState") + Calls("Acquire") + Calls("Unacquire");
    EXPECT_TRUE(d.Read()) << "inactive";
    expectIdle(d);
    d.Activate();
    EXPECT_TRUE(d.Read()) << "Activate did nothing";
    d.SetMode(true);
    EXPECT_FALSE(d.Read()) << "active without a device";
    d.Deactivate();
    EXPECT_FALSE(d.Read()) << "Deactivate did nothing either";
    d.SetMode(false);
    EXPECT_EQ(before, Calls("GetDeviceState") + Calls("Acquire") + Calls("Unacquire"));
}

// A copy (by construction or by assignment over an initialised one) takes its own reference and
// count: the original shut down and destroyed, the copy still reads the acquired device
// (readsOn sends an event and checks that the copy's Read saw it), and its Shutdown releases the
// last of everything. The count ends below zero, so each run needs a process of its own.
template <class Device>
void ExpectCopyStandsAlone(HINSTANCE instance, HWND window, bool assign, void (*readsOn)(Device&))
{
    auto original = std::make_unique<Device>();
    ASSERT_TRUE(original->Init(instance, window));
    std::unique_ptr<Device> copy;
    if (assign)
    {
        copy = std::make_unique<Device>();
        copy->Init(instance, window); // its own device goes with the assignment
        EXPECT_EQ(3, platctl::LiveDirectInputObjects());
        *copy = *original;
    }
    else
        copy = std::make_unique<Device>(*original);
    EXPECT_EQ(2, CountRef());
    EXPECT_EQ(2, platctl::LiveDirectInputObjects()) << "the object and one shared device";

    EXPECT_FALSE(original->Shutdown()) << "it gave up its reference";
    original.reset();
    EXPECT_EQ(2, platctl::LiveDirectInputObjects());
    readsOn(*copy);
    EXPECT_FALSE(copy->Shutdown());
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
    EXPECT_FALSE(platctl::IsMouseRelative());
}

class CopyTest : public InputTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace inputtest

#endif
