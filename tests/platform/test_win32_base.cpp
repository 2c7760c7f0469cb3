// The platform's base services: the performance counter, timeGetTime and Sleep on the real
// and the stepped clock, a missing counter, message-box recording, debugger output, and the
// result-code names of D3DXGetErrorStringA.
#include "qtestutil.h"

#include <d3dx8.h>
#include <platctl.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#if __has_include(<d3d8.h>)
#include <d3d8.h>
// Marks the header as present, so the comparison with the platform's own constants further down
// compiles in only the families whose header was found.
#define QTEST_HAVE_D3D8 1
#endif
#if __has_include(<dinput.h>)
#include <dinput.h>
#define QTEST_HAVE_DINPUT 1
#endif

namespace
{
// Both constants are nanoseconds. At the default frequency of 1000000000 one count is one
// nanosecond, so they compare directly with what Counter() returns.
const uint64_t kSecond = 1000000000ull;
const uint64_t kMs = 1000000ull;

// Adds no set-up of its own, although several tests end with changed platform state, for instance
// a counter frequency of 1000, and others expect the defaults when they start.
class Win32BaseTest : public qtest::TempDirTest
{
};

// The value is preset to -1, so a call that fails or writes nothing yields a negative reading
// beside the reported failure. EXPECT is required here because the ASSERT macros need a function
// returning void.
int64_t Counter()
{
    LARGE_INTEGER c;
    c.QuadPart = -1;
    EXPECT_TRUE(QueryPerformanceCounter(&c));
    return c.QuadPart;
}

// ---- Clock -----------------------------------------------------------------------------------

TEST_F(Win32BaseTest, TheRealClockIsMonotonicAndAllReadersAgree)
{
    LARGE_INTEGER f;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    // The divisions by 1000000 further down turn counts into milliseconds and hold only for this
    // default frequency.
    EXPECT_EQ(1000000000, f.QuadPart);

    // Neighbouring readings may be equal, but none may be smaller than the one before. ASSERT
    // stops at the first step back instead of reporting up to 10000 failures.
    int64_t last = Counter();
    for (int i = 0; i < 10000; ++i)
    {
        const int64_t now = Counter();
        ASSERT_GE(now, last);
        last = now;
    }
    // timeGetTime and GetTickCount read the same clock in milliseconds.
    const int64_t before = Counter();
    // The order of these reads carries the test: the millisecond value is taken between two
    // counter readings and must lie between them, and the tick count is read later, so it may not
    // be smaller.
    const DWORD ms = timeGetTime();
    const DWORD ticks = GetTickCount();
    const int64_t after = Counter();
    // The cast through DWORD cuts the counter's milliseconds to 32 bits as timeGetTime does.
    // Without it the comparison would fail on a machine that has been up for more than 2^32 ms.
    EXPECT_GE((int64_t)ms, (int64_t)(DWORD)(before / 1000000));
    EXPECT_LE((int64_t)ms, (int64_t)(DWORD)(after / 1000000));
    EXPECT_GE(ticks, ms);

    // Sleep lets at least the asked time pass (an upper bound would be a timing test).
    const int64_t start = Counter();
    Sleep(20);
    EXPECT_GE(Counter() - start, 20 * (int64_t)kMs);
}

TEST_F(Win32BaseTest, TheSteppedClockMovesOnlyWhenToldOrBySleep)
{
    // The argument is an absolute time in nanoseconds. Two readings in a row must be identical,
    // because real time passing between them does not count.
    platctl::UseSteppedClock(5 * kSecond);
    EXPECT_EQ(5 * (int64_t)kSecond, Counter());
    EXPECT_EQ(5 * (int64_t)kSecond, Counter());
    EXPECT_EQ(5000u, timeGetTime());
    EXPECT_EQ(5000u, GetTickCount());

    platctl::AdvanceClock(1500 * kMs + 999);
    // 5 s + 1500 ms + 999 ns is 6500000999 ns. The counter shows all of it, while the division by
    // 1000000 drops the 999 ns and leaves 6500 ms.
    EXPECT_EQ(6500 * (int64_t)kMs + 999, Counter());
    EXPECT_EQ(6500u, timeGetTime()); // milliseconds are truncated

    Sleep(30); // returns at once, the clock moved by the time slept
    EXPECT_EQ(6530 * (int64_t)kMs + 999, Counter());

    // timeGetTime is 32 bits of milliseconds and wraps after 49.7 days.
    platctl::UseSteppedClock((4294967296ull + 7) * kMs);
    // The clock was set to 2^32 + 7 ms. The 2^32 is lost in the 32-bit result and 7 remains.
    EXPECT_EQ(7u, timeGetTime());

    platctl::UseRealClock();
    const int64_t a = Counter();
    Sleep(1);
    // Strictly greater is justified because at least 1 ms was slept, which is 1000000 counts. A
    // clock still stepped would pass here too, since Sleep moves it as well.
    EXPECT_GT(Counter(), a);
}

// The expected reading is nanoseconds * frequency / 1000000000, rounded down, for slow and fast
// counters alike.
TEST_F(Win32BaseTest, TheCounterFrequencyScalesTheReadingExactly)
{
    struct Case
    {
        int64_t  frequency;
        uint64_t ns;
        int64_t  reading;
    };
    // In the first case 5.000999999 s at 1000 counts per second is 5000.999999, so 5000. In the
    // fourth, 123456789123 ns / 100 is 1234567891.23, so 1234567891. In the fifth, 999999999 *
    // 100000000000 is about 1e20, above the 1.8e19 that 64 unsigned bits hold, so the product
    // needs a wider or a split calculation.
    const Case cases[] = {
        {1000, 5 * kSecond + 999999, 5000},                          // milliseconds, truncated
        {3579545, 2 * kSecond, 7159090},                              // the classic ACPI timer
        {3579545, 1 * kSecond + 500000000, 5369317},                  // 5369317.5 truncated
        {10000000, 123456789123ull, 1234567891},                      // 100 ns units
        // Beyond 1.8e10 counts per second a 64-bit product of the fractional second overflows.
        {100000000000ll, 3 * kSecond + 999999999, 399999999900ll},
        {1000000000000ll, 7 * kSecond + 123456789, 7123456789000ll},
    };
    platctl::UseSteppedClock(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        platctl::SetPerformanceFrequency(c.frequency);
        // Sets an absolute time, so the cases do not build on one another. The clock even goes
        // back here, from 123 s in the fourth case to just under 4 s in the fifth.
        platctl::UseSteppedClock(c.ns);
        LARGE_INTEGER f;
        ASSERT_TRUE(QueryPerformanceFrequency(&f));
        EXPECT_EQ(c.frequency, f.QuadPart);
        EXPECT_EQ(c.reading, Counter());
    }
    // Zero and negative frequencies are refused.
    platctl::SetPerformanceFrequency(1000);
    // A refused value must leave the earlier one in force, which is why 1000 is set first and
    // expected again after both calls.
    platctl::SetPerformanceFrequency(0);
    platctl::SetPerformanceFrequency(-5);
    LARGE_INTEGER f;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(1000, f.QuadPart);
}

TEST_F(Win32BaseTest, WithoutCounterBothCallsFailAndLeaveTheirArgumentWhileTimeGetTimeRuns)
{
    platctl::UseSteppedClock(2 * kSecond);
    platctl::SetPerformanceCounterAvailable(false);
    LARGE_INTEGER v;
    // A marker value: if a failing call wrote to its argument, the 42 would be gone.
    v.QuadPart = 42;
    EXPECT_FALSE(QueryPerformanceFrequency(&v));
    EXPECT_EQ(42, v.QuadPart);
    EXPECT_FALSE(QueryPerformanceCounter(&v));
    EXPECT_EQ(42, v.QuadPart);
    EXPECT_EQ(2000u, timeGetTime());
    // The stepped clock itself goes on without a counter: 2 s + 1 s reads as 3000 ms.
    platctl::AdvanceClock(kSecond);
    EXPECT_EQ(3000u, timeGetTime());

    // With the counter switched off, a null argument gives the same FALSE and must not be written
    // through.
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));

    platctl::ResetAll(); // back to the real clock with a counter
    EXPECT_TRUE(QueryPerformanceFrequency(&v));
    EXPECT_EQ(1000000000, v.QuadPart);
    EXPECT_TRUE(QueryPerformanceCounter(&v));
    // The stepped clock stood at exactly 3 s, so a larger value shows that ResetAll brought back
    // the real clock and not just the counter.
    EXPECT_GT(v.QuadPart, 3 * (int64_t)kSecond); // the machine has been up longer than that
}

