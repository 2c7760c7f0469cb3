// Windows, messages, focus and input of the win32 platform library, headless: window classes,
// the messages of creation, showing, activation and destruction in Windows' order, the message
// queue, keyboard and mouse events from the control interface, key states, geometry, system
// metrics and module handles.
#include "qtestutil.h"

#include <platctl.h>
#include <windows.h>
#include <win32/win32_internal.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// ---- A window procedure that records what it gets --------------------------------------------
struct Rec
{
    // May already be dead when a test reads the log, as after a refused creation. Use it for
    // comparing and for IsWindow.
    HWND   hwnd;
    UINT   msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Filled by RecordingProc, for sent and dispatched messages alike, and read through Order and Of.
// Tests clear it just before the step they look at, so that creation and showing do not mix into
// the result.
std::vector<Rec>        g_log;
// Entries stay in force until a test or the next SetUp clears them, so a window made later in the
// same test is answered the same way.
std::map<UINT, LRESULT> g_answers;   // messages answered without DefWindowProcA
// A flat copy: the numbers stay good after creation, but the pointers in it belong to the caller
// of CreateWindowExA. The title is therefore kept apart in g_createName.
CREATESTRUCTA           g_create;    // what WM_CREATE carried
std::string             g_createName;
// Counts the calls of OtherProc, which writes nothing to g_log. That way a test can tell which of
// two procedures a message reached.
int                     g_otherProcCalls = 0;

LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Logged on entry, before any answer. A message sent while another is being handled thus
    // stands after it, and a message answered from g_answers still shows up.
    g_log.push_back({h, m, w, l});
    if (m == WM_CREATE)
    {
        // For WM_CREATE lParam points to a CREATESTRUCTA that is valid during the message, so it
        // is copied here and not remembered by address.
        g_create = *(const CREATESTRUCTA*)l;
        g_createName = g_create.lpszName ? g_create.lpszName : "";
    }
    // An answer given here keeps DefWindowProcA from acting. Answering WM_CLOSE with 0, for
    // example, leaves the window alive, because the default handling is what destroys it.
    auto it = g_answers.find(m);
    if (it != g_answers.end())
        return it->second;
    return DefWindowProcA(h, m, w, l);
}

// The second procedure, for classes that must be told apart from QuarnTestWindow. It leaves all
// behaviour to DefWindowProcA and just counts.
LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    ++g_otherProcCalls;
    return DefWindowProcA(h, m, w, l);
}

// The filter behind Order: a message missing here is invisible to the sequence checks. Adding one
// changes the sequences that many tests expect, so WM_STYLECHANGED and the like are looked up with
// Of instead.
const std::map<UINT, const char*> kNames = {
    {WM_CREATE, "WM_CREATE"},           {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},               {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},       {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},     {WM_CLOSE, "WM_CLOSE"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},   {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},     {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},   {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
};

// The messages whose order matters in these tests; painting, cursor and text traffic left out.
std::vector<std::string> Order(HWND only = nullptr)
{
    std::vector<std::string> out;
    for (const Rec& r : g_log)
    {
        auto it = kNames.find(r.msg);
        if (it != kNames.end() && (!only || r.hwnd == only))
            out.push_back(it->second);
    }
    return out;
}

// Returns copies, so the result outlives a later g_log.clear(). Tests take the first hit with
// at(0), which throws when the message never came instead of reading past the end.
std::vector<Rec> Of(UINT msg, HWND only = nullptr)
{
    std::vector<Rec> out;
    for (const Rec& r : g_log)
        if (r.msg == msg && (!only || r.hwnd == only))
            out.push_back(r);
    return out;
}

using Names = std::vector<std::string>;

// Drains the queue, dispatching everything; answers the messages that came out.
std::vector<MSG> Pump(HWND filter = nullptr)
{
    std::vector<MSG> got;
    MSG              msg;
    // PM_REMOVE does not take away a WM_PAINT while the window has an update region, so this loop
    // ends only because dispatching validates it. A WM_PAINT entry in g_answers would keep it
    // turning forever.
    while (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_PAINT)
        {
            DispatchMessageA(&msg); // DefWindowProcA validates, so the paint ends
            got.push_back(msg);
            continue;
        }
        // Stored before the dispatch, which may destroy the window or queue more. Characters that
        // TranslateMessage posts are picked up by a later turn of the loop and appear in the
        // result as well.
        got.push_back(msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return got;
}

// Queued messages of a given kind, without dispatching.
std::vector<MSG> Take(UINT lo, UINT hi)
{
    std::vector<MSG> got;
    MSG              msg;
    // A range of 0 to 0 means no range at all. With no dispatch nothing gets painted, so such a
    // call needs windows that have no update region left, as after MakeShown. Keys taken here
    // produce no WM_CHAR.
    while (PeekMessageA(&msg, nullptr, lo, hi, PM_REMOVE))
        got.push_back(msg);
    return got;
}

// Gives each test a freshly registered QuarnTestWindow class and an empty log, and destroys the
// windows that are left at the end. Windows made through Make are tracked by themselves; those
// made by a direct CreateWindowExA call must be added to m_windows or destroyed by the test.
class Win32WindowTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        g_log.clear();
        g_answers.clear();
        g_otherProcCalls = 0;
        WNDCLASSA wc = {};
        // Without this style a second quick click would arrive as a plain WM_LBUTTONDOWN, and the
        // double click test relies on it.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // A class brush lets DefWindowProcA erase the background itself, which is why BeginPaint
        // later reports fErase as false.
        wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
        wc.lpszClassName = "QuarnTestWindow";
        m_atom = RegisterClassA(&wc);
        ASSERT_NE(0, m_atom);
    }

    void TearDown() override
    {
        // Many tests destroy windows on their own, and a parent takes its children along, so the
        // list may hold handles that are already dead.
        for (HWND h : m_windows)
            if (IsWindow(h))
                DestroyWindow(h);
        // Has to follow the loop, since a class that still has windows is not removed. The result
        // is ignored because some tests have unregistered the class already.
        UnregisterClassA("QuarnTestWindow", GetModuleHandleA(nullptr));
        qtest::TempDirTest::TearDown();
    }

    // The default is a sizable captioned window of 640 by 480 at 100, 50, and many expected
    // numbers build on it: its client area is 632 by 453 and starts at 104, 73 on the screen. A
    // failed creation returns null and is not tracked.
    HWND Make(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 50, int w = 640,
              int h = 480, HWND parent = nullptr, DWORD exStyle = 0, HMENU menu = nullptr)
    {
        HWND hwnd = CreateWindowExA(exStyle, "QuarnTestWindow", "Quarn", style, x, y, w, h,
                                    parent, menu, GetModuleHandleA(nullptr), nullptr);
        if (hwnd)
            m_windows.push_back(hwnd);
        return hwnd;
    }

    // A shown, active window with the focus, and a clean log.
    HWND MakeShown()
    {
        HWND h = Make();
        ShowWindow(h, SW_SHOWNORMAL);
        // Handles the first paint, so the queue is empty afterwards and a test sees just the
        // messages it causes.
        Pump();
        g_log.clear();
        return h;
    }

    // Kept to create a window by atom instead of by name.
    ATOM              m_atom = 0;
    std::vector<HWND> m_windows;
};

// ---- Classes -------------------------------------------------------------------------------

TEST_F(Win32WindowTest, ClassesRegisterOncePerModuleAndFindByNameOrAtom)
{
    // hInstance stays null, yet the name collides with the class from SetUp, which was registered
    // for the executable: null stands for that module.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "quarntestwindow"; // names compare without case
    SetLastError(0);
    EXPECT_EQ(0, RegisterClassA(&wc));
    EXPECT_EQ((DWORD)ERROR_CLASS_ALREADY_EXISTS, GetLastError());

    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "QUARNTESTWINDOW", &info));
    EXPECT_EQ(&RecordingProc, info.lpfnWndProc);
    EXPECT_EQ((UINT)CS_DBLCLKS, info.style);

    HWND byAtom = CreateWindowExA(0, MAKEINTATOM(m_atom), "x", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, byAtom);
    // Tracked by hand, as it was not made by Make. The test destroys it further down and TearDown
    // then skips the dead handle.
    m_windows.push_back(byAtom);
    char name[64];
    // The length without the terminator, and the name in the spelling it was registered with,
    // though the window was created from an atom.
    EXPECT_EQ(15, GetClassNameA(byAtom, name, sizeof(name)));
    EXPECT_STREQ("QuarnTestWindow", name);

    // A class with windows stays; without them it goes.
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA("QuarnTestWindow", nullptr));
    EXPECT_EQ((DWORD)ERROR_CLASS_HAS_WINDOWS, GetLastError());
    DestroyWindow(byAtom);
    // The same call that failed above succeeds once the last window is gone, so the window was the
    // only obstacle.
    EXPECT_TRUE(UnregisterClassA("QuarnTestWindow", nullptr));
    SetLastError(0);
    EXPECT_EQ(nullptr, CreateWindowExA(0, "QuarnTestWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                       nullptr, nullptr, nullptr));
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_WND_CLASS, GetLastError());
    EXPECT_FALSE(UnregisterClassA("QuarnTestWindow", nullptr));
    EXPECT_EQ((DWORD)ERROR_CLASS_DOES_NOT_EXIST, GetLastError());
}

TEST_F(Win32WindowTest, BadClassRecordsAreRefused)
{
    WNDCLASSEXA ex = {};
    // Each step spoils one field and repairs the one before, so a refusal has a single cause. The
    // successful registration at the end shows that the rest of the record was good.
    ex.cbSize = sizeof(ex) - 4;
    ex.lpfnWndProc = RecordingProc;
    ex.lpszClassName = "Wrong";
    EXPECT_EQ(0, RegisterClassExA(&ex));
    ex.cbSize = sizeof(ex);
    ex.lpfnWndProc = nullptr;
    EXPECT_EQ(0, RegisterClassExA(&ex));
    ex.lpfnWndProc = RecordingProc;
    ex.lpszClassName = "";
    EXPECT_EQ(0, RegisterClassExA(&ex));
    EXPECT_EQ(0, RegisterClassA(nullptr));
    ex.lpszClassName = "RightOne";
    EXPECT_NE(0, RegisterClassExA(&ex));
    EXPECT_TRUE(UnregisterClassA("RightOne", nullptr));
}

