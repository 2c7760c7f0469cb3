// Activation, focus and capture. The process is in the foreground while one of its top-level
// windows is active; activation changes send WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE and the
// focus messages in the order Windows sends them, and tell the DirectInput listeners.
#include "window_private.h"

#include <algorithm>

namespace qp
{
namespace win
{

namespace
{
// The caller holds the lock. Being minimised does not count against a window here, so
// ActivateOther tests that separately.
bool Activatable(const Window& w)
{
    return w.life == Life::Alive && !w.parent && !w.messageOnly && (w.style & WS_VISIBLE) &&
           !(w.style & WS_DISABLED);
}
} // namespace

// Updates the shared state under the lock, then sends the messages without it, because window
// procedures may call back into this code. True means the window is active or a procedure has
// switched to another one; false means it was refused. With force the foreground check is skipped,
// and so is SdlRaise.
bool Activate(HWND top, int how, bool force)
{
    State& s = S();
    HWND   old;
    bool   wasApp, oldMinimized = false, minimized;
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindAliveLocked(top);
        if (!w || w->parent || w->messageOnly)
            return false;
        if (s.appActive && s.active == top)
            return true;
        if (!s.appActive && !s.mayTakeForeground && !force)
            return false; // another program has the foreground and keeps it
        // With the application inactive there is no old window to notify; DeactivateApp has
        // already sent its messages.
        old = s.appActive ? s.active : nullptr;
        if (std::shared_ptr<Window> o = FindLocked(old))
            oldMinimized = o->minimized;
        wasApp = s.appActive;
        s.appActive = true;
        s.mayTakeForeground = true;
        s.active = top;
        // The list runs from front to back. Activating C in [A, B, C] gives [C, A, B]; erasing
        // first keeps a single entry for each handle.
        auto& z = s.topLevels;
        z.erase(std::remove(z.begin(), z.end(), top), z.end());
        z.insert(z.begin(), top);
        minimized = w->minimized;
        if (!force)
            SdlRaise(*w);
    }
    if (old)
    {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimized ? 1 : 0), (LPARAM)top);
        FocusListeners(InputEvent::FocusLost, old);
    }
    if (!wasApp)
    {
        // A copy, because a handler may create, destroy or reorder windows while the messages go
        // out.
        std::vector<HWND> tops;
        {
            Lock l(s.lock);
            tops = TopLevelsLocked();
        }
        for (HWND t : tops)
            Send(t, WM_ACTIVATEAPP, TRUE, 0);
    }
    {
        Lock l(s.lock);
        if (s.active != top)
            return true; // a window procedure activated something else meanwhile
    }
    Send(top, WM_NCACTIVATE, TRUE, 0);
    Send(top, WM_ACTIVATE, MAKEWPARAM(how, minimized ? 1 : 0), (LPARAM)old);
    FocusListeners(InputEvent::FocusGained, top);

    // The focus goes into the active window (back where it was, when it was in there before);
    // a minimised active window has no focus, its keys come as WM_SYSKEYDOWN.
    HWND want;
    {
        // Checked again after the WM_ACTIVATE handlers. DefWindowProcA may already have set the
        // focus there, in which case it stays where it is.
        Lock l(s.lock);
        if (s.active != top)
            return true;
        if (minimized)
            want = nullptr;
        else if (s.focus && RootLocked(s.focus) == top)
            return true;
        else if (s.restoreFocus && FindAliveLocked(s.restoreFocus) &&
                 RootLocked(s.restoreFocus) == top)
            want = s.restoreFocus;
        else
            want = top;
        if (want == s.focus)
            return true;
    }
    // The wanted window lies inside the active one, so this call normally has no need to come back
    // through Activate.
    SetFocusInternal(want);
    return true;
}

