// Keyboard and mouse input as it arrives (from SDL or the control interface): the key table
// (SDL scancode, virtual key, DirectInput code, scan code), key and button messages with
// Windows' lParam bits, GetAsyncKeyState/GetKeyState, the cursor functions, the DirectInput
// listeners, and code page 1252 conversion for WM_CHAR.
#include "window_private.h"

#include <SDL.h>

#include <algorithm>

namespace qp
{
namespace win
{

namespace
{
// One row per key of a 102/105-key keyboard. Left-hand and main-block keys come before their
// twins, so a lookup by virtual key finds the usual one first. Pause and Num Lock swap their
// extended flags between the message scan code and the DirectInput code, as they do on Windows.
const KeyInfo kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, 0x01, false},
    {SDL_SCANCODE_1, '1', 0x02, 0x02, false},
    {SDL_SCANCODE_2, '2', 0x03, 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, 0x04, false},
    {SDL_SCANCODE_4, '4', 0x05, 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, 0x06, false},
    {SDL_SCANCODE_6, '6', 0x07, 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, 0x08, false},
    {SDL_SCANCODE_8, '8', 0x09, 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, 0x0B, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, 0x0F, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, 0x10, false},
    {SDL_SCANCODE_W, 'W', 0x11, 0x11, false},
    {SDL_SCANCODE_E, 'E', 0x12, 0x12, false},
    {SDL_SCANCODE_R, 'R', 0x13, 0x13, false},
    {SDL_SCANCODE_T, 'T', 0x14, 0x14, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, 0x15, false},
    {SDL_SCANCODE_U, 'U', 0x16, 0x16, false},
    {SDL_SCANCODE_I, 'I', 0x17, 0x17, false},
    {SDL_SCANCODE_O, 'O', 0x18, 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, 0x1B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, 0x1C, false},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL, 0x1D, 0x1D, false},
    {SDL_SCANCODE_A, 'A', 0x1E, 0x1E, false},
    {SDL_SCANCODE_S, 'S', 0x1F, 0x1F, false},
    {SDL_SCANCODE_D, 'D', 0x20, 0x20, false},
    {SDL_SCANCODE_F, 'F', 0x21, 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, 0x22, false},
    {SDL_SCANCODE_H, 'H', 0x23, 0x23, false},
    {SDL_SCANCODE_J, 'J', 0x24, 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, 0x25, false},
    {SDL_SCANCODE_L, 'L', 0x26, 0x26, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, 0x29, false},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT, 0x2A, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, 0x2B, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, 0x2C, false},
    {SDL_SCANCODE_X, 'X', 0x2D, 0x2D, false},
    {SDL_SCANCODE_C, 'C', 0x2E, 0x2E, false},
    {SDL_SCANCODE_V, 'V', 0x2F, 0x2F, false},
    {SDL_SCANCODE_B, 'B', 0x30, 0x30, false},
    {SDL_SCANCODE_N, 'N', 0x31, 0x31, false},
    {SDL_SCANCODE_M, 'M', 0x32, 0x32, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, 0x35, false},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT, 0x36, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, 0x37, false},
    {SDL_SCANCODE_LALT, VK_LMENU, 0x38, 0x38, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F2, 0x3C, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0x3D, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F4, 0x3E, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0x3F, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F6, 0x40, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0x41, 0x41, false},
    {SDL_SCANCODE_F8, VK_F8, 0x42, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0x43, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0x44, 0x44, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, 0x45, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, 0x46, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, 0x4A, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, 0x4E, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, 0x51, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, 0x56, false},
    {SDL_SCANCODE_F11, VK_F11, 0x57, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, 0x58, false},
    {SDL_SCANCODE_F13, VK_F13, 0x64, 0x64, false},
    {SDL_SCANCODE_F14, VK_F14, 0x65, 0x65, false},
    {SDL_SCANCODE_F15, VK_F15, 0x66, 0x66, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x9C, 0x1C, true},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL, 0x9D, 0x1D, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0xB5, 0x35, true},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0xB7, 0x37, true},
    {SDL_SCANCODE_RALT, VK_RMENU, 0xB8, 0x38, true},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0xC5, 0x45, false},
    {SDL_SCANCODE_HOME, VK_HOME, 0xC7, 0x47, true},
    {SDL_SCANCODE_UP, VK_UP, 0xC8, 0x48, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0xC9, 0x49, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0xCB, 0x4B, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0xCD, 0x4D, true},
    {SDL_SCANCODE_END, VK_END, 0xCF, 0x4F, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0xD0, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0xD1, 0x51, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0xD2, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0xD3, 0x53, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0xDB, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0xDC, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0xDD, 0x5D, true},
};