TEST_F(Win32WindowTest, GlobalClassesAreFoundFromEveryModule)
{
    WNDCLASSEXA ex = {};
    ex.cbSize = sizeof(ex);
    ex.lpfnWndProc = OtherProc;
    ex.lpszClassName = "QuarnSystemThing";
    // UnregisterClassA refuses to remove such a class, so the name remains taken in this process
    // and no other test may register it.
    ASSERT_NE(0, qp::RegisterSystemClass(ex));
    EXPECT_EQ(0, qp::RegisterSystemClass(ex)); // once only
    // Any module other than the executable would do. The class is found although it was not
    // registered for this one.
    HINSTANCE otherModule = GetModuleHandleA("libqpwin32.so");
    ASSERT_NE(nullptr, otherModule);
    HWND h = CreateWindowExA(0, "QuarnSystemThing", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                             otherModule, nullptr);
    ASSERT_NE(nullptr, h);
    // Creation itself already calls the class procedure, so the count moves without a single
    // posted message.
    EXPECT_GT(g_otherProcCalls, 0);
    // A game cannot remove a built-in class.
    EXPECT_FALSE(UnregisterClassA("QuarnSystemThing", nullptr));
    DestroyWindow(h);
}

// ---- Creation --------------------------------------------------------------------------------

TEST_F(Win32WindowTest, CreationSendsItsMessagesInWindowsOrder)
{
    // Only its address matters: lpCreateParams must come through creation as the same pointer.
    int  marker = 42;
    HWND h = CreateWindowExA(0, "QuarnTestWindow", "Titel \xE4", WS_OVERLAPPEDWINDOW, 100, 50,
                             640, 480, nullptr, nullptr, GetModuleHandleA(nullptr), &marker);
    ASSERT_NE(nullptr, h);
    m_windows.push_back(h);
    // Sizing limits are asked for before WM_NCCREATE, and the client area is calculated before
    // WM_CREATE, so a window can already use its client size there. No message of showing or
    // activation follows, because the style lacks WS_VISIBLE.
    EXPECT_EQ((Names{"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE",
                     "WM_MOVE"}),
              Order());
    EXPECT_EQ(&marker, g_create.lpCreateParams);
    EXPECT_EQ("Titel \xE4", g_createName);
    EXPECT_EQ(100, g_create.x);
    EXPECT_EQ(50, g_create.y);
    EXPECT_EQ(640, g_create.cx);
    EXPECT_EQ(480, g_create.cy);
    EXPECT_TRUE(g_create.style & WS_CAPTION);

    // DefWindowProcA took the title from WM_NCCREATE; the frame of a sizable captioned
    // window is 4 pixels with a 19-pixel caption.
    char title[32];
    EXPECT_EQ(7, GetWindowTextA(h, title, sizeof(title)));
    EXPECT_STREQ("Titel \xE4", title);
    RECT rc;
    ASSERT_TRUE(GetClientRect(h, &rc));
    // 640 less a 4-pixel frame on both sides is 632; 480 less 4 + 19 at the top and 4 at the
    // bottom is 453.
    EXPECT_EQ(632, rc.right);
    EXPECT_EQ(453, rc.bottom);
    Rec size = Of(WM_SIZE).at(0);
    EXPECT_EQ((WPARAM)SIZE_RESTORED, size.wParam);
    EXPECT_EQ(MAKELPARAM(632, 453), size.lParam);
    // WM_MOVE reports the corner of the client area and not of the window: 100 + 4 and 50 + 4 +
    // 19.
    EXPECT_EQ(MAKELPARAM(104, 73), Of(WM_MOVE).at(0).lParam);
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(nullptr, GetForegroundWindow());
}

TEST_F(Win32WindowTest, RefusedCreationLeavesNoWindow)
{
    struct Case
    {
        UINT    refused;
        LRESULT answer;
        Names   expected;
    };
    // The later the refusal, the more has to be undone. After a refused WM_NCCREATE there is just
    // WM_NCDESTROY; after -1 from WM_CREATE the window goes through WM_DESTROY as well.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCDESTROY"}},
        {WM_CREATE, -1,
         {"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_DESTROY",
          "WM_NCDESTROY"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(kNames.at(c.refused));
        g_log.clear();
        g_answers = {{c.refused, c.answer}};
        EXPECT_EQ(nullptr, Make());
        EXPECT_EQ(c.expected, Order());
        // Creation returned null, so the log is the one place where the handle of the half-made
        // window can be found.
        HWND dead = g_log.front().hwnd;
        EXPECT_FALSE(IsWindow(dead));
    }
    g_answers.clear();
    // No window of the class is left over.
    EXPECT_TRUE(UnregisterClassA("QuarnTestWindow", nullptr));
}

TEST_F(Win32WindowTest, CreationArgumentsAreChecked)
{
    SetLastError(0);
    // A child needs a parent. The error differs from the one for a parent that existed once and is
    // gone, which is checked next.
    EXPECT_EQ(nullptr, Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, nullptr));
    EXPECT_EQ((DWORD)ERROR_TLW_WITH_WSCHILD, GetLastError());
    HWND gone = Make();
    DestroyWindow(gone);
    SetLastError(0);
    EXPECT_EQ(nullptr, Make(WS_CHILD, 0, 0, 10, 10, gone));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());

    // Default placement: overlapped windows get a place and a size, pop-ups nothing.
    HWND overlapped = Make(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    // For a pop-up CW_USEDEFAULT counts as zero, so it ends up as an empty rectangle at the
    // origin. The overlapped window gets three quarters of the 1024 by 768 screen, 768 by 576.
    HWND popup = Make(WS_POPUP, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    RECT r;
    GetWindowRect(overlapped, &r);
    EXPECT_EQ(768, r.right - r.left);
    EXPECT_EQ(576, r.bottom - r.top);
    GetWindowRect(popup, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.right);
    EXPECT_EQ(0, r.bottom);
}

// ---- Showing and activation --------------------------------------------------------------------

TEST_F(Win32WindowTest, ShowWindowActivatesInWindowsOrder)
{
    HWND h = Make();
    g_log.clear();
    // The return value tells whether the window was visible before the call, not whether the call
    // worked.
    EXPECT_FALSE(ShowWindow(h, SW_SHOWNORMAL)); // it was hidden
    // Activation lies between the two position messages: the application hears of it first, then
    // the frame, then the window, and the focus comes last.
    EXPECT_EQ((Names{"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_ACTIVATEAPP", "WM_NCACTIVATE",
                     "WM_ACTIVATE", "WM_SETFOCUS", "WM_WINDOWPOSCHANGED"}),
              Order());
    EXPECT_EQ((WPARAM)TRUE, Of(WM_SHOWWINDOW).at(0).wParam);
    EXPECT_EQ((WPARAM)TRUE, Of(WM_ACTIVATEAPP).at(0).wParam);
    EXPECT_EQ((WPARAM)WA_ACTIVE, Of(WM_ACTIVATE).at(0).wParam);
    EXPECT_EQ(0, Of(WM_ACTIVATE).at(0).lParam); // nothing of ours was active before
    EXPECT_EQ((WPARAM)0, Of(WM_SETFOCUS).at(0).wParam);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(h, GetForegroundWindow());
    EXPECT_EQ(h, GetActiveWindow());
    EXPECT_EQ(h, GetFocus());
    EXPECT_TRUE(qp::IsWindowActive(h));
    EXPECT_EQ(h, qp::ForegroundWindow());

    g_log.clear();
    EXPECT_TRUE(ShowWindow(h, SW_SHOW)); // already shown and active: nothing to tell
    // Other messages, such as those about the position, may still come, so the four that matter
    // are counted instead of asking for an empty log.
    const Names again = Order();
    for (const char* m : {"WM_SHOWWINDOW", "WM_ACTIVATEAPP", "WM_ACTIVATE", "WM_SETFOCUS"})
        EXPECT_EQ(0, std::count(again.begin(), again.end(), m)) << m;

    g_log.clear();
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(nullptr, GetForegroundWindow()); // its only window hidden, the process is behind
    EXPECT_EQ((WPARAM)FALSE, Of(WM_SHOWWINDOW).at(0).wParam);
    // Hiding the focused window must take the focus from it exactly once.
    EXPECT_EQ(1u, Of(WM_KILLFOCUS).size());
}

TEST_F(Win32WindowTest, VisibleStyleShowsAtCreation)
{
    HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(nullptr, h);
    Names order = Order();
    // The creation messages come first and are checked elsewhere, so the last seven are compared.
    // They are the same seven that an explicit ShowWindow sends.
    Names tail(order.end() - 7, order.end());
    EXPECT_EQ((Names{"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_ACTIVATEAPP", "WM_NCACTIVATE",
                     "WM_ACTIVATE", "WM_SETFOCUS", "WM_WINDOWPOSCHANGED"}),
              tail);
    EXPECT_TRUE(platctl::IsWindowShown(h));
    EXPECT_TRUE(platctl::IsWindowActive(h));

    // A visible child is shown with its parent and activates nothing.
    g_log.clear();
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, h);
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(Of(WM_ACTIVATE).empty());
    // The focus stays with the parent, as a child has to be given it explicitly by SetFocus.
    EXPECT_EQ(h, GetFocus());
    EXPECT_EQ(h, GetParent(child));
    EXPECT_TRUE(IsChild(h, child));
    EXPECT_EQ(h, GetAncestor(child, GA_ROOT));
    EXPECT_EQ(child, GetWindow(h, GW_CHILD));
}

