// The built-in controls of dialogs: the list box ("ListBox": entries with item data, one
// selection, keyboard and mouse, LBN_* notifications), the button ("Button": push buttons with
// BN_CLICKED, group boxes that let the mouse through to what they frame) and the static text,
// registered once as system classes for every module; and the dialog class "#32770".
#include "dialog_private.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

namespace qp
{
namespace dlg
{

const char kDialogClass[] = "#32770";

namespace
{
// Control state by window. Window procedures run without the windowing lock; this one guards
// only the maps, and is never held while a message is sent.
std::recursive_mutex        g_lock;
std::map<HWND, ListState>   g_lists;
std::map<HWND, ButtonState> g_buttons;
using Guard = std::lock_guard<std::recursive_mutex>;

const int kItemHeight = 16;

void Notify(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM((WORD)GetDlgCtrlID(control), code),
                     (LPARAM)control);
}

bool Notifies(HWND list)
{
    return (GetWindowLongPtrA(list, GWL_STYLE) & LBS_NOTIFY) != 0;
}

// WM_SETTEXT of a button or a static: the text changes as for any window and shows at once.
LRESULT SetTextAndRedraw(HWND control, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = DefWindowProcA(control, WM_SETTEXT, wParam, lParam);
    Invalidate(control);
    return r;
}

// The state record of a control, kept from WM_NCCREATE to WM_NCDESTROY.
template <class State> void TrackState(std::map<HWND, State>& states, HWND control, UINT msg)
{
    Guard l(g_lock);
    if (msg == WM_NCCREATE)
        states[control] = State();
    else if (msg == WM_NCDESTROY)
        states.erase(control);
}

// A copy of a control's state record; false when the window has none of this class.
template <class State> bool CopyState(const std::map<HWND, State>& states, HWND control, State& out)
{
    Guard l(g_lock);
    auto  it = states.find(control);
    if (it == states.end())
        return false;
    out = it->second;
    return true;
}

// ---- List box -----------------------------------------------------------------------------

int Visible(HWND list)
{
    RECT r;
    if (!GetClientRect(list, &r))
        return 1;
    return std::max(1, (int)(r.bottom - r.top) / kItemHeight);
}

// The first visible entry, kept where the list shows as many entries as it can.
int ClampTop(int top, int count, int visible)
{
    return std::clamp(top, 0, std::max(0, count - visible));
}

// Keeps the selection in view.
void ScrollToLocked(ListState& s, int visible)
{
    if (s.selection < 0)
        return;
    if (s.selection < s.top)
        s.top = s.selection;
    else if (s.selection >= s.top + visible)
        s.top = s.selection - visible + 1;
    s.top = ClampTop(s.top, (int)s.items.size(), visible);
}

LRESULT InsertItem(HWND list, ListState& s, int index, const char* text)
{
    if (!text)
        return LB_ERR;
    const DWORD style = (DWORD)GetWindowLongPtrA(list, GWL_STYLE);
    if (s.items.size() >= 32767)
        return LB_ERRSPACE;
    if (index < 0)
    {
        index = (int)s.items.size();
        if (style & LBS_SORT)
        {
            index = 0;
            while (index < (int)s.items.size() &&
                   strcasecmp(s.items[index].text.c_str(), text) <= 0)
                ++index;
        }
    }
    if (index > (int)s.items.size())
        return LB_ERR;
    s.items.insert(s.items.begin() + index, ListItem{text, 0});
    if (s.selection >= index)
        ++s.selection;
    return index;
}

// Moves the selection as the user does; answers whether it changed.
bool MoveSelection(HWND list, int to)
{
    bool changed = false;
    {
        Guard l(g_lock);
        auto  it = g_lists.find(list);
        if (it == g_lists.end() || it->second.items.empty())
            return false;
        ListState& s = it->second;
        to = std::clamp(to, 0, (int)s.items.size() - 1);
        changed = to != s.selection;
        s.selection = to;
        ScrollToLocked(s, Visible(list));
    }
    Invalidate(list);
    if (changed && Notifies(list))
        Notify(list, LBN_SELCHANGE);
    return changed;
}

int ItemAt(HWND list, LPARAM lParam)
{
    const int y = (short)HIWORD(lParam);
    Guard     l(g_lock);
    auto      it = g_lists.find(list);
    if (it == g_lists.end() || y < 0)
        return -1;
    int index = it->second.top + y / kItemHeight;
    return index < (int)it->second.items.size() ? index : -1;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_NCCREATE:
    case WM_NCDESTROY:
        TrackState(g_lists, hwnd, msg);
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    {
        int current, count, visible = Visible(hwnd);
        {
            Guard l(g_lock);
            auto  it = g_lists.find(hwnd);
            if (it == g_lists.end())
                return 0;
            current = it->second.selection;
            count = (int)it->second.items.size();
        }
        if (count == 0)
            return 0;
        int to = current;
        switch (wParam)
        {
        case VK_UP:
            to = current < 0 ? 0 : current - 1;
            break;
        case VK_DOWN:
            to = current < 0 ? 0 : current + 1;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = count - 1;
            break;
        case VK_PRIOR:
            to = (current < 0 ? 0 : current) - (visible - 1);
            break;
        case VK_NEXT:
            to = (current < 0 ? 0 : current) + (visible - 1);
            break;
        default:
            return 0;
        }
        MoveSelection(hwnd, to);
        return 0;
    }
    case WM_LBUTTONDOWN:
    {
        SetFocus(hwnd);
        int index = ItemAt(hwnd, lParam);
        if (index >= 0)
            MoveSelection(hwnd, index);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
    {
        int index = ItemAt(hwnd, lParam);
        if (index >= 0)
        {
            MoveSelection(hwnd, index);
            if (Notifies(hwnd))
                Notify(hwnd, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
    {
        {
            Guard l(g_lock);
            auto  it = g_lists.find(hwnd);
            if (it == g_lists.end())
                return 0;
            ListState& s = it->second;
            int        notches = -(short)HIWORD(wParam) / WHEEL_DELTA;
            s.top = ClampTop(s.top + notches * 3, (int)s.items.size(), Visible(hwnd));
        }
        Invalidate(hwnd);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(hwnd);
        if (Notifies(hwnd))
            Notify(hwnd, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        return PaintDialogWindow(hwnd);
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }

    if (msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT)
    {
        LRESULT result = LB_ERR;
        bool    changed = false;
        {
            Guard l(g_lock);
            auto  it = g_lists.find(hwnd);
            if (it == g_lists.end())
                return LB_ERR;
            ListState& s = it->second;
            const int  count = (int)s.items.size();
            const int  index = (int)(INT_PTR)wParam;
            const bool valid = index >= 0 && index < count;
            switch (msg)
            {
            case LB_ADDSTRING:
                result = InsertItem(hwnd, s, -1, (const char*)lParam);
                changed = result >= 0;
                break;
            case LB_INSERTSTRING:
                result = InsertItem(hwnd, s, index < 0 ? count : index, (const char*)lParam);
                changed = result >= 0;
                break;
            case LB_DELETESTRING:
                if (!valid)
                    break;
                s.items.erase(s.items.begin() + index);
                if (s.selection == index)
                    s.selection = -1;
                else if (s.selection > index)
                    --s.selection;
                s.top = std::clamp(s.top, 0, std::max(0, (int)s.items.size() - 1));
                result = (LRESULT)s.items.size();
                changed = true;
                break;
            case LB_RESETCONTENT:
                s.items.clear();
                s.selection = -1;
                s.top = 0;
                result = 0;
                changed = true;
                break;
            case LB_SETCURSEL:
                // -1 clears the selection and, as on Windows, still answers LB_ERR.
                if (index == -1)
                {
                    s.selection = -1;
                    changed = true;
                    break;
                }
                if (!valid)
                    break;
                s.selection = index;
                ScrollToLocked(s, Visible(hwnd));
                result = index;
                changed = true;
                break;
            case LB_GETCURSEL:
                result = s.selection >= 0 ? s.selection : LB_ERR;
                break;
            case LB_GETSEL:
                result = valid ? (s.selection == index ? 1 : 0) : LB_ERR;
                break;
            case LB_GETCOUNT:
                result = count;
                break;
            case LB_GETTEXT:
                if (!valid || !lParam)
                    break;
                memcpy((char*)lParam, s.items[index].text.c_str(), s.items[index].text.size() + 1);
                result = (LRESULT)s.items[index].text.size();
                break;
            case LB_GETTEXTLEN:
                result = valid ? (LRESULT)s.items[index].text.size() : LB_ERR;
                break;
            case LB_GETITEMDATA:
                result = valid ? s.items[index].data : LB_ERR;
                break;
            case LB_SETITEMDATA:
                if (!valid)
                    break;
                s.items[index].data = lParam;
                result = 0;
                break;
            case LB_GETTOPINDEX:
                result = s.top;
                break;
            case LB_SETTOPINDEX:
                if (!valid && !(index == 0 && count == 0))
                    break;
                s.top = ClampTop(index, count, Visible(hwnd));
                result = 0;
                changed = true;
                break;
            case LB_GETITEMHEIGHT:
                result = kItemHeight;
                break;
            case LB_SETITEMHEIGHT:
                result = 0; // a fixed height: the value is taken and not used
                break;
            case LB_GETITEMRECT:
                if (!valid || !lParam)
                    break;
                *(RECT*)lParam = RECT{0, (LONG)((index - s.top) * kItemHeight), 0, 0};
                {
                    RECT c;
                    GetClientRect(hwnd, &c);
                    ((RECT*)lParam)->right = c.right;
                }
                ((RECT*)lParam)->bottom = ((RECT*)lParam)->top + kItemHeight;
                result = 1;
                break;
            case LB_FINDSTRING:
            case LB_FINDSTRINGEXACT:
            case LB_SELECTSTRING:
            {
                const char* text = (const char*)lParam;
                if (!text || count == 0)
                    break;
                const size_t len = strlen(text);
                const int    start = (index >= 0 && index < count) ? index + 1 : 0;
                for (int n = 0; n < count; ++n)
                {
                    int         i = (start + n) % count;
                    const char* t = s.items[i].text.c_str();
                    bool        hit = msg == LB_FINDSTRINGEXACT ? strcasecmp(t, text) == 0
                                                                : strncasecmp(t, text, len) == 0;
                    if (hit)
                    {
                        result = i;
                        if (msg == LB_SELECTSTRING)
                        {
                            s.selection = i;
                            ScrollToLocked(s, Visible(hwnd));
                            changed = true;
                        }
                        break;
                    }
                }
                break;
            }
            default:
                return DefWindowProcA(hwnd, msg, wParam, lParam);
            }
        }
        if (changed)
            Invalidate(hwnd);
        return result;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ---- Button --------------------------------------------------------------------------------

DWORD ButtonType(HWND h)
{
    return (DWORD)GetWindowLongPtrA(h, GWL_STYLE) & BS_TYPEMASK;
}

// A group box is drawn over what it frames but takes no mouse input: the click belongs to the
// sibling under it, as Windows' transparent hit test gives it.
bool ForwardToSiblingBelow(HWND box, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND  parent = GetParent(box);
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ClientToScreen(box, &pt);
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        if (c == box || !IsWindowVisible(c) || !IsWindowEnabled(c))
            continue;
        if (IsButton(c) && ButtonType(c) == BS_GROUPBOX)
            continue;
        RECT r;
        GetWindowRect(c, &r);
        if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom)
            continue;
        POINT local = pt;
        ScreenToClient(c, &local);
        SendMessageA(c, msg, wParam, MAKELPARAM((WORD)(short)local.x, (WORD)(short)local.y));
        return true;
    }
    return false;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const DWORD type = ButtonType(hwnd);
    switch (msg)
    {
    case WM_NCCREATE:
    case WM_NCDESTROY:
        TrackState(g_buttons, hwnd, msg);
        break;
    case WM_NCHITTEST:
        if (type == BS_GROUPBOX)
            return HTTRANSPARENT;
        break;
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
        {
            ForwardToSiblingBelow(hwnd, msg, wParam, lParam);
            return 0;
        }
        SetFocus(hwnd);
        SetCapture(hwnd);
        {
            Guard l(g_lock);
            g_buttons[hwnd].pressed = true;
            g_buttons[hwnd].captured = true;
        }
        Invalidate(hwnd);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    {
        if (type == BS_GROUPBOX)
        {
            ForwardToSiblingBelow(hwnd, msg, wParam, lParam);
            return 0;
        }
        bool captured;
        {
            Guard l(g_lock);
            captured = g_buttons[hwnd].captured;
        }
        if (!captured)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        const int  x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
        const bool inside = x >= 0 && y >= 0 && x < r.right && y < r.bottom;
        {
            Guard l(g_lock);
            g_buttons[hwnd].pressed = inside && msg == WM_MOUSEMOVE;
            if (msg == WM_LBUTTONUP)
                g_buttons[hwnd].captured = false;
        }
        Invalidate(hwnd);
        if (msg == WM_LBUTTONUP)
        {
            ReleaseCapture();
            if (inside)
                Notify(hwnd, BN_CLICKED);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX)
            Notify(hwnd, BN_CLICKED);
        return 0;
    case BM_CLICK:
        if (type != BS_GROUPBOX)
            Notify(hwnd, BN_CLICKED);
        return 0;
    case BM_SETSTYLE:
        SetWindowLongPtrA(hwnd, GWL_STYLE,
                          (GetWindowLongPtrA(hwnd, GWL_STYLE) & ~(LONG_PTR)0xFFFF) |
                              LOWORD(wParam));
        Invalidate(hwnd);
        return 0;
    case WM_SETTEXT:
        return SetTextAndRedraw(hwnd, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(hwnd);
        return 0;
    case WM_PAINT:
        return PaintDialogWindow(hwnd);
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
        return SetTextAndRedraw(hwnd, wParam, lParam);
    case WM_PAINT:
        return PaintDialogWindow(hwnd);
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(hwnd, msg, wParam, lParam);
}

void Register(const char* name, WNDPROC proc, UINT style, int wndExtra)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = wndExtra;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterSystemClass(wc); // 0 when it exists already: nothing to do then
}
} // namespace

void RegisterClasses()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       Register("ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0);
                       Register("Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC, 0);
                       Register("Static", StaticProc, CS_PARENTDC, 0);
                       // DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER, pointer sized.
                       Register(kDialogClass, DialogProc, CS_DBLCLKS | CS_SAVEBITS,
                                std::max<int>(DLGWINDOWEXTRA, (int)(3 * sizeof(LONG_PTR))));
                   });
}

bool GetListState(HWND list, ListState& out)
{
    return CopyState(g_lists, list, out);
}

bool GetButtonState(HWND button, ButtonState& out)
{
    return CopyState(g_buttons, button, out);
}

int ListItemHeight()
{
    return kItemHeight;
}
int ListVisibleCount(HWND list)
{
    return Visible(list);
}

bool IsListBox(HWND window)
{
    Guard l(g_lock);
    return g_lists.count(window) != 0;
}

bool IsButton(HWND window)
{
    Guard l(g_lock);
    return g_buttons.count(window) != 0;
}

bool UserSelect(HWND list, int index, bool doubleClick)
{
    int top, count;
    {
        Guard l(g_lock);
        auto  it = g_lists.find(list);
        if (it == g_lists.end())
            return false;
        count = (int)it->second.items.size();
        top = it->second.top;
    }
    if (index < 0 || index >= count)
        return false;
    // Scroll the entry into view first, as the user would before clicking it.
    const int visible = Visible(list);
    if (index < top || index >= top + visible)
    {
        Guard l(g_lock);
        auto  it = g_lists.find(list);
        if (it == g_lists.end())
            return false;
        it->second.top = ClampTop(index, count, visible);
        top = it->second.top;
    }
    const LPARAM at = MAKELPARAM(4, (WORD)((index - top) * kItemHeight + kItemHeight / 2));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    if (doubleClick)
    {
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
    }
    return true;
}

void UserClick(HWND control)
{
    RECT r;
    if (!GetClientRect(control, &r))
        return;
    const LPARAM at = MAKELPARAM((WORD)(r.right / 2), (WORD)(r.bottom / 2));
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(control, WM_LBUTTONUP, 0, at);
}

} // namespace dlg
} // namespace qp
