// Where windows are and how big: system metrics, frame sizes (AdjustWindowRectEx), window and
// client rectangles, coordinate conversion, SetWindowPos/MoveWindow and ShowWindow with the
// messages Windows sends for them (WM_WINDOWPOSCHANGING/CHANGED, WM_NCCALCSIZE,
// WM_SHOWWINDOW; DefWindowProcA turns WM_WINDOWPOSCHANGED into WM_MOVE and WM_SIZE).
#include "window_private.h"

#include <algorithm>

namespace qp
{
namespace win
{

namespace
{
// The classic Windows look at 96 dots per inch: what games of this generation were laid out
// for. Screen-dependent metrics are computed in Metric().
struct FixedMetric
{
    int index;
    int value;
};
// Metric searches this table after its switch, so one more row is enough to give an index a fixed
// value.
const FixedMetric kFixedMetrics[] = {
    {SM_CXVSCROLL, 16},     {SM_CYHSCROLL, 16},       {SM_CYCAPTION, 19},    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},       {SM_CYDLGFRAME, 3},    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},      {SM_CXICON, 32},          {SM_CYICON, 32},       {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},      {SM_CYMENU, 19},          {SM_MOUSEPRESENT, 1},  {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},     {SM_CXMIN, 112},          {SM_CYMIN, 27},        {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},        {SM_CXFRAME, 4},          {SM_CYFRAME, 4},       {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},    {SM_CXDOUBLECLK, 4},      {SM_CYDOUBLECLK, 4},   {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75}, {SM_CMOUSEBUTTONS, 5},    {SM_CXEDGE, 2},        {SM_CYEDGE, 2},
    {SM_CXMINSPACING, 160}, {SM_CYMINSPACING, 24},    {SM_CXSMICON, 16},     {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},   {SM_CXSMSIZE, 12},        {SM_CYSMSIZE, 15},     {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},    {SM_ARRANGE, 8},          {SM_CXMINIMIZED, 160}, {SM_CYMINIMIZED, 24},
    {SM_CXDRAG, 4},         {SM_CYDRAG, 4},           {SM_CXMENUCHECK, 13},  {SM_CYMENUCHECK, 13},
    {SM_MOUSEWHEELPRESENT, 1}, {SM_SAMEDISPLAYFORMAT, 1}, {SM_NETWORK, 3},
};

// Minimised windows are parked off screen, as Windows does.
const int kMinimizedX = -32000;
// With the minimised size of 160 by 24 the parked rectangle is (-32000, -32000, -31840, -31976),
// which still fits the signed 16-bit coordinates of WM_MOVE.
const int kMinimizedY = -32000;

// How far the client area lies inside the window rectangle on each side, in pixels.
struct Insets
{
    int left, top, right, bottom;
};

// Shared by DefaultClientRect, which subtracts the insets, and AdjustWindowRectEx, which adds
// them, so the two stay each other's inverse. A sizing frame with a caption gives 4 left, right
// and bottom and 4 + 19 = 23 on top; a menu makes the top 42.
Insets FrameInsets(DWORD style, DWORD exStyle, bool hasMenu)
{
    int border = 0;
    // The order matters. WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so a captioned window
    // without a sizing frame must reach the dialog frame (3) before the thin border (1).
    if (style & WS_THICKFRAME)
        border = Metric(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = Metric(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = Metric(SM_CXBORDER);
    // The edge styles add to whichever border was chosen: a sizing frame with a client edge is 4 +
    // 2 = 6 wide.
    if (exStyle & WS_EX_CLIENTEDGE)
        border += Metric(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        border += Metric(SM_CXBORDER);
    Insets in = {border, border, border, border};
    // WS_CAPTION is two bits, so the whole mask is compared; a plain WS_BORDER would otherwise be
    // given a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        in.top += Metric((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (hasMenu)
        in.top += Metric(SM_CYMENU);
    return in;
}

// Right and bottom are outside: a rectangle from 0 to 100 contains 99 but not 100. Neighbours
// share no point and an empty rectangle contains none.
bool InRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT Offset(RECT r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// The origin of a window's parent's client area on the screen (0, 0 for top-level windows).
POINT ParentOriginLocked(const Window& w)
{
    // This and ClientOriginLocked call each other and so climb from parent to parent until a
    // top-level window ends the recursion.
    if (!w.parent)
        return {0, 0};
    std::shared_ptr<Window> p = FindLocked(w.parent);
    return p ? ClientOriginLocked(*p) : POINT{0, 0};
}

// The caller holds the lock and has checked that the point is in the client area of w. Returns w
// itself when no child takes the point.
HWND DeepestChildLocked(const Window& w, POINT screen)
{
    POINT origin = ClientOriginLocked(w);
    // The first child in list order that contains the point decides; overlapping siblings after it
    // are not tried.
    for (HWND h : w.children)
    {
        std::shared_ptr<Window> c = FindAliveLocked(h);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))
            continue; // hidden and disabled children let the mouse through to the parent
        // Child rectangles are stored in the parent's client coordinates and are moved to the
        // screen for the test.
        if (InRect(Offset(c->window, origin.x, origin.y), screen))
        {
            POINT co = ClientOriginLocked(*c);
            RECT  cc = {co.x, co.y, co.x + (c->client.right - c->client.left),
                        co.y + (c->client.bottom - c->client.top)};
            // A point on the child's frame belongs to the child itself; only its client area is
            // searched further.
            return InRect(cc, screen) ? DeepestChildLocked(*c, screen) : c->handle;
        }
    }
    return w.handle;
}

// The rectangle a maximised window takes: the work area (the whole screen, there is no task
// bar) with the frame outside it, in the parent's client coordinates.
RECT MaximizedRectLocked(const Window& w)
{
    int width, height;
    if (w.parent)
    {
        std::shared_ptr<Window> p = FindLocked(w.parent);
        width = p ? p->client.right - p->client.left : 0;
        height = p ? p->client.bottom - p->client.top : 0;
    }
    else
        ScreenSize(width, height);
    // Only the sizing border goes past the screen's edges; the caption stays on it.
    int border = FrameInsets(w.style, w.exStyle, false).left;
    // On a 1024 x 768 screen a sizing frame gives (-4, -4, 1028, 772). That is 1032 wide, the same
    // as SM_CXMAXIMIZED.
    return {-border, -border, width + border, height + border};
}

// ClientToScreen and ScreenToClient: a point moved by the client origin, one way or the other.
BOOL ShiftByClientOrigin(HWND hWnd, LPPOINT lpPoint, bool toScreen)
{
    if (!lpPoint)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // The desktop's client origin is the screen origin, so the point stays as it is.
    if (hWnd == DesktopHandle())
        return TRUE;
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    // With the client area at (100, 80) on the screen, client point (10, 10) becomes (110, 90),
    // and the other way round it is subtracted again.
    POINT o = ClientOriginLocked(*w);
    if (toScreen)
    {
        lpPoint->x += o.x;
        lpPoint->y += o.y;
    }
    else
    {
        lpPoint->x -= o.x;
        lpPoint->y -= o.y;
    }
    return TRUE;
}
} // namespace

int Metric(int index)
{
    int w, h;
    switch (index)
    {
    // The virtual screen is given the same size as the screen, however many displays SM_CMONITORS
    // reports.
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        ScreenSize(w, h);
        return w;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        ScreenSize(w, h);
        return h;
    case SM_CYFULLSCREEN:
        ScreenSize(w, h);
        // The screen height less a caption: 768 - 19 = 749.
        return h - Metric(SM_CYCAPTION);
    case SM_CXMAXIMIZED:
    case SM_CXMAXTRACK:
        ScreenSize(w, h);
        return w + 2 * Metric(SM_CXFRAME);
    case SM_CYMAXIMIZED:
    case SM_CYMAXTRACK:
        ScreenSize(w, h);
        return h + 2 * Metric(SM_CYFRAME);
    case SM_CMONITORS:
        // Never below one, so a caller always finds a monitor even without a display.
        return std::max(1, DisplayCount());
    default:
        break;
    }
    for (const FixedMetric& m : kFixedMetrics)
        if (m.index == index)
            return m.value;
    return 0; // unknown indexes and flags that are off (SM_DEBUG, SM_SWAPBUTTON, ...)
}

// Takes the first source that has a size: the mode set by SetDisplayMode, the configured headless
// display, the SDL desktop, then a fixed fallback. Both outputs are always filled in. ShowInternal
// gets here through MaximizedRectLocked with the lock already held, so the lock must be one that a
// thread can take twice.
void ScreenSize(int& width, int& height)
{
    State& s = S();
    {
        Lock l(s.lock);
        if (s.modeWidth > 0 && s.modeHeight > 0)
        {
            width = s.modeWidth;
            height = s.modeHeight;
            return;
        }
        if (!HasDisplay() && !s.headlessDisplays.empty() &&
            s.headlessDisplays[0].desktop.width > 0 && s.headlessDisplays[0].desktop.height > 0)
        {
            width = s.headlessDisplays[0].desktop.width;
            height = s.headlessDisplays[0].desktop.height;
            return;
        }
    }
    if (SdlDesktopSize(width, height))
        return;
    // Headless without a display list: a screen of the size games of the time expected.
    width = 1024;
    height = 768;
}

// Adds up the client offsets along the parent chain: a child whose client area starts at x = 20,
// in a top-level window whose client area starts at x = 104, is at 124 on the screen. The caller
// holds the lock.
POINT ClientOriginLocked(const Window& w)
{
    POINT p = ParentOriginLocked(w);
    p.x += w.client.left;
    p.y += w.client.top;
    return p;
}

// A 640 x 480 window at the origin with a sizing frame, a caption and no menu has the client area
// (4, 23, 636, 476).
RECT DefaultClientRect(DWORD style, DWORD exStyle, bool hasMenu, const RECT& window)
{
    Insets in = FrameInsets(style, exStyle, hasMenu);
    RECT   c = {window.left + in.left, window.top + in.top, window.right - in.right,
                window.bottom - in.bottom};
    // A window smaller than its frame gets an empty client area, not a negative one: at width 5,
    // left is 4 and right would be 1, so right becomes 4.
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

// The hinted window is tried before the others whatever its place in the stacking order, but only
// its client area counts. If it does not take the point, the normal search follows. The caller
// holds the lock.
HWND WindowAtLocked(HWND topHint, POINT screen)
{
    if (topHint)
    {
        std::shared_ptr<Window> w = FindAliveLocked(topHint);
        if (w && ShownLocked(*w) && !(w->style & WS_DISABLED) && !w->minimized)
        {
            POINT o = ClientOriginLocked(*w);
            RECT  c = {o.x, o.y, o.x + (w->client.right - w->client.left),
                       o.y + (w->client.bottom - w->client.top)};
            if (InRect(c, screen))
                return DeepestChildLocked(*w, screen);
        }
    }
    // Goes from front to back, and the first visible window under the point decides the result,
    // even when that result is null.
    for (HWND h : S().topLevels)
    {
        std::shared_ptr<Window> w = FindAliveLocked(h);
        if (!w || w->messageOnly || !(w->style & WS_VISIBLE) || w->minimized)
            continue;
        if (!InRect(w->window, screen))
            continue;
        // A disabled window blocks the mouse; the point does not fall through to the window behind
        // it.
        if (w->style & WS_DISABLED)
            return nullptr;
        POINT o = ClientOriginLocked(*w);
        RECT  c = {o.x, o.y, o.x + (w->client.right - w->client.left),
                   o.y + (w->client.bottom - w->client.top)};
        // The frame and caption belong to the window but get no client-area messages here.
        return InRect(c, screen) ? DeepestChildLocked(*w, screen) : nullptr;
    }
    return nullptr;
}

// Works in steps: propose the position, let the window change it, compute the client area, store
// the result, activate, report. The lock is released around every message, and the window is
// looked up again afterwards because a handler may have destroyed it. fromSystem marks changes
// that SDL already knows about, which are not sent back to it.
BOOL MoveInternal(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                  bool fromSystem)
{
    State&    s = S();
    WINDOWPOS wp = {};
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
        wp.hwnd = handle;
        wp.hwndInsertAfter = insertAfter;
        // With SWP_NOMOVE or SWP_NOSIZE the current values are filled in, so the handler of
        // WM_WINDOWPOSCHANGING sees real numbers.
        wp.x = (flags & SWP_NOMOVE) ? w->window.left : x;
        wp.y = (flags & SWP_NOMOVE) ? w->window.top : y;
        wp.cx = (flags & SWP_NOSIZE) ? w->window.right - w->window.left : std::max(cx, 0);
        wp.cy = (flags & SWP_NOSIZE) ? w->window.bottom - w->window.top : std::max(cy, 0);
        wp.flags = flags;
        // Hiding what is hidden, or showing what is shown, changes nothing.
        if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE))
            wp.flags &= ~SWP_SHOWWINDOW;
        if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE))
            wp.flags &= ~SWP_HIDEWINDOW;
    }
    // The handler may edit wp in place, so position, size and flags are read from wp from here on,
    // not from the arguments.
    if (!(wp.flags & SWP_NOSENDCHANGING))
        Send(handle, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);

    NCCALCSIZE_PARAMS nc = {};
    bool              sized, moved, recalc;
    RECT              oldClient;
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return FALSE;
        // Starts from the rectangle as it is now, since the handler may itself have moved the
        // window.
        RECT nw = w->window;
        if (!(wp.flags & SWP_NOMOVE))
            nw = Offset(nw, wp.x - nw.left, wp.y - nw.top);
        if (!(wp.flags & SWP_NOSIZE))
        {
            // Limited a second time, because the handler may have written a negative size.
            nw.right = nw.left + std::max(wp.cx, 0);
            nw.bottom = nw.top + std::max(wp.cy, 0);
        }
        sized = (nw.right - nw.left) != (w->window.right - w->window.left) ||
                (nw.bottom - nw.top) != (w->window.bottom - w->window.top);
        moved = nw.left != w->window.left || nw.top != w->window.top;
        // A pure move leaves the frame as it was, so the client area is only shifted and
        // WM_NCCALCSIZE is not needed.
        recalc = sized || (wp.flags & SWP_FRAMECHANGED);
        oldClient = w->client;
        // On input the first rectangle is the new window rectangle, followed by the old window and
        // the old client area. The handler replaces the first one with the new client area.
        nc.rgrc[0] = nw;
        nc.rgrc[1] = w->window;
        nc.rgrc[2] = w->client;
        nc.lppos = &wp;
        if (!recalc)
        {
            // The shift is computed from the old window position, so the client area must be
            // updated before the window rectangle.
            w->client = Offset(w->client, nw.left - w->window.left, nw.top - w->window.top);
            w->window = nw;
        }
    }
    if (recalc)
    {
        // Kept aside because the handler overwrites rgrc[0] with the client area.
        RECT window = nc.rgrc[0];
        Send(handle, WM_NCCALCSIZE, TRUE, (LPARAM)&nc);
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return FALSE;
        w->window = window;
        w->client = nc.rgrc[0];
    }

    bool becameVisible = false, becameHidden = false, activate = false, wasActive = false;
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return FALSE;
        if (wp.flags & SWP_SHOWWINDOW)
        {
            w->style |= WS_VISIBLE;
            becameVisible = true;
        }
        if (wp.flags & SWP_HIDEWINDOW)
        {
            w->style &= ~WS_VISIBLE;
            // A hidden window has nothing to paint, so a waiting update is dropped.
            w->updatePending = false;
            becameHidden = true;
        }
        // Only top-level windows are restacked here; the order of a parent's children does not
        // change.
        if (!w->parent && !(wp.flags & SWP_NOZORDER))
        {
            auto& z = s.topLevels;
            // Removed before the new position is looked up, since erasing invalidates iterators.
            // Moving C behind A in [A, B, C] leaves [A, B] and then gives [A, C, B].
            z.erase(std::remove(z.begin(), z.end(), handle), z.end());
            if (insertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST)
                w->exStyle &= ~WS_EX_TOPMOST;
            auto pos = z.begin();
            if (insertAfter == HWND_BOTTOM)
                pos = z.end();
            else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST &&
                     insertAfter != HWND_NOTOPMOST)
            {
                // If insertAfter is not in the list, the position stays at the front.
                auto it = std::find(z.begin(), z.end(), insertAfter);
                if (it != z.end())
                    pos = it + 1;
            }
            z.insert(pos, handle);
        }
        // These flags tell DefWindowProcA which of WM_SIZE and WM_MOVE to leave out. The size is
        // compared apart from the origin, so a pure move sends no WM_SIZE.
        if (w->client.right - w->client.left == oldClient.right - oldClient.left &&
            w->client.bottom - w->client.top == oldClient.bottom - oldClient.top)
            wp.flags |= SWP_NOCLIENTSIZE;
        if (w->client.left == oldClient.left && w->client.top == oldClient.top)
            wp.flags |= SWP_NOCLIENTMOVE;
        if (becameVisible)
        {
            // Newly shown windows paint everything, their children with them.
            std::vector<std::shared_ptr<Window>> todo = {w};
            // Walks the whole subtree with an explicit stack; a child handle that is no longer
            // found is skipped.
            while (!todo.empty())
            {
                std::shared_ptr<Window> t = todo.back();
                todo.pop_back();
                InvalidateLocked(*t, nullptr, true);
                for (HWND c : t->children)
                    if (std::shared_ptr<Window> cw = FindLocked(c))
                        todo.push_back(cw);
            }
        }
        else if ((sized || (wp.flags & SWP_FRAMECHANGED)) && !(wp.flags & SWP_NOREDRAW))
            InvalidateLocked(*w, nullptr, true);
        // A change reported by the system is already in effect there; passing it back would only
        // repeat it.
        if (!fromSystem)
        {
            if (moved || sized || recalc)
                SdlSyncGeometry(*w);
            if (becameVisible || becameHidden)
                SdlSyncShow(*w);
        }
        // Any visible top-level window is activated unless SWP_NOACTIVATE is given, even if only
        // its position changed.
        activate = !w->parent && !w->messageOnly && (w->style & WS_VISIBLE) &&
                   !(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && w->life == Life::Alive;
        // Recorded before Activate and the last message can change it. For a hidden child, what
        // counts is whether the focus is in it or below it.
        wasActive = s.active == handle || (s.focus && RootLocked(s.focus) == handle);
        if (becameHidden && w->parent && s.focus &&
            (s.focus == handle || IsChild(handle, s.focus)))
            wasActive = true;
    }
    if (activate)
        Activate(handle, WA_ACTIVE, fromSystem);
    Send(handle, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    if (becameHidden && wasActive)
    {
        // The last message may have destroyed the window; then ActivateOther decides by the handle
        // alone.
        std::shared_ptr<Window> w = Find(handle);
        if (w && w->parent)
            SetFocusInternal(w->parent); // a hidden control hands the focus to its parent
        else
            ActivateOther(handle);
    }
    return TRUE;
}

