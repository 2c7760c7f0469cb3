// Internal declarations shared by the sources of the win32 platform library (and, through
// QPLATAPI, by the other platform libraries). Not installed; engine code never includes it.
#ifndef QP_WIN32_INTERNAL_H
#define QP_WIN32_INTERNAL_H

#include <windows.h>

#include <string>
#include <vector>

struct SDL_Window;

namespace qp
{

// Called by platctl::ResetAll(); each platform area registers one hook for its controls.
QPLATAPI void RegisterResetHook(void (*hook)());
// Takes a hook back; a library that can be unloaded (dlclose) calls it from a static
// destructor so ResetAll() never calls into unmapped code.
QPLATAPI void UnregisterResetHook(void (*hook)());

// Failure injection by method name, for every platform library: counts the call of `method`
// ("IDirect3DDevice8::CreateTexture", a string literal or another string that lives as long as
// the library: its address is the fast key) and answers the result that platctl::FailCall set up for
// this call, else S_OK. The method then returns that result and does nothing else.
QPLATAPI HRESULT InjectedResult(const char* method);
// Drops the address keys (counts and failures stay, by name); called when a library unloads.
void ForgetInjectionAddresses();

// True when no window may be shown and no modal box may block (tests, no display).
QPLATAPI bool Headless();

// Nanoseconds of the platform's clock (the real monotonic clock or the stepped test clock).
QPLATAPI uint64_t ClockNanoseconds();

// Code page 1252 (Windows ANSI) and Unicode. UnicodeToCp1252 answers -1 for a character the
// code page lacks; Utf8ToCp1252 writes '?' for those and for broken sequences.
QPLATAPI unsigned    Cp1252ToUnicode(unsigned char c);
QPLATAPI int         UnicodeToCp1252(unsigned codepoint);
QPLATAPI std::string Cp1252ToUtf8(const std::string& s);
QPLATAPI std::string Utf8ToCp1252(const char* utf8);

// ---- Windows, display and input (window*.cpp, module.cpp) -----------------------------------
// The windowing part of the library serves other platform areas through these. Everything runs
// on the game's thread unless a line says otherwise.

// True when windows are real SDL windows on a display; false headless (windows live only in
// memory). Decided once, at the first use of anything windowing, and kept for the process.
QPLATAPI bool HasDisplay();

// Shows a 32-bit X8R8G8B8 image (pitch in bytes, rows top-down) in the client area of a window,
// scaled to its size. A no-op headless, for hidden or minimised windows, and for a bad handle or
// image.
QPLATAPI void PresentToWindow(HWND window, const void* pixels, int width, int height, int pitch);

// The display mode the screen is in, as GetSystemMetrics(SM_CXSCREEN/SM_CYSCREEN) answer it.
// Default: the desktop mode of the first display; headless 1024 by 768 (or the desktop size of
// the first display set through platctl::SetHeadlessDisplays). The Direct3D device sets the
// mode when it goes full screen and calls it with 0, 0 to go back to the default.
QPLATAPI void SetDisplayMode(int width, int height);

// Displays and their modes: from SDL with a display; headless the list set through the control
// interface (none by default). Modes are sorted by width, height, bits, refresh and unique.
struct DisplayMode
{
    int width;       // pixels
    int height;      // pixels
    int refreshRate; // Hz, 0 when the display does not say
    int bitsPerPixel; // 16 or 32
};
QPLATAPI int                      DisplayCount();
QPLATAPI std::vector<DisplayMode> DisplayModes(int display);
QPLATAPI std::string              DisplayName(int display);   // empty for a bad index
QPLATAPI DisplayMode              DisplayDesktopMode(int display); // all 0 for a bad index

// Focus and foreground. ForegroundWindow() is the active top-level window while this process
// has the foreground, else null. IsWindowActive(w): w or its top-level ancestor is that window.
QPLATAPI HWND ForegroundWindow();
QPLATAPI bool IsWindowActive(HWND window);

// Input for the DirectInput layer. Listeners see every keyboard and mouse event as it arrives
// (from the display or the control interface), whether or not a window has the focus, and the
// focus changes; they are called on the thread that pumps events, without locks held, and
// may not add or remove listeners from inside the call.
struct InputEvent
{
    enum Kind
    {
        KeyDown,     // vk, scanCode, repeat
        KeyUp,       // vk, scanCode
        MouseMove,   // dx, dy (raw motion), x, y
        ButtonDown,  // button, x, y
        ButtonUp,    // button, x, y
        Wheel,       // wheel, x, y
        FocusGained, // window: the top-level window that became active
        FocusLost    // window: the top-level window that lost activation
    };
    Kind     kind;
    HWND     window;   // top-level window the event belongs to (null when none of ours)
    int      vk;       // virtual-key code with side (VK_LSHIFT, VK_RCONTROL, ...)
    int      scanCode; // DirectInput key code: set-1 scan code, 0x80 added for extended keys
    bool     repeat;   // key held down and repeating
    int      dx, dy;   // relative mouse motion in mickeys (pixels)
    int      x, y;     // cursor position, screen coordinates
    int      button;   // 0 left, 1 right, 2 middle, 3 and 4 the X buttons
    int      wheel;    // wheel movement, WHEEL_DELTA (120) per notch, positive away from the user
    uint64_t time;     // ClockNanoseconds() when the event arrived
};
typedef void (*InputListener)(const InputEvent& event, void* context);
// Answers an id > 0 for RemoveInputListener.
QPLATAPI int  AddInputListener(InputListener listener, void* context);
QPLATAPI void RemoveInputListener(int id);
// Moves pending display events into the message queue and to the listeners; loops that do not
// run a message loop (DirectInput reads, the video player) call it. Does nothing headless.
QPLATAPI void PumpEvents();
// Whether a key (DirectInput key code) or mouse button (0..4) is down now.
QPLATAPI bool KeyDown(int scanCode);
QPLATAPI bool MouseButtonDown(int button);
// Whether the keyboard has a key of that DirectInput key code (a row of the key table).
QPLATAPI bool KeyExists(int scanCode);
// Exclusive mouse: the cursor is hidden and held, only relative motion counts (SDL's relative
// mouse mode with a display; recorded headless).
QPLATAPI void SetRelativeMouse(HWND window, bool relative);

// The SDL window of a top-level window (null headless, for child windows and bad handles) and
// the reverse.
QPLATAPI SDL_Window* SdlWindowOf(HWND window);
QPLATAPI HWND        WindowOfSdl(SDL_Window* window);

// Device contexts: GDI installs these so that GetDC, ReleaseDC and BeginPaint hand out its real
// DCs; until then windows answer placeholder handles that only compare.
typedef HDC (*GetWindowDCFn)(HWND window);
typedef int (*ReleaseWindowDCFn)(HWND window, HDC dc);
QPLATAPI void SetWindowDCProvider(GetWindowDCFn get, ReleaseWindowDCFn release);

// Stock GDI objects: GetStockObject's handles are small tagged values; this answers the stock
// index (WHITE_BRUSH ...) of such a handle or -1.
QPLATAPI int StockObjectIndex(HGDIOBJ object);

// Built-in window classes (list box, button, dialog ...): registered once for every module and
// never unregistered by a game. Answers the class atom, 0 when the name exists already.
QPLATAPI ATOM RegisterSystemClass(const WNDCLASSEXA& windowClass);

// The module handle (as GetModuleHandleA answers it) of the loaded file that holds an address,
// null when no loaded file holds it. Resources are registered per module handle.
QPLATAPI HMODULE ModuleHandleOf(const void* addressInModule);

} // namespace qp

#endif
