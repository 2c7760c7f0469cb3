// The life of a window: CreateWindowExA (WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE, WM_MOVE, then showing it for WS_VISIBLE), DestroyWindow (hiding and
// deactivating, WM_DESTROY down the tree, WM_NCDESTROY back up), the window tree, the window
// data of Get/SetWindowLongPtrA, and the title text.
#include "window_private.h"

#include <algorithm>
#include <cstring>

namespace qp
{
namespace win
{

namespace
{
// Overlapped is the absence of both other kinds, as WS_OVERLAPPED is 0 and cannot be tested as a
// bit.
bool IsOverlapped(DWORD style) { return !(style & (WS_CHILD | WS_POPUP)); }

// Frees what is left of a window after WM_NCDESTROY; its handle is invalid from here on.
void Release(HWND handle)
{
    State& s = S();
    Lock   l(s.lock);
    auto   it = s.windows.find((uintptr_t)handle);
    if (it == s.windows.end())
        return;
    // This reference keeps the object alive after it leaves the table. Code elsewhere that still
    // holds the window can see from Life::Gone that its handle is dead.
    std::shared_ptr<Window> w = it->second;
    w->life = Life::Gone;
    RemoveMessagesLocked(handle);
    ForgetLocked(handle);
    SdlDestroy(*w);
    if (w->parent)
        if (std::shared_ptr<Window> p = FindLocked(w->parent))
            p->children.erase(std::remove(p->children.begin(), p->children.end(), handle),
                              p->children.end());
    // Pairs with the increment in CreateWindowExA; UnregisterClassA refuses the class until this
    // count is back to 0.
    --w->cls->windows;
    s.windows.erase(it);
    NotifyLocked();
}

// WM_DESTROY goes to the parent before its children, so a parent's handler still finds them alive.
// The child list is read only after that message, because the handler may have destroyed some of
// them itself.
void SendDestroy_recursive(HWND handle)
{
    Send(handle, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return;
        // Works on a copy, since handlers may change the real list. Marking the children as
        // Destroying makes a DestroyWindow call on one of them fail, instead of starting a second
        // teardown inside this one.
        children = w->children;
        for (HWND c : children)
            if (std::shared_ptr<Window> cw = FindLocked(c))
                cw->life = Life::Destroying;
    }
    for (HWND c : children)
        SendDestroy_recursive(c);
}

// Runs in the opposite order to SendDestroy_recursive: children get WM_NCDESTROY and are released
// first, so a window's last message comes when its children are gone. The list is copied because
// each Release removes the child from its parent's list.
void SendNcDestroy_recursive(HWND handle)
{
    std::vector<HWND> children;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return;
        children = w->children;
    }
    for (HWND c : children)
        SendNcDestroy_recursive(c);
    Send(handle, WM_NCDESTROY, 0, 0);
    Release(handle);
}

// Climbs from h through the parent links, so the root counts as part of its own subtree. Owner
// links are not followed: an owned popup is outside its owner's subtree.
bool InSubtreeLocked(HWND root, HWND h)
{
    for (std::shared_ptr<Window> w = FindLocked(h); w; w = FindLocked(w->parent))
        if (w->handle == root)
            return true;
    return false;
}
} // namespace

} // namespace win
} // namespace qp

using namespace qp::win;