// With toOtherProgram the right to take the foreground is withdrawn too. ActivateOther passes
// false, so a window shown later can still activate itself.
void DeactivateApp(bool toOtherProgram)
{
    State& s = S();
    HWND   old, oldFocus, oldCapture;
    bool   oldMinimized = false;
    {
        Lock l(s.lock);
        // Done before the early return, so that it also takes effect when the application is
        // already inactive.
        if (toOtherProgram)
            s.mayTakeForeground = false;
        if (!s.appActive)
            return;
        old = s.active;
        if (std::shared_ptr<Window> o = FindLocked(old))
            oldMinimized = o->minimized;
        oldFocus = s.focus;
        oldCapture = s.capture;
        // Cleared before any message is sent: a handler that asks for the active window or the
        // focus already gets null. s.focus itself is kept until WM_KILLFOCUS is due, and GetFocus
        // hides it meanwhile.
        s.appActive = false;
        s.active = nullptr;
        s.capture = nullptr;
        // Stored only when there was a focus, so a window remembered earlier is not overwritten
        // with null.
        if (oldFocus)
            s.restoreFocus = oldFocus;
        SdlClip(false);
    }
    if (oldCapture)
        Send(oldCapture, WM_CAPTURECHANGED, 0, 0);
    if (old)
    {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimized ? 1 : 0), 0);
    }
    std::vector<HWND> tops;
    {
        Lock l(s.lock);
        tops = TopLevelsLocked();
    }
    for (HWND t : tops)
        Send(t, WM_ACTIVATEAPP, FALSE, 0);
    bool killFocus = false;
    {
        Lock l(s.lock);
        // A handler may have activated the application again, moved the focus or destroyed the
        // window; WM_KILLFOCUS is sent only if none of that happened.
        if (!s.appActive && s.focus == oldFocus && oldFocus)
        {
            s.focus = nullptr;
            killFocus = true;
        }
    }
    if (killFocus)
        Send(oldFocus, WM_KILLFOCUS, 0, 0);
    if (old)
        FocusListeners(InputEvent::FocusLost, old);
}

// Finds a successor for an active window that is being hidden or minimised: its owner first, then
// the frontmost usable window.
void ActivateOther(HWND leaving)
{
    State& s = S();
    HWND   next = nullptr;
    {
        Lock l(s.lock);
        // A window that is not active leaves without changing the activation.
        if (!s.appActive || s.active != leaving)
            return;
        std::shared_ptr<Window> w = FindLocked(leaving);
        if (w && w->owner)
            if (std::shared_ptr<Window> o = FindLocked(w->owner); o && Activatable(*o) && !o->minimized)
                next = o->handle;
        // The test of next skips the scan when the owner was chosen and ends it at the first
        // match. If D leaves [D, A, B] and A is minimised, B is taken.
        for (size_t i = 0; !next && i < s.topLevels.size(); ++i)
        {
            std::shared_ptr<Window> t = FindLocked(s.topLevels[i]);
            if (t && t->handle != leaving && Activatable(*t) && !t->minimized &&
                t->owner != leaving)
                next = t->handle;
        }
    }
    if (next)
        Activate(next, WA_ACTIVE, true);
    else
        DeactivateApp(false);
}

// Returns the previous focus. Null can mean a refusal or simply that nothing had the focus. A null
// handle takes the focus away without activating anything.
HWND SetFocusInternal(HWND handle)
{
    State& s = S();
    HWND   root = nullptr;
    bool   activate = false;
    {
        Lock l(s.lock);
        if (handle)
        {
            std::shared_ptr<Window> w = FindLocked(handle);
            if (!w || w->life == Life::Destroying)
                return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
            if (w->style & WS_DISABLED)
                return nullptr;
            root = RootLocked(handle);
            if (!s.appActive && !s.mayTakeForeground)
            {
                // In the background: remembered for when the user comes back.
                s.restoreFocus = handle;
                return nullptr;
            }
            activate = !s.appActive || s.active != root;
        }
        else if (!s.appActive)
            return nullptr;
    }
    // The focus can only go into the active window, so its root is activated first, with the lock
    // released. Activate may itself set the focus, which is why the old one is read only
    // afterwards.
    if (activate && !Activate(root, WA_ACTIVE, false))
        return nullptr;
    HWND old;
    {
        Lock l(s.lock);
        old = s.focus;
        if (old == handle)
            return old;
        // Changed before the messages, so GetFocus called from a WM_KILLFOCUS handler returns the
        // new window.
        s.focus = handle;
        // Dropping the focus keeps the remembered window, and a later activation can return to it.
        if (handle)
            s.restoreFocus = handle;
    }
    if (old)
        Send(old, WM_KILLFOCUS, (WPARAM)handle, 0);
    {
        Lock l(s.lock);
        // If the WM_KILLFOCUS handler moved the focus, WM_SETFOCUS would reach a window that no
        // longer has it.
        if (s.focus != handle)
            return old;
    }
    if (handle)
        Send(handle, WM_SETFOCUS, (WPARAM)old, 0);
    return old;
}

