// The one record behind every window function: lookups by handle, the window tree, and sending
// a message to a window procedure. Window procedures always run with the lock released, so a
// procedure may call any window function, destroy its own window or run a modal loop.
#include "window_private.h"

namespace qp
{
namespace win
{

namespace
{
// Handles are numbers, never reused within a process, so a stale handle is caught by IsWindow
// instead of reaching a new window. The desktop takes the first one.
const uintptr_t kDesktop = 0x10020;
} // namespace

State& S()
{
    // Never destroyed: windows may still be asked about while other libraries unload.
    static State* s = new State;
    return *s;
}

std::shared_ptr<Window> FindLocked(HWND handle)
{
    State& s = S();
    auto   it = s.windows.find((uintptr_t)handle);
    if (it == s.windows.end() || it->second->life == Life::Gone)
        return nullptr;
    return it->second;
}

std::shared_ptr<Window> Find(HWND handle)
{
    Lock l(S().lock);
    return FindLocked(handle);
}

std::shared_ptr<Window> FindAliveLocked(HWND handle)
{
    std::shared_ptr<Window> w = FindLocked(handle);
    return w && w->life == Life::Alive ? w : nullptr;
}

HWND DesktopHandle() { return (HWND)kDesktop; }

HWND RootLocked(HWND handle)
{
    std::shared_ptr<Window> w = FindLocked(handle);
    while (w && w->parent)
    {
        std::shared_ptr<Window> p = FindLocked(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

bool ShownLocked(const Window& w)
{
    if (!(w.style & WS_VISIBLE))
        return false;
    HWND parent = w.parent;
    while (parent)
    {
        std::shared_ptr<Window> p = FindLocked(parent);
        if (!p || !(p->style & WS_VISIBLE))
            return false;
        parent = p->parent;
    }
    return true;
}

bool IsDescendantLocked(HWND ancestor, HWND handle)
{
    std::shared_ptr<Window> w = FindLocked(handle);
    while (w && w->parent)
    {
        if (w->parent == ancestor)
            return true;
        w = FindLocked(w->parent);
    }
    return false;
}

LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc;
    {
        Lock                    l(S().lock);
        std::shared_ptr<Window> w = FindLocked(handle);
        if (!w)
            return 0;
        proc = w->proc;
    }
    return proc ? proc(handle, message, wParam, lParam) : 0;
}

void NotifyLocked()
{
    State& s = S();
    ++s.generation;
    s.wake.notify_all();
}

std::vector<HWND> TopLevelsLocked()
{
    std::vector<HWND> out;
    for (HWND h : S().topLevels)
    {
        std::shared_ptr<Window> w = FindLocked(h);
        if (w && !w->messageOnly)
            out.push_back(h);
    }
    return out;
}

} // namespace win
} // namespace qp
