// Window classes: RegisterClassA/ExA, UnregisterClassA, the class queries, and the built-in
// classes that other parts of the library (dialogs and their controls) register for every
// module. A class is found by name or atom, its own module's classes before the global ones.
#include "window_private.h"

#include <strings.h>

namespace qp
{
namespace win
{

namespace
{
// Matches a class by atom or by name. A pointer whose value fits in 16 bits is an atom and must
// not be read as a string, so that test comes before the text compare. Names compare without case:
// "Edit" and "EDIT" are the same class.
bool SameName(const WindowClass& c, LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return c.atom == LOWORD((ULONG_PTR)name);
    return strcasecmp(c.name.c_str(), name) == 0;
}

HINSTANCE ModuleOrExe(HINSTANCE instance)
{
    return instance ? instance : (HINSTANCE)GetModuleHandleA(nullptr);
}

// Checks and adds a class for both public register calls and for RegisterSystemClass. The caller
// must hold the state lock, so that no other thread can add the same name between the duplicate
// search and the push at the end.
ATOM RegisterLocked(const WNDCLASSEXA& wc, bool system)
{
    State& s = S();
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000)
        return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
    if (!IS_INTRESOURCE(wc.lpszClassName) && wc.lpszClassName[0] == '\0')
        return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
    // System classes carry a null instance and count as global even without CS_GLOBALCLASS. An
    // application class with that style still records its module, but lookups then ignore it.
    HINSTANCE instance = system ? nullptr : ModuleOrExe(wc.hInstance);
    bool      global = system || (wc.style & CS_GLOBALCLASS);
    for (const auto& c : s.classes)
    {
        if (!SameName(*c, wc.lpszClassName))
            continue;
        // The same name may exist once per module, and once among the global classes.
        bool cGlobal = c->system || (c->style & CS_GLOBALCLASS);
        if ((global && cGlobal) || (!global && !cGlobal && c->instance == instance))
            return Fail(ERROR_CLASS_ALREADY_EXISTS, (ATOM)0);
    }
    // Tested after the loop, so an atom that matches a class in the same scope reports
    // ERROR_CLASS_ALREADY_EXISTS and any other atom ends here.
    if (IS_INTRESOURCE(wc.lpszClassName))
        return Fail(ERROR_INVALID_PARAMETER, (ATOM)0); // an atom names an existing class only
    // Atoms come from a counter that unregistering does not lower, so an old atom is not given to
    // a new class. 0xFFFE is the last one handed out; one step past 0xFFFF would no longer fit in
    // 16 bits.
    if (s.nextAtom == 0xFFFF)
        return Fail(ERROR_NOT_ENOUGH_MEMORY, (ATOM)0);

    auto c = std::make_shared<WindowClass>();
    c->atom = s.nextAtom++;
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = instance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // A menu name given as text is copied, so the caller's buffer may go away after registration.
    // An integer resource id is no string and is kept as the pointer value itself.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName))
    {
        c->menuNameText = wc.lpszMenuName;
        c->menuName = c->menuNameText.c_str();
    }
    else
        c->menuName = wc.lpszMenuName;
    c->system = system;
    c->extra.assign((size_t)wc.cbClsExtra, 0);
    s.classes.push_back(c);
    return c->atom;
}

// The menu and class names handed out point into the class's own strings, so they hold only while
// the class exists. cbSize is left as the caller set it.
void FillInfo(const WindowClass& c, WNDCLASSEXA& out)
{
    out.style = c.style;
    out.lpfnWndProc = c.proc;
    out.cbClsExtra = c.clsExtra;
    out.cbWndExtra = c.wndExtra;
    out.hInstance = c.instance;
    out.hIcon = c.icon;
    out.hCursor = c.cursor;
    out.hbrBackground = c.background;
    out.lpszMenuName = c.menuName;
    out.lpszClassName = c.name.c_str();
    out.hIconSm = c.iconSmall;
}
} // namespace

// Looks in two passes so that a module's own class hides a global one of the same name, whichever
// was registered first. A null instance means the executable, and a null name finds nothing. The
// caller holds the lock.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name, HINSTANCE instance)
{
    if (!name)
        return nullptr;
    instance = ModuleOrExe(instance);
    State& s = S();
    for (const auto& c : s.classes)
        if (!c->system && !(c->style & CS_GLOBALCLASS) && c->instance == instance &&
            SameName(*c, name))
            return c;
    for (const auto& c : s.classes)
        if ((c->system || (c->style & CS_GLOBALCLASS)) && SameName(*c, name))
            return c;
    return nullptr;
}

} // namespace win