// Removes a handle from the shared state so that nothing here refers to it any more. The caller
// holds the lock, and no messages are sent.
void ForgetLocked(HWND handle)
{
    State& s = S();
    if (s.focus == handle)
        s.focus = nullptr;
    if (s.restoreFocus == handle)
        s.restoreFocus = nullptr;
    if (s.active == handle)
    {
        // The two fields go together: without an active window the application does not count as
        // active. mayTakeForeground is left alone, so another window may still be activated.
        s.active = nullptr;
        s.appActive = false;
    }
    if (s.capture == handle)
        s.capture = nullptr;
    if (s.relativeWindow == handle)
    {
        s.relativeWindow = nullptr;
        s.relativeMouse = false;
        SdlRelativeMouse(false);
    }
    if (s.lastClickWindow == handle)
        s.lastClickWindow = nullptr;
    auto& z = s.topLevels;
    z.erase(std::remove(z.begin(), z.end(), handle), z.end());
}

} // namespace win

HWND ForegroundWindow() { return GetForegroundWindow(); }

bool IsWindowActive(HWND window)
{
    win::State& s = win::S();
    win::Lock   l(s.lock);
    // A child counts as active through its root. Testing s.active first keeps a null root from
    // matching a null active window.
    return window && s.appActive && s.active && win::RootLocked(window) == s.active;
}

} // namespace qp

using namespace qp::win;

extern "C" {

HWND WINAPI GetForegroundWindow(void)
{
    Lock l(S().lock);
    return S().appActive ? S().active : nullptr;
}

// Accepts a child and activates its root. The activation is forced, so it works even after the
// foreground right was withdrawn.
BOOL WINAPI SetForegroundWindow(HWND hWnd)
{
    HWND root;
    {
        Lock l(S().lock);
        root = RootLocked(hWnd);
    }
    if (!root)
        return FALSE;
    return Activate(root, WA_ACTIVE, true) ? TRUE : FALSE;
}

HWND WINAPI GetActiveWindow(void) { return GetForegroundWindow(); }

HWND WINAPI SetActiveWindow(HWND hWnd)
{
    HWND old;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindAliveLocked(hWnd);
        if (!w)
            return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
        if (w->parent)
            return nullptr; // only top-level windows are active
        // Read before Activate replaces it.
        old = S().appActive ? S().active : nullptr;
    }
    if (!Activate(hWnd, WA_ACTIVE, false))
        return nullptr;
    return old;
}

HWND WINAPI GetFocus(void)
{
    Lock l(S().lock);
    return S().appActive ? S().focus : nullptr;
}

HWND WINAPI SetFocus(HWND hWnd) { return SetFocusInternal(hWnd); }

HWND WINAPI GetCapture(void)
{
    Lock l(S().lock);
    return S().capture;
}

HWND WINAPI SetCapture(HWND hWnd)
{
    HWND old;
    {
        Lock l(S().lock);
        if (!FindAliveLocked(hWnd))
            return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
        old = S().capture;
        S().capture = hWnd;
    }
    // Taking the capture again for the same window sends nothing.
    if (old && old != hWnd)
        Send(old, WM_CAPTURECHANGED, 0, (LPARAM)hWnd);
    return old;
}

BOOL WINAPI ReleaseCapture(void)
{
    HWND old;
    {
        Lock l(S().lock);
        old = S().capture;
        S().capture = nullptr;
    }
    if (old)
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    std::shared_ptr<Window> w = Find(hWnd);
    // Looks at the window's own style only; a child of a disabled parent still reports enabled.
    return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    bool wasDisabled, losesFocus = false;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(hWnd);
        if (!w)
            return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // !bEnable is the wanted disabled state. Enabling an enabled window compares false with
        // false and returns without sending WM_ENABLE.
        if (wasDisabled == !bEnable)
            return wasDisabled;
        if (bEnable)
            w->style &= ~WS_DISABLED;
        else
        {
            w->style |= WS_DISABLED;
            HWND f = S().focus;
            // The focus may be in a child, which loses it along with the disabled window.
            losesFocus = f && (f == hWnd || IsChild(hWnd, f));
        }
    }
    if (losesFocus)
        SetFocusInternal(nullptr); // a disabled window takes no keyboard input
    Send(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

} // extern "C"