TEST_F(Win32WindowTest, ActivationMovesBetweenTwoWindowsWithoutAppMessages)
{
    HWND a = MakeShown();
    HWND b = Make();
    // Makes b visible but leaves a active, so the SetActiveWindow below is the one step that moves
    // the activation.
    ShowWindow(b, SW_SHOWNOACTIVATE);
    EXPECT_EQ(a, GetActiveWindow());
    g_log.clear();
    EXPECT_EQ(a, SetActiveWindow(b));
    // Order drops the handles, so the sequence is built here with a prefix that tells which window
    // got each message.
    std::vector<std::string> seq;
    for (const Rec& r : g_log)
        if (kNames.count(r.msg))
            seq.push_back(std::string(r.hwnd == a ? "a:" : "b:") + kNames.at(r.msg));
    // The old window is told to step down before the new one hears of its activation, and the
    // focus moves after both. WM_ACTIVATEAPP is missing because the active window stays within the
    // same process.
    EXPECT_EQ((Names{"a:WM_NCACTIVATE", "a:WM_ACTIVATE", "b:WM_NCACTIVATE", "b:WM_ACTIVATE",
                     "a:WM_KILLFOCUS", "b:WM_SETFOCUS"}),
              seq);
    EXPECT_EQ((WPARAM)WA_INACTIVE, Of(WM_ACTIVATE, a).at(0).wParam);
    // lParam names the other side of the change, b for the loser and a for the winner. The focus
    // messages do the same in wParam.
    EXPECT_EQ((LPARAM)b, Of(WM_ACTIVATE, a).at(0).lParam);
    EXPECT_EQ((LPARAM)a, Of(WM_ACTIVATE, b).at(0).lParam);
    EXPECT_EQ((WPARAM)b, Of(WM_KILLFOCUS, a).at(0).wParam);
    EXPECT_EQ((WPARAM)a, Of(WM_SETFOCUS, b).at(0).wParam);
    EXPECT_EQ(b, GetFocus());

    // Focus on a child: the child gets it, the top-level window stays active.
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, b);
    g_log.clear();
    EXPECT_EQ(b, SetFocus(child));
    EXPECT_EQ((Names{"WM_KILLFOCUS", "WM_SETFOCUS"}), Order());
    EXPECT_EQ(child, GetFocus());
    EXPECT_EQ(b, GetActiveWindow());
    // A child counts as active when its top-level window is, although GetActiveWindow never names
    // the child.
    EXPECT_TRUE(qp::IsWindowActive(child));
    EXPECT_FALSE(qp::IsWindowActive(a));
}

// Collects input events for a test. Listeners are plain functions with a context pointer, so the
// object passes its own address and must stay alive until RemoveInputListener has been called.
struct FocusLog
{
    std::vector<qp::InputEvent> events;
    static void Listen(const qp::InputEvent& e, void* self)
    {
        static_cast<FocusLog*>(self)->events.push_back(e);
    }
};

TEST_F(Win32WindowTest, AnotherProgramTakingTheForegroundDeactivatesUntilTheUserComesBack)
{
    HWND     h = MakeShown();
    FocusLog log;
    // Added after the window was shown, so its first activation is not among the events counted
    // below.
    int      id = qp::AddInputListener(&FocusLog::Listen, &log);
    platctl::SendFocusLost();
    // Leaving runs frame, window, application, then focus, whereas coming back starts with the
    // application.
    EXPECT_EQ((Names{"WM_NCACTIVATE", "WM_ACTIVATE", "WM_ACTIVATEAPP", "WM_KILLFOCUS"}), Order());
    EXPECT_EQ((WPARAM)FALSE, Of(WM_ACTIVATEAPP).at(0).wParam);
    EXPECT_EQ((WPARAM)WA_INACTIVE, Of(WM_ACTIVATE).at(0).wParam);
    EXPECT_EQ(nullptr, GetForegroundWindow());
    EXPECT_EQ(nullptr, GetActiveWindow());
    EXPECT_EQ(nullptr, GetFocus());
    EXPECT_FALSE(qp::IsWindowActive(h));

    // A newly shown window does not steal the foreground back, nor does SetFocus.
    HWND other = Make();
    g_log.clear();
    ShowWindow(other, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowVisible(other));
    EXPECT_TRUE(Of(WM_ACTIVATE).empty());
    // The return value is the window that had the focus before. It is null here because the
    // process is in the background and nobody has it.
    EXPECT_EQ(nullptr, SetFocus(h));
    EXPECT_EQ(nullptr, GetForegroundWindow());

    g_log.clear();
    platctl::SendFocus(h);
    EXPECT_EQ((WPARAM)TRUE, Of(WM_ACTIVATEAPP, h).at(0).wParam);
    EXPECT_EQ(1u, Of(WM_ACTIVATEAPP, other).size()); // every top-level window hears of it
    // Filtered by h, since the other top-level window also gets a WM_ACTIVATEAPP and would disturb
    // the sequence.
    EXPECT_EQ((Names{"WM_ACTIVATEAPP", "WM_NCACTIVATE", "WM_ACTIVATE", "WM_SETFOCUS"}), Order(h));
    EXPECT_EQ(h, GetFocus());
    EXPECT_TRUE(platctl::IsWindowActive(h));

    ASSERT_EQ(2u, log.events.size());
    EXPECT_EQ(qp::InputEvent::FocusLost, log.events[0].kind);
    EXPECT_EQ(h, log.events[0].window);
    EXPECT_EQ(qp::InputEvent::FocusGained, log.events[1].kind);
    EXPECT_EQ(h, log.events[1].window);
    // Removed before log goes out of scope, for the listener holds its address. The focus loss
    // that follows proves the removal: the count stays at 2.
    qp::RemoveInputListener(id);
    platctl::SendFocusLost();
    EXPECT_EQ(2u, log.events.size());
}

TEST_F(Win32WindowTest, ShowStatesReportTheirSizes)
{
    HWND h = MakeShown();
    int  sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);

    struct Step
    {
        int    command;
        WPARAM sizeType;
        int    width, height;
        bool   iconic, zoomed, active;
    };
    // The steps build on one another and cannot be reordered. A maximized window reaches 4 pixels
    // past the screen on all sides, so its client area is as wide as the screen and loses only the
    // 19 pixels of the caption in height. Minimizing gives up the activation and restoring takes
    // it back.
    const Step steps[] = {
        {SW_SHOWMAXIMIZED, SIZE_MAXIMIZED, sw, sh - 19, false, true, true},
        {SW_RESTORE, SIZE_RESTORED, 632, 453, false, false, true},
        {SW_MINIMIZE, SIZE_MINIMIZED, 0, 0, true, false, false},
        {SW_RESTORE, SIZE_RESTORED, 632, 453, false, false, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.command);
        g_log.clear();
        ShowWindow(h, s.command);
        std::vector<Rec> sizes = Of(WM_SIZE);
        // Exactly one WM_SIZE per step, and an assertion, because the next lines index the first
        // entry.
        ASSERT_EQ(1u, sizes.size());
        EXPECT_EQ(s.sizeType, sizes[0].wParam);
        EXPECT_EQ(MAKELPARAM(s.width, s.height), sizes[0].lParam);
        RECT rc;
        GetClientRect(h, &rc);
        EXPECT_EQ(s.width, rc.right);
        EXPECT_EQ(s.height, rc.bottom);
        EXPECT_EQ(s.iconic, IsIconic(h) != FALSE);
        EXPECT_EQ(s.zoomed, IsZoomed(h) != FALSE);
        EXPECT_EQ(s.active, GetActiveWindow() == h);
        EXPECT_TRUE(Of(WM_SHOWWINDOW).empty()); // state changes of a shown window
    }
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(100, r.left); // back where it was before
    EXPECT_EQ(50, r.top);
    // 50 + 480: after being maximized and minimized the window has its old size again.
    EXPECT_EQ(530, r.bottom);
}

// ---- Destruction -------------------------------------------------------------------------------

TEST_F(Win32WindowTest, DestroyingTheActiveWindowDeactivatesThenDestroysDownTheTree)
{
    HWND h = MakeShown();
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h);
    HWND owned = Make(WS_POPUP, 0, 0, 10, 10, h);
    // Left in the queue on purpose. The check after the destruction expects that it is never
    // delivered.
    PostMessageA(h, WM_USER, 0, 0);
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(h));
    // The window is hidden and deactivated while it still exists and gets WM_DESTROY after that,
    // so its procedure can still use the handle in those messages.
    EXPECT_EQ((Names{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_NCACTIVATE",
                     "WM_ACTIVATE", "WM_ACTIVATEAPP", "WM_KILLFOCUS", "WM_DESTROY",
                     "WM_NCDESTROY"}),
              Order(h));
    // Owned windows go first; children hear WM_DESTROY after their parent and WM_NCDESTROY
    // before it.
    std::vector<std::string> seq;
    for (const Rec& r : g_log)
        if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY)
            seq.push_back(std::string(r.hwnd == h ? "parent:" : r.hwnd == child ? "child:" : "owned:") +
                          kNames.at(r.msg));
    EXPECT_EQ((Names{"owned:WM_DESTROY", "owned:WM_NCDESTROY", "parent:WM_DESTROY",
                     "child:WM_DESTROY", "child:WM_NCDESTROY", "parent:WM_NCDESTROY"}),
              seq);
    for (HWND gone : {h, child, owned})
        EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(nullptr, GetForegroundWindow());
    EXPECT_EQ(nullptr, GetFocus());
    MSG msg;
    // No range and no window filter, so this also shows that no paint or quit message is left
    // behind.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)); // its posted message went too
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

