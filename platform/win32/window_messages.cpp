// The message queue: PostMessageA, SendMessageA, PeekMessageA/GetMessageA with Windows' order
// of retrieval (posted messages, WM_QUIT, input, then WM_PAINT made up for windows with an
// invalid region), TranslateMessage (key downs to WM_CHAR in code page 1252) and
// DispatchMessageA. SendMessageA calls the window's procedure directly: built-in controls
// (list boxes and the like) answer their own messages through their class's procedure.
#include "window_private.h"

#include <algorithm>

namespace qp
{
namespace win
{

namespace
{
// Windows' per-queue limit on posted messages; input beyond it is dropped like a full
// hardware queue drops it.
const size_t kQueueLimit = 10000;

// The key range is inclusive and wider than key presses: WM_CHAR and WM_SYSKEYDOWN lie inside it
// as well as WM_KEYDOWN and WM_KEYUP.
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

// Maps a message to the QS_ bit that RetrieveLocked tests against the kinds the caller asked for,
// so a peek restricted to keys passes over mouse input without removing it.
UINT KindOf(const MSG& m, bool posted)
{
    if (posted)
        return QS_POSTMESSAGE;
    if (IsKeyMessage(m.message))
        return QS_KEY;
    // Has to come before the general mouse test: WM_MOUSEMOVE lies in the mouse range too and
    // would otherwise count as a button. Wheel messages fall through to QS_MOUSEBUTTON.
    if (m.message == WM_MOUSEMOVE)
        return QS_MOUSEMOVE;
    if (IsMouseMessage(m.message))
        return QS_MOUSEBUTTON;
    return QS_POSTMESSAGE; // activation-side input such as WM_SYSCOMMAND from the close box
}

// Both limits zero means no filter. With lo 0x100 and hi 0x200, 0x150 passes; with the two
// swapped, 0x150 is refused while 0x0F0 and 0x200 pass.
bool InRange(UINT message, UINT lo, UINT hi)
{
    if (lo == 0 && hi == 0)
        return true;
    if (lo <= hi)
        return message >= lo && message <= hi;
    return message >= lo || message <= hi; // a reversed range means everything outside it
}

bool WindowMatchesLocked(HWND msgWindow, HWND filter)
{
    if (!filter)
        return true;
    // The filter value -1 selects thread messages, those posted with a null window. It must be
    // tested before the handle comparisons because it is not a real handle.
    if (filter == (HWND)-1)
        return msgWindow == nullptr;
    if (msgWindow == filter)
        return true;
    // Messages of a window's children belong to it too.
    return IsDescendantLocked(filter, msgWindow);
}

// Tells PeekOrGet whether to keep waiting, and AfterRetrieve where the message came from: key
// state, the remembered key and the cursor request follow real input, not posted copies of the
// same messages.
enum class Got
{
    Nothing,
    Posted,
    Quit,
    Input,
    Paint
};

// Searches the sources in a fixed order and stops at the first match, so each call yields at most
// one message. The caller holds the lock. On Nothing, out and taken are left unset and must not be
// read.
Got RetrieveLocked(MSG& out, Queued& taken, HWND filter, UINT lo, UINT hi, UINT flags)
{
    State& s = S();
    // The upper 16 bits of the peek flags carry the QS_ mask. GetMessageA passes plain PM_REMOVE,
    // which leaves the mask zero and so means every kind.
    UINT   kinds = flags >> 16;
    if (kinds == 0)
        kinds = QS_ALLINPUT;
    const bool remove = (flags & PM_REMOVE) != 0;

    if (kinds & QS_POSTMESSAGE)
    {
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it)
        {
            if (!WindowMatchesLocked(it->msg.hwnd, filter) || !InRange(it->msg.message, lo, hi))
                continue;
            // Both copies are made before the erase, which invalidates the iterator. The function
            // returns straight afterwards, so the loop never advances a dead iterator.
            out = it->msg;
            taken = *it;
            if (remove)
                s.posted.erase(it);
            return Got::Posted;
        }
        // WM_QUIT passes every range filter but no window filter: it belongs to no window.
        if (s.quitPending && (!filter || filter == (HWND)-1))
        {
            out = {};
            out.message = WM_QUIT;
            out.wParam = (WPARAM)(INT_PTR)s.quitCode;
            out.time = GetTickCount();
            out.pt = s.cursor;
            if (remove)
                s.quitPending = false;
            return Got::Quit;
        }
    }
    for (auto it = s.input.begin(); it != s.input.end(); ++it)
    {
        if (!(KindOf(it->msg, false) & kinds))
            continue;
        if (!WindowMatchesLocked(it->msg.hwnd, filter) || !InRange(it->msg.message, lo, hi))
            continue;
        out = it->msg;
        taken = *it;
        if (remove)
            s.input.erase(it);
        return Got::Input;
    }
    // WM_PAINT is never stored in a queue. It is built from updatePending, so PM_REMOVE has no
    // effect on it, and a handler that leaves the window invalid is offered it again on the next
    // retrieval.
    if ((kinds & QS_PAINT) && InRange(WM_PAINT, lo, hi))
    {
        for (auto& entry : s.windows)
        {
            Window& w = *entry.second;
            if (w.life != Life::Alive || !w.updatePending || !ShownLocked(w))
                continue;
            if (!WindowMatchesLocked(w.handle, filter) || filter == (HWND)-1)
                continue;
            out = {};
            out.hwnd = w.handle;
            out.message = WM_PAINT;
            out.time = GetTickCount();
            out.pt = s.cursor;
            return Got::Paint; // stays until the window is validated
        }
    }
    return Got::Nothing;
}

// What retrieving a message does besides handing it out: GetKeyState follows the keys, the
// cursor shape is asked for, TranslateMessage learns which characters a key typed.
void AfterRetrieve(const MSG& msg, const Queued& q, Got got, bool removed)
{
    State& s = S();
    {
        Lock l(s.lock);
        s.lastMessageTime = msg.time;
        s.lastMessagePos = msg.pt;
    }
    // A message that was merely peeked at will be retrieved again, so key state must not advance
    // until it is really removed.
    if (got != Got::Input || !removed)
        return;
    KeyStateOnRetrieve(q);
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
    {
        Lock l(s.lock);
        // Remembers the key together with its characters so that TranslateMessage can recognise
        // the same message when the program hands it back.
        s.lastKeyMsg = msg;
        s.lastKeyValid = true;
        s.lastKeyChars = q.chars;
    }
    if (IsMouseMessage(msg.message) && msg.message != WM_MOUSEWHEEL &&
        msg.message != WM_MOUSEHWHEEL && msg.hwnd)
    {
        bool captured;
        {
            Lock l(s.lock);
            captured = s.capture != nullptr;
        }
        // Sent after the lock scope has closed, because the window procedure may call back into
        // functions that take the lock. While a window has the mouse captured, no cursor shape is
        // requested.
        if (!captured)
            Send(msg.hwnd, WM_SETCURSOR, (WPARAM)msg.hwnd, MAKELPARAM(HTCLIENT, msg.message));
    }
}

// Shared body of PeekMessageA and GetMessageA. With wait set it loops until something matches,
// returning FALSE for WM_QUIT and -1 for a bad window; without it, FALSE means nothing matched or
// the window was invalid.
BOOL PeekOrGet(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT flags, bool wait)
{
    State& s = S();
    if (hWnd && hWnd != (HWND)-1 && !Find(hWnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE, wait ? -1 : FALSE);
    for (;;)
    {
        PumpEvents();
        // Display changes are applied before the search, so messages they cause can be found in
        // this same pass. This runs with no lock held here, since activation and resizing may
        // reach window procedures.
        HandlePendingEvents();
        MSG      msg;
        Queued   q;
        Got      got;
        uint64_t generation;
        {
            Lock l(s.lock);
            got = RetrieveLocked(msg, q, hWnd, lo, hi, flags);
            // Read under the same lock as the search. If the generation changes between releasing
            // the lock and waiting below, the predicate is already true and the wait returns at
            // once, so the wake-up is not missed.
            generation = s.generation;
        }
        if (got != Got::Nothing)
        {
            AfterRetrieve(msg, q, got, (flags & PM_REMOVE) != 0);
            *lpMsg = msg;
            // Judged by the message number, not by Got::Quit, so a WM_QUIT sent through
            // PostMessageA also makes GetMessageA return FALSE.
            if (wait)
                return msg.message == WM_QUIT ? FALSE : TRUE;
            return TRUE;
        }
        if (!wait)
            return FALSE;
        if (HasDisplay())
            SdlWait(10); // display events or, at the latest, a look at what other threads posted
        else
        {
            Lock l(s.lock);
            s.wake.wait(l, [&] { return s.generation != generation; });
        }
    }
}

// The characters a key typed on a US keyboard, from the key states as of the messages
// retrieved so far; used when the display did not say (control interface, no text input).
std::string FallbackChars(int vk)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    // Ctrl alone gives control codes: Ctrl+C is 'C' - 'A' + 1 = 3. Ctrl together with Alt skips
    // this block and is treated as ordinary typing.
    if (ctrl && !alt)
    {
        if (vk >= 'A' && vk <= 'Z')
            return std::string(1, (char)(vk - 'A' + 1));
        switch (vk)
        {
        case VK_OEM_4:  return "\x1b";
        case VK_OEM_5:  return "\x1c";
        case VK_OEM_6:  return "\x1d";
        case VK_BACK:   return "\x7f";
        case VK_RETURN: return "\n";
        case VK_SPACE:  return " ";
        case VK_ESCAPE: return "\x1b";
        case VK_CANCEL: return "\x03";
        default:        return "";
        }
    }
    // Letter key codes equal their capital ASCII letters. Shift and Caps Lock cancel each other,
    // so Shift+A with Caps Lock on gives 'a'.
    if (vk >= 'A' && vk <= 'Z')
        return std::string(1, (char)((shift != caps) ? vk : vk - 'A' + 'a'));
    // The string is indexed by digit, starting at zero: Shift+2 takes index 2, '@', and Shift+0
    // takes index 0, ')'.
    if (vk >= '0' && vk <= '9')
        return std::string(1, shift ? ")!@#$%^&*("[vk - '0'] : (char)vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return std::string(1, (char)('0' + vk - VK_NUMPAD0));
    struct Pair
    {
        int  vk;
        char plain, shifted;
    };
    static const Pair kKeys[] = {
        {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},    {VK_BACK, '\b', '\b'},
        {VK_TAB, '\t', '\t'},      {VK_ESCAPE, '\x1b', '\x1b'}, {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},    {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},     {VK_OEM_1, ';', ':'},       {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'},   {VK_OEM_PERIOD, '.', '>'},
        {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},       {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},       {VK_OEM_7, '\'', '"'},
        {VK_OEM_102, '\\', '|'},
    };
    for (const Pair& p : kKeys)
        if (p.vk == vk)
            return std::string(1, shift ? p.shifted : p.plain);
    // Keys that type nothing, such as arrows and function keys, end here, and TranslateMessage
    // then posts no character.
    return "";
}

// The window and client rectangles of a window the display resized or moved; false when it is
// gone or minimised, and the change is not taken over.
bool RectsForDisplayChange(HWND handle, RECT& window, RECT& client)
{
    // The rectangles are copied out under the lock so that HandlePendingEvents can compute the new
    // size or position, and then move the window, without holding it.
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindAliveLocked(handle);
    if (!w || w->minimized)
        return false;
    window = w->window;
    client = w->client;
    return true;
}
} // namespace

// Takes over q and returns false when the queue is full. The caller holds the lock.
bool QueueInputLocked(Queued&& q)
{
    State& s = S();
    // Mouse moves coalesce like Windows': a new position replaces one not yet read.
    if (q.msg.message == WM_MOUSEMOVE && !s.input.empty())
    {
        Queued& last = s.input.back();
        // Merging needs the same window and the same wParam, which carries the button and modifier
        // state, and looks at the last entry alone. A click between two moves therefore keeps
        // both, and a drag's path is not joined to moves made before the button went down.
        if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == q.msg.hwnd &&
            last.msg.wParam == q.msg.wParam)
        {
            last = std::move(q);
            NotifyLocked();
            return true;
        }
    }
    if (s.input.size() >= kQueueLimit)
        return false;
    s.input.push_back(std::move(q));
    NotifyLocked();
    return true;
}

// The close request goes into the input queue, not the posted one, so keys and clicks that arrived
// earlier are read before it.
void QueueCloseLocked(HWND top)
{
    Queued q;
    q.msg.hwnd = top;
    q.msg.message = WM_SYSCOMMAND;
    q.msg.wParam = SC_CLOSE;
    q.msg.time = GetTickCount();
    q.msg.pt = S().cursor;
    QueueInputLocked(std::move(q));
}

// Matches the exact handle, not descendants, so each child window needs its own call.
void RemoveMessagesLocked(HWND handle)
{
    State& s = S();
    auto   gone = [handle](const Queued& q) { return q.msg.hwnd == handle; };
    s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), gone), s.posted.end());
    s.input.erase(std::remove_if(s.input.begin(), s.input.end(), gone), s.input.end());
    // Forgets the remembered key too, so its characters cannot be matched to a later message
    // carrying the same handle value.
    if (s.lastKeyValid && s.lastKeyMsg.hwnd == handle)
        s.lastKeyValid = false;
}

