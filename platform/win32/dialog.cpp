// Modal dialogs: DialogBoxParamA and DialogBoxIndirectParamA build the dialog window and its
// controls from a template, send WM_INITDIALOG and run the modal loop until EndDialog; the
// dialog keyboard interface (IsDialogMessageA: Enter, Escape, Tab), the dialog item helpers,
// DefDlgProcA, and the control interface's scripts and run records.
#include "dialog_private.h"

#include <deque>
#include <map>
#include <mutex>

#ifndef ERROR_CONTROL_ID_NOT_FOUND
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#endif

namespace qp
{
namespace dlg
{

namespace
{
struct Run
{
    HWND                     dialog = nullptr;
    bool                     ended = false;
    INT_PTR                  result = 0;
    bool                     dirty = true;
    platctl::DialogRunRecord record = {};
};

struct Control
{
    std::recursive_mutex                         lock;
    std::map<HWND, Run*>                         runs; // dialogs in progress (nested ones too)
    std::deque<std::vector<platctl::DialogStep>> scripts;
    std::vector<platctl::DialogRunRecord>        records;
    bool                                         snapshots = false;
};

Control& C()
{
    static Control c;
    return c;
}
using Guard = std::lock_guard<std::recursive_mutex>;

Run* FindRun(HWND dialog)
{
    Guard l(C().lock);
    auto  it = C().runs.find(dialog);
    return it == C().runs.end() ? nullptr : it->second;
}

void ResetDialogs()
{
    {
        Guard l(C().lock);
        C().scripts.clear();
        C().records.clear();
        C().snapshots = false;
    }
    ResetResources();
}

struct RegisterDialogReset
{
    RegisterDialogReset() { qp::RegisterResetHook(&ResetDialogs); }
} g_registerDialogReset;

bool IsPushButton(HWND h, LRESULT code)
{
    return h && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The control to give the focus first: the first visible, enabled one with WS_TABSTOP.
HWND FirstTabStop(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        LONG_PTR style = GetWindowLongPtrA(c, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            return c;
    }
    return nullptr;
}

// Tab and Shift+Tab move the focus through the tab stops in template order, round.
void MoveFocus(HWND dialog, bool backwards)
{
    std::vector<HWND> stops;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        LONG_PTR style = GetWindowLongPtrA(c, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            stops.push_back(c);
    }
    if (stops.empty())
        return;
    HWND   focus = GetFocus();
    size_t at = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
    {
        if (stops[i] == focus)
            at = i;
    }
    size_t next;
    if (at == stops.size())
        next = 0;
    else if (backwards)
        next = (at + stops.size() - 1) % stops.size();
    else
        next = (at + 1) % stops.size();
    SetFocus(stops[next]);
}

void Capture(HWND dialog, platctl::DialogRunRecord& rec)
{
    RECT client;
    GetClientRect(dialog, &client);
    rec.clientSize = {client.right - client.left, client.bottom - client.top};
    rec.controls.clear();
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        platctl::DialogControlRecord cr = {};
        cr.id = GetDlgCtrlID(c);
        char name[64] = {};
        GetClassNameA(c, name, sizeof(name));
        cr.className = name;
        cr.style = (DWORD)GetWindowLongPtrA(c, GWL_STYLE);
        int         len = GetWindowTextLengthA(c);
        std::string text((size_t)len + 1, '\0');
        GetWindowTextA(c, &text[0], len + 1);
        text.resize(strlen(text.c_str()));
        cr.text = text;
        ListState ls;
        cr.selection = -1;
        if (GetListState(c, ls))
        {
            for (const ListItem& item : ls.items)
                cr.items.push_back(item.text);
            cr.selection = ls.selection;
        }
        RECT r;
        GetWindowRect(c, &r);
        POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
        ScreenToClient(dialog, &tl);
        ScreenToClient(dialog, &br);
        cr.rect = {tl.x, tl.y, br.x, br.y};
        rec.controls.push_back(cr);
    }
}

void Process(HWND dialog, MSG& msg)
{
    if (!IsDialogMessageA(dialog, &msg))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

HWND FirstListBox(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        if (IsListBox(c))
            return c;
    }
    return nullptr;
}

void Play(HWND dialog, const platctl::DialogStep& step)
{
    switch (step.kind)
    {
    case platctl::DialogStep::Select:
    case platctl::DialogStep::DoubleClick:
    {
        HWND focus = GetFocus();
        HWND list = IsListBox(focus) && DialogOf(focus) == dialog ? focus : FirstListBox(dialog);
        if (list)
            UserSelect(list, step.value, step.kind == platctl::DialogStep::DoubleClick);
        break;
    }
    case platctl::DialogStep::Key:
    {
        HWND focus = GetFocus();
        if (!focus || DialogOf(focus) != dialog)
            focus = dialog;
        MSG down = {};
        down.hwnd = focus;
        down.message = WM_KEYDOWN;
        down.wParam = (WPARAM)step.value;
        down.lParam = 1;
        down.time = GetTickCount();
        Process(dialog, down);
        if (!IsWindow(focus))
            break;
        MSG up = down;
        up.message = WM_KEYUP;
        up.lParam = (LPARAM)0xC0000001;
        Process(dialog, up);
        break;
    }
    case platctl::DialogStep::Click:
    {
        HWND control = GetDlgItem(dialog, step.value);
        if (control)
            UserClick(control);
        break;
    }
    }
}

bool EndedOrGone(Run& run)
{
    return run.ended || !IsWindow(run.dialog);
}

INT_PTR RunModal(HINSTANCE module, const std::string& templateName, const void* data, size_t size,
                 HWND owner, DLGPROC proc, LPARAM param)
{
    platctl::DialogRunRecord rec = {};
    rec.templateName = templateName;
    rec.module = module;
    rec.owner = owner;
    rec.result = -1;
    auto finish = [&](INT_PTR result)
    {
        rec.result = result;
        Guard l(C().lock);
        C().records.push_back(rec);
        return result;
    };

    Template t;
    if (!data || !ParseTemplate(data, size, t))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return finish(-1);
    }
    rec.style = t.style;
    rec.caption = t.title;
    if (owner && !IsWindow(owner))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return finish(-1);
    }
    RegisterClasses();