TEST_F(Win32WindowTest, DestroyingOneOfTwoWindowsActivatesTheOther)
{
    HWND a = MakeShown();
    HWND b = Make();
    ShowWindow(b, SW_SHOWNORMAL);
    // The test means nothing unless b was really the active one before it is destroyed.
    ASSERT_EQ(b, GetActiveWindow());
    g_log.clear();
    DestroyWindow(b);
    EXPECT_EQ(a, GetActiveWindow());
    EXPECT_EQ(a, GetFocus());
    // The activation passes from one window of the process to another, so the application as a
    // whole neither gains nor loses it.
    EXPECT_TRUE(Of(WM_ACTIVATEAPP).empty());
    EXPECT_EQ((WPARAM)WA_ACTIVE, Of(WM_ACTIVATE, a).at(0).wParam);
}

TEST_F(Win32WindowTest, CloseRequestsEndInDestruction)
{
    struct Case
    {
        const char* name;
        // A plain function pointer; the lambdas below convert to it because they capture nothing.
        void (*act)(HWND);
    };
    const Case cases[] = {
        {"WM_CLOSE", [](HWND h) { SendMessageA(h, WM_CLOSE, 0, 0); }},
        {"close box", [](HWND h) {
             // The request is not carried out on the spot but by way of the queue, so it needs the
             // Pump that follows.
             platctl::SendClose(h);
             Pump();
         }},
        {"Alt+F4", [](HWND) {
             // Alt must be down first so that F4 arrives as a system key. DefWindowProcA turns
             // that into a close when Pump dispatches it.
             platctl::SendKeyDown(VK_MENU);
             platctl::SendKeyDown(VK_F4);
             platctl::SendKeyUp(VK_F4);
             platctl::SendKeyUp(VK_MENU);
             Pump();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case before has destroyed its window, so every round starts with a new one and a
        // clean log.
        HWND h = MakeShown();
        c.act(h);
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(1u, Of(WM_CLOSE, h).size());
        EXPECT_EQ(1u, Of(WM_DESTROY, h).size());
    }
    // A window that answers WM_CLOSE itself stays.
    g_answers = {{WM_CLOSE, 0}};
    HWND h = MakeShown();
    platctl::SendClose(h);
    Pump();
    EXPECT_TRUE(IsWindow(h));
    // The close box does not send WM_CLOSE directly. It goes through WM_SYSCOMMAND, whose default
    // handling sends WM_CLOSE.
    EXPECT_EQ((WPARAM)SC_CLOSE, Of(WM_SYSCOMMAND, h).at(0).wParam);
}

// ---- The message queue ---------------------------------------------------------------------------

TEST_F(Win32WindowTest, PostedMessagesComeInOrderAndBeforeInput)
{
    HWND h = MakeShown();
    // Sent first but expected last: posted messages are handed out before keyboard input, whatever
    // the order in which they came.
    platctl::SendKeyDown('A');
    PostMessageA(h, WM_USER + 1, 11, 12);
    PostMessageA(h, WM_USER + 2, 21, 22);
    PostMessageA(nullptr, WM_APP, 0, 0); // a thread message

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message); // still there after a look
    // The looked-at message is among the four, as PM_NOREMOVE left it in its place. No paint can
    // be in the way, since MakeShown has drained the queue.
    std::vector<MSG> got = Take(0, 0);
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ((UINT)WM_USER + 1, got[0].message);
    EXPECT_EQ((WPARAM)11, got[0].wParam);
    EXPECT_EQ((LPARAM)12, got[0].lParam);
    EXPECT_EQ(h, got[0].hwnd);
    EXPECT_EQ((UINT)WM_USER + 2, got[1].message);
    EXPECT_EQ((UINT)WM_APP, got[2].message);
    EXPECT_EQ(nullptr, got[2].hwnd);
    EXPECT_EQ((UINT)WM_KEYDOWN, got[3].message);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32WindowTest, FiltersSelectByWindowAndRange)
{
    HWND a = MakeShown();
    HWND b = Make(WS_CHILD, 0, 0, 5, 5, a);
    HWND c = Make(WS_POPUP);
    // wParam numbers the messages in the order of posting, so the checks below can name the one
    // they got. b is a child of a, while c is an independent pop-up.
    PostMessageA(c, WM_USER, 1, 0);
    PostMessageA(b, WM_USER + 5, 2, 0);
    PostMessageA(a, WM_USER + 9, 3, 0);
    PostMessageA(nullptr, WM_USER, 4, 0);

    MSG msg;
    // A window's filter takes its children's messages too.
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    // The child's message, number 2, was posted before the parent's own number 3. Number 1 is
    // skipped because it belongs to c.
    EXPECT_EQ((WPARAM)2, msg.wParam);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 9, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ((WPARAM)3, msg.wParam);
    ASSERT_TRUE(PeekMessageA(&msg, (HWND)-1, 0, 0, PM_REMOVE)); // thread messages only
    EXPECT_EQ((WPARAM)4, msg.wParam);
    // Number 1 is still waiting at this point, but for c, so the filter on a finds nothing.
    EXPECT_FALSE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((WPARAM)1, msg.wParam);

    SetLastError(0);
    HWND gone = Make(WS_POPUP);
    DestroyWindow(gone);
    EXPECT_FALSE(PostMessageA(gone, WM_USER, 0, 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    // GetMessageA has three results. A loop that tests for non-zero takes this -1 for a message
    // and never ends.
    EXPECT_EQ(-1, GetMessageA(&msg, gone, 0, 0));
}

TEST_F(Win32WindowTest, QuitComesAfterPostedMessagesAndEndsGetMessage)
{
    HWND h = MakeShown();
    // Posted before everything else, yet it waits until posted messages and, as the check on the
    // key shows, input seen through a filter have had their turn.
    PostQuitMessage(7);
    PostMessageA(h, WM_USER, 0, 0);
    platctl::SendKeyDown(VK_SPACE);
    MSG msg;
    // A window filter never sees WM_QUIT: it belongs to no window.
    ASSERT_TRUE(PeekMessageA(&msg, h, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, h, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_KEYDOWN, msg.message);
    PostMessageA(h, WM_USER + 1, 0, 0);
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);
    // Range filters do not hold it back.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ((WPARAM)7, msg.wParam);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)); // once only
}

TEST_F(Win32WindowTest, GetMessageWaitsForAMessageFromAnotherThread)
{
    HWND        h = MakeShown();
    std::thread poster([h] {
        // Gives the main thread time to block inside GetMessageA first, so that the post has to
        // wake it. The result is the same if the post comes early.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessageA(h, WM_USER + 3, 5, 6);
    });
    MSG msg;
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ((UINT)WM_USER + 3, msg.message);
    EXPECT_EQ((WPARAM)5, msg.wParam);
}

TEST_F(Win32WindowTest, DispatchReachesTheWindowsOwnProcedure)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OtherProc;
    wc.lpszClassName = "QuarnOther";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND mine = Make(WS_POPUP);
    HWND other = CreateWindowExA(0, "QuarnOther", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    g_log.clear();
    // Creating the window has already called OtherProc, so both the log and the counter start
    // again before the posts.
    g_otherProcCalls = 0;
    PostMessageA(other, WM_USER, 0, 0);
    PostMessageA(mine, WM_USER, 0, 0);
    // Has no window, so dispatching it calls neither procedure. The counts of one below would be
    // two if it did.
    PostMessageA(nullptr, WM_USER, 0, 0);
    Pump();
    EXPECT_EQ(1, g_otherProcCalls);
    EXPECT_EQ(1u, Of(WM_USER).size());
    EXPECT_EQ(mine, Of(WM_USER).at(0).hwnd);

    // A subclassed window reaches the new procedure, which can hand on to the old one.
    static WNDPROC s_old;
    // Static because the lambda has to convert to a WNDPROC and so cannot capture locals. Set to
    // zero by hand, since a static keeps its value when the test is repeated in one process.
    static int     s_subclassed;
    s_subclassed = 0;
    s_old = (WNDPROC)SetWindowLongPtrA(
        other, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            ++s_subclassed;
            return CallWindowProcA(s_old, h, m, w, l);
        });
    EXPECT_EQ(&OtherProc, s_old);
    g_otherProcCalls = 0;
    SendMessageA(other, WM_USER, 0, 0);
    EXPECT_EQ(1, s_subclassed);
    EXPECT_EQ(1, g_otherProcCalls);
    // Not in m_windows, so it is destroyed here, and before the class, which could not be
    // unregistered while the window lives.
    DestroyWindow(other);
    UnregisterClassA("QuarnOther", nullptr);
}

// ---- Painting --------------------------------------------------------------------------------

TEST_F(Win32WindowTest, PaintComesWhenTheQueueIsEmptyAndStaysUntilValidated)
{
    HWND h = MakeShown(); // showing painted everything once already
    MSG  msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // The two areas do not touch. The update rectangle is the box around both: left 10, top 5 from
    // b, right 110, bottom 50.
    RECT a = {10, 10, 20, 20}, b = {100, 5, 110, 50};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, TRUE);
    // Posted after the invalidation and still delivered first, because WM_PAINT is made up only
    // when nothing else is waiting.
    PostMessageA(h, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER, msg.message);
    for (int i = 0; i < 2; ++i) // not removed by taking it
    {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ((UINT)WM_PAINT, msg.message);
        EXPECT_EQ(h, msg.hwnd);
    }
    RECT u;
    EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
    EXPECT_EQ(10, u.left);
    EXPECT_EQ(5, u.top);
    EXPECT_EQ(110, u.right);
    EXPECT_EQ(50, u.bottom);

    g_log.clear();
    PAINTSTRUCT ps;
    // Sends WM_ERASEBKGND, since the second InvalidateRect asked for erasing, and validates the
    // window. That is why no WM_PAINT is left after EndPaint.
    HDC         dc = BeginPaint(h, &ps);
    EXPECT_NE(nullptr, dc);
    EXPECT_EQ(10, ps.rcPaint.left);
    EXPECT_EQ(50, ps.rcPaint.bottom);
    EXPECT_FALSE(ps.fErase); // the class brush erased it
    EXPECT_EQ(1u, Of(WM_ERASEBKGND).size());
    EndPaint(h, &ps);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // UpdateWindow paints at once, past the queue; without an update region it does nothing.
    InvalidateRect(h, nullptr, FALSE);
    g_log.clear();
    EXPECT_TRUE(UpdateWindow(h));
    EXPECT_EQ(1u, Of(WM_PAINT).size());
    // The first call painted and DefWindowProcA validated the window, so this one finds no update
    // region and the count stays at 1.
    EXPECT_TRUE(UpdateWindow(h));
    EXPECT_EQ(1u, Of(WM_PAINT).size());

    // Hidden windows have nothing to paint.
    ShowWindow(h, SW_HIDE);
    InvalidateRect(h, nullptr, TRUE);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    ValidateRect(h, nullptr);
}

// ---- Keyboard --------------------------------------------------------------------------------

TEST_F(Win32WindowTest, KeysArriveWithVirtualKeyAndScanCodeBits)
{
    HWND h = MakeShown();
    struct Case
    {
        int    vk, dik;     // what is sent
        WPARAM wParam;      // what arrives
        int    scan;
        bool   extended;
        int    asyncVk;     // the sided key that is down meanwhile
    };
    // A zero for vk or dik leaves that half to be derived from the other. The scan code alone does
    // not identify a key: Right and keypad 6 share 0x4D and differ in the extended bit. In the DIK
    // codes that bit is 0x80, so 0x9C arrives as 0x1C, extended.
    const Case cases[] = {
        {'A', 0, 'A', 0x1E, false, 'A'},
        {0, 0x01, VK_ESCAPE, 0x01, false, VK_ESCAPE},
        {VK_RIGHT, 0, VK_RIGHT, 0x4D, true, VK_RIGHT},
        {VK_NUMPAD6, 0, VK_NUMPAD6, 0x4D, false, VK_NUMPAD6},
        {VK_RETURN, 0, VK_RETURN, 0x1C, false, VK_RETURN},
        {0, 0x9C, VK_RETURN, 0x1C, true, VK_RETURN},        // keypad Enter
        {VK_SHIFT, 0, VK_SHIFT, 0x2A, false, VK_LSHIFT},
        {0, 0x36, VK_SHIFT, 0x36, false, VK_RSHIFT},
        {VK_CONTROL, 0x9D, VK_CONTROL, 0x1D, true, VK_RCONTROL},
        {VK_NUMLOCK, 0, VK_NUMLOCK, 0x45, true, VK_NUMLOCK},
        {VK_PAUSE, 0, VK_PAUSE, 0x45, false, VK_PAUSE},
        {VK_F12, 0, VK_F12, 0x58, false, VK_F12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wParam);
        platctl::SendKeyDown(c.vk, c.dik);
        // Asked before any message is read: the asynchronous state changes with the key itself.
        EXPECT_TRUE(GetAsyncKeyState(c.asyncVk) & 0x8000);
        // The same key again with the repeat flag, as when it is held down. It yields a second
        // WM_KEYDOWN and not a higher repeat count.
        platctl::SendKeyDown(c.vk, c.dik, true);
        platctl::SendKeyUp(c.vk, c.dik);
        EXPECT_FALSE(GetAsyncKeyState(c.asyncVk) & 0x8000);
        std::vector<MSG> got = Take(WM_KEYFIRST, WM_KEYLAST);
        ASSERT_EQ(3u, got.size());
        const UINT kinds[3] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP};
        // Bit 30 tells whether the key was down before, bit 31 that it is going up. For A the
        // three values are 0x001E0001, 0x401E0001 and 0xC01E0001.
        const DWORD prev[3] = {0, 1u << 30, 1u << 30};
        const DWORD up[3] = {0, 0, 1u << 31};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(kinds[i], got[i].message);
            EXPECT_EQ(h, got[i].hwnd);
            EXPECT_EQ(c.wParam, got[i].wParam);
            DWORD lp = (DWORD)got[i].lParam;
            EXPECT_EQ(1u, lp & 0xFFFF) << "repeat count";
            EXPECT_EQ((DWORD)c.scan, (lp >> 16) & 0xFF);
            EXPECT_EQ(c.extended, ((lp >> 24) & 1) != 0);
            EXPECT_EQ(prev[i], lp & (1u << 30));
            EXPECT_EQ(up[i], lp & (1u << 31));
        }
    }
}

