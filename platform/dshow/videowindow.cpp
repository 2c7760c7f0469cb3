// IVideoWindow of the filter graph: the video renderer's window. It is a real window of the
// windowing layer, a child of the owner when one is set (coordinates in the owner's client
// area), else a top-level window on the screen; with a display the frames are shown in it,
// without one it lives off-screen. Its messages are handled when the graph is pumped: closing
// it hides it and queues EC_USERABORT.
#include "dshow_internal.h"
#include "inject.h"

#include <mutex>

namespace qp
{
namespace dshow
{

namespace
{
// RegisterVideoClass and CreateVideoWindow must use the same name, or the window cannot be
// created.
const char kClassName[] = "VideoRenderer";

// Finds its graph through GWLP_USERDATA. That is null for messages sent while CreateWindowExA runs
// and again once DestroyVideoWindow has begun, so each use of the pointer is tested.
LRESULT CALLBACK VideoWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Graph* graph = (Graph*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    switch (msg)
    {
    // DefWindowProcA would answer WM_CLOSE by destroying the window and leave m_window.hwnd
    // pointing at nothing.
    case WM_CLOSE:
        if (graph)
            graph->UserClosedWindow();
        return 0; // the window stays; the graph decides what happens to it
    case WM_PAINT:
    {
        // The pair marks the window as painted. Without it WM_PAINT would keep coming back and the
        // loop in DispatchWindowMessages would not run dry.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        if (graph)
            graph->PresentCurrentFrame();
        return 0;
    }
    // Claims that the background is already erased, so the black brush is not painted over the
    // picture before each repaint.
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// The window class is shared by all graphs in the process, so it is registered once, however many
// graphs create windows and from whichever thread.
void RegisterVideoClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = VideoWindowProc;
        wc.lpszClassName = kClassName;
        wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
        qp::RegisterSystemClass(wc);
    });
}

// Styles the renderer's window may not be given.
const LONG kForbiddenStyles =
    (LONG)(WS_DISABLED | WS_HSCROLL | WS_VSCROLL | WS_MAXIMIZE | WS_MINIMIZE | WS_VISIBLE);
} // namespace

// S_OK is 0, so the form "if (HRESULT hr = CheckWindow())" used by the methods below is entered on
// failure and returns E_NOINTERFACE.
HRESULT Graph::CheckWindow() const
{
    return m_window.hwnd ? S_OK : E_NOINTERFACE; // no video stream, no renderer window
}

// Builds the window from the settings kept in m_window, which is why put_Owner and put_WindowStyle
// can destroy it and create it again without losing caption, styles or placement. If creation
// fails, hwnd stays null and CheckWindow reports that there is no window.
void Graph::CreateVideoWindow()
{
    RegisterVideoClass();
    // Created hidden whatever the settings say: ApplyVisibility shows it once the graph is
    // attached. WS_CHILD is dropped from this local copy alone, so m_window.style still has it
    // when an owner is set later.
    DWORD style = (DWORD)m_window.style & ~(DWORD)WS_VISIBLE;
    if (!m_window.owner)
        style &= ~(DWORD)WS_CHILD; // a child needs a parent
    m_window.hwnd = CreateWindowExA((DWORD)m_window.styleEx, kClassName, m_window.caption.c_str(),
                                    style, m_window.left, m_window.top, m_window.width,
                                    m_window.height, m_window.owner, nullptr, nullptr, nullptr);
    if (!m_window.hwnd)
        return;
    // Must come before ApplyVisibility, since showing the window can call the window procedure,
    // which needs the graph.
    SetWindowLongPtrA(m_window.hwnd, GWLP_USERDATA, (LONG_PTR)this);
    ApplyVisibility();
}

// Destroys the window but keeps its settings for the next CreateVideoWindow. Calling it without a
// window does nothing.
void Graph::DestroyVideoWindow()
{
    if (!m_window.hwnd)
        return;
    // Detached first, so that messages sent during DestroyWindow no longer reach the graph.
    SetWindowLongPtrA(m_window.hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_window.hwnd);
    m_window.hwnd = nullptr;
}

// Moves and sizes the window without raising it or taking the focus from the application.
void Graph::ApplyWindowPlacement()
{
    if (m_window.hwnd)
        SetWindowPos(m_window.hwnd, nullptr, m_window.left, m_window.top, m_window.width,
                     m_window.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Brings the real window into line with m_window.visible and m_window.state; callers change those
// fields first.
void Graph::ApplyVisibility()
{
    if (!m_window.hwnd)
        return;
    if (!m_window.visible)
        ShowWindow(m_window.hwnd, SW_HIDE);
    else
    {
        // After put_WindowState(SW_HIDE) the stored state is SW_HIDE. If put_Visible(OATRUE)
        // follows, passing that state on would keep the window hidden, so SW_SHOWNORMAL is used
        // instead.
        ShowWindow(m_window.hwnd, m_window.state == SW_HIDE ? SW_SHOWNORMAL : (int)m_window.state);
        // A paused graph may decode no new frame for a long time, so the current one is drawn at
        // once.
        PresentCurrentFrame();
    }
}

// Runs inside Pump. A window procedure that calls back into the graph meets the m_pumping flag
// there and does not start a second pass.
void Graph::DispatchWindowMessages()
{
    if (!m_window.hwnd)
        return;
    qp::PumpEvents();
    MSG msg;
    // The handle is tested on every turn because a message handler may destroy the window; with a
    // null handle PeekMessageA would take the messages of the thread's other windows too.
    while (m_window.hwnd && PeekMessageA(&msg, m_window.hwnd, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// Hides the window and tells the application, but does not stop playback. hiddenByCaller keeps
// SetState from showing the window again on the next Run or Pause, even with autoShow on;
// put_Visible(OATRUE) or a put_WindowState that shows it lifts this.
void Graph::UserClosedWindow()
{
    m_window.visible = false;
    m_window.hiddenByCaller = true;
    ApplyVisibility();
    PostEvent(EC_USERABORT, 0, 0);
}

HRESULT Graph::put_Caption(BSTR caption)
{
    QP_DSHOW_INJECT("IVideoWindow::put_Caption");
    if (HRESULT hr = CheckWindow())
        return hr;
    std::string text;
    // Each UTF-16 unit is converted on its own, and one without a place in code page 1252 becomes
    // '?': a Greek capital omega (U+03A9), for example. A null caption gives an empty title.
    for (const OLECHAR* c = caption; c && *c; ++c)
    {
        const int b = qp::UnicodeToCp1252((unsigned)*c);
        text += b < 0 ? '?' : (char)b;
    }
    // Kept as well as set, because a window created anew takes its title from here.
    m_window.caption = text;
    SetWindowTextA(m_window.hwnd, text.c_str());
    return S_OK;
}

HRESULT Graph::get_Caption(BSTR* caption)
{
    QP_DSHOW_INJECT("IVideoWindow::get_Caption");
    // The null left in *caption can be handed to SysFreeString, which ignores it.
    if (!caption)
        return E_POINTER;
    *caption = nullptr;
    return E_NOTIMPL; // would need the automation string allocator
}

HRESULT Graph::put_WindowStyle(LONG style)
{
    QP_DSHOW_INJECT("IVideoWindow::put_WindowStyle");
    if (HRESULT hr = CheckWindow())
        return hr;
    // WS_VISIBLE is among the refused bits because showing and hiding go through put_Visible and
    // put_WindowState, which keep the flags in step.
    if (style & kForbiddenStyles)
        return E_INVALIDARG;
    // XOR leaves the bits that differ: going from WS_CHILD | WS_CAPTION to WS_CAPTION leaves
    // WS_CHILD, so this is true; a change of caption alone gives false.
    const bool childChanged = ((style ^ m_window.style) & (LONG)WS_CHILD) != 0;
    m_window.style = style;
    // Without an owner the window is top-level either way, so the style is changed in place, with
    // WS_CHILD masked out. That write replaces the whole style, so WS_VISIBLE is added back for a
    // window on show.
    if (childChanged && m_window.owner)
    {
        // Becoming or ceasing to be a child is a new window under the same owner.
        DestroyVideoWindow();
        // Reads m_window.style, which therefore has to be stored before this point.
        CreateVideoWindow();
    }
    else
        SetWindowLongA(m_window.hwnd, GWL_STYLE,
                       (style & ~(LONG)WS_CHILD) | (m_window.owner ? (style & (LONG)WS_CHILD) : 0) |
                           (m_window.visible ? (LONG)WS_VISIBLE : 0));
    return S_OK;
}

// Reports the stored style, which may hold WS_CHILD although a window without an owner was created
// without it.
HRESULT Graph::get_WindowStyle(LONG* style)
{
    QP_DSHOW_INJECT("IVideoWindow::get_WindowStyle");
    return ReadValue<LONG>(style, m_window.style);
}

HRESULT Graph::put_WindowStyleEx(LONG style)
{
    QP_DSHOW_INJECT("IVideoWindow::put_WindowStyleEx");
    if (HRESULT hr = CheckWindow())
        return hr;
    // Stored so that the extended style survives the window being created anew.
    m_window.styleEx = style;
    SetWindowLongA(m_window.hwnd, GWL_EXSTYLE, style);
    return S_OK;
}

HRESULT Graph::get_WindowStyleEx(LONG* style)
{
    QP_DSHOW_INJECT("IVideoWindow::get_WindowStyleEx");
    return ReadValue(style, m_window.styleEx);
}

HRESULT Graph::put_AutoShow(LONG autoShow)
{
    QP_DSHOW_INJECT("IVideoWindow::put_AutoShow");
    if (HRESULT hr = CheckWindow())
        return hr;
    // OATRUE is -1, so a plain 1 is refused here and in the other Boolean setters.
    if (autoShow != OATRUE && autoShow != OAFALSE)
        return E_INVALIDARG;
    // Does not show or hide anything now; SetState reads the flag on the next Run or Pause.
    m_window.autoShow = autoShow == OATRUE;
    return S_OK;
}

HRESULT Graph::get_AutoShow(LONG* autoShow)
{
    QP_DSHOW_INJECT("IVideoWindow::get_AutoShow");
    return ReadValue(autoShow, m_window.autoShow ? OATRUE : OAFALSE);
}

HRESULT Graph::put_WindowState(LONG state)
{
    QP_DSHOW_INJECT("IVideoWindow::put_WindowState");
    if (HRESULT hr = CheckWindow())
        return hr;
    if (state < SW_HIDE || state > SW_MAX)
        return E_INVALIDARG;
    // The three fields change together: SW_HIDE counts as hidden by the caller and so also blocks
    // the automatic show in SetState.
    m_window.state = state;
    m_window.visible = state != SW_HIDE;
    m_window.hiddenByCaller = state == SW_HIDE;
    ApplyVisibility();
    return S_OK;
}

HRESULT Graph::get_WindowState(LONG* state)
{
    QP_DSHOW_INJECT("IVideoWindow::get_WindowState");
    if (!state)
        return E_POINTER;
    if (HRESULT hr = CheckWindow())
        return hr;
    // The graph's own flag decides first; then the real window is asked, since the user may have
    // minimised or maximised it since put_WindowState. A window in its normal state reads as
    // SW_SHOW, even if it was set with SW_SHOWNORMAL.
    if (!m_window.visible)
        *state = SW_HIDE;
    else if (IsIconic(m_window.hwnd))
        *state = SW_SHOWMINIMIZED;
    else if (IsZoomed(m_window.hwnd))
        *state = SW_SHOWMAXIMIZED;
    else
        *state = SW_SHOW;
    return S_OK;
}

// The value is checked but not kept; get_BackgroundPalette answers OAFALSE whatever was set.
HRESULT Graph::put_BackgroundPalette(LONG value)
{
    QP_DSHOW_INJECT("IVideoWindow::put_BackgroundPalette");
    if (HRESULT hr = CheckWindow())
        return hr;
    return value == OATRUE || value == OAFALSE ? S_OK : E_INVALIDARG; // true colour: no palette
}

HRESULT Graph::get_BackgroundPalette(LONG* value)
{
    QP_DSHOW_INJECT("IVideoWindow::get_BackgroundPalette");
    return ReadValue(value, OAFALSE);
}

HRESULT Graph::put_Visible(LONG visible)
{
    QP_DSHOW_INJECT("IVideoWindow::put_Visible");
    if (HRESULT hr = CheckWindow())
        return hr;
    if (visible != OATRUE && visible != OAFALSE)
        return E_INVALIDARG;
    // Becoming visible uses the last state given to put_WindowState; hiding also turns off the
    // automatic show until the caller shows the window again.
    m_window.visible = visible == OATRUE;
    m_window.hiddenByCaller = !m_window.visible;
    ApplyVisibility();
    return S_OK;
}

HRESULT Graph::get_Visible(LONG* visible)
{
    QP_DSHOW_INJECT("IVideoWindow::get_Visible");
    return ReadValue(visible, m_window.visible ? OATRUE : OAFALSE);
}

// Left, top, width and height: one setter and one getter body for the four.
#define QP_VIDEO_WINDOW_COORD(Name, member, nonNegative)                  \
    HRESULT Graph::put_##Name(LONG value)                                 \
    {                                                                     \
        QP_DSHOW_INJECT("IVideoWindow::put_" #Name);                      \
        if (HRESULT hr = CheckWindow())                                   \
            return hr;                                                    \
        if (nonNegative && value < 0)                                     \
            return E_INVALIDARG;                                          \
        m_window.member = value;                                          \
        ApplyWindowPlacement();                                           \
        return S_OK;                                                      \
    }                                                                     \
    HRESULT Graph::get_##Name(LONG* value)                                \
    {                                                                     \
        QP_DSHOW_INJECT("IVideoWindow::get_" #Name);                      \
        return ReadValue(value, m_window.member);                         \
    }
// The last argument refuses negative values: -100 is a valid Left, as a window may start off the
// screen's edge, but gives E_INVALIDARG for Width. A width or height of 0 is accepted. Each setter
// moves the window at once; SetWindowPosition changes all four in one move.
QP_VIDEO_WINDOW_COORD(Left, left, false)
QP_VIDEO_WINDOW_COORD(Top, top, false)
QP_VIDEO_WINDOW_COORD(Width, width, true)
QP_VIDEO_WINDOW_COORD(Height, height, true)
#undef QP_VIDEO_WINDOW_COORD

HRESULT Graph::put_Owner(OAHWND owner)
{
    QP_DSHOW_INJECT("IVideoWindow::put_Owner");
    if (HRESULT hr = CheckWindow())
        return hr;
    // An owner of 0 is valid and makes the window top-level.
    if (owner && !IsWindow((HWND)owner))
        return E_INVALIDARG;
    // Setting the same owner again keeps the existing window and its handle.
    if ((HWND)owner == m_window.owner)
        return S_OK;
    // CreateVideoWindow takes the parent from here and decides by it whether WS_CHILD may stay, so
    // the owner is stored before the window is replaced. The window handle changes with it.
    m_window.owner = (HWND)owner;
    DestroyVideoWindow();
    CreateVideoWindow();
    return S_OK;
}

HRESULT Graph::get_Owner(OAHWND* owner)
{
    QP_DSHOW_INJECT("IVideoWindow::get_Owner");
    return ReadValue(owner, (OAHWND)m_window.owner);
}

HRESULT Graph::put_MessageDrain(OAHWND drain)
{
    QP_DSHOW_INJECT("IVideoWindow::put_MessageDrain");
    if (HRESULT hr = CheckWindow())
        return hr;
    m_window.drain = (HWND)drain;
    return S_OK;
}

HRESULT Graph::get_MessageDrain(OAHWND* drain)
{
    QP_DSHOW_INJECT("IVideoWindow::get_MessageDrain");
    return ReadValue(drain, (OAHWND)m_window.drain);
}

HRESULT Graph::get_BorderColor(LONG* color)
{
    QP_DSHOW_INJECT("IVideoWindow::get_BorderColor");
    return ReadValue(color, m_window.borderColor);
}

HRESULT Graph::put_BorderColor(LONG color)
{
    QP_DSHOW_INJECT("IVideoWindow::put_BorderColor");
    if (HRESULT hr = CheckWindow())
        return hr;
    m_window.borderColor = color;
    return S_OK;
}

HRESULT Graph::get_FullScreenMode(LONG* mode)
{
    QP_DSHOW_INJECT("IVideoWindow::get_FullScreenMode");
    return ReadValue(mode, m_window.fullScreen ? OATRUE : OAFALSE);
}

HRESULT Graph::put_FullScreenMode(LONG mode)
{
    QP_DSHOW_INJECT("IVideoWindow::put_FullScreenMode");
    if (HRESULT hr = CheckWindow())
        return hr;
    if (mode != OATRUE && mode != OAFALSE)
        return E_INVALIDARG;
    const bool on = mode == OATRUE;
    // Entering twice would save the full-screen placement over the one to restore, so a repeated
    // call stops here.
    if (on == m_window.fullScreen)
        return S_OK;
    // A window at 100, 50 of 640 by 480 on a 1920 by 1080 screen goes to 0, 0 and 1920 by 1080,
    // and returns to the first values on OAFALSE. Only the placement changes; the styles and the
    // owner stay.
    if (on)
    {
        // The whole screen; the placement comes back when full-screen mode ends.
        m_window.restoreLeft = m_window.left;
        m_window.restoreTop = m_window.top;
        m_window.restoreWidth = m_window.width;
        m_window.restoreHeight = m_window.height;
        m_window.left = m_window.top = 0;
        m_window.width = GetSystemMetrics(SM_CXSCREEN);
        m_window.height = GetSystemMetrics(SM_CYSCREEN);
    }
    else
    {
        // A placement set during full-screen mode is replaced here by the saved one.
        m_window.left = m_window.restoreLeft;
        m_window.top = m_window.restoreTop;
        m_window.width = m_window.restoreWidth;
        m_window.height = m_window.restoreHeight;
    }
    m_window.fullScreen = on;
    ApplyWindowPlacement();
    return S_OK;
}

HRESULT Graph::SetWindowForeground(LONG focus)
{
    QP_DSHOW_INJECT("IVideoWindow::SetWindowForeground");
    if (HRESULT hr = CheckWindow())
        return hr;
    // OAFALSE is valid but does nothing: the window is not sent to the back.
    if (focus != OATRUE && focus != OAFALSE)
        return E_INVALIDARG;
    if (focus == OATRUE)
        SetForegroundWindow(m_window.hwnd);
    return S_OK;
}

// The message is not looked at; the result says only whether there is a window.
HRESULT Graph::NotifyOwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR)
{
    QP_DSHOW_INJECT("IVideoWindow::NotifyOwnerMessage");
    return CheckWindow();
}

HRESULT Graph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height)
{
    QP_DSHOW_INJECT("IVideoWindow::SetWindowPosition");
    if (HRESULT hr = CheckWindow())
        return hr;
    // Checked before anything is stored, so a refused call leaves the old placement whole.
    if (width < 0 || height < 0)
        return E_INVALIDARG;
    m_window.left = left;
    m_window.top = top;
    m_window.width = width;
    m_window.height = height;
    ApplyWindowPlacement();
    return S_OK;
}

HRESULT Graph::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height)
{
    QP_DSHOW_INJECT("IVideoWindow::GetWindowPosition");
    // Pointers are checked before the window, so a null one gives E_POINTER even when there is no
    // window.
    if (!left || !top || !width || !height)
        return E_POINTER;
    if (HRESULT hr = CheckWindow())
        return hr;
    *left = m_window.left;
    *top = m_window.top;
    *width = m_window.width;
    *height = m_window.height;
    return S_OK;
}

// The smallest ideal size is the video's own, without scaling.
HRESULT Graph::GetMinIdealImageSize(LONG* width, LONG* height)
{
    QP_DSHOW_INJECT("IVideoWindow::GetMinIdealImageSize");
    if (!width || !height)
        return E_POINTER;
    if (HRESULT hr = CheckWindow())
        return hr;
    *width = m_media->VideoWidth();
    *height = m_media->VideoHeight();
    return S_OK;
}

// The largest ideal size is that of the primary screen.
HRESULT Graph::GetMaxIdealImageSize(LONG* width, LONG* height)
{
    QP_DSHOW_INJECT("IVideoWindow::GetMaxIdealImageSize");
    if (!width || !height)
        return E_POINTER;
    if (HRESULT hr = CheckWindow())
        return hr;
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
    return S_OK;
}

// In full-screen mode this gives the placement saved on entry, where GetWindowPosition gives the
// screen's; otherwise the two agree.
HRESULT Graph::GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height)
{
    QP_DSHOW_INJECT("IVideoWindow::GetRestorePosition");
    if (!left || !top || !width || !height)
        return E_POINTER;
    if (HRESULT hr = CheckWindow())
        return hr;
    const bool full = m_window.fullScreen;
    *left = full ? m_window.restoreLeft : m_window.left;
    *top = full ? m_window.restoreTop : m_window.top;
    *width = full ? m_window.restoreWidth : m_window.width;
    *height = full ? m_window.restoreHeight : m_window.height;
    return S_OK;
}

HRESULT Graph::HideCursor(LONG hide)
{
    QP_DSHOW_INJECT("IVideoWindow::HideCursor");
    if (HRESULT hr = CheckWindow())
        return hr;
    if (hide != OATRUE && hide != OAFALSE)
        return E_INVALIDARG;
    // Recorded for IsCursorHidden; the call itself does not touch the cursor.
    m_window.cursorHidden = hide == OATRUE;
    return S_OK;
}

HRESULT Graph::IsCursorHidden(LONG* hidden)
{
    QP_DSHOW_INJECT("IVideoWindow::IsCursorHidden");
    return ReadValue(hidden, m_window.cursorHidden ? OATRUE : OAFALSE);
}

} // namespace dshow
} // namespace qp