    // The template gives the client area in dialog units; the frame comes around it.
    const DWORD style = t.style & ~(DWORD)WS_VISIBLE;
    const DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT        frame = {0, 0, UnitsToPixelsX(t.cx), UnitsToPixelsY(t.cy)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int       x, y;
    if (t.style & DS_CENTER)
    {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    else
    {
        POINT origin = {0, 0};
        if (owner && !(t.style & DS_ABSALIGN))
            ClientToScreen(owner, &origin);
        x = origin.x + UnitsToPixelsX(t.x) + frame.left;
        y = origin.y + UnitsToPixelsY(t.y) + frame.top;
    }
    HWND dialog = CreateWindowExA(exStyle, t.className.empty() ? kDialogClass : t.className.c_str(),
                                  t.title.c_str(), style, x, y, width, height, owner, nullptr,
                                  module, nullptr);
    if (!dialog)
        return finish(-1);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, (LONG_PTR)proc);

    Run run;
    run.dialog = dialog;
    {
        Guard l(C().lock);
        C().runs[dialog] = &run;
    }
    auto cleanup = [&]()
    {
        {
            Guard l(C().lock);
            C().runs.erase(dialog);
        }
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    };

    for (const TemplateItem& item : t.items)
    {
        const bool ordinalText =
            !item.text.empty() && item.text[0] == '#' && item.className == "Static";
        HWND c = CreateWindowExA(
            item.exStyle, item.className.c_str(), ordinalText ? "" : item.text.c_str(),
            (item.style | WS_CHILD) & ~(DWORD)WS_POPUP, UnitsToPixelsX(item.x),
            UnitsToPixelsY(item.y), UnitsToPixelsX(item.cx), UnitsToPixelsY(item.cy), dialog,
            (HMENU)(UINT_PTR)item.id, module, nullptr);
        if (!c && !(t.style & DS_NOFAILCREATE))
        {
            cleanup();
            return finish(-1);
        }
    }
    rec.created = true;

    // The owner takes no input while its modal dialog is up.
    bool reenable = false;
    if (owner && IsWindowEnabled(owner))
    {
        EnableWindow(owner, FALSE);
        reenable = true;
    }

    HWND    first = FirstTabStop(dialog);
    INT_PTR focusDefault = SendMessageA(dialog, WM_INITDIALOG, (WPARAM)first, param);
    if (IsWindow(dialog) && focusDefault && first)
        SetFocus(first);
    if (!EndedOrGone(run) && (t.style & WS_VISIBLE))
    {
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetForegroundWindow(dialog);
        if (!GetFocus() && first)
            SetFocus(first);
    }
    if (IsWindow(dialog))
    {
        Capture(dialog, rec);
        bool snapshot;
        {
            Guard l(C().lock);
            snapshot = C().snapshots;
        }
        if (snapshot)
            RenderDialog(dialog, rec.image, rec.imageWidth, rec.imageHeight);
    }

    std::vector<platctl::DialogStep> script;
    bool                             scripted = false;
    {
        Guard l(C().lock);
        if (!C().scripts.empty())
        {
            script = C().scripts.front();
            C().scripts.pop_front();
            scripted = true;
        }
    }
    if (!scripted && (Headless() || !HasDisplay()))
    {
        // Nobody could answer: the user confirms what the dialog proposes.
        script = {platctl::PressKey(VK_RETURN)};
        scripted = true;
    }
    rec.scripted = scripted;

    size_t next = 0;
    bool   quit = false;
    int    quitCode = 0;
    while (!EndedOrGone(run))
    {
        if (run.dirty && HasDisplay())
        {
            run.dirty = false;
            Draw(dialog);
        }
        MSG msg;
        if (scripted)
        {
            // What the steps set off (posted messages) is handled before the next step.
            while (!EndedOrGone(run) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                if (msg.message == WM_QUIT)
                {
                    quit = true;
                    quitCode = (int)msg.wParam;
                    break;
                }
                Process(dialog, msg);
            }
            if (quit || EndedOrGone(run))
                break;
            if (next < script.size())
            {
                Play(dialog, script[next++]);
                continue;
            }
            rec.abandoned = true;
            break;
        }
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0)
        {
            quit = got == 0;
            quitCode = (int)msg.wParam;
            break;
        }
        Process(dialog, msg);
    }
    rec.stepsPlayed = next;