// Left and right modifiers collapse to their side-less code and other codes pass through, so
// GenericVk(vk) != vk is the test used here for "this key has a side".
int GenericVk(int vk)
{
    switch (vk)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:   return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:    return VK_MENU;
    default:          return vk;
    }
}

// The reverse of GenericVk has to pick a side and takes the left one. The key table has no rows
// for VK_SHIFT, VK_CONTROL or VK_MENU, so a lookup by virtual key goes through here first.
int SidedVk(int vk)
{
    switch (vk)
    {
    case VK_SHIFT:   return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU:    return VK_LMENU;
    default:         return vk;
    }
}

// Indexed by the button number that ButtonInput and MouseButtonDown take: 0 left, 1 right, 2
// middle, 3 and 4 the X buttons.
const int kButtonVk[5] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};

// Key down or up in the async table, keeping the side-less entries as "either side".
void SetAsyncLocked(State& s, int vk, bool down)
{
    // Keeps the index inside the tables, which are indexed by a one-byte virtual key.
    vk &= 0xFF;
    // Latched only when the key goes from up to down, so auto-repeat does not set it again. A
    // release leaves it set, which lets GetAsyncKeyState report a tap that began and ended between
    // two calls.
    if (down && !s.asyncDown[vk])
        s.asyncPressed[vk] = true;
    s.asyncDown[vk] = down;
    const int generic = GenericVk(vk);
    if (generic != vk)
    {
        // Worked out again from both sides instead of copied from down: with both Shift keys held,
        // releasing the left one must leave VK_SHIFT down.
        bool either = false;
        for (int v : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
            if (GenericVk(v) == generic && s.asyncDown[v])
                either = true;
        // Has to come before the assignment below, since it compares with the old side-less state.
        if (either && !s.asyncDown[generic])
            s.asyncPressed[generic] = true;
        s.asyncDown[generic] = either;
    }
}

// Builds the MK_ flags from the async table, so a mouse message carries the buttons and modifiers
// held when it was queued, not when it is retrieved. Shift and Ctrl rely on the side-less entries
// that SetAsyncLocked maintains.
WPARAM MouseKeysLocked(const State& s)
{
    WPARAM mk = 0;
    if (s.asyncDown[VK_LBUTTON])
        mk |= MK_LBUTTON;
    if (s.asyncDown[VK_RBUTTON])
        mk |= MK_RBUTTON;
    if (s.asyncDown[VK_MBUTTON])
        mk |= MK_MBUTTON;
    if (s.asyncDown[VK_XBUTTON1])
        mk |= MK_XBUTTON1;
    if (s.asyncDown[VK_XBUTTON2])
        mk |= MK_XBUTTON2;
    if (s.asyncDown[VK_SHIFT])
        mk |= MK_SHIFT;
    if (s.asyncDown[VK_CONTROL])
        mk |= MK_CONTROL;
    return mk;
}

// Each coordinate is packed as a signed 16-bit value, because a captured window can get points
// left of or above its client area: x = -5 becomes 0xFFFB in the low word, and the receiver must
// sign-extend it.
LPARAM PointParam(int x, int y) { return MAKELPARAM((WORD)(SHORT)x, (WORD)(SHORT)y); }

// The window mouse input goes to, and the point in its client coordinates.
HWND MouseTargetLocked(HWND topHint, POINT screen, POINT& client)
{
    State& s = S();
    // Capture overrides the hit test, so a drag keeps reaching the capturing window after the
    // cursor has left it.
    HWND   target = s.capture ? s.capture : WindowAtLocked(topHint, screen);
    if (!target)
        return nullptr;
    // The handle alone is not enough: the client origin needs a live window. On either null return
    // client is left unset, so callers must test the result before reading it.
    std::shared_ptr<Window> w = FindAliveLocked(target);
    if (!w)
        return nullptr;
    POINT o = ClientOriginLocked(*w);
    // With the client area starting at (100, 50), the screen point (110, 60) becomes (10, 10).
    client = {screen.x - o.x, screen.y - o.y};
    return target;
}

// Starts from an all-zero event, so fields that do not apply to a kind reach the listeners as
// zero.
InputEvent BaseEvent(InputEvent::Kind kind)
{
    InputEvent e = {};
    e.kind = kind;
    e.time = ClockNanoseconds();
    return e;
}

// Incremented before use, so the first key-down gets 1 and 0 stays free to mean "no queued
// key-down".
uint64_t g_serial = 0; // numbers queued key-downs, under the lock

// The first row of the key table whose field has the value.
template <class Field> const KeyInfo* FindKey(Field KeyInfo::*field, int value)
{
    // Row order decides between duplicates: VK_RETURN is in the table twice, and a search by
    // virtual key returns the main Enter (0x1C) and not the keypad one (0x9C).
    for (const KeyInfo& k : kKeys)
        if (k.*field == value)
            return &k;
    return nullptr;
}
} // namespace