void HandlePendingEvents()
{
    State&                    s = S();
    std::vector<PendingEvent> events;
    {
        Lock l(s.lock);
        if (s.pending.empty())
            return;
        // Swapping empties the shared list and lets the handlers run unlocked. Events added
        // meanwhile go to the shared list and wait for the next call, so this vector does not
        // change while it is walked.
        events.swap(s.pending);
    }
    for (size_t i = 0; i < events.size(); ++i)
    {
        const PendingEvent& e = events[i];
        switch (e.kind)
        {
        case PendingEvent::FocusGained:
            Activate(e.window, WA_ACTIVE, true);
            break;
        case PendingEvent::FocusLost:
            // Moving between two of our own windows: one activation change, not two.
            if (i + 1 < events.size() && events[i + 1].kind == PendingEvent::FocusGained)
                break;
            DeactivateApp(true);
            break;
        case PendingEvent::Resized:
        {
            RECT w, c;
            // The event carries the new client size. If the window already has it, nothing is
            // done, so a size change that came from the program is not applied twice.
            if (!RectsForDisplayChange(e.window, w, c) ||
                (c.right - c.left == e.a && c.bottom - c.top == e.b))
                break;
            // Adds the frame back to the client size. A window 816 wide with an 800 wide client
            // has 16 of frame, so a new client width of 1000 gives cx = 1016.
            int cx = (w.right - w.left) - (c.right - c.left) + e.a;
            int cy = (w.bottom - w.top) - (c.bottom - c.top) + e.b;
            MoveInternal(e.window, nullptr, 0, 0, cx, cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, true);
            break;
        }
        case PendingEvent::Moved:
        {
            RECT w, c;
            if (!RectsForDisplayChange(e.window, w, c) || (c.left == e.a && c.top == e.b))
                break;
            // The event gives the client's top left corner, and the frame offset is subtracted to
            // get the window's. With the window at 100, its client at 108 and an event at 208, the
            // window goes to 200.
            MoveInternal(e.window, nullptr, e.a - (c.left - w.left), e.b - (c.top - w.top), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, true);
            break;
        }
        case PendingEvent::Minimized:
            // This check and the two like it below ignore reports of a state the window is already
            // in.
            if (!IsIconic(e.window))
                ShowInternal(e.window, SW_MINIMIZE, true);
            break;
        case PendingEvent::Maximized:
            if (!IsZoomed(e.window))
                ShowInternal(e.window, SW_SHOWMAXIMIZED, true);
            break;
        case PendingEvent::Restored:
            if (IsIconic(e.window) || IsZoomed(e.window))
                ShowInternal(e.window, SW_RESTORE, true);
            break;
        }
    }
}

} // namespace win
} // namespace qp