extern "C" {

// Builds and registers the window under the lock, then sends the creation messages without it,
// because window procedures may call back into this library. A handler may also destroy the
// window, so the handle is looked up again between the steps. The argument checks come before any
// state changes, so a failed check leaves nothing to undo.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight, HWND hWndParent,
                            HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    State&        s = S();
    HWND          handle;
    CREATESTRUCTA cs = {};
    bool          wantVisible, getMinMax;
    {
        Lock l(s.lock);
        if (!hInstance)
            hInstance = (HINSTANCE)GetModuleHandleA(nullptr);
        std::shared_ptr<WindowClass> cls = FindClassLocked(lpClassName, hInstance);
        if (!cls)
            return Fail(ERROR_CANNOT_FIND_WND_CLASS, (HWND) nullptr);

        const bool messageOnly = hWndParent == HWND_MESSAGE;
        HWND       parent = nullptr, owner = nullptr;
        // A child needs a real window as its parent: null, HWND_MESSAGE and the desktop are
        // refused, and so is a parent already being destroyed, whose list of children is about to
        // be torn down.
        if (dwStyle & WS_CHILD)
        {
            if (!hWndParent || messageOnly || hWndParent == DesktopHandle())
                return Fail(ERROR_TLW_WITH_WSCHILD, (HWND) nullptr);
            std::shared_ptr<Window> p = FindLocked(hWndParent);
            if (!p || p->life == Life::Destroying)
                return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
            parent = hWndParent;
        }
        else if (hWndParent && !messageOnly && hWndParent != DesktopHandle())
        {
            if (!FindLocked(hWndParent))
                return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
            // For other windows hWndParent names an owner. Passing a button inside a dialog makes
            // the dialog's top-level window the owner.
            owner = RootLocked(hWndParent); // owners are always top-level windows
        }

        // Windows' own additions: overlapped windows always have a caption, top-level windows
        // clip their siblings, framed windows get the raised edge.
        DWORD style = dwStyle, exStyle = dwExStyle;
        // The order matters: WS_CAPTION includes WS_DLGFRAME, so an overlapped window that gets
        // its caption here also passes the frame test below and receives WS_EX_WINDOWEDGE.
        if (IsOverlapped(style))
            style |= WS_CAPTION;
        if (!(style & WS_CHILD))
            style |= WS_CLIPSIBLINGS;
        if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_DLGFRAME | WS_THICKFRAME)))
            exStyle |= WS_EX_WINDOWEDGE;

        int x = X, y = Y, cx = nWidth, cy = nHeight;
        int screenW, screenH;
        ScreenSize(screenW, screenH);
        // CW_USEDEFAULT in X decides for both coordinates and Y is then ignored. The steps run 0,
        // 26, up to 182, so windows start at 32 to 214 and the ninth is back at 32.
        if (X == CW_USEDEFAULT)
        {
            if (IsOverlapped(style))
            {
                // Cascade like the shell does, so default windows do not hide each other.
                int step = (s.defaultPlacements++ % 8) * 26;
                x = 32 + step;
                y = 32 + step;
            }
            else
                x = y = 0;
        }
        // The width likewise decides for both sizes: on a 1024 by 768 screen an overlapped window
        // becomes 768 by 576.
        if (nWidth == CW_USEDEFAULT)
        {
            if (IsOverlapped(style))
            {
                cx = screenW * 3 / 4;
                cy = screenH * 3 / 4;
            }
            else
                cx = cy = 0;
        }
        // Negative sizes become 0. CW_USEDEFAULT is itself a negative int, so a default height
        // beside an explicit width also ends as 0.
        cx = std::max(cx, 0);
        cy = std::max(cy, 0);

        auto w = std::make_shared<Window>();
        handle = (HWND)s.nextHandle;
        s.nextHandle += 4;
        w->handle = handle;
        w->cls = cls;
        w->proc = cls->proc;
        wantVisible = (style & WS_VISIBLE) != 0;
        // The window starts hidden and in its normal state, whatever was asked. ShowInternal
        // applies the three removed bits at the end, once the procedure has accepted the window;
        // cs.style still shows them to the handlers.
        w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        w->exStyle = exStyle;
        w->instance = hInstance;
        w->parent = parent;
        w->owner = owner;
        w->messageOnly = messageOnly;
        // One parameter has two meanings: the control id for a child, a menu handle for the rest.
        if (parent)
            w->id = (LONG_PTR)hMenu;
        else
            w->menu = hMenu;
        w->extra.assign((size_t)cls->wndExtra, 0);
        w->window = {x, y, x + cx, y + cy};
        w->normal = w->window;
        w->client = DefaultClientRect(w->style, exStyle, !parent && hMenu, w->window);
        // From here the window counts against its class and can be found by handle, so every later
        // way out has to go through destruction rather than a plain return while it still exists.
        ++cls->windows;
        s.windows[(uintptr_t)handle] = w;
        // New children go to the end of their parent's list and new top-level windows to the front
        // of theirs; GetWindow walks these same orders. Message-only windows join neither list and
        // get no SDL window.
        if (parent)
            FindLocked(parent)->children.push_back(handle);
        else if (!messageOnly)
            s.topLevels.insert(s.topLevels.begin(), handle);
        if (!parent && !messageOnly)
            SdlCreate(*w);

        cs.lpCreateParams = lpParam;
        cs.hInstance = hInstance;
        cs.hMenu = hMenu;
        cs.hwndParent = messageOnly ? nullptr : hWndParent;
        cs.cx = cx;
        cs.cy = cy;
        cs.x = x;
        cs.y = y;
        cs.style = (LONG)style;
        cs.lpszName = lpWindowName;
        cs.lpszClass = lpClassName;
        cs.dwExStyle = exStyle;
        getMinMax = !(style & WS_CHILD) && (IsOverlapped(style) || (style & WS_THICKFRAME));
    }

    // This message arrives even before WM_NCCREATE, so a procedure must cope with it before it has
    // set up any data of its own. The fields are filled with the system's values first.
    if (getMinMax)
    {
        MINMAXINFO mmi = {};
        int        border = GetSystemMetrics(SM_CXFRAME);
        mmi.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
        mmi.ptMaxPosition = {-border, -border};
        mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        Send(handle, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    }
    if (!Send(handle, WM_NCCREATE, 0, (LPARAM)&cs))
    {
        // Refused before it was complete: only WM_NCDESTROY follows.
        SendNcDestroy_recursive(handle);
        return nullptr;
    }
    RECT window;
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return nullptr;
        w->life = Life::Alive;
        window = w->window;
    }
    // With wParam FALSE the message carries one rectangle both ways: the window rectangle goes in,
    // and what the procedure leaves there becomes the client area.
    RECT client = window;
    Send(handle, WM_NCCALCSIZE, FALSE, (LPARAM)&client);
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return nullptr;
        w->client = client;
    }
    // From WM_CREATE on, a refusal takes the full teardown with WM_DESTROY, unlike a refused
    // WM_NCCREATE. Here -1 means refusal, and 0 means go on.
    if (Send(handle, WM_CREATE, 0, (LPARAM)&cs) == -1)
    {
        DestroyWindow(handle);
        return nullptr;
    }
    std::shared_ptr<Window> w = Find(handle);
    if (!w)
        return nullptr; // the procedure destroyed it while it was being created
    Send(handle, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    Send(handle, WM_MOVE, 0, MAKELPARAM((SHORT)w->client.left, (SHORT)w->client.top));
    if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)w->id), (LPARAM)handle);
    // The earlier messages may have destroyed the window, hence the second lookup. If both bits
    // are set, maximized wins over minimized.
    if (wantVisible && Find(handle))
    {
        int show = (cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                   : (cs.style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                              : SW_SHOW;
        ShowInternal(handle, show, false);
    }
    return Find(handle) ? handle : nullptr;
}

// Tears a window down in a fixed order: owned windows, screen and activation, focus and capture,
// parent notice, then the two message passes. What the later steps need is read under the lock
// first, and the steps run without it because they call window procedures.
BOOL WINAPI DestroyWindow(HWND hWnd)
{
    State& s = S();
    if (hWnd == DesktopHandle())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    std::vector<HWND> owned;
    bool              visible, active, childFocus, capture;
    HWND              parent;
    WORD              id;
    bool              notifyParent;
    {
        Lock                    l(s.lock);
        std::shared_ptr<Window> w = FindLocked(hWnd);
        if (!w || w->life == Life::Destroying)
            return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
        // Marked before any message is sent, so a handler that calls DestroyWindow on the same
        // window gets an error instead of a second teardown.
        w->life = Life::Destroying;
        // Only direct owners are matched; each DestroyWindow call below collects the next level,
        // so a chain of owned windows goes from its far end inward.
        for (auto& entry : s.windows)
            if (entry.second->owner == hWnd && entry.second->life != Life::Gone)
                owned.push_back(entry.second->handle);
        visible = (w->style & WS_VISIBLE) != 0;
        active = s.appActive && s.active == hWnd;
        // Focus and capture count when they are anywhere inside the window, not just on it. The
        // focus is cleared here only for child windows; a top-level window goes through the hiding
        // and activation steps.
        childFocus = w->parent && s.focus && InSubtreeLocked(hWnd, s.focus);
        capture = s.capture && InSubtreeLocked(hWnd, s.capture);
        parent = w->parent;
        id = (WORD)w->id;
        notifyParent = w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
    }
    // Owned windows go first, then the window leaves the screen (activation moves on).
    for (HWND o : owned)
        DestroyWindow(o);
    if (visible)
        MoveInternal(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
                     false);
    else if (active)
        ActivateOther(hWnd);
    if (childFocus)
        SetFocusInternal(nullptr);
    if (capture)
        ReleaseCapture();
    if (notifyParent)
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), (LPARAM)hWnd);
    SendDestroy_recursive(hWnd);
    SendNcDestroy_recursive(hWnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd)
{
    if (hWnd == DesktopHandle())
        return TRUE;
    return Find(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    if (hWnd == DesktopHandle())
        return TRUE;
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    return w && ShownLocked(*w);
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd)
{
    Lock l(S().lock);
    return IsDescendantLocked(hWndParent, hWnd) ? TRUE : FALSE;
}

// Answers the parent of a child or the owner of a popup. An owned overlapped window answers null,
// although GetWindow with GW_OWNER does name its owner.
HWND WINAPI GetParent(HWND hWnd)
{
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
    if (w->parent)
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags)
{
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hwnd);
    if (!w)
        return nullptr;
    switch (gaFlags)
    {
    case GA_PARENT:
        // A top-level window's parent here is the desktop, never its owner, unlike in GetParent.
        return w->parent ? w->parent : DesktopHandle();
    case GA_ROOT:
        return RootLocked(hwnd);
    case GA_ROOTOWNER:
    {
        // Climbs first to the top-level window and then from owner to owner. For a control in a
        // dialog owned by the main window, GA_ROOT gives the dialog and GA_ROOTOWNER the main
        // window.
        std::shared_ptr<Window> r = FindLocked(RootLocked(hwnd));
        while (r && r->owner)
        {
            std::shared_ptr<Window> o = FindLocked(r->owner);
            if (!o)
                break;
            r = o;
        }
        return r ? r->handle : nullptr;
    }
    default:
        return nullptr;
    }
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd)
{
    State&                  s = S();
    Lock                    l(s.lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (HWND) nullptr);
    // Siblings are the parent's children, or all listed top-level windows when there is no parent.
    // A message-only window is in no list, so it has no next or previous window.
    const std::vector<HWND>* siblings = &s.topLevels;
    if (w->parent)
        if (std::shared_ptr<Window> p = FindLocked(w->parent))
            siblings = &p->children;
    auto at = std::find(siblings->begin(), siblings->end(), hWnd);
    switch (uCmd)
    {
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER:
        return w->owner;
    case GW_HWNDFIRST:
        return siblings->empty() ? nullptr : siblings->front();
    case GW_HWNDLAST:
        return siblings->empty() ? nullptr : siblings->back();
    case GW_HWNDNEXT:
        return (at != siblings->end() && at + 1 != siblings->end()) ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return (at != siblings->end() && at != siblings->begin()) ? *(at - 1) : nullptr;
    case GW_ENABLEDPOPUP:
        return nullptr;
    default:
        return Fail(ERROR_INVALID_PARAMETER, (HWND) nullptr);
    }
}