// Null when the table has no row for the scancode, as with the other two lookups; callers must
// check.
const KeyInfo* KeyBySdl(int scancode)
{
    return FindKey(&KeyInfo::sdl, scancode);
}

// VK_SHIFT, VK_CONTROL and VK_MENU find the row of the left-hand key.
const KeyInfo* KeyByVk(int vk)
{
    return FindKey(&KeyInfo::vk, SidedVk(vk));
}

// The DirectInput code is different in each row, so this lookup tells the twins apart: 0x1D is
// left Ctrl, 0x9D right Ctrl.
const KeyInfo* KeyByDik(int dik)
{
    return FindKey(&KeyInfo::dik, dik);
}

void NotifyListeners(const InputEvent& e)
{
    // The list is copied under the lock and the callbacks run after this lock is released. A
    // listener can therefore add or remove listeners without disturbing the loop; such a change
    // counts from the next event.
    std::vector<Listener> listeners;
    {
        Lock l(S().lock);
        listeners = S().listeners;
    }
    for (const Listener& li : listeners)
        li.fn(e, li.context);
}

// Tells the listeners about a focus change and queues no window message. The cursor position is
// read under the lock, which is released before the callbacks run.
void FocusListeners(InputEvent::Kind kind, HWND window)
{
    InputEvent e = BaseEvent(kind);
    e.window = window;
    {
        Lock l(S().lock);
        e.x = S().cursor.x;
        e.y = S().cursor.y;
    }
    NotifyListeners(e);
}

// Either vk or dik may be 0 and is then filled in from the key table. Returns the serial number of
// the queued key-down, to be passed to AttachChars, or 0 for a release, an unknown key, no target
// window or a message that was not queued.
uint64_t KeyInput(int vk, int dik, bool down, bool repeat)
{
    State&         s = S();
    // The DirectInput code wins for the lookup because it names one physical key, while a virtual
    // key may stand for two.
    const KeyInfo* info = dik ? KeyByDik(dik) : KeyByVk(vk);
    // A virtual key given by the caller is kept even when the table's row for the DirectInput code
    // has another one, as happens with keyboard layouts: code 0x10 with 'A' stays 'A', though the
    // row says 'Q'. The scan code still comes from the row.
    int            sided = SidedVk(vk ? vk : (info ? info->vk : 0));
    // VK_SHIFT with code 0x36 first becomes VK_LSHIFT; the row holds VK_RSHIFT, both reduce to
    // VK_SHIFT, and so the right-hand key is taken.
    if (dik && info && (!vk || GenericVk(info->vk) == GenericVk(vk)))
        sided = info->vk; // the code says which side
    if (!sided)
        return 0;
    const int  scan = info ? info->scan : 0;
    const bool ext = info ? info->ext : false;
    // A code passed in is used as it is, even when the table does not know it.
    const int  code = dik ? dik : (info ? info->dik : 0);

    InputEvent e = BaseEvent(down ? InputEvent::KeyDown : InputEvent::KeyUp);
    uint64_t   serial = 0;
    {
        Lock       l(s.lock);
        // Read before SetAsyncLocked overwrites it; the repeat flag and lParam bit 30 both depend
        // on the earlier state.
        const bool wasDown = s.asyncDown[sided & 0xFF];
        SetAsyncLocked(s, sided, down);
        // Both key tables are updated whether or not the application is active; only the window
        // message further down depends on that.
        if (code)
            s.dikDown[code & 0xFF] = down;
        // Listeners are given the active window, not the focus window that receives the message.
        e.window = s.appActive ? s.active : nullptr;
        e.vk = sided;
        e.scanCode = code;
        // A press of a key that is already down counts as a repeat even if the caller did not say
        // so.
        e.repeat = repeat || (down && wasDown);
        e.x = s.cursor.x;
        e.y = s.cursor.y;

        // Keys go to the focus window; without one, the active window gets them as system
        // keys. In the background nothing of ours sees them.
        HWND target = s.appActive ? (s.focus ? s.focus : s.active) : nullptr;
        if (target)
        {
            // Read after the table was updated, so the key being handled is included. Releasing
            // the only held Alt makes alt false here, which is why altKey is tested as well: that
            // release still has to be WM_SYSKEYUP.
            const bool alt = s.asyncDown[VK_MENU];
            const bool ctrl = s.asyncDown[VK_CONTROL];
            const bool altKey = GenericVk(sided) == VK_MENU;
            // Holding Ctrl together with Alt gives ordinary key messages, since that pair is also
            // how Windows presents AltGr. F10 and keys without a focus window are system keys
            // regardless of Ctrl.
            bool       sys = !s.focus || sided == VK_F10 || ((alt || altKey) && !ctrl);
            Queued     q;
            q.msg.hwnd = target;
            q.msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            q.msg.wParam = (WPARAM)GenericVk(sided);
            // Repeat count 1 in the low word, the scan code from bit 16 and the extended flag in
            // bit 24. Pressing the Right arrow (scan 0x4D, extended) gives 0x014D0001; its release
            // adds bits 30 and 31 and gives 0xC14D0001.
            DWORD lp = 1u | ((DWORD)scan << 16) | (ext ? 1u << 24 : 0u);
            // Bit 29 is the context code: Alt is held. It is already clear when the last Alt key
            // is released.
            if (alt && !ctrl)
                lp |= 1u << 29;
            // Bit 30 is the previous key state, which is set for every release and for a repeated
            // press.
            if (!down || wasDown)
                lp |= 1u << 30;
            if (!down)
                lp |= 1u << 31;
            q.msg.lParam = (LPARAM)lp;
            q.msg.time = GetTickCount();
            q.msg.pt = s.cursor;
            // wParam carries only the side-less code, so the side travels here for
            // KeyStateOnRetrieve.
            q.sidedVk = sided;
            if (down)
                serial = ++g_serial;
            q.serial = serial;
            // When the message was not queued there is nothing to attach text to, and 0 makes
            // AttachChars return at once.
            if (!QueueInputLocked(std::move(q)))
                serial = 0;
        }
    }
    // Called after the lock is released, and also when no window was there to get the message, so
    // listeners hear keys in the background too.
    NotifyListeners(e);
    return serial;
}