TEST_F(Win32WindowTest, AltMakesSystemKeys)
{
    MakeShown();
    struct Step
    {
        bool down;
        int  vk;
        UINT message;
        bool context; // bit 29: Alt is held
    };
    // Ctrl held together with Alt turns the keys back into ordinary ones, and releasing Ctrl makes
    // them system keys again. When Alt itself goes up the context bit is already clear. F10 is a
    // system key without Alt, so its context bit is clear too.
    const Step steps[] = {
        {true, VK_MENU, WM_SYSKEYDOWN, true},   {true, 'X', WM_SYSKEYDOWN, true},
        {false, 'X', WM_SYSKEYUP, true},        {true, VK_CONTROL, WM_KEYDOWN, false},
        {true, 'Y', WM_KEYDOWN, false},         {false, 'Y', WM_KEYUP, false},
        {false, VK_CONTROL, WM_SYSKEYUP, true}, {false, VK_MENU, WM_SYSKEYUP, false},
        {true, VK_F10, WM_SYSKEYDOWN, false},   {false, VK_F10, WM_SYSKEYUP, false},
        {true, 'Z', WM_KEYDOWN, false},
    };
    for (const Step& s : steps)
    {
        if (s.down)
            platctl::SendKeyDown(s.vk);
        else
            platctl::SendKeyUp(s.vk);
    }
    // All steps are sent before anything is read, so the kind of a message must be settled when
    // the key is sent and not when it is fetched.
    std::vector<MSG> got = Take(WM_KEYFIRST, WM_KEYLAST);
    ASSERT_EQ(std::size(steps), got.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].message, got[i].message);
        EXPECT_EQ(steps[i].context, (got[i].lParam & (1L << 29)) != 0);
    }
}

TEST_F(Win32WindowTest, TranslateMessageTypesCharactersOfTheKeys)
{
    HWND h = MakeShown();
    struct Case
    {
        std::vector<int> held; // keys held down before, in order
        int              vk;
        std::string      typed; // code page 1252
        UINT             message;
    };
    // An empty text means that the key types nothing. Ctrl with a letter gives its place in the
    // alphabet, so C becomes 3. With Alt held the character comes as WM_SYSCHAR.
    const Case cases[] = {
        {{}, 'A', "a", WM_CHAR},
        {{VK_SHIFT}, 'A', "A", WM_CHAR},
        {{VK_SHIFT}, '1', "!", WM_CHAR},
        {{}, VK_OEM_MINUS, "-", WM_CHAR},
        {{VK_SHIFT}, VK_OEM_7, "\"", WM_CHAR},
        {{}, VK_RETURN, "\r", WM_CHAR},
        {{}, VK_BACK, "\b", WM_CHAR},
        {{}, VK_NUMPAD7, "7", WM_CHAR},
        {{VK_CONTROL}, 'C', "\x03", WM_CHAR},
        {{VK_MENU}, 'F', "f", WM_SYSCHAR},
        {{}, VK_LEFT, "", WM_CHAR},
        {{}, VK_F1, "", WM_CHAR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vk);
        for (int k : c.held)
            platctl::SendKeyDown(k);
        platctl::SendKeyDown(c.vk);
        platctl::SendKeyUp(c.vk);
        // Released in reverse, so the keys are nested as on a real keyboard and nothing is held
        // when the next case starts.
        for (auto it = c.held.rbegin(); it != c.held.rend(); ++it)
            platctl::SendKeyUp(*it);
        std::string typed;
        MSG         keyDown = {};
        MSG         msg;
        // Not Pump, because nothing may be dispatched here and the result of TranslateMessage is
        // checked for each message.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
            {
                EXPECT_EQ(c.message, msg.message);
                // Works because a translated character is posted and so comes before the input
                // still waiting: keyDown is still the key that made it.
                EXPECT_EQ(keyDown.lParam, msg.lParam); // the key's own bits
                EXPECT_EQ(h, msg.hwnd);
                typed += (char)msg.wParam;
            }
            if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
                (int)msg.wParam == c.vk)
                keyDown = msg;
            // True for key messages, even for arrows that type nothing, and false for the
            // characters themselves. The result tells the kind of message and not whether a
            // character was made.
            EXPECT_TRUE(TranslateMessage(&msg) == (msg.message >= WM_KEYDOWN &&
                                                   msg.message <= WM_SYSKEYUP &&
                                                   msg.message != WM_CHAR &&
                                                   msg.message != WM_SYSCHAR));
        }
        EXPECT_EQ(c.typed, typed);
    }

    // Caps Lock, pressed once, turns letters around until pressed again.
    platctl::SendKeyDown(VK_CAPITAL);
    platctl::SendKeyUp(VK_CAPITAL);
    Pump();
    // The low bit is the toggle, not the pressed state: the key is already up again. It follows
    // the messages, hence the Pump before.
    EXPECT_EQ(1, GetKeyState(VK_CAPITAL) & 1);
    // Shift is not held, so the capital Q below comes from Caps Lock alone.
    platctl::SendKeyDown('Q');
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    TranslateMessage(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ((WPARAM)'Q', msg.wParam);

    // Characters without a key (an input method's) come as they are.
    Pump();
    // Arrives as a finished WM_CHAR without TranslateMessage and without a key message before it.
    platctl::SendChar(0xE4);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_CHAR, msg.message);
    EXPECT_EQ((WPARAM)0xE4, msg.wParam);
}