HWND WINAPI GetDesktopWindow(void) { return DesktopHandle(); }

int WINAPI GetDlgCtrlID(HWND hWnd)
{
    std::shared_ptr<Window> w = Find(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    return w->parent ? (int)w->id : 0;
}

// Negative indexes name fixed fields; the others are byte offsets into the extra bytes reserved by
// cbWndExtra.
LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (LONG_PTR)0);
    switch (nIndex)
    {
    case GWLP_WNDPROC:    return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE:  return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)(w->parent ? w->parent : w->owner);
    case GWLP_ID:         return w->id;
    case GWL_STYLE:       return (LONG_PTR)w->style;
    case GWL_EXSTYLE:     return (LONG_PTR)w->exStyle;
    case GWLP_USERDATA:   return w->userData;
    default:
        break;
    }
    // The whole value must fit. With 16 extra bytes and an 8-byte LONG_PTR, offset 8 is the last
    // valid one. The sign is tested first, as the cast would turn a negative index into a huge
    // offset.
    if (nIndex < 0 || (size_t)nIndex + sizeof(LONG_PTR) > w->extra.size())
        return Fail(ERROR_INVALID_INDEX, (LONG_PTR)0);
    LONG_PTR v;
    // Copied by bytes because an offset need not be aligned for a LONG_PTR.
    std::memcpy(&v, w->extra.data() + nIndex, sizeof(v));
    return v;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    // Style changes are announced before and after, with the lock released for both messages. The
    // procedure may edit styleNew during WM_STYLECHANGING, and the edited value is what gets
    // stored.
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
    {
        STYLESTRUCT ss;
        {
            Lock                    l(S().lock);
            std::shared_ptr<Window> w = FindLocked(hWnd);
            if (!w)
                return Fail(ERROR_INVALID_WINDOW_HANDLE, (LONG_PTR)0);
            ss.styleOld = nIndex == GWL_STYLE ? w->style : w->exStyle;
            ss.styleNew = (DWORD)dwNewLong;
        }
        Send(hWnd, WM_STYLECHANGING, (WPARAM)(INT_PTR)nIndex, (LPARAM)&ss);
        {
            Lock                    l(S().lock);
            std::shared_ptr<Window> w = FindLocked(hWnd);
            // The WM_STYLECHANGING handler may have destroyed the window; then nothing is stored
            // and WM_STYLECHANGED is not sent.
            if (!w)
                return 0;
            if (nIndex == GWL_STYLE)
            {
                bool wasVisible = (w->style & WS_VISIBLE) != 0;
                w->style = ss.styleNew;
                if (wasVisible != ((w->style & WS_VISIBLE) != 0))
                    SdlSyncShow(*w);
            }
            else
                w->exStyle = ss.styleNew;
            SdlSyncStyle(*w);
        }
        Send(hWnd, WM_STYLECHANGED, (WPARAM)(INT_PTR)nIndex, (LPARAM)&ss);
        return (LONG_PTR)ss.styleOld;
    }
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (LONG_PTR)0);
    LONG_PTR old;
    switch (nIndex)
    {
    case GWLP_WNDPROC:
        // The old procedure is returned so that a subclassing caller can pass messages on to it
        // and put it back later.
        old = (LONG_PTR)w->proc;
        w->proc = (WNDPROC)dwNewLong;
        return old;
    case GWLP_HINSTANCE:
        old = (LONG_PTR)w->instance;
        w->instance = (HINSTANCE)dwNewLong;
        return old;
    case GWLP_HWNDPARENT:
        // Changes the owner of a top-level window; a child keeps its parent.
        old = (LONG_PTR)(w->parent ? w->parent : w->owner);
        // Taking the root keeps the rule set in CreateWindowExA that owners are top-level windows;
        // 0 removes the owner.
        if (!w->parent)
            w->owner = dwNewLong ? RootLocked((HWND)dwNewLong) : nullptr;
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = dwNewLong;
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = dwNewLong;
        return old;
    default:
        break;
    }
    if (nIndex < 0 || (size_t)nIndex + sizeof(LONG_PTR) > w->extra.size())
        return Fail(ERROR_INVALID_INDEX, (LONG_PTR)0);
    std::memcpy(&old, w->extra.data() + nIndex, sizeof(old));
    std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
    return old;
}