using namespace qp::win;
using qp::HasDisplay;

extern "C" {

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg)
{
    if (!lpMsg)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    return PeekOrGet(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false);
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg)
        return Fail(ERROR_INVALID_PARAMETER, -1);
    return PeekOrGet(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true);
}

BOOL WINAPI WaitMessage(void)
{
    MSG msg;
    State& s = S();
    for (;;)
    {
        // PM_NOREMOVE leaves the message for the program's own retrieval. The peek also pumps
        // display events on every turn of the loop.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            return TRUE;
        uint64_t generation;
        {
            Lock l(s.lock);
            generation = s.generation;
        }
        if (HasDisplay())
            SdlWait(10);
        else
        {
            Lock l(s.lock);
            s.wake.wait(l, [&] { return s.generation != generation; });
        }
    }
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    Lock   l(s.lock);
    std::vector<HWND> targets;
    if (hWnd == HWND_BROADCAST)
        targets = TopLevelsLocked();
    else if (hWnd && !FindLocked(hWnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    else
        targets.push_back(hWnd);
    // Checked for the whole set before anything is queued, so a broadcast reaches every target or
    // none: with 9,999 waiting and three top-level windows, 10,002 exceeds the limit and nothing
    // is posted.
    if (s.posted.size() + targets.size() > kQueueLimit)
        return Fail(ERROR_NOT_ENOUGH_QUOTA, FALSE);
    for (HWND target : targets)
    {
        Queued q;
        q.msg.hwnd = target;
        q.msg.message = Msg;
        q.msg.wParam = wParam;
        q.msg.lParam = lParam;
        q.msg.time = GetTickCount();
        q.msg.pt = s.cursor;
        s.posted.push_back(std::move(q));
    }
    NotifyLocked();
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == HWND_BROADCAST)
    {
        std::vector<HWND> targets;
        {
            // The list is a snapshot taken under the lock, and sending happens after its release,
            // since the procedures may create or destroy windows. Their results are discarded and
            // a broadcast returns 1.
            Lock l(S().lock);
            targets = TopLevelsLocked();
        }
        for (HWND t : targets)
            Send(t, Msg, wParam, lParam);
        return 1;
    }
    if (!Find(hWnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (LRESULT)0);
    return Send(hWnd, Msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int nExitCode)
{
    State& s = S();
    Lock   l(s.lock);
    // Quit is a flag, not a queue entry, so it is not subject to the queue limit. A second call
    // before retrieval replaces the exit code and still yields a single WM_QUIT.
    s.quitPending = true;
    s.quitCode = nExitCode;
    NotifyLocked();
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam)
{
    if (!lpPrevWndFunc)
        return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg || !lpMsg->hwnd)
        return 0; // thread messages have no window procedure
    // This reference keeps the Window object alive until Send returns, even if the procedure
    // destroys the window.
    std::shared_ptr<Window> w = Find(lpMsg->hwnd);
    if (!w)
        return Fail(ERROR_INVALID_WINDOW_HANDLE, (LRESULT)0);
    return Send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg)
        return FALSE;
    const UINT m = lpMsg->message;
    if (m == WM_KEYUP || m == WM_SYSKEYUP)
        return TRUE;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN)
        return FALSE;
    std::string chars;
    bool        known = false;
    {
        State& s = S();
        Lock   l(s.lock);
        const MSG& k = s.lastKeyMsg;
        // Stored characters are used only if every compared field agrees, time included; a key
        // message the program made up or altered goes to FallbackChars. A stored empty string
        // counts as known: the key typed nothing and no fallback is tried.
        if (s.lastKeyValid && s.lastKeyChars && k.hwnd == lpMsg->hwnd && k.message == m &&
            k.wParam == lpMsg->wParam && k.lParam == lpMsg->lParam && k.time == lpMsg->time)
        {
            chars = *s.lastKeyChars;
            known = true;
        }
    }
    if (!known)
        chars = FallbackChars((int)lpMsg->wParam);
    const UINT charMessage = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Unsigned, so that byte 0xE9 becomes wParam 0xE9 and is not sign-extended. Posting puts the
    // characters ahead of waiting input, so WM_CHAR is normally read before the key's own
    // WM_KEYUP.
    for (unsigned char c : chars)
        PostMessageA(lpMsg->hwnd, charMessage, c, lpMsg->lParam);
    return TRUE;
}

LONG WINAPI GetMessageTime(void)
{
    Lock l(S().lock);
    return (LONG)S().lastMessageTime;
}

DWORD WINAPI GetMessagePos(void)
{
    Lock  l(S().lock);
    POINT p = S().lastMessagePos;
    // x goes in the low word and y in the high word, each as a signed 16-bit value: x = -5 is
    // stored as 0xFFFB, which a caller reading it as a SHORT gets back as -5.
    return (DWORD)MAKELONG((SHORT)p.x, (SHORT)p.y);
}

} // extern "C"