// Adds the text a key press produced to its queued key-down, matched by the serial from KeyInput.
// If no entry in the queue has that serial any more, the text is dropped.
void AttachChars(uint64_t serial, const std::string& cp1252)
{
    if (!serial)
        return;
    State& s = S();
    Lock   l(s.lock);
    // Searched from the newest end, since text usually follows right after its key-down.
    for (auto it = s.input.rbegin(); it != s.input.rend(); ++it)
        if (it->serial == serial)
        {
            // The first call sets the text and later ones append, so "a" followed by "b" leaves
            // "ab" on the same key-down.
            it->chars = it->chars ? *it->chars + cp1252 : cp1252;
            return;
        }
}

// Queues a WM_CHAR of its own, with no key message before it. The target is chosen as in KeyInput,
// but neither the key tables nor the listeners learn of it, and without a target the character is
// lost.
void CharInput(unsigned char ch)
{
    State& s = S();
    Lock   l(s.lock);
    HWND   target = s.appActive ? (s.focus ? s.focus : s.active) : nullptr;
    if (!target)
        return;
    Queued q;
    q.msg.hwnd = target;
    q.msg.message = WM_CHAR;
    q.msg.wParam = ch;
    // A repeat count of 1 with no scan code, as no key is known.
    q.msg.lParam = 1;
    q.msg.time = GetTickCount();
    q.msg.pt = s.cursor;
    QueueInputLocked(std::move(q));
}