// Translates a show command into a MoveInternal call with a target rectangle and flags. Returns
// whether the window was visible before, not whether the call succeeded.
BOOL ShowInternal(HWND handle, int command, bool fromSystem)
{
    State& s = S();
    bool   wasVisible, isChild, minimize = false, maximize = false, restore = false;
    RECT   target = {};
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w || handle == DesktopHandle())
            return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
        wasVisible = (w->style & WS_VISIBLE) != 0;
        isChild = w->parent != nullptr;
        switch (command)
        {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            // False when the window is already in that state, so repeating the command does not
            // count as a state change.
            minimize = !w->minimized;
            break;
        case SW_SHOWMAXIMIZED:
            maximize = !w->maximized;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
        case SW_SHOWNOACTIVATE:
            restore = w->minimized || w->maximized;
            break;
        case SW_HIDE:
        case SW_SHOW:
        case SW_SHOWNA:
            break;
        default:
            return Fail(ERROR_INVALID_PARAMETER, FALSE);
        }
        if (minimize || maximize)
        {
            // The normal rectangle is saved only from the normal state. Maximising a minimised
            // window would otherwise store the parking place off screen, and restoring would put
            // it back there.
            if (!w->minimized && !w->maximized)
                w->normal = w->window;
        }
        if (minimize)
        {
            target = {kMinimizedX, kMinimizedY, kMinimizedX + Metric(SM_CXMINIMIZED),
                      kMinimizedY + Metric(SM_CYMINIMIZED)};
            w->minimized = true;
            w->maximized = false;
        }
        else if (maximize)
        {
            target = MaximizedRectLocked(*w);
            w->maximized = true;
            w->minimized = false;
        }
        else if (restore)
        {
            target = w->normal;
            w->minimized = w->maximized = false;
        }
        // The style bits mirror the two flags; both are cleared first so that a change of state
        // leaves no old bit behind.
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        w->style |= (w->minimized ? WS_MINIMIZE : 0) | (w->maximized ? WS_MAXIMIZE : 0);
        if (!fromSystem && (minimize || maximize || restore))
            SdlSyncShow(*w);
    }
    const bool show = command != SW_HIDE;
    const bool stateChange = minimize || maximize || restore;
    if (show != wasVisible && !stateChange)
        Send(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);

    // Child windows are never activated, and neither are the commands that show or minimise
    // without activation.
    bool activates = !isChild && (command == SW_SHOWNORMAL || command == SW_SHOW ||
                                  command == SW_SHOWMAXIMIZED || command == SW_RESTORE ||
                                  command == SW_SHOWDEFAULT || command == SW_SHOWMINIMIZED);
    UINT flags = 0;
    if (show && !wasVisible)
        flags |= SWP_SHOWWINDOW;
    if (!show && wasVisible)
        flags |= SWP_HIDEWINDOW;
    // Without a state change the target is still all zeros, so moving and sizing must be switched
    // off, or the window would shrink to nothing at the origin.
    if (!stateChange)
        flags |= SWP_NOSIZE | SWP_NOMOVE;
    else
        flags |= SWP_FRAMECHANGED;
    // A window that is not activated also keeps its place in the stacking order.
    if (!activates)
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    // SW_SHOW on a visible window still gets here because it activates and raises it; SW_SHOWNA on
    // a visible window has nothing to do.
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED) || activates)
        MoveInternal(handle, HWND_TOP, target.left, target.top, target.right - target.left,
                     target.bottom - target.top, flags, fromSystem);
    // These two commands pass the activation on, whereas SW_SHOWMINIMIZED leaves the minimised
    // window active.
    if (command == SW_MINIMIZE || command == SW_FORCEMINIMIZE)
    {
        bool wasActive;
        {
            Lock l(s.lock);
            wasActive = s.appActive && s.active == handle;
        }
        if (wasActive)
            ActivateOther(handle);
    }
    return wasVisible ? TRUE : FALSE;
}

} // namespace win
} // namespace qp