// ---- Message boxes and debugger output ---------------------------------------------------------

TEST_F(Win32BaseTest, MessageBoxesAreRecordedAndAnswerTheScriptedAnswer)
{
    // An invented handle that belongs to no window. The recording has to give back the value as it
    // was passed.
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "Text\n --- \nmore", "Fehler in Quarn 4D!", MB_ICONHAND | MB_OK));
    // The answer stays in force for later boxes and does not depend on their buttons: the MB_OK
    // box below gets IDNO as well.
    platctl::SetMessageBoxAnswer(IDNO);
    EXPECT_EQ(IDNO, MessageBoxA(owner, "Frage?", nullptr, MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDNO, MessageBoxA(owner, nullptr, "", MB_OK));

    // A copy of the list at this moment, so clearing the recording later does not touch it.
    const auto boxes = platctl::MessageBoxes();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(nullptr, boxes[0].owner);
    EXPECT_EQ("Text\n --- \nmore", boxes[0].text);
    EXPECT_EQ("Fehler in Quarn 4D!", boxes[0].caption);
    // MB_OK is 0, so the combined type is just the value of MB_ICONHAND.
    EXPECT_EQ(0x10u, boxes[0].type);
    EXPECT_EQ(owner, boxes[1].owner);
    EXPECT_EQ("", boxes[1].caption); // a null caption
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), boxes[1].type);
    EXPECT_EQ("", boxes[2].text); // a null text

    platctl::ClearMessageBoxes();
    EXPECT_TRUE(platctl::MessageBoxes().empty());
    EXPECT_EQ(IDNO, MessageBoxA(nullptr, "x", "y", MB_OK)); // clearing keeps the answer

    // Unlike ClearMessageBoxes, this also drops the scripted answer, and the next box gets the
    // default IDOK again.
    platctl::ResetAll();
    EXPECT_TRUE(platctl::MessageBoxes().empty());
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "x", "y", MB_OK));
}