// The position is limited to the screen or clip rectangle and goes to both the window and the
// listeners. dx and dy go to the listeners only and are passed on unchanged, so relative motion
// continues when the cursor is stopped at an edge.
void MouseMoveInput(HWND topHint, POINT screen, int dx, int dy)
{
    State&     s = S();
    InputEvent e = BaseEvent(InputEvent::MouseMove);
    {
        Lock l(s.lock);
        int  w, h;
        ScreenSize(w, h);
        RECT bounds = s.clipped ? s.clip : RECT{0, 0, w, h};
        // right and bottom are exclusive: on a screen 640 wide the largest x is 639. The inner
        // std::max keeps the upper limit from falling below the lower one, which std::clamp does
        // not allow.
        screen.x = std::clamp<LONG>(screen.x, bounds.left, std::max(bounds.left, bounds.right - 1));
        screen.y = std::clamp<LONG>(screen.y, bounds.top, std::max(bounds.top, bounds.bottom - 1));
        s.cursor = screen;
        e.dx = dx;
        e.dy = dy;
        e.x = screen.x;
        e.y = screen.y;
        POINT client;
        HWND  target = MouseTargetLocked(topHint, screen, client);
        // Listeners get the root window, while the message goes to the window actually hit or
        // holding the capture.
        e.window = target ? RootLocked(target) : nullptr;
        if (target)
        {
            Queued q;
            q.msg.hwnd = target;
            q.msg.message = WM_MOUSEMOVE;
            q.msg.wParam = MouseKeysLocked(s);
            q.msg.lParam = PointParam(client.x, client.y);
            q.msg.time = GetTickCount();
            q.msg.pt = screen;
            QueueInputLocked(std::move(q));
        }
    }
    NotifyListeners(e);
}

// Takes no position: the press happens at the stored cursor, so a caller that has a new position
// must send it through MouseMoveInput first.
void ButtonInput(HWND topHint, int button, bool down)
{
    // The number indexes three five-entry tables below.
    if (button < 0 || button > 4)
        return;
    State&     s = S();
    InputEvent e = BaseEvent(down ? InputEvent::ButtonDown : InputEvent::ButtonUp);
    {
        Lock l(s.lock);
        // Must come before MouseKeysLocked, so that a button-down message includes its own MK_
        // flag and a button-up message does not. It also happens when no window is under the
        // cursor.
        SetAsyncLocked(s, kButtonVk[button], down);
        e.button = button;
        e.x = s.cursor.x;
        e.y = s.cursor.y;
        POINT client;
        HWND  target = MouseTargetLocked(topHint, s.cursor, client);
        e.window = target ? RootLocked(target) : nullptr;
        if (target)
        {
            static const UINT kDown[5] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN,
                                          WM_XBUTTONDOWN, WM_XBUTTONDOWN};
            static const UINT kUp[5] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP,
                                        WM_XBUTTONUP};
            UINT message = down ? kDown[button] : kUp[button];
            if (down)
            {
                // A second press of the same button on the same window, soon enough and close
                // enough, is a double click for classes that ask for them.
                std::shared_ptr<Window> w = FindLocked(target);
                const uint64_t          now = ClockNanoseconds();
                // The elapsed time is in nanoseconds and GetDoubleClickTime in milliseconds, so
                // 500 becomes 500,000,000. Half of each metric is allowed on either side, which
                // makes the full metric a box centred on the first press.
                const bool dbl = w && (w->cls->style & CS_DBLCLKS) && s.lastClickButton == button &&
                                 s.lastClickWindow == target &&
                                 now - s.lastClickTime <= (uint64_t)GetDoubleClickTime() * 1000000u &&
                                 std::abs(s.cursor.x - s.lastClickPos.x) <= Metric(SM_CXDOUBLECLK) / 2 &&
                                 std::abs(s.cursor.y - s.lastClickPos.y) <= Metric(SM_CYDOUBLECLK) / 2;
                if (dbl)
                {
                    message += 2; // WM_xBUTTONDOWN + 2 is WM_xBUTTONDBLCLK
                    // No button has the number -1, so a third quick press is a plain button-down
                    // that starts a new pair: down, double click, down.
                    s.lastClickButton = -1;
                }
                else
                {
                    // Any press that is not a double click becomes the first half of a possible
                    // next one, replacing an earlier press of another button or window.
                    s.lastClickButton = button;
                    s.lastClickWindow = target;
                    s.lastClickTime = now;
                    s.lastClickPos = s.cursor;
                }
            }
            Queued q;
            q.msg.hwnd = target;
            q.msg.message = message;
            WPARAM mk = MouseKeysLocked(s);
            // The two X buttons share their messages; the high word of wParam says which one it
            // was.
            q.msg.wParam = button >= 3 ? MAKEWPARAM(mk, button == 3 ? XBUTTON1 : XBUTTON2) : mk;
            q.msg.lParam = PointParam(client.x, client.y);
            q.msg.time = GetTickCount();
            q.msg.pt = s.cursor;
            // KeyStateOnRetrieve takes the button from here, as the message number alone does not
            // separate the X buttons.
            q.sidedVk = kButtonVk[button];
            QueueInputLocked(std::move(q));
        }
    }
    NotifyListeners(e);
}

