// Private state of the windowing sources (window_*.cpp): window classes, windows, the message
// queue, activation and focus, keyboard and mouse state. One process-wide record guarded by one
// recursive lock; window procedures and listeners are always called with the lock released.
#ifndef QP_WINDOW_PRIVATE_H
#define QP_WINDOW_PRIVATE_H

#include "win32_internal.h"

#include <platctl.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace qp
{
namespace win
{

struct WindowClass
{
    ATOM                       atom = 0;
    std::string                name;
    UINT                       style = 0;
    WNDPROC                    proc = nullptr;
    int                        clsExtra = 0;
    int                        wndExtra = 0;
    HINSTANCE                  instance = nullptr;
    HICON                      icon = nullptr;
    HICON                      iconSmall = nullptr;
    HCURSOR                    cursor = nullptr;
    HBRUSH                     background = nullptr;
    LPCSTR                     menuName = nullptr; // as given (a resource id or a string)
    std::string                menuNameText;       // owned copy when menuName is a string
    bool                       system = false;     // built in: found for every module
    int                        windows = 0;        // live windows of the class
    std::vector<unsigned char> extra;              // cbClsExtra bytes
};

enum class Life
{
    Creating,
    Alive,
    Destroying,
    Gone
};

struct Window
{
    HWND                         handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC                      proc = nullptr;
    DWORD                        style = 0;    // WS_VISIBLE mirrors the visible state
    DWORD                        exStyle = 0;
    HINSTANCE                    instance = nullptr;
    HWND                         parent = nullptr; // child windows only
    HWND                         owner = nullptr;  // top-level windows only
    LONG_PTR                     id = 0;           // control id of a child (its hMenu)
    HMENU                        menu = nullptr;   // menu of a top-level window
    LONG_PTR                     userData = 0;
    std::vector<unsigned char>   extra;            // cbWndExtra bytes
    std::string                  text;
    bool                         messageOnly = false;
    Life                         life = Life::Creating;

    RECT window = {};  // in the parent's client coordinates (screen for top-level windows)
    RECT client = {};  // likewise
    RECT normal = {};  // window rectangle to restore from minimised or maximised
    bool minimized = false;
    bool maximized = false;

    bool updatePending = false; // has an invalid region (its bounding box below)
    RECT update = {};           // client coordinates
    bool erasePending = false;

    std::vector<HWND> children; // z-order, topmost first (creation order)

    SDL_Window*   sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture*  texture = nullptr;
    int           textureWidth = 0;
    int           textureHeight = 0;
};

// A queued message with what TranslateMessage and GetKeyState need to know about it.
struct Queued
{
    MSG                        msg = {};
    int                        sidedVk = 0;  // key and button messages: the key with its side
    uint64_t                   serial = 0;   // key-down: numbers it for AttachChars
    std::optional<std::string> chars;        // key-down: the characters it typed (display)
};

struct Listener
{
    int           id;
    InputListener fn;
    void*         context;
};

// What the display reported and has not been handled yet (handled at message retrieval, where
// window procedures may run).
struct PendingEvent
{
    enum Kind
    {
        FocusGained,
        FocusLost,
        Resized,
        Moved,
        Minimized,
        Maximized,
        Restored
    };
    Kind kind;
    HWND window;
    int  a, b;
};

struct State
{
    std::recursive_mutex        lock;
    std::condition_variable_any wake;
    uint64_t                    generation = 0; // counts queue changes, for waiting

    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM                                      nextAtom = 0xC000;

    std::map<uintptr_t, std::shared_ptr<Window>> windows; // by handle: creation order
    std::vector<HWND>                           topLevels; // z-order, topmost first
    uintptr_t                                   nextHandle = 0x10024;
    int                                         defaultPlacements = 0;

    std::deque<Queued> posted;
    std::deque<Queued> input;
    bool               quitPending = false;
    int                quitCode = 0;
    DWORD              lastMessageTime = 0;
    POINT              lastMessagePos = {};
    MSG                lastKeyMsg = {};
    bool               lastKeyValid = false;
    std::optional<std::string> lastKeyChars;
    std::vector<PendingEvent>  pending;

    // Activation: the process is in the foreground while appActive; active is then its active
    // top-level window. A lost foreground is not taken back by ShowWindow.
    bool appActive = false;
    bool mayTakeForeground = true;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND restoreFocus = nullptr; // focus to give back when the process is activated again
    HWND capture = nullptr;

    // Keyboard and mouse.
    bool  asyncDown[256] = {};    // by virtual key, sided and generic
    bool  asyncPressed[256] = {}; // went down since the last GetAsyncKeyState of the key
    BYTE  keyState[256] = {};     // GetKeyState: 0x80 down, 0x01 toggled
    bool  dikDown[256] = {};
    POINT cursor = {512, 384};
    bool  clipped = false;
    RECT  clip = {};
    int   cursorCount = 0;
    HCURSOR cursorHandle = nullptr;
    bool  relativeMouse = false;
    HWND  relativeWindow = nullptr;
    // Double clicks: the last button press.
    int      lastClickButton = -1;
    HWND     lastClickWindow = nullptr;
    POINT    lastClickPos = {};
    uint64_t lastClickTime = 0;

    std::vector<Listener> listeners;
    int                   nextListener = 1;

    // Display.
    int                               modeWidth = 0; // 0: the default mode
    int                               modeHeight = 0;
    std::vector<platctl::DisplayDesc> headlessDisplays;

    // Device contexts handed out by GDI once it is there.
    GetWindowDCFn     getDC = nullptr;
    ReleaseWindowDCFn releaseDC = nullptr;
};

using Lock = std::unique_lock<std::recursive_mutex>;

// ---- window_state.cpp: the record, lookups, sending -----------------------------------------
State& S();
// The window of a handle unless it is gone (Creating, Alive or Destroying); null otherwise.
std::shared_ptr<Window> FindLocked(HWND handle);
std::shared_ptr<Window> Find(HWND handle);
// Like FindLocked, only windows that are fully there (Alive).
std::shared_ptr<Window> FindAliveLocked(HWND handle);
// The desktop window: stands for the screen, never destroyed, gets no messages.
HWND DesktopHandle();
// The top-level ancestor (itself for a top-level window); null for a bad handle.
HWND RootLocked(HWND handle);
// Visible, and so are all its ancestors.
bool ShownLocked(const Window& w);
// A child, grandchild, ... of ancestor (not the window itself).
bool IsDescendantLocked(HWND ancestor, HWND handle);
// Calls the window procedure without holding the lock; 0 for a gone window.
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// Wakes GetMessageA/WaitMessage after the queue or an update region changed.
void NotifyLocked();
// Live top-level windows in z-order (a copy, for sending to each).
std::vector<HWND> TopLevelsLocked();
// Sets the last error (through the kernel part of the library) and answers the value given.
template <class T> T Fail(DWORD error, T value)
{
    SetLastError(error);
    return value;
}

// ---- window_class.cpp ---------------------------------------------------------------------
// The class a name (or atom) means for a module: its own classes first, then the global and
// built-in ones. A null module means the executable.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name, HINSTANCE instance);

// ---- window_geometry.cpp ------------------------------------------------------------------
int  Metric(int index);
void ScreenSize(int& width, int& height);
// The client area's origin in screen coordinates.
POINT ClientOriginLocked(const Window& w);
// The client rectangle a window rectangle has without a WM_NCCALCSIZE answer of the game's.
RECT DefaultClientRect(DWORD style, DWORD exStyle, bool hasMenu, const RECT& window);
// SetWindowPos with the messages; fromSystem: the change comes from the display (or the
// control interface standing in for it) and is not pushed back to SDL.
BOOL MoveInternal(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                  bool fromSystem);
// ShowWindow's work; fromSystem as above.
BOOL ShowInternal(HWND handle, int command, bool fromSystem);
// The deepest visible, enabled window at a screen point, looking first inside the given
// top-level window (when the point is in its client area), then in z-order.
HWND WindowAtLocked(HWND topHint, POINT screen);

// ---- window_focus.cpp ---------------------------------------------------------------------
// Makes a top-level window the active one (and the process the foreground one when allowed
// or when force is set), with WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE and the focus change.
bool Activate(HWND top, int how, bool force);
// The process loses the foreground: to another program (which then keeps it until the user
// comes back), or because its last window went away.
void DeactivateApp(bool toOtherProgram);
// A window goes away (hidden, minimised, destroyed): activation moves to another window of
// ours, or the process loses the foreground when there is none.
void ActivateOther(HWND leaving);
HWND SetFocusInternal(HWND handle);
// Drops every reference to a window that is going away (focus, capture, activation).
void ForgetLocked(HWND handle);

// ---- window_messages.cpp ------------------------------------------------------------------
// Adds an input message (mouse moves coalesce); false when the queue is full.
bool QueueInputLocked(Queued&& q);
// The close box of a top-level window was clicked: WM_SYSCOMMAND SC_CLOSE as input.
void QueueCloseLocked(HWND top);
void InvalidateLocked(Window& w, const RECT* rect, bool erase);
void RemoveMessagesLocked(HWND handle);
// Handles what the display reported (focus, size, state), with the window procedures.
void HandlePendingEvents();

// ---- window_input.cpp ---------------------------------------------------------------------
struct KeyInfo
{
    int  sdl;  // SDL scancode
    BYTE vk;   // virtual key with side
    BYTE dik;  // DirectInput key code
    BYTE scan; // scan code as WM_KEYDOWN's lParam carries it
    bool ext;  // extended-key flag of lParam
};
const KeyInfo* KeyBySdl(int scancode);
const KeyInfo* KeyByVk(int vk);
const KeyInfo* KeyByDik(int dik);
// Input as it arrives. KeyInput answers the serial of the key-down message it queued (0 for
// none) so that the display's text can be attached to it.
uint64_t KeyInput(int vk, int dik, bool down, bool repeat);
void     AttachChars(uint64_t serial, const std::string& cp1252);
void     CharInput(unsigned char ch);
void     MouseMoveInput(HWND topHint, POINT screen, int dx, int dy);
void     ButtonInput(HWND topHint, int button, bool down);
void     WheelInput(int delta);
void     NotifyListeners(const InputEvent& e);
void     FocusListeners(InputEvent::Kind kind, HWND window);
// GetKeyState follows the messages as they are retrieved.
void     KeyStateOnRetrieve(const Queued& q);
void        ResetInputLocked();

// ---- window_sdl.cpp -----------------------------------------------------------------------
void SdlCreate(Window& w);
void SdlDestroy(Window& w);
void SdlSyncGeometry(Window& w);
void SdlSyncShow(Window& w);
void SdlSyncStyle(Window& w);
void SdlSetTitle(Window& w);
void SdlRaise(Window& w);
// Waits up to the given time for a display event (no-op headless).
void SdlWait(int milliseconds);
void SdlApplyCursor();
void SdlWarpCursor(POINT screen);
bool SdlCursorPos(POINT& screen);
void SdlClip(bool on);
void SdlRelativeMouse(bool on);
bool SdlDesktopSize(int& width, int& height);

} // namespace win
} // namespace qp

#endif