TEST_F(Win32BaseTest, DebuggerOutputIsRecordedInOrder)
{
    OutputDebugStringA("first\n");
    // A null string is ignored and leaves no empty entry, hence two records from three calls.
    OutputDebugStringA(nullptr);
    OutputDebugStringA("second");
    const auto out = platctl::DebugOutput();
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("first\n", out[0]);
    EXPECT_EQ("second", out[1]);
    platctl::ClearDebugOutput();
    EXPECT_TRUE(platctl::DebugOutput().empty());
}

// ---- Result-code names -------------------------------------------------------------------------

std::string ErrorString(HRESULT hr, UINT length = 256)
{
    // The length passed must not exceed these 256 bytes. Filling them with '#' instead of zeros
    // keeps a missing terminator from being hidden by a zero that was there already.
    char buffer[256];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(S_OK, D3DXGetErrorStringA(hr, buffer, length));
    return std::string(buffer);
}

TEST_F(Win32BaseTest, ErrorStringsNameTheCodesOfEveryFamily)
{
    struct Case
    {
        // Unsigned, because a value such as 0x8876086C does not fit a signed 32-bit HRESULT and
        // would be a narrowing error in the braces. The cast happens at the call.
        uint32_t    code;
        const char* name;
    };
    // The codes are plain numbers, so this table works without the DirectX headers. A value shared
    // by families has one expected name: 0x80070005 must give E_ACCESSDENIED, although DirectInput
    // has names for it too.
    const Case cases[] = {
        // Direct3D 8
        {0x8876086C, "D3DERR_INVALIDCALL"},
        {0x88760868, "D3DERR_DEVICELOST"},
        {0x88760869, "D3DERR_DEVICENOTRESET"},
        {0x8876086A, "D3DERR_NOTAVAILABLE"},
        {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
        {0x8876086B, "D3DERR_INVALIDDEVICE"},
        {0x8876086D, "D3DERR_DRIVERINVALIDCALL"},
        {0x88760866, "D3DERR_NOTFOUND"},
        {0x88760867, "D3DERR_MOREDATA"},
        {0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
        {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},
        {0x88760827, "D3DERR_DRIVERINTERNALERROR"},
        // D3DX8
        {0x88760B54, "D3DXERR_CANNOTMODIFYINDEXBUFFER"},
        {0x88760B59, "D3DXERR_INVALIDDATA"},
        {0x88760B5A, "D3DXERR_LOADEDMESHASNODATA"},
        // DirectInput 8, where only it names the value
        {0x8007001E, "DIERR_INPUTLOST"},
        {0x8007000C, "DIERR_NOTACQUIRED"},
        {0x800700AA, "DIERR_ACQUIRED"},
        {0x80070015, "DIERR_NOTINITIALIZED"},
        {0x8007047E, "DIERR_OLDDIRECTINPUTVERSION"},
        {0x80070481, "DIERR_BETADIRECTINPUTVERSION"},
        {0x80070002, "DIERR_NOTFOUND"},
        {0x00000002, "DI_POLLEDDEVICE"},
        // DirectShow
        {0x80040218, "VFW_E_CANNOT_RENDER"},
        {0x80040240, "VFW_E_UNKNOWN_FILE_TYPE"},
        {0x80040216, "VFW_E_NOT_FOUND"},
        {0x80040215, "VFW_E_NO_INTERFACE"},
        {0x80040227, "VFW_E_WRONG_STATE"},
        {0x00040242, "VFW_S_PARTIAL_RENDER"},
        // COM
        {0x80004005, "E_FAIL"},
        {0x8007000E, "E_OUTOFMEMORY"},
        {0x80070057, "E_INVALIDARG"},
        {0x80004002, "E_NOINTERFACE"},
        {0x80004003, "E_POINTER"},
        {0x80004001, "E_NOTIMPL"},
        {0x8000FFFF, "E_UNEXPECTED"},
        {0x80004004, "E_ABORT"},
        {0x80070005, "E_ACCESSDENIED"},
        {0x80070006, "E_HANDLE"},
        {0x800401F0, "CO_E_NOTINITIALIZED"},
        {0x80040154, "REGDB_E_CLASSNOTREG"},
        // Shared values: Direct3D, then the generic name, then DirectInput, then DirectShow.
        {0x00000000, "D3D_OK"},         // also S_OK, DI_OK
        {0x00000001, "S_FALSE"},        // also DI_NOTATTACHED, DI_BUFFEROVERFLOW, ...
        {0x80040209, "DIERR_UNPLUGGED"}, // also VFW_E_NOT_CONNECTED
    };
    // ErrorString returns a std::string, so this compares characters and not the two pointers.
    for (const Case& c : cases)
        EXPECT_EQ(c.name, ErrorString((HRESULT)c.code)) << std::hex << c.code;
}

#if defined(QTEST_HAVE_D3D8) || defined(QTEST_HAVE_DINPUT)
TEST_F(Win32BaseTest, ErrorStringsAgreeWithThePlatformHeaders)
{
    struct Case
    {
        HRESULT     code;
        const char* name;
    };
    // Here the codes come from the headers' own macros, so a wrong number in the table above would
    // show up. The condition around the test also avoids an array without elements when neither
    // header exists.
    const Case cases[] = {
#ifdef QTEST_HAVE_D3D8
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
        {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE"},
        {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
        {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
        {D3DERR_DRIVERINVALIDCALL, "D3DERR_DRIVERINVALIDCALL"},
#endif
#ifdef QTEST_HAVE_DINPUT
        {DIERR_INPUTLOST, "DIERR_INPUTLOST"},
        {DIERR_NOTACQUIRED, "DIERR_NOTACQUIRED"},
        {DIERR_ACQUIRED, "DIERR_ACQUIRED"},
        {DIERR_NOTINITIALIZED, "DIERR_NOTINITIALIZED"},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, ErrorString(c.code));
}
#endif

TEST_F(Win32BaseTest, UnknownCodesAreFormattedWithEightHexDigits)
{
    struct Case
    {
        uint32_t    code;
        const char* text;
    };
    // The digits are lower case and padded with zeros to eight. A code next to a known one must
    // not take its neighbour's name, so the lookup has to match exactly.
    const Case cases[] = {
        {0x12345678, "Unrecognized error: 0x12345678"},
        {0x00000005, "Unrecognized error: 0x00000005"},
        {0xFFFFFFFF, "Unrecognized error: 0xffffffff"},
        {0x8876086E, "Unrecognized error: 0x8876086e"}, // between two Direct3D codes
        {0x88760B5B, "Unrecognized error: 0x88760b5b"}, // past the last entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, ErrorString((HRESULT)c.code));
}

// The length counts the terminator, so at most length - 1 characters arrive. D3DERR_INVALIDCALL
// has 18 characters and needs 19; the text for an unknown code has 30 and needs 31.
TEST_F(Win32BaseTest, ErrorStringsAreCutAndTerminatedWithinTheBuffer)
{
    struct Case
    {
        uint32_t    code;
        UINT        length;
        const char* text;
    };
    const Case cases[] = {
        {0x8876086C, 1, ""},
        {0x8876086C, 5, "D3DE"},
        {0x8876086C, 18, "D3DERR_INVALIDCAL"},  // one short of the name's terminator
        {0x8876086C, 19, "D3DERR_INVALIDCALL"}, // exactly enough
        {0x12345678, 10, "Unrecogni"},
        {0x12345678, 30, "Unrecognized error: 0x1234567"},
        {0x12345678, 31, "Unrecognized error: 0x12345678"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        char buffer[64];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(S_OK, D3DXGetErrorStringA((HRESULT)c.code, buffer, c.length));
        EXPECT_EQ(c.text, std::string(buffer));
        // Bytes from the given length onward must still hold the fill character. This also catches
        // a function that pads the rest of the buffer with zeros.
        for (UINT i = c.length; i < sizeof(buffer); ++i)
            ASSERT_EQ('#', buffer[i]) << "byte " << i << " beyond the buffer was written";
    }

    // With length 0 there is no room even for the terminator, so the call has to fail and leave
    // the first byte alone. A null buffer fails in the same way whatever the length.
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(E_INVALIDARG, D3DXGetErrorStringA((HRESULT)0x8876086C, buffer, 0));
    EXPECT_EQ('#', buffer[0]);
    EXPECT_EQ(E_INVALIDARG, D3DXGetErrorStringA((HRESULT)0x8876086C, nullptr, 50));
}

// ---- Debugger output on standard error, and the ANSI code page -------------------------------

TEST_F(Win32BaseTest, DebuggerOutputReachesStandardErrorOnlyWhenAsked)
{
    // Removed first because the environment the tests run in may already have it set.
    unsetenv("QUARN_DEBUG_OUTPUT");
    testing::internal::CaptureStderr();
    OutputDebugStringA("quiet\n");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    // The variable changes between two outputs of the same process, so its value must not be
    // remembered from the first call.
    setenv("QUARN_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugStringA("shown\n");
    EXPECT_EQ("shown\n", testing::internal::GetCapturedStderr());
    unsetenv("QUARN_DEBUG_OUTPUT");
    EXPECT_EQ(2u, platctl::DebugOutput().size()) << "recorded either way";
}

TEST_F(Win32BaseTest, MultiByteToWideCharReadsCodePage1252)
{
    // Four bytes and the terminator make five characters. 0x80 and 0x9F tell code page 1252 from
    // Latin-1, where they would map to U+0080 and U+009F; 0xFC is the same in both.
    const char text[] = "A\x80\xFC\x9F";
    WCHAR      wide[8];
    for (UINT cp : {(UINT)CP_ACP, (UINT)1252})
    {
        ASSERT_EQ(5, MultiByteToWideChar(cp, 0, text, -1, wide, 8));
        EXPECT_EQ((WCHAR)'A', wide[0]);
        EXPECT_EQ((WCHAR)0x20AC, wide[1]); // euro sign
        EXPECT_EQ((WCHAR)0x00FC, wide[2]); // u umlaut
        EXPECT_EQ((WCHAR)0x0178, wide[3]);
        EXPECT_EQ((WCHAR)0, wide[4]);
    }
    EXPECT_EQ(5, MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0)) << "size asked";
    // With an explicit length the input is exactly two bytes, and no terminator is added to the
    // result.
    EXPECT_EQ(2, MultiByteToWideChar(CP_ACP, 0, text, 2, wide, 8)) << "no terminator";
    // Cleared so that an error code left over from an earlier call cannot satisfy the check below.
    SetLastError(0);
    // The text needs five places and gets four, so the answer is 0 and not a shortened count.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 4));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    SetLastError(0);
    // Code page 65001 is UTF-8, which this conversion refuses with an error instead of reading the
    // bytes as 1252.
    EXPECT_EQ(0, MultiByteToWideChar(65001, 0, text, -1, wide, 8));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 8));
}

} // namespace