void WheelInput(int delta)
{
    State&     s = S();
    InputEvent e = BaseEvent(InputEvent::Wheel);
    {
        Lock l(s.lock);
        e.wheel = delta;
        e.x = s.cursor.x;
        e.y = s.cursor.y;
        // The wheel turns for the focus window, wherever the cursor is.
        HWND target = s.appActive ? (s.focus ? s.focus : s.active) : nullptr;
        e.window = target ? RootLocked(target) : nullptr;
        // A zero delta queues no message, though the listeners are still notified.
        if (target && delta)
        {
            Queued q;
            q.msg.hwnd = target;
            q.msg.message = WM_MOUSEWHEEL;
            // The delta is signed and fills the high word: -120 is stored as 0xFF88.
            q.msg.wParam = MAKEWPARAM(MouseKeysLocked(s), (WORD)(SHORT)delta);
            // WM_MOUSEWHEEL carries screen coordinates, unlike the move and button messages, so
            // nothing is converted here.
            q.msg.lParam = PointParam(s.cursor.x, s.cursor.y);
            q.msg.time = GetTickCount();
            q.msg.pt = s.cursor;
            QueueInputLocked(std::move(q));
        }
    }
    NotifyListeners(e);
}

// Applies one queued message to keyState, the table behind GetKeyState. The input functions change
// only the async and DirectInput tables, so keyState follows the messages and can lag behind the
// real keys until this runs.
void KeyStateOnRetrieve(const Queued& q)
{
    State& s = S();
    Lock   l(s.lock);
    UINT   m = q.msg.message;
    // The sided code and not wParam, so that left and right modifiers get entries of their own.
    int    vk = q.sidedVk & 0xFF;
    bool   down;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)
        down = true;
    else if (m == WM_KEYUP || m == WM_SYSKEYUP)
        down = false;
    else if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
             m == WM_XBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK ||
             m == WM_MBUTTONDBLCLK || m == WM_XBUTTONDBLCLK)
        down = true;
    else if (m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_XBUTTONUP)
        down = false;
    else
        return;
    // A message queued without a virtual key changes nothing.
    if (!vk)
        return;
    // Bit 7 is "down" and bit 0 the toggle. The flip needs bit 7 clear, so auto-repeat does not
    // flip it again. Starting from 0x00, Caps Lock goes to 0x81 when pressed, 0x01 when released,
    // 0x80 when pressed again and 0x00 when released.
    auto apply = [&](int v) {
        BYTE& b = s.keyState[v];
        if (down && !(b & 0x80))
            b ^= 0x01; // each press flips the toggle (Caps Lock, Num Lock, ...)
        b = down ? (BYTE)(b | 0x80) : (BYTE)(b & ~0x80);
    };
    apply(vk);
    int generic = GenericVk(vk);
    if (generic != vk)
    {
        // The same either-side rule as in SetAsyncLocked, but read from keyState: the side-less
        // entry stays down until both sides are up, and it toggles only when the first side goes
        // down.
        bool either = false;
        for (int v : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
            if (GenericVk(v) == generic && (s.keyState[v] & 0x80))
                either = true;
        BYTE& b = s.keyState[generic];
        if (either && !(b & 0x80))
            b ^= 0x01;
        b = either ? (BYTE)(b | 0x80) : (BYTE)(b & ~0x80);
    }
}

// Returns keys, cursor, clipping and click history to their starting state; the caller must hold
// the lock. Registered listeners and messages already queued are left alone.
void ResetInputLocked()
{
    State& s = S();
    std::fill(std::begin(s.asyncDown), std::end(s.asyncDown), false);
    std::fill(std::begin(s.asyncPressed), std::end(s.asyncPressed), false);
    std::fill(std::begin(s.keyState), std::end(s.keyState), (BYTE)0);
    std::fill(std::begin(s.dikDown), std::end(s.dikDown), false);
    int w, h;
    ScreenSize(w, h);
    // The cursor starts at the centre: (320, 240) on a 640 by 480 screen.
    s.cursor = {w / 2, h / 2};
    s.clipped = false;
    s.cursorCount = 0;
    s.cursorHandle = LoadCursorA(nullptr, IDC_ARROW);
    s.relativeMouse = false;
    s.relativeWindow = nullptr;
    // Matches no button, so the first press after a reset cannot be a double click.
    s.lastClickButton = -1;
    s.lastClickWindow = nullptr;
    s.lastKeyValid = false;
    // The SDL side is brought into line last, once the stored cursor, clip and relative mode have
    // their new values.
    SdlClip(false);
    SdlRelativeMouse(false);
    SdlApplyCursor();
}

} // namespace win

