// DefWindowProcA: what a window does with the messages its procedure passes on - the title
// text, the frame (WM_NCCALCSIZE), closing, painting, the system commands, focus on
// activation, the cursor shape, and WM_MOVE/WM_SIZE from WM_WINDOWPOSCHANGED.
#include "window_private.h"

#include <cstring>

using namespace qp::win;

namespace
{
// A null text is stored as the empty string. The lock is held through SdlSetTitle, so the stored
// text and the title change together.
LRESULT SetText(HWND hWnd, const char* text)
{
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return FALSE;
    w->text = text ? text : "";
    SdlSetTitle(*w);
    return TRUE;
}

// The size counts the terminator: with size 4, "Hello" gives n = 3, so "Hel" and a NUL are written
// and 3 is returned.
LRESULT GetText(HWND hWnd, WPARAM size, char* buffer)
{
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w || !buffer || size == 0)
        return 0;
    // size is unsigned; the zero check above is what keeps size - 1 from wrapping round to a huge
    // value.
    size_t n = w->text.size() < size - 1 ? w->text.size() : size - 1;
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return (LRESULT)n;
}

// Turns a window rectangle into its client rectangle in place. The menu counts only for a window
// without a parent.
LRESULT CalcClient(HWND hWnd, RECT* rect)
{
    if (!rect)
        return 0;
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return 0;
    if (w->minimized)
        *rect = {rect->left, rect->top, rect->left, rect->top}; // an icon has no client area
    else
        *rect = DefaultClientRect(w->style, w->exStyle, !w->parent && w->menu, *rect);
    return 0;
}

LRESULT PositionChanged(HWND hWnd, const WINDOWPOS* pos)
{
    if (!pos)
        return 0;
    // Copied out under the lock so that the messages below go out without it and see one
    // consistent state.
    RECT client;
    bool minimized, maximized;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(hWnd);
        if (!w)
            return 0;
        client = w->client;
        minimized = w->minimized;
        maximized = w->maximized;
    }
    // MoveInternal sets the two SWP_NOCLIENT flags when the client area kept its origin or its
    // size, so an unchanged half sends nothing.
    if (!(pos->flags & SWP_NOCLIENTMOVE))
        Send(hWnd, WM_MOVE, 0, MAKELPARAM((SHORT)client.left, (SHORT)client.top));
    if (!(pos->flags & SWP_NOCLIENTSIZE))
    {
        WPARAM type = minimized ? SIZE_MINIMIZED : maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Send(hWnd, WM_SIZE, type,
             MAKELPARAM(client.right - client.left, client.bottom - client.top));
    }
    return 0;
}
} // namespace

extern "C" {

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg)
    {
    case WM_NCCREATE:
    {
        // The name may be a small integer in place of a pointer; IS_INTRESOURCE keeps it from
        // being read as a string.
        const CREATESTRUCTA* cs = (const CREATESTRUCTA*)lParam;
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            SetText(hWnd, cs->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE:
        // wParam decides what lParam points to: a parameter block whose first rectangle is the one
        // to convert, or a bare RECT.
        return CalcClient(hWnd, wParam ? &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0] : (RECT*)lParam);
    case WM_SETTEXT:
        return SetText(hWnd, (const char*)lParam);
    case WM_GETTEXT:
        return GetText(hWnd, wParam, (char*)lParam);
    case WM_GETTEXTLENGTH:
    {
        std::shared_ptr<Window> w = Find(hWnd);
        return w ? (LRESULT)w->text.size() : 0;
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        if (BeginPaint(hWnd, &ps))
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    {
        // Erased with the class brush; there is nothing to draw on without GDI, but whether a
        // brush exists is what decides the answer.
        std::shared_ptr<Window> w = Find(hWnd);
        return w && w->cls->background ? 1 : 0;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF063
        // still matches SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
        {
            std::shared_ptr<Window> w = Find(hWnd);
            // Sent as WM_CLOSE so that the window's own procedure can refuse; DestroyWindow runs
            // only if that message comes back here.
            if (w && !(w->cls->style & CS_NOCLOSE))
                Send(hWnd, WM_CLOSE, 0, 0);
            return 0;
        }
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            return 0;
        default:
            return 0;
        }
    // Bit 29 of lParam is set while Alt is down. Without that test a plain F4 would close the
    // window too, since keys arrive as WM_SYSKEYDOWN when nothing has the focus.
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window.
        if (wParam == VK_F4 && (lParam & (1L << 29)))
        {
            HWND root = GetAncestor(hWnd, GA_ROOT);
            if (root)
                Send(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_ACTIVATE:
        // The high word is non-zero for a minimised window, which must not get the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(hWnd);
        return 0;
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_MOUSEACTIVATE:
    {
        HWND parent = GetParent(hWnd);
        // GetParent can also return an owner, so WS_CHILD is tested to ask real parents only.
        if (parent && (GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD))
        {
            LRESULT r = Send(parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    }
    case WM_SETCURSOR:
    {
        std::shared_ptr<Window> w = Find(hWnd);
        if (!w)
            return FALSE;
        // The parent has the first say, so a dialog can set the cursor over its controls.
        if (w->parent && Send(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT && w->cls->cursor)
        {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    {
        // Wheel messages climb to the parent until someone handles them.
        std::shared_ptr<Window> w = Find(hWnd);
        // A top-level window ends the climb with 0.
        if (w && w->parent)
            return Send(w->parent, Msg, wParam, lParam);
        return 0;
    }
    case WM_WINDOWPOSCHANGED:
        // WM_MOVE and WM_SIZE come from here, so a window procedure that keeps WM_WINDOWPOSCHANGED
        // to itself gets neither from this path.
        return PositionChanged(hWnd, (const WINDOWPOS*)lParam);
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_CANCELMODE:
        // Only the window's own capture is released; another window's stays.
        if (GetCapture() == hWnd)
            ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return (LRESULT)GetStockObject(WHITE_BRUSH);
    default:
        return 0;
    }
}

} // extern "C"