    INT_PTR result = run.ended ? run.result : -1;
    if (reenable && IsWindow(owner))
        EnableWindow(owner, TRUE);
    cleanup();
    if (owner && IsWindow(owner) && IsWindowVisible(owner))
        SetForegroundWindow(owner);
    // The quit message belongs to the caller's loop: the dialog ends and passes it on.
    if (quit)
        PostQuitMessage(quitCode);
    return finish(result);
}
} // namespace

void Invalidate(HWND window)
{
    HWND dialog = DialogOf(window);
    if (!dialog)
        return;
    if (Run* run = FindRun(dialog))
        run->dirty = true;
}

LRESULT PaintDialogWindow(HWND window)
{
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    Invalidate(window);
    return 0;
}

HWND DialogOf(HWND window)
{
    for (HWND w = window; w; w = GetParent(w))
    {
        if (FindRun(w))
            return w;
        if (!(GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

} // namespace dlg
} // namespace qp

using namespace qp::dlg;

extern "C"
{

    INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                                   DLGPROC lpDialogFunc, LPARAM dwInitParam)
    {
        const void* data = nullptr;
        DWORD       size = 0;
        if (!FindModuleResource(hInstance, RT_DIALOG, lpTemplateName, &data, &size))
        {
            // The run is recorded all the same: a test sees that the dialog could not be made.
            platctl::DialogRunRecord rec = {};
            rec.templateName = ResourceName(lpTemplateName);
            rec.module = hInstance;
            rec.owner = hWndParent;
            rec.result = -1;
            Guard l(C().lock);
            C().records.push_back(rec);
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return -1;
        }
        return RunModal(hInstance, ResourceName(lpTemplateName), data, size, hWndParent,
                        lpDialogFunc, dwInitParam);
    }

    INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                           HWND hWndParent, DLGPROC lpDialogFunc,
                                           LPARAM dwInitParam)
    {
        // The caller's memory has no size: a template ends where its last item does, and the
        // reader stops at the first inconsistency well before this bound.
        return RunModal(hInstance, std::string(), hDialogTemplate, 1u << 20, hWndParent,
                        lpDialogFunc, dwInitParam);
    }

    BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult)
    {
        Run* run = FindRun(hDlg);
        if (!run)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        run->ended = true;
        run->result = nResult;
        return TRUE;
    }

    HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
    {
        if (!IsWindow(hDlg))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        {
            if (GetDlgCtrlID(c) == nIDDlgItem)
                return c;
        }
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
        return nullptr;
    }

    BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
    {
        HWND item = GetDlgItem(hDlg, nIDDlgItem);
        return item ? SetWindowTextA(item, lpString) : FALSE;
    }

    UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
    {
        HWND item = GetDlgItem(hDlg, nIDDlgItem);
        if (!item)
        {
            if (lpString && cchMax > 0)
                lpString[0] = '\0';
            return 0;
        }
        return (UINT)GetWindowTextA(item, lpString, cchMax);
    }

    LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                       LPARAM lParam)
    {
        HWND item = GetDlgItem(hDlg, nIDDlgItem);
        return item ? SendMessageA(item, Msg, wParam, lParam) : 0;
    }

    BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect)
    {
        if (!lpRect || !IsWindow(hDlg))
            return FALSE;
        lpRect->left = UnitsToPixelsX(lpRect->left);
        lpRect->right = UnitsToPixelsX(lpRect->right);
        lpRect->top = UnitsToPixelsY(lpRect->top);
        lpRect->bottom = UnitsToPixelsY(lpRect->bottom);
        return TRUE;
    }

    LONG WINAPI GetDialogBaseUnits(void)
    {
        return MAKELONG(kBaseUnitX, kBaseUnitY);
    }

    LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
    {
        DLGPROC proc = (DLGPROC)GetWindowLongPtrA(hDlg, DWLP_DLGPROC);
        if (proc)
        {
            SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
            INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
            if (handled)
            {
                switch (Msg)
                {
                // These answer with the procedure's own result; the rest through DWLP_MSGRESULT.
                case WM_INITDIALOG:
                case WM_CTLCOLORMSGBOX:
                case WM_CTLCOLOREDIT:
                case WM_CTLCOLORLISTBOX:
                case WM_CTLCOLORBTN:
                case WM_CTLCOLORDLG:
                case WM_CTLCOLORSCROLLBAR:
                case WM_CTLCOLORSTATIC:
                case WM_COMPAREITEM:
                case WM_VKEYTOITEM:
                case WM_CHARTOITEM:
                case WM_QUERYDRAGICON:
                    return handled;
                default:
                    return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
                }
            }
        }
        switch (Msg)
        {
        case WM_INITDIALOG:
            return TRUE; // without a procedure: the first tab stop gets the focus
        case WM_CLOSE:
            // The close box (where a dialog has one) means Cancel.
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         (LPARAM)GetDlgItem(hDlg, IDCANCEL));
            return 0;
        case WM_PAINT:
            return PaintDialogWindow(hDlg);
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            return 0;
        case DM_GETDEFID:
            for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            {
                if (IsButton(c) &&
                    (GetWindowLongPtrA(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
            }
            return 0;
        default:
            return DefWindowProcA(hDlg, Msg, wParam, lParam);
        }
    }

    BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg)
    {
        if (!hDlg || !lpMsg || !lpMsg->hwnd)
            return FALSE;
        if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))
            return FALSE;
        if (lpMsg->message == WM_KEYDOWN)
        {
            const LRESULT code =
                SendMessageA(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, (LPARAM)lpMsg);
            if (!(code & DLGC_WANTALLKEYS))
            {
                switch (lpMsg->wParam)
                {
                case VK_RETURN:
                {
                    // A focused push button is the one Enter presses; otherwise the default one.
                    WORD id = IDOK;
                    if (IsPushButton(lpMsg->hwnd, code))
                        id = (WORD)GetDlgCtrlID(lpMsg->hwnd);
                    else
                    {
                        LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
                        if (HIWORD(def) == DC_HASDEFID)
                            id = LOWORD(def);
                    }
                    HWND button = GetDlgItem(hDlg, id);
                    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
                    return TRUE;
                }
                case VK_ESCAPE:
                    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                 (LPARAM)GetDlgItem(hDlg, IDCANCEL));
                    return TRUE;
                case VK_TAB:
                    if (!(code & DLGC_WANTTAB))
                    {
                        MoveFocus(hDlg, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                        return TRUE;
                    }
                    break;
                default:
                    break;
                }
            }
        }
        TranslateMessage(lpMsg);
        DispatchMessageA(lpMsg);
        return TRUE;
    }

} // extern "C"

namespace platctl
{
void QueueDialogScript(const std::vector<DialogStep>& steps)
{
    Guard l(C().lock);
    C().scripts.push_back(steps);
}

void ClearDialogScripts()
{
    Guard l(C().lock);
    C().scripts.clear();
}

size_t QueuedDialogScripts()
{
    Guard l(C().lock);
    return C().scripts.size();
}

std::vector<DialogRunRecord> DialogRuns()
{
    Guard l(C().lock);
    return C().records;
}

void ClearDialogRuns()
{
    Guard l(C().lock);
    C().records.clear();
}

void SetDialogSnapshots(bool on)
{
    Guard l(C().lock);
    C().snapshots = on;
}
} // namespace platctl