TEST_F(Win32WindowTest, KeyStatesFollowTheKeyboardAndTheMessages)
{
    MakeShown();
    // The scan code picks the side: 0x36 is the right shift, though the virtual key is the neutral
    // VK_SHIFT.
    platctl::SendKeyDown(VK_SHIFT, 0x36); // right shift
    // Async: down now, and pressed since the last question (once).
    EXPECT_EQ((SHORT)0x8001, GetAsyncKeyState(VK_RSHIFT));
    // Asking has used up the low bit, so the same question gives another answer. Tests that
    // compare exact values depend on how often they asked before.
    EXPECT_EQ((SHORT)0x8000, GetAsyncKeyState(VK_RSHIFT));
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_LSHIFT) & 0x8000);
    // This one is indexed by scan code, the way DirectInput names keys, and not by virtual key.
    EXPECT_TRUE(qp::KeyDown(0x36));
    // The message-synchronous state moves only when the message is read.
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    Pump();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_RSHIFT) & 0x8000);
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_TRUE(keys[VK_SHIFT] & 0x80);

    platctl::SendKeyUp(VK_SHIFT, 0x36);
    // An exact zero also requires the press bit to be gone, which the questions above have used
    // up.
    EXPECT_EQ(0, GetAsyncKeyState(VK_SHIFT));
    EXPECT_FALSE(qp::KeyDown(0x36));
    Pump();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);

    // Mouse buttons are keys too; the press bit survives a quick click.
    platctl::SendMouseButton(0, true);
    platctl::SendMouseButton(0, false);
    // The button is up again, so the high bit is clear, but the press since the last question is
    // still reported, once.
    EXPECT_EQ((SHORT)1, GetAsyncKeyState(VK_LBUTTON));
    EXPECT_EQ(0, GetAsyncKeyState(VK_LBUTTON));
    EXPECT_EQ(0, GetAsyncKeyState(0));
    // Values outside 1 to 255 name no key and answer 0.
    EXPECT_EQ(0, GetAsyncKeyState(300));
}

TEST_F(Win32WindowTest, KeysInTheBackgroundReachDirectInputButNoWindow)
{
    MakeShown();
    FocusLog log;
    int      id = qp::AddInputListener(&FocusLog::Listen, &log);
    platctl::SendFocusLost();
    // Drops the FocusLost event, so the single event counted below can only be the key.
    log.events.clear();
    Pump();
    platctl::SendKeyDown(VK_ESCAPE);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
    ASSERT_EQ(1u, log.events.size());
    EXPECT_EQ(qp::InputEvent::KeyDown, log.events[0].kind);
    EXPECT_EQ(VK_ESCAPE, log.events[0].vk);
    EXPECT_EQ(0x01, log.events[0].scanCode);
    // The listener still hears of the key, but with no window, since none of ours has the focus.
    EXPECT_EQ(nullptr, log.events[0].window);
    qp::RemoveInputListener(id);
}

// ---- Mouse ------------------------------------------------------------------------------------

TEST_F(Win32WindowTest, MouseMessagesCarryClientPointsAndButtonFlags)
{
    HWND h = MakeShown();
    platctl::SendMouseMove(h, 5, 6);
    // Replaces the move before it, so one WM_MOUSEMOVE with the point 10, 20 comes out. Its wParam
    // is 0 because Shift goes down after it.
    platctl::SendMouseMove(h, 10, 20); // moves not yet read merge
    platctl::SendKeyDown(VK_SHIFT);
    platctl::SendMouseButton(0, true);
    platctl::SendMouseButton(1, true);
    platctl::SendMouseButton(1, false);
    platctl::SendMouseButton(0, false);
    platctl::SendMouseButton(2, true);
    platctl::SendMouseButton(4, true);
    platctl::SendMouseWheel(-WHEEL_DELTA);
    std::vector<MSG> got = Take(WM_MOUSEFIRST, WM_MOUSELAST);
    struct Want
    {
        UINT   message;
        WPARAM wParam;
    };
    // The flags describe the state after the event: a button is in its own down message but no
    // longer in its up message. The high word carries the X button or the wheel distance, where
    // -120 is stored as 0xFF88.
    const Want want[] = {
        {WM_MOUSEMOVE, 0},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
        {WM_RBUTTONUP, MK_LBUTTON | MK_SHIFT},
        {WM_LBUTTONUP, MK_SHIFT},
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT},
        {WM_XBUTTONDOWN, MAKEWPARAM(MK_MBUTTON | MK_XBUTTON2 | MK_SHIFT, XBUTTON2)},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_MBUTTON | MK_XBUTTON2 | MK_SHIFT, (WORD)-WHEEL_DELTA)},
    };
    ASSERT_EQ(std::size(want), got.size());
    POINT screen = {10, 20};
    // The client area starts at 104, 73, so the point 10, 20 becomes 114, 93 on the screen.
    ClientToScreen(h, &screen);
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].message, got[i].message);
        EXPECT_EQ(want[i].wParam, got[i].wParam);
        EXPECT_EQ(h, got[i].hwnd);
        // The wheel tells screen coordinates, the others client coordinates.
        if (got[i].message == WM_MOUSEWHEEL)
            EXPECT_EQ(MAKELPARAM(screen.x, screen.y), got[i].lParam);
        else
            EXPECT_EQ(MAKELPARAM(10, 20), got[i].lParam);
        EXPECT_EQ(screen.x, got[i].pt.x);
    }
    // The distance has to be read as a signed word; taken as unsigned it would be 65416.
    EXPECT_EQ(-WHEEL_DELTA, GET_WHEEL_DELTA_WPARAM(got.back().wParam));
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(screen.x, p.x);
    EXPECT_EQ(screen.y, p.y);
}