// Returns the id that RemoveInputListener needs, or 0 when there is no function to call.
// Registering the same function twice makes two entries with separate ids, and it is then called
// twice for each event.
int AddInputListener(InputListener listener, void* context)
{
    if (!listener)
        return 0;
    win::State& s = win::S();
    win::Lock   l(s.lock);
    int         id = s.nextListener++;
    s.listeners.push_back({id, listener, context});
    return id;
}

// An id that is not in the list removes nothing.
void RemoveInputListener(int id)
{
    win::State& s = win::S();
    win::Lock   l(s.lock);
    s.listeners.erase(std::remove_if(s.listeners.begin(), s.listeners.end(),
                                     [id](const win::Listener& li) { return li.id == id; }),
                      s.listeners.end());
}

// Takes a DirectInput code, not a message scan code: right Ctrl is 0x9D here. Events are pumped
// before the lock is taken, so the answer includes input that was still waiting.
bool KeyDown(int scanCode)
{
    PumpEvents();
    win::Lock l(win::S().lock);
    // The range tests come first and short-circuit, so an invalid code gives false without
    // touching the table.
    return scanCode >= 0 && scanCode < 256 && win::S().dikDown[scanCode];
}

// Asks whether the key table has the code, not whether the key is pressed. 0x54, for example, lies
// between two rows and gives false.
bool KeyExists(int scanCode)
{
    return scanCode > 0 && scanCode < 256 && win::KeyByDik(scanCode) != nullptr;
}

// Reads the async table, so it follows the physical button and not the messages retrieved so far.
// Numbers outside 0 to 4 give false.
bool MouseButtonDown(int button)
{
    PumpEvents();
    win::Lock l(win::S().lock);
    return button >= 0 && button < 5 && win::S().asyncDown[win::kButtonVk[button]];
}

void SetRelativeMouse(HWND window, bool relative)
{
    win::State& s = win::S();
    win::Lock   l(s.lock);
    s.relativeMouse = relative;
    // The window is remembered only while relative mode is on, so no old handle stays behind when
    // it ends.
    s.relativeWindow = relative ? window : nullptr;
    win::SdlRelativeMouse(relative);
    win::SdlApplyCursor();
}

} // namespace qp

using namespace qp::win;
using qp::HasDisplay;