ATOM RegisterSystemClass(const WNDCLASSEXA& windowClass)
{
    win::Lock l(win::S().lock);
    return win::RegisterLocked(windowClass, true);
}

} // namespace qp

using namespace qp::win;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass)
{
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXA))
        return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
    Lock l(S().lock);
    return RegisterLocked(*lpWndClass, false);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass)
{
    if (!lpWndClass)
        return Fail(ERROR_INVALID_PARAMETER, (ATOM)0);
    WNDCLASSEXA ex = {};
    ex.cbSize = sizeof(ex);
    ex.style = lpWndClass->style;
    ex.lpfnWndProc = lpWndClass->lpfnWndProc;
    ex.cbClsExtra = lpWndClass->cbClsExtra;
    ex.cbWndExtra = lpWndClass->cbWndExtra;
    ex.hInstance = lpWndClass->hInstance;
    ex.hIcon = lpWndClass->hIcon;
    ex.hCursor = lpWndClass->hCursor;
    ex.hbrBackground = lpWndClass->hbrBackground;
    ex.lpszMenuName = lpWndClass->lpszMenuName;
    ex.lpszClassName = lpWndClass->lpszClassName;
    Lock l(S().lock);
    return RegisterLocked(ex, false);
}

// The lookup also reaches global classes, so a CS_GLOBALCLASS class can be removed through any
// module's handle, while built-in classes answer as if they did not exist.
BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance)
{
    Lock   l(S().lock);
    State& s = S();
    std::shared_ptr<WindowClass> c = FindClassLocked(lpClassName, hInstance);
    if (!c || c->system)
        return Fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    // CreateWindowExA raises this count and Release lowers it, so a class can go only after its
    // last window has been released.
    if (c->windows > 0)
        return Fail(ERROR_CLASS_HAS_WINDOWS, FALSE);
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it)
        if (*it == c)
        {
            s.classes.erase(it);
            break;
        }
    return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx)
{
    if (!lpwcx)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    Lock l(S().lock);
    std::shared_ptr<WindowClass> c = FindClassLocked(lpszClass, hInstance);
    if (!c)
        return Fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    FillInfo(*c, *lpwcx);
    // Like Windows, the answer is the class atom (nonzero) as a BOOL.
    return (BOOL)c->atom;
}

// Takes no lock itself: GetClassInfoExA does the locked lookup into a local structure, and the
// small icon, which WNDCLASSA cannot hold, is dropped.
BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass)
{
    if (!lpWndClass)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    WNDCLASSEXA ex = {};
    ex.cbSize = sizeof(ex);
    BOOL ok = GetClassInfoExA(hInstance, lpClassName, &ex);
    if (!ok)
        return FALSE;
    lpWndClass->style = ex.style;
    lpWndClass->lpfnWndProc = ex.lpfnWndProc;
    lpWndClass->cbClsExtra = ex.cbClsExtra;
    lpWndClass->cbWndExtra = ex.cbWndExtra;
    lpWndClass->hInstance = ex.hInstance;
    lpWndClass->hIcon = ex.hIcon;
    lpWndClass->hCursor = ex.hCursor;
    lpWndClass->hbrBackground = ex.hbrBackground;
    lpWndClass->lpszMenuName = ex.lpszMenuName;
    lpWndClass->lpszClassName = ex.lpszClassName;
    return ok;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    Lock l(S().lock);
    std::shared_ptr<Window> w = FindLocked(hWnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    if (!lpClassName || nMaxCount <= 0)
        return Fail(ERROR_INSUFFICIENT_BUFFER, 0);
    const std::string& name = w->cls->name;
    // One byte is reserved for the terminator: "Button" with nMaxCount 4 gives "But" and returns
    // 3. With nMaxCount 1 only the terminator is written and the result is 0.
    size_t n = name.size() < (size_t)(nMaxCount - 1) ? name.size() : (size_t)(nMaxCount - 1);
    name.copy(lpClassName, n);
    lpClassName[n] = '\0';
    return (int)n;
}

} // extern "C"