TEST_F(Win32WindowTest, MouseInputGoesToTheWindowUnderTheCursorOrTheCapture)
{
    HWND parent = MakeShown();
    HWND child = Make(WS_CHILD | WS_VISIBLE, 100, 100, 50, 50, parent);
    platctl::SendMouseMove(parent, 120, 130);
    std::vector<MSG> got = Take(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(child, got[0].hwnd);
    // Converted to the child's own coordinates: 120 - 100 and 130 - 100.
    EXPECT_EQ(MAKELPARAM(20, 30), got[0].lParam);

    // A disabled child lets the mouse through to its parent.
    EnableWindow(child, FALSE);
    platctl::SendMouseMove(parent, 121, 130);
    got = Take(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(parent, got[0].hwnd);
    EnableWindow(child, TRUE);

    // Captured, the mouse talks to the capture window even outside it, in its coordinates.
    SetCapture(child);
    platctl::SendMouseMove(parent, 10, 10);
    got = Take(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(child, got[0].hwnd);
    // 10 - 100 on both axes. The words are signed, and a handler that reads them with LOWORD gets
    // 65446 instead of -90.
    EXPECT_EQ(MAKELPARAM(-90, -90), got[0].lParam);
    g_log.clear();
    ReleaseCapture();
    EXPECT_EQ(1u, Of(WM_CAPTURECHANGED, child).size());
    EXPECT_EQ(nullptr, GetCapture());

    // Outside every window nothing is queued.
    platctl::SendMouseMove(nullptr, 1000, 760);
    EXPECT_TRUE(Take(WM_MOUSEFIRST, WM_MOUSELAST).empty());
}

TEST_F(Win32WindowTest, SecondQuickClickIsADoubleClickForClassesThatWantThem)
{
    // From here on time moves by AdvanceClock, so the gaps between clicks are exact and do not
    // depend on the speed of the machine.
    platctl::UseSteppedClock(1000000000ull);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OtherProc;
    wc.lpszClassName = "QuarnNoDouble";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND plain = CreateWindowExA(0, "QuarnNoDouble", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    // Placed beside the plain window and not over it, so that each one is surely under the cursor
    // in its own cases.
    HWND wants = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    struct Case
    {
        HWND     window;
        uint64_t gapMs;
        int      moveBy;
        UINT     second;
    };
    const Case cases[] = {
        {wants, 100, 0, WM_LBUTTONDBLCLK},
        {wants, 100, 1, WM_LBUTTONDBLCLK},
        {wants, 600, 0, WM_LBUTTONDOWN},   // too slow
        {wants, 100, 5, WM_LBUTTONDOWN},   // too far
        {plain, 100, 0, WM_LBUTTONDOWN},   // the class did not ask
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gapMs * 100 + c.moveBy);
        // Two seconds are more than a double click allows, so the last click of one case cannot
        // pair up with the first of the next.
        platctl::AdvanceClock(2000000000ull); // forget earlier clicks
        platctl::SendMouseMove(c.window, 50, 50);
        platctl::SendMouseButton(0, true);
        platctl::SendMouseButton(0, false);
        platctl::AdvanceClock(c.gapMs * 1000000ull);
        platctl::SendMouseMove(c.window, 50 + c.moveBy, 50);
        platctl::SendMouseButton(0, true);
        platctl::SendMouseButton(0, false);
        // The range covers down, up and double click of the left button, which makes four
        // messages. The third is the second press, the one in question.
        std::vector<MSG> got = Take(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK);
        ASSERT_EQ(4u, got.size());
        EXPECT_EQ((UINT)WM_LBUTTONDOWN, got[0].message);
        EXPECT_EQ(c.second, got[2].message);
        EXPECT_EQ(c.window, got[2].hwnd);
    }
    DestroyWindow(plain);
    UnregisterClassA("QuarnNoDouble", nullptr);
}

TEST_F(Win32WindowTest, RelativeMotionMovesTheCursorWithinTheClipRectangle)
{
    HWND     h = MakeShown();
    FocusLog log;
    int      id = qp::AddInputListener(&FocusLog::Listen, &log);
    ASSERT_TRUE(SetCursorPos(300, 300));
    RECT clip = {250, 250, 350, 350};
    ClipCursor(&clip);
    // Setting up the cursor and the clip may have raised events of its own; the count below is
    // about the motion alone.
    log.events.clear();
    platctl::SendMouseMotion(500, -20);
    POINT p;
    GetCursorPos(&p);
    // 300 + 500 is held at 349, as the right edge of the clip rectangle, 350, is already outside.
    // 300 - 20 is 280 and lies within.
    EXPECT_EQ(349, p.x);
    EXPECT_EQ(280, p.y);
    ASSERT_EQ(1u, log.events.size());
    EXPECT_EQ(qp::InputEvent::MouseMove, log.events[0].kind);
    EXPECT_EQ(500, log.events[0].dx); // DirectInput sees the whole motion
    EXPECT_EQ(-20, log.events[0].dy);
    EXPECT_EQ(h, log.events[0].window);
    RECT got;
    GetClipCursor(&got);
    EXPECT_EQ(250, got.left);
    ClipCursor(nullptr);
    GetClipCursor(&got);
    // Lifting the clip leaves the whole screen as the rectangle, not an empty one.
    EXPECT_EQ(1024, got.right);
    qp::RemoveInputListener(id);

    // Cursor display: a count and a shape, as on Windows.
    EXPECT_TRUE(platctl::IsCursorShown());
    // ShowCursor returns a counter and not a state. The cursor is visible from 0 upwards, so one
    // hiding call needs one showing call to undo it.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_FALSE(platctl::IsCursorShown());
    EXPECT_EQ(0, ShowCursor(TRUE));
    // Without a shape nothing is shown even though the counter is back at 0. The call returns the
    // former cursor, which is put back afterwards.
    HCURSOR arrow = SetCursor(nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_FALSE(platctl::IsCursorShown());
    SetCursor(arrow);
    qp::SetRelativeMouse(h, true);
    EXPECT_TRUE(platctl::IsMouseRelative());
    EXPECT_FALSE(platctl::IsCursorShown());
    qp::SetRelativeMouse(h, false);
}

// ---- Geometry ---------------------------------------------------------------------------------

TEST_F(Win32WindowTest, FramesAddTheClassicBorderAndCaptionSizes)
{
    struct Case
    {
        DWORD style, exStyle;
        BOOL  menu;
        RECT  expected;
    };
    // A sizable frame is 4 pixels, a fixed one with caption 3, a plain border 1, a client edge 2.
    // The caption adds 19 and a menu another 19, so 4 + 19 + 19 gives -42. A tool window has a
    // caption of 15, hence 4 + 15 = 19.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 644, 484}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 644, 484}},
        {WS_CAPTION | WS_SYSMENU, 0, FALSE, {-3, -22, 643, 483}},
        {WS_POPUP, 0, FALSE, {0, 0, 640, 480}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 641, 481}},
        {WS_POPUP, WS_EX_DLGMODALFRAME, FALSE, {-3, -3, 643, 483}},
        {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, FALSE, {-3, -3, 643, 483}},
        {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, FALSE, {-4, -19, 644, 484}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        RECT r = {0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right);
        EXPECT_EQ(c.expected.bottom, r.bottom);
    }
    // A window made from the adjusted rectangle has exactly the client area asked for.
    RECT r = {0, 0, 800, 600};
    // The rectangle grows to 808 by 627, and creation takes the frame off again.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND h = Make(WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left, r.bottom - r.top);
    RECT c;
    GetClientRect(h, &c);
    EXPECT_EQ(800, c.right);
    EXPECT_EQ(600, c.bottom);
}

TEST_F(Win32WindowTest, PointsConvertBetweenScreenAndClient)
{
    HWND  top = Make(WS_OVERLAPPEDWINDOW, 100, 50);
    // The client edge insets the child's client area by 2 pixels, which separates its window
    // corner from its client corner in the checks below.
    HWND  child = Make(WS_CHILD, 30, 40, 100, 100, top, WS_EX_CLIENTEDGE);
    POINT p = {0, 0};
    ASSERT_TRUE(ClientToScreen(top, &p));
    EXPECT_EQ(104, p.x);
    EXPECT_EQ(73, p.y);
    p = {0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(104 + 30 + 2, p.x);
    EXPECT_EQ(73 + 40 + 2, p.y);
    ScreenToClient(child, &p);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    RECT r;
    GetWindowRect(child, &r);
    // The window corner is 104 + 30, without the 2 pixels of the edge that ClientToScreen counted
    // above.
    EXPECT_EQ(134, r.left);
    EXPECT_EQ(113, r.top);
    EXPECT_EQ(234, r.right);
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(1024, r.right);
    EXPECT_EQ(768, r.bottom);
}

TEST_F(Win32WindowTest, MovingAndSizingReportThroughWindowPosChanged)
{
    HWND h = Make();
    struct Case
    {
        const char* name;
        void (*act)(HWND);
        int moves, sizes;
        RECT window;
    };
    // Each case starts from the rectangle the one before left, so the order is fixed. Moving to
    // 15, 25 keeps 300 by 200 and ends at 315, 225; resizing to 400 by 300 then keeps the corner.
    const Case cases[] = {
        {"MoveWindow", [](HWND w) { MoveWindow(w, 10, 20, 300, 200, TRUE); }, 1, 1,
         {10, 20, 310, 220}},
        {"move only", [](HWND w) { SetWindowPos(w, nullptr, 15, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, 1,
         0, {15, 25, 315, 225}},
        {"size only", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER); }, 0,
         1, {15, 25, 415, 325}},
        {"nothing", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, 0, 0,
         {15, 25, 415, 325}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_log.clear();
        c.act(h);
        // The pair comes even when nothing changes. WM_MOVE and WM_SIZE depend on a real
        // difference.
        EXPECT_EQ(1u, Of(WM_WINDOWPOSCHANGING).size());
        EXPECT_EQ(1u, Of(WM_WINDOWPOSCHANGED).size());
        EXPECT_EQ((size_t)c.moves, Of(WM_MOVE).size());
        EXPECT_EQ((size_t)c.sizes, Of(WM_SIZE).size());
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(c.window.left, r.left);
        EXPECT_EQ(c.window.top, r.top);
        EXPECT_EQ(c.window.right, r.right);
        EXPECT_EQ(c.window.bottom, r.bottom);
    }
    RECT client;
    GetClientRect(h, &client);
    // 400 - 8 and 300 - 27, the same frame as at creation.
    EXPECT_EQ(392, client.right);
    EXPECT_EQ(273, client.bottom);
    g_log.clear();
    // The size is asked for explicitly but equals the present one, so no WM_SIZE is sent.
    SetWindowPos(h, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(Of(WM_SIZE).empty());

    // The user drags the frame: the client area gets the new size, the frame stays.
    g_log.clear();
    platctl::SendResize(h, 500, 400);
    ASSERT_EQ(1u, Of(WM_SIZE).size());
    EXPECT_EQ(MAKELPARAM(500, 400), Of(WM_SIZE)[0].lParam);
    RECT r;
    GetWindowRect(h, &r);
    // 500 + 8 by 400 + 27: SendResize takes the size of the client area, unlike SetWindowPos,
    // which takes that of the window.
    EXPECT_EQ(508, r.right - r.left);
    EXPECT_EQ(427, r.bottom - r.top);
    g_log.clear();
    platctl::SendMinimize(h);
    EXPECT_EQ((WPARAM)SIZE_MINIMIZED, Of(WM_SIZE).at(0).wParam);
    platctl::SendRestore(h);
    // The log is not cleared in between, so entry 0 is the minimizing and entry 1 the restoring,
    // which brings back the dragged size and not the earlier one.
    EXPECT_EQ(MAKELPARAM(500, 400), Of(WM_SIZE).at(1).lParam);
}

// ---- Window data ------------------------------------------------------------------------------

TEST_F(Win32WindowTest, WindowDataLivesInTheWindowWithBoundsChecked)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    // Offsets 0 to 15 are valid. An 8-byte value fits at 8 but would end at 17 when read at 9, and
    // so would a 4-byte value at 13.
    wc.cbWndExtra = 16;
    wc.lpszClassName = "QuarnExtra";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND h = CreateWindowExA(0, "QuarnExtra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0, GetWindowLongPtrA(h, 8));
    EXPECT_EQ(0, SetWindowLongPtrA(h, 8, 0x123456789LL));
    EXPECT_EQ(0x123456789LL, GetWindowLongPtrA(h, 8));
    // The 4-byte call exchanges the low half of the value stored above, 0x123456789, and so
    // returns 0x23456789.
    EXPECT_EQ(0x23456789, SetWindowLongA(h, 8, 5));
    EXPECT_EQ(5, GetWindowLongA(h, 8));
    SetLastError(0);
    EXPECT_EQ(0, GetWindowLongPtrA(h, 9)); // would read past the 16 bytes
    EXPECT_EQ((DWORD)ERROR_INVALID_INDEX, GetLastError());
    EXPECT_EQ(0, SetWindowLongPtrA(h, 16, 1));
    EXPECT_EQ(0, GetWindowLongA(h, 13));

    EXPECT_EQ(0, SetWindowLongPtrA(h, GWLP_USERDATA, 77));
    EXPECT_EQ(77, GetWindowLongPtrA(h, GWLP_USERDATA));
    EXPECT_EQ((LONG_PTR)GetModuleHandleA(nullptr), GetWindowLongPtrA(h, GWLP_HINSTANCE));

    g_log.clear();
    LONG_PTR old = SetWindowLongPtrA(h, GWL_STYLE, WS_POPUP | WS_BORDER);
    // WS_CLIPSIBLINGS was not asked for; creation adds it to top-level windows. Setting the style
    // later adds nothing, so it is missing from the value read back below.
    EXPECT_EQ((LONG_PTR)(WS_POPUP | WS_CLIPSIBLINGS), old);
    // Changing the style sends none of the messages in kNames: the window is neither moved nor
    // sized by it.
    EXPECT_EQ((Names{}), Order());
    ASSERT_EQ(1u, Of(WM_STYLECHANGING).size());
    ASSERT_EQ(1u, Of(WM_STYLECHANGED).size());
    EXPECT_EQ((WPARAM)(INT_PTR)GWL_STYLE, Of(WM_STYLECHANGED)[0].wParam);
    EXPECT_EQ((LONG_PTR)(WS_POPUP | WS_BORDER), GetWindowLongPtrA(h, GWL_STYLE));

    // Titles: set, read back, cut to the buffer.
    ASSERT_TRUE(SetWindowTextA(h, "Quarn 4D"));
    EXPECT_EQ(8, GetWindowTextLengthA(h));
    char small[5];
    // Five bytes hold four characters and the terminator, and the return value counts what was
    // copied, not the full 8.
    EXPECT_EQ(4, GetWindowTextA(h, small, sizeof(small)));
    EXPECT_STREQ("Quar", small);
    DestroyWindow(h);
    UnregisterClassA("QuarnExtra", nullptr);
}

TEST_F(Win32WindowTest, StaleHandlesAreRefusedWithTheWindowHandleError)
{
    HWND gone = Make();
    DestroyWindow(gone);
    RECT  r;
    POINT p = {};
    char  text[8];
    struct Case
    {
        const char* name;
        // One signature for all calls, with the result reduced to a bool, so that a single loop
        // can check functions of different shapes.
        bool (*call)(HWND, RECT*, POINT*, char*);
    };
    const Case cases[] = {
        {"ShowWindow", [](HWND h, RECT*, POINT*, char*) { return ShowWindow(h, SW_SHOW) != 0; }},
        {"GetClientRect", [](HWND h, RECT* r, POINT*, char*) { return GetClientRect(h, r) != 0; }},
        {"GetWindowRect", [](HWND h, RECT* r, POINT*, char*) { return GetWindowRect(h, r) != 0; }},
        {"ClientToScreen", [](HWND h, RECT*, POINT* p, char*) { return ClientToScreen(h, p) != 0; }},
        {"SetWindowTextA", [](HWND h, RECT*, POINT*, char*) { return SetWindowTextA(h, "x") != 0; }},
        {"GetWindowTextA", [](HWND h, RECT*, POINT*, char* t) { return GetWindowTextA(h, t, 8) != 0; }},
        {"SendMessageA", [](HWND h, RECT*, POINT*, char*) { return SendMessageA(h, WM_USER, 0, 0) != 0; }},
        {"SetWindowPos", [](HWND h, RECT*, POINT*, char*) {
             return SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER) != 0;
         }},
        {"InvalidateRect", [](HWND h, RECT*, POINT*, char*) { return InvalidateRect(h, nullptr, 0) != 0; }},
        {"GetWindowLongPtrA", [](HWND h, RECT*, POINT*, char*) {
             return GetWindowLongPtrA(h, GWL_STYLE) != 0;
         }},
        {"SetFocus", [](HWND h, RECT*, POINT*, char*) { return SetFocus(h) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset for each case, otherwise the error of the call before would pass for that of a
        // function that sets none.
        SetLastError(0);
        // A false result alone proves little, since SendMessageA may also return 0 from a living
        // window. The error code checked next makes the difference.
        EXPECT_FALSE(c.call(gone, &r, &p, text));
        EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    }
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(IsWindowVisible(gone));
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
    EXPECT_EQ(0, DispatchMessageA(nullptr));
}

// ---- Display and system metrics ------------------------------------------------------------------

TEST_F(Win32WindowTest, ScreenMetricsFollowTheDisplayMode)
{
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(768, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(1, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(0, GetSystemMetrics(-5));
    // With no display there is still a screen to measure: the metrics answer 1024 by 768 and one
    // monitor while the display list is empty.
    EXPECT_EQ(0, qp::DisplayCount());
    EXPECT_TRUE(qp::DisplayModes(0).empty());
    EXPECT_FALSE(qp::HasDisplay());

    qp::SetDisplayMode(640, 480); // the device went full screen
    EXPECT_EQ(640, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(480, GetSystemMetrics(SM_CYSCREEN));
    // A maximized window is wider than the screen by its frame, 4 pixels on both sides.
    EXPECT_EQ(640 + 8, GetSystemMetrics(SM_CXMAXIMIZED));
    // Zero by zero ends the override, and the metrics fall back to the desktop size.
    qp::SetDisplayMode(0, 0);
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));

    // The first list is out of order and holds one mode twice. Out come 640x480 with 16 bits,
    // 640x480 at 75 Hz, then 800x600.
    platctl::SetHeadlessDisplays({
        {"Erster", {{800, 600, 60, 32}, {640, 480, 60, 16}, {640, 480, 60, 16}, {640, 480, 75, 32}},
         {1280, 1024, 60, 32}},
        {"Zweiter", {{1024, 768, 0, 32}}, {1024, 768, 0, 32}},
    });
    EXPECT_EQ(2, qp::DisplayCount());
    EXPECT_EQ(2, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(1280, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ("Zweiter", qp::DisplayName(1));
    EXPECT_EQ("", qp::DisplayName(2));
    std::vector<qp::DisplayMode> modes = qp::DisplayModes(0);
    ASSERT_EQ(3u, modes.size()); // sorted, the twin gone
    EXPECT_EQ(640, modes[0].width);
    EXPECT_EQ(16, modes[0].bitsPerPixel);
    EXPECT_EQ(75, modes[1].refreshRate);
    EXPECT_EQ(800, modes[2].width);
    EXPECT_EQ(1024, qp::DisplayDesktopMode(1).width);
    // An index past the end gives a mode of zeros, as DisplayName gives an empty text, so callers
    // may probe without checking the count.
    EXPECT_EQ(0, qp::DisplayDesktopMode(5).width);

    platctl::ResetAll();
    EXPECT_EQ(0, qp::DisplayCount());
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(Win32WindowTest, ResetClearsQueuesAndInputButKeepsWindows)
{
    HWND h = MakeShown();
    PostMessageA(h, WM_USER, 0, 0);
    PostQuitMessage(0);
    platctl::SendKeyDown('K');
    ShowCursor(FALSE);
    qp::SetDisplayMode(320, 200);
    // Clears the posted message, the pending quit, the held key, the cursor count and the display
    // mode in one go. The checks below go through them and then show that the window and its
    // activation remain.
    platctl::ResetAll();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(0, GetAsyncKeyState('K'));
    EXPECT_TRUE(platctl::IsCursorShown());
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(h, GetForegroundWindow());
    // Presenting headless is allowed and does nothing.
    uint32_t pixel = 0xFF00FF;
    qp::PresentToWindow(h, &pixel, 1, 1, 4);
    EXPECT_EQ(nullptr, qp::SdlWindowOf(h));
}

// ---- Module handles ----------------------------------------------------------------------------

TEST(Win32ModuleTest, TheExecutableAnswersForNull)
{
    HMODULE exe = GetModuleHandleA(nullptr);
    ASSERT_NE(nullptr, exe);
    // An address inside the test's own code leads to the executable, the module that a null name
    // also stands for.
    EXPECT_EQ(exe, qp::ModuleHandleOf((const void*)&RecordingProc));
    char path[PATH_MAX];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    ASSERT_GT(n, 0u);
    char self[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free and the end is set by hand below.
    ssize_t len = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(len, 0);
    self[len] = '\0';
    EXPECT_STREQ(self, path);
    EXPECT_EQ(exe, GetModuleHandleA(path));
    // A buffer too small gets what fits, terminated.
    char tiny[4];
    // The return value is the size of the buffer and not the length of the text, which is 3
    // characters and the terminator. Together with the error code this marks a cut path.
    EXPECT_EQ(4u, GetModuleFileNameA(exe, tiny, sizeof(tiny)));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(3u, std::strlen(tiny));
}

TEST(Win32ModuleTest, ALibraryAnswersToEverySpellingOfItsName)
{
    // The function lives in the platform library, so its address yields that library's handle and
    // not the executable's.
    HMODULE lib = qp::ModuleHandleOf((const void*)&GetModuleHandleA);
    ASSERT_NE(nullptr, lib);
    EXPECT_NE(GetModuleHandleA(nullptr), lib);
    Dl_info info;
    ASSERT_NE(0, dladdr((void*)&GetModuleHandleA, &info));
    const std::string full = info.dli_fname;
    // Case, a leading lib, the endings .so and .DLL and a version number do not matter. The full
    // path reported by dladdr is accepted too.
    for (const std::string& name :
         {std::string("libqpwin32.so"), std::string("libqpwin32"), std::string("qpwin32"),
          std::string("QPWIN32.DLL"), std::string("libqpwin32.so.1"), full})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(lib, GetModuleHandleA(name.c_str()));
    }
    char path[PATH_MAX];
    ASSERT_GT(GetModuleFileNameA(lib, path, sizeof(path)), 0u);
    EXPECT_NE(nullptr, std::strstr(path, "libqpwin32.so"));
}

TEST(Win32ModuleTest, UnknownNamesAnswerNullWithModNotFound)
{
    // The near misses count most: one character too few or too many is not a match, and a path
    // with the right file name in the wrong directory is refused. The empty name does not stand
    // for the executable, as null does.
    for (const char* name : {"nosuchmodule", "libnosuch.so", "/no/such/dir/libqpwin32.so", "",
                             "qpwin3", "libqpwin32x"})
    {
        SCOPED_TRACE(name);
        SetLastError(0);
        EXPECT_EQ(nullptr, GetModuleHandleA(name));
        EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    }
    // A stack address belongs to no loaded module, so there is no handle for it.
    int onStack = 0;
    EXPECT_EQ(nullptr, qp::ModuleHandleOf(&onStack));
    SetLastError(0);
    // A handle that was never given out must be rejected by looking it up, before anything is
    // written to the null buffer.
    EXPECT_EQ(0u, GetModuleFileNameA((HMODULE)0x1234, nullptr, 0));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
}

} // namespace