using namespace qp::win;

extern "C" {

int WINAPI GetSystemMetrics(int nIndex) { return Metric(nIndex); }

DWORD WINAPI GetSysColor(int nIndex)
{
    // The classic Windows colour scheme.
    static const COLORREF kColors[] = {
        RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
        RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
        RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
        RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
        RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
        RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200)};
    // The table is indexed by the COLOR_ constants, so its order is fixed: COLOR_WINDOW is 5 and
    // gives white. It covers 0 to 30; other indexes return 0, which looks the same as black.
    if (nIndex < 0 || nIndex >= (int)(sizeof(kColors) / sizeof(kColors[0])))
        return 0;
    return kColors[nIndex];
}

// Grows a wanted client rectangle to the window around it. With a sizing frame and a caption, (0,
// 0, 640, 480) becomes (-4, -23, 644, 484), a window of 648 x 507.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    Insets in = FrameInsets(dwStyle, dwExStyle, bMenu != FALSE);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu)
{
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    if (!lpRect)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // The desktop is answered from the screen size, before any window is looked up.
    if (hWnd == DesktopHandle())
    {
        int w, h;
        ScreenSize(w, h);
        *lpRect = {0, 0, w, h};
        return TRUE;
    }
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    *lpRect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (!lpRect)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (hWnd == DesktopHandle())
        return GetClientRect(hWnd, lpRect);
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    // A child's rectangle is stored relative to its parent's client area, while callers expect
    // screen coordinates.
    POINT o = ParentOriginLocked(*w);
    *lpRect = Offset(w->window, o.x, o.y);
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    return ShiftByClientOrigin(hWnd, lpPoint, true);
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    return ShiftByClientOrigin(hWnd, lpPoint, false);
}