// Negative indexes share the pointer-sized version and keep only what fits in a LONG, so
// procedures and other pointers need GetWindowLongPtrA. Extra bytes are read as a LONG, which lets
// a class with just 4 of them use offset 0.
LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex)
{
    if (nIndex < 0)
        return (LONG)GetWindowLongPtrA(hWnd, nIndex);
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (LONG)0);
    if ((size_t)nIndex + sizeof(LONG) > w->extra.size())
        return Fail(ERROR_INVALID_INDEX, (LONG)0);
    LONG v;
    std::memcpy(&v, w->extra.data() + nIndex, sizeof(v));
    return v;
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    if (nIndex < 0)
        return (LONG)SetWindowLongPtrA(hWnd, nIndex, (LONG_PTR)dwNewLong);
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (LONG)0);
    if ((size_t)nIndex + sizeof(LONG) > w->extra.size())
        return Fail(ERROR_INVALID_INDEX, (LONG)0);
    LONG old;
    std::memcpy(&old, w->extra.data() + nIndex, sizeof(old));
    std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
    return old;
}

// The text is set by the window procedure through WM_SETTEXT, so a class can react to it or keep
// its text in its own way.
BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    if (!Find(hWnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    return Send(hWnd, WM_SETTEXT, 0, (LPARAM)lpString) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    // Emptied before any check, so the caller has a valid empty string even when the handle is
    // bad.
    if (lpString && nMaxCount > 0)
        lpString[0] = '\0';
    if (!Find(hWnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    if (!lpString || nMaxCount <= 0)
        return 0;
    return (int)Send(hWnd, WM_GETTEXT, (WPARAM)nMaxCount, (LPARAM)lpString);
}

int WINAPI GetWindowTextLengthA(HWND hWnd)
{
    if (!Find(hWnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    return (int)Send(hWnd, WM_GETTEXTLENGTH, 0, 0);
}

} // extern "C"
