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

#include <string>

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
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = Instance();
        wc.lpszClassName = "QuarnInputTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "Quarn input test", WS_OVERLAPPEDWINDOW, 0, 0,
                                 640, 480, nullptr, nullptr, Instance(), nullptr);
        ASSERT_NE(nullptr, window);
        ShowWindow(window, SW_SHOWNORMAL);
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

} // namespace inputtest

#endif