HWND WINAPI WindowFromPoint(POINT Point)
{
    Lock l(S().lock);
    // Without a hint only the stacking order decides. A point on a top-level window's frame or
    // caption gives null.
    return WindowAtLocked(nullptr, Point);
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags)
{
    if (hWnd == DesktopHandle())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    // SWP_SHOWWINDOW and SWP_HIDEWINDOW together make no sense; Windows shows.
    if ((uFlags & SWP_SHOWWINDOW) && (uFlags & SWP_HIDEWINDOW))
        uFlags &= ~SWP_HIDEWINDOW;
    return MoveInternal(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags, false);
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (hWnd == DesktopHandle())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    // The null insertAfter has no effect because SWP_NOZORDER is set, and the window is not
    // activated either.
    return MoveInternal(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW), false);
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) { return ShowInternal(hWnd, nCmdShow, false); }

BOOL WINAPI IsIconic(HWND hWnd)
{
    std::shared_ptr<Window> w = Find(hWnd);
    return w && w->minimized;
}

BOOL WINAPI IsZoomed(HWND hWnd)
{
    std::shared_ptr<Window> w = Find(hWnd);
    return w && w->maximized;
}

} // extern "C"

namespace qp
{
// Only stores the size that ScreenSize reports first; windows already maximised are not resized
// here. If either value is zero or negative, both are cleared and ScreenSize goes on to its next
// source.
void SetDisplayMode(int width, int height)
{
    win::State& s = win::S();
    win::Lock   l(s.lock);
    if (width > 0 && height > 0)
    {
        s.modeWidth = width;
        s.modeHeight = height;
    }
    else
        s.modeWidth = s.modeHeight = 0;
}
} // namespace qp
