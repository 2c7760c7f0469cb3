// The control interface's section for windows: input events, focus changes and resizes that a
// test makes happen (the same paths the display's events take), queries, the headless display
// list, and the reset of all of it.
#include "window_private.h"

#include <platctl.h>

namespace
{
using namespace qp::win;

// Puts queues, capture, foreground permission, display mode and headless displays back to their
// defaults. Windows and classes are not removed here; whoever created them still has to destroy
// them.
void ResetWindows()
{
    State& s = S();
    Lock   l(s.lock);
    s.posted.clear();
    s.input.clear();
    s.pending.clear();
    s.quitPending = false;
    s.quitCode = 0;
    s.mayTakeForeground = true;
    s.capture = nullptr;
    s.modeWidth = s.modeHeight = 0;
    s.headlessDisplays.clear();
    ResetInputLocked();
    NotifyLocked();
}

struct RegisterWindowReset
{
    RegisterWindowReset() { qp::RegisterResetHook(&ResetWindows); }
} g_registerWindowReset;

HWND Root(HWND h)
{
    Lock l(S().lock);
    return RootLocked(h);
}

// Queues the event behind those already pending, then handles the queue at once, so the effects
// are there when the test's call returns. The inner block ends the lock before the handling
// starts.
void HandleNow(PendingEvent::Kind kind, HWND window, int a = 0, int b = 0)
{
    {
        Lock l(S().lock);
        S().pending.push_back({kind, window, a, b});
    }
    HandlePendingEvents();
}
} // namespace

namespace platctl
{

void SendKeyDown(int vk, int scanCode, bool repeat) { KeyInput(vk, scanCode, true, repeat); }

void SendKeyUp(int vk, int scanCode) { KeyInput(vk, scanCode, false, false); }

void SendChar(unsigned char ch) { CharInput(ch); }

// With a window, x and y are client coordinates; with null they are already screen coordinates.
// The motion is the distance from the old cursor: from (100, 100) to (130, 90) it is (30, -10). If
// the conversion fails, nothing is sent.
void SendMouseMove(HWND window, int x, int y)
{
    POINT p = {x, y};
    POINT from;
    {
        Lock l(S().lock);
        from = S().cursor;
    }
    if (window && !ClientToScreen(window, &p))
        return;
    MouseMoveInput(Root(window), p, p.x - from.x, p.y - from.y);
}

// The reverse of SendMouseMove: the motion is given and the position follows from the cursor. The
// active window is passed along only while the application is active.
void SendMouseMotion(int dx, int dy)
{
    POINT p;
    HWND  hint;
    {
        Lock l(S().lock);
        p = {S().cursor.x + dx, S().cursor.y + dy};
        hint = S().appActive ? S().active : nullptr;
    }
    MouseMoveInput(hint, p, dx, dy);
}

void SendMouseButton(int button, bool down)
{
    HWND hint;
    {
        Lock l(S().lock);
        hint = S().appActive ? S().active : nullptr;
    }
    ButtonInput(hint, button, down);
}

void SendMouseWheel(int delta) { WheelInput(delta); }

void SendFocus(HWND window) { HandleNow(PendingEvent::FocusGained, Root(window)); }

void SendFocusLost() { DeactivateApp(true); }

// Only queues the close for the top-level window; unlike HandleNow it does not process anything. A
// handle without a root is ignored.
void SendClose(HWND window)
{
    Lock l(S().lock);
    if (HWND root = RootLocked(window))
        QueueCloseLocked(root);
}

void SendResize(HWND window, int clientWidth, int clientHeight)
{
    HandleNow(PendingEvent::Resized, window, clientWidth < 0 ? 0 : clientWidth,
              clientHeight < 0 ? 0 : clientHeight);
}

void SendMinimize(HWND window) { HandleNow(PendingEvent::Minimized, window); }

void SendRestore(HWND window) { HandleNow(PendingEvent::Restored, window); }

bool IsWindowShown(HWND window) { return IsWindowVisible(window) != FALSE; }

bool IsWindowActive(HWND window) { return qp::IsWindowActive(window); }

// All three must hold: a display count of at least 0, a cursor that is not null, and no relative
// mouse mode.
bool IsCursorShown()
{
    Lock l(S().lock);
    return S().cursorCount >= 0 && S().cursorHandle && !S().relativeMouse;
}

bool IsMouseRelative()
{
    Lock l(S().lock);
    return S().relativeMouse;
}

void SetHeadlessDisplays(const std::vector<DisplayDesc>& displays)
{
    Lock l(S().lock);
    S().headlessDisplays = displays;
}

} // namespace platctl
