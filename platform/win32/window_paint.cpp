// Update regions and painting: InvalidateRect/ValidateRect, BeginPaint/EndPaint, UpdateWindow,
// GetDC/ReleaseDC (real DCs once GDI installs its provider) and the stock GDI objects. A window's
// update region is kept as its bounding rectangle, which is what WM_PAINT handlers read.
#include "window_private.h"

#include <algorithm>

namespace qp
{
namespace win
{

namespace
{
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT Union(const RECT& a, const RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Placeholder handles until GDI provides real ones: unique per window, never dereferenced.
const uintptr_t kPlaceholderDC = 0xDC000000u;
const uintptr_t kStockBase = 0x0F0A0000u;
const int       kStockCount = DC_PEN + 1;

HDC AcquireDC(HWND window)
{
    State& s = S();
    GetWindowDCFn get;
    {
        Lock l(s.lock);
        get = s.getDC;
    }
    if (get)
        return get(window);
    return (HDC)(kPlaceholderDC | (uintptr_t)(window ? window : DesktopHandle()));
}

int ReleaseDCInternal(HWND window, HDC dc)
{
    State& s = S();
    ReleaseWindowDCFn release;
    {
        Lock l(s.lock);
        release = s.releaseDC;
    }
    if (release)
        return release(window, dc);
    return 1;
}
} // namespace

void InvalidateLocked(Window& w, const RECT* rect, bool erase)
{
    if (w.life == Life::Gone || !ShownLocked(w) || w.minimized)
        return; // hidden windows have nothing to paint; showing them invalidates them
    RECT client = {0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
    RECT r = rect ? Intersect(*rect, client) : client;
    if (Empty(r))
        return;
    w.update = w.updatePending ? Union(w.update, r) : r;
    w.updatePending = true;
    if (erase)
        w.erasePending = true;
    NotifyLocked();
}

} // namespace win

void SetWindowDCProvider(GetWindowDCFn get, ReleaseWindowDCFn release)
{
    win::State& s = win::S();
    win::Lock   l(s.lock);
    s.getDC = get;
    s.releaseDC = release;
}

int StockObjectIndex(HGDIOBJ object)
{
    uintptr_t v = (uintptr_t)object;
    if ((v & ~(uintptr_t)0xFF) != win::kStockBase)
        return -1;
    int index = (int)(v & 0xFF);
    return index < win::kStockCount && index != 9 ? index : -1;
}

} // namespace qp

using namespace qp::win;

extern "C" {

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    Lock l(S().lock);
    if (!hWnd)
    {
        // A null window means every window (the whole screen needs repainting).
        for (auto& entry : S().windows)
            InvalidateLocked(*entry.second, nullptr, bErase != FALSE);
        return TRUE;
    }
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    InvalidateLocked(*w, lpRect, bErase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect)
{
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return hWnd ? Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE) : TRUE;
    if (!w->updatePending)
        return TRUE;
    if (!lpRect)
    {
        w->updatePending = w->erasePending = false;
        return TRUE;
    }
    const RECT& u = w->update;
    const RECT& v = *lpRect;
    if (v.left <= u.left && v.top <= u.top && v.right >= u.right && v.bottom >= u.bottom)
        w->updatePending = w->erasePending = false;
    else if (v.top <= u.top && v.bottom >= u.bottom)
    {
        // A full-height band cuts the box from the left or the right.
        if (v.left <= u.left && v.right > u.left)
            w->update.left = v.right;
        else if (v.right >= u.right && v.left < u.right)
            w->update.right = v.left;
    }
    else if (v.left <= u.left && v.right >= u.right)
    {
        if (v.top <= u.top && v.bottom > u.top)
            w->update.top = v.bottom;
        else if (v.bottom >= u.bottom && v.top < u.bottom)
            w->update.bottom = v.top;
    }
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
{
    bool erase = false;
    BOOL result;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(hWnd);
        if (!w)
            return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
        result = w->updatePending ? TRUE : FALSE;
        if (lpRect)
            *lpRect = w->updatePending ? w->update : RECT{0, 0, 0, 0};
        erase = bErase && w->updatePending && w->erasePending;
        if (erase)
            w->erasePending = false;
    }
    if (erase)
    {
        HDC dc = AcquireDC(hWnd);
        Send(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0);
        ReleaseDCInternal(hWnd, dc);
    }
    return result;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    if (!lpPaint)
        return Fail(ERROR_INVALID_PARAMETER, (HDC) nullptr);
    bool erase;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(hWnd);
        if (!w)
            return Fail(ERROR_INVALID_WINDOW_HANDLE, (HDC) nullptr);
        *lpPaint = {};
        lpPaint->rcPaint = w->updatePending ? w->update : RECT{0, 0, 0, 0};
        erase = w->updatePending && w->erasePending;
        // Painting validates: the region is handed to this paint and WM_PAINT stops.
        w->updatePending = false;
        w->erasePending = false;
    }
    HDC dc = AcquireDC(hWnd);
    lpPaint->hdc = dc;
    // fErase tells the painter that the background is still to be erased: WM_ERASEBKGND
    // answered 0 (nobody erased it).
    if (erase)
        lpPaint->fErase = Send(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    ReleaseDCInternal(hWnd, lpPaint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd)
{
    if (hWnd && hWnd != DesktopHandle() && !Find(hWnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (HDC) nullptr);
    return AcquireDC(hWnd);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
{
    if (!hDC)
        return 0;
    return ReleaseDCInternal(hWnd, hDC);
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    bool paint;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(hWnd);
        if (!w)
            return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
        paint = w->updatePending && ShownLocked(*w);
    }
    if (paint)
        Send(hWnd, WM_PAINT, 0, 0); // straight to the procedure, past the queue
    return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i < 0 || i >= kStockCount || i == 9)
        return nullptr; // 9 was never assigned
    return (HGDIOBJ)(kStockBase | (uintptr_t)i);
}

} // extern "C"