extern "C" {

// Reports the key as it is now, from the async table; GetKeyState reports it as of the last
// retrieved message.
SHORT WINAPI GetAsyncKeyState(int vKey)
{
    if (vKey <= 0 || vKey > 255)
        return 0;
    // Loops that run no message loop (the video player's) still see the keyboard.
    qp::PumpEvents();
    State& s = S();
    Lock   l(s.lock);
    SHORT  r = 0;
    // The high bit is the sign bit of SHORT, so a negative result means the key is down.
    if (s.asyncDown[vKey])
        r |= (SHORT)0x8000;
    if (s.asyncPressed[vKey])
        r |= 1;
    // Reading uses up the press: after a tap between two calls, the first returns 1 and the second
    // 0. Any caller asking about the same key clears it for the others.
    s.asyncPressed[vKey] = false;
    return r;
}

// Pumps no events and reads keyState, so it changes only as KeyStateOnRetrieve handles messages.
SHORT WINAPI GetKeyState(int nVirtKey)
{
    if (nVirtKey <= 0 || nVirtKey > 255)
        return 0;
    Lock l(S().lock);
    BYTE b = S().keyState[nVirtKey];
    // Moves the down flag from bit 7 of the byte to bit 15 of the result and keeps the toggle in
    // bit 0: 0x81 becomes 0x8001.
    return (SHORT)(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

// The caller's buffer must have room for the whole keyState table, one byte per virtual key. Like
// GetKeyState, this is the state as of the retrieved messages.
BOOL WINAPI GetKeyboardState(PBYTE lpKeyState)
{
    if (!lpKeyState)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    Lock l(S().lock);
    std::copy(std::begin(S().keyState), std::end(S().keyState), lpKeyState);
    return TRUE;
}

// In milliseconds; ButtonInput uses it as the limit between the two presses of a double click.
UINT WINAPI GetDoubleClickTime(void) { return 500; }

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    // The system's cursors have fixed handles; modules carry no cursor resources here.
    if (hInstance || !IS_INTRESOURCE(lpCursorName))
        return Fail(ERROR_RESOURCE_NAME_NOT_FOUND, (HCURSOR) nullptr);
    // The handle is the id combined with a fixed upper half, so the same id gives the same handle
    // each time and nothing is allocated: IDC_ARROW (32512, 0x7F00) becomes 0x0F0C7F00.
    WORD id = LOWORD((ULONG_PTR)lpCursorName);
    if ((id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651 && id != 32647))
        return (HCURSOR)(uintptr_t)(0x0F0C0000u | id);
    return Fail(ERROR_RESOURCE_NAME_NOT_FOUND, (HCURSOR) nullptr);
}

// Works as LoadCursorA does, with another upper half, so an icon and a cursor with the same id
// have different handles.
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (hInstance || !IS_INTRESOURCE(lpIconName))
        return Fail(ERROR_RESOURCE_NAME_NOT_FOUND, (HICON) nullptr);
    WORD id = LOWORD((ULONG_PTR)lpIconName);
    if (id >= 32512 && id <= 32517)
        return (HICON)(uintptr_t)(0x0F0E0000u | id);
    return Fail(ERROR_RESOURCE_NAME_NOT_FOUND, (HICON) nullptr);
}

// Stores the handle before SdlApplyCursor is called, and returns the previous one so that the
// caller can restore it.
HCURSOR WINAPI SetCursor(HCURSOR hCursor)
{
    State&  s = S();
    Lock    l(s.lock);
    HCURSOR old = s.cursorHandle;
    s.cursorHandle = hCursor;
    SdlApplyCursor();
    return old;
}

HCURSOR WINAPI GetCursor(void)
{
    Lock l(S().lock);
    return S().cursorHandle;
}

int WINAPI ShowCursor(BOOL bShow)
{
    State& s = S();
    Lock   l(s.lock);
    // A counter and not a flag, so calls nest: two hides need two shows to get back to the same
    // value. The result is the count after the change.
    s.cursorCount += bShow ? 1 : -1;
    SdlApplyCursor();
    return s.cursorCount;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    POINT p;
    // SDL's position is preferred; the stored cursor, last set by mouse input, a clip or a reset,
    // is the fallback when SDL gives none.
    if (SdlCursorPos(p))
    {
        *lpPoint = p;
        return TRUE;
    }
    Lock l(S().lock);
    *lpPoint = S().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y)
{
    if (HasDisplay())
    {
        // SDL reports the warp as motion, which takes the usual way into the queue.
        SdlWarpCursor({X, Y});
        return TRUE;
    }
    // Like Windows, the jump is mouse movement for the window under the cursor; DirectInput's
    // relative motion does not see it, only the position.
    MouseMoveInput(nullptr, {X, Y}, 0, 0);
    return TRUE;
}

// Null lifts the limit. Otherwise the rectangle is stored for MouseMoveInput, which holds later
// movement inside it.
BOOL WINAPI ClipCursor(const RECT* lpRect)
{
    State& s = S();
    Lock   l(s.lock);
    if (!lpRect)
    {
        s.clipped = false;
        SdlClip(false);
        return TRUE;
    }
    int w, h;
    ScreenSize(w, h);
    // Kept within the screen, as Windows does.
    RECT r = {std::max<LONG>(lpRect->left, 0), std::max<LONG>(lpRect->top, 0),
              std::min<LONG>(lpRect->right, w), std::min<LONG>(lpRect->bottom, h)};
    // A rectangle that is empty or inverted after trimming becomes one pixel: (10, 10, 10, 50)
    // turns into (10, 10, 11, 11). The clamps below need right - 1 to be no less than left.
    if (r.right <= r.left || r.bottom <= r.top)
        r = {r.left, r.top, r.left + 1, r.top + 1};
    s.clipped = true;
    s.clip = r;
    // The stored cursor is brought inside at once, but no mouse message is queued and no listener
    // is called for this jump.
    s.cursor.x = std::clamp<LONG>(s.cursor.x, r.left, r.right - 1);
    s.cursor.y = std::clamp<LONG>(s.cursor.y, r.top, r.bottom - 1);
    SdlClip(true);
    return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT lpRect)
{
    if (!lpRect)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    State& s = S();
    Lock   l(s.lock);
    // Without a clip the whole screen is reported, so the caller gets a usable rectangle either
    // way.
    if (s.clipped)
        *lpRect = s.clip;
    else
    {
        int w, h;
        ScreenSize(w, h);
        *lpRect = {0, 0, w, h};
    }
    return TRUE;
}

} // extern "C"
