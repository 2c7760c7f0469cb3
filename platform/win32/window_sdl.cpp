// The display side of windows: each top-level window is an SDL window when a real display is
// there (not headless, not SDL's offscreen or dummy driver). SDL events become the input and
// window messages, images are presented with an SDL renderer, and the display modes come from
// SDL. Headless, every function here is a no-op and windows live in memory only.
#include "window_private.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace qp
{
namespace win
{

namespace
{
// SDL window data slot that holds the HWND. SdlCreate writes it and WindowOfSdl reads it, so both
// must use the same key.
const char* const kHandleKey = "qp.hwnd";

int g_display = -1; // -1 undecided, 0 headless, 1 SDL windows

// Climbs to the top-level ancestor first, because a child window has no SDL window of its own; a
// child handle thus gives its root's SDL window. Needs S().lock held. Null for a gone window or
// when headless.
SDL_Window* SdlOfLocked(HWND handle)
{
    std::shared_ptr<Window> w = FindLocked(RootLocked(handle));
    return w ? w->sdl : nullptr;
}

// SDL numbers the middle button before the right one, so the values are mapped by name. -1 stands
// for a button without an equivalent here.
int ButtonOfSdl(Uint8 b)
{
    switch (b)
    {
    case SDL_BUTTON_LEFT:   return 0;
    case SDL_BUTTON_RIGHT:  return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1:     return 3;
    case SDL_BUTTON_X2:     return 4;
    default:                return -1;
    }
}

// The virtual key of an SDL key event: letters and digits follow the keyboard layout (as on
// Windows, where a German keyboard's Z key sends VK_Z), the rest the key's position; the
// numeric keypad without Num Lock gives the cursor keys.
int VkOfSdl(const SDL_Keysym& k, const KeyInfo* info)
{
    // Lower-case SDL letters become the upper-case codes that virtual keys use: 'z' (0x7A) gives
    // 'Z' (0x5A). This works without a KeyInfo, so a letter on an unlisted scancode still counts.
    if (k.sym >= 'a' && k.sym <= 'z')
        return (int)(k.sym - 'a' + 'A');
    // The layout's digit is taken only if the key's position is a digit key too. Where the top row
    // types '&' unshifted, as on a French layout, the test fails and info->vk below still gives
    // the digit.
    if (k.sym >= '0' && k.sym <= '9' && info && info->vk >= '0' && info->vk <= '9')
        return (int)k.sym;
    if (!info)
        return 0;
    // Works on scancodes, so the separate cursor keys are not touched. With Num Lock on, or for
    // any other key, the table's virtual key is used.
    if (!(k.mod & KMOD_NUM))
    {
        switch (k.scancode)
        {
        case SDL_SCANCODE_KP_0:      return VK_INSERT;
        case SDL_SCANCODE_KP_1:      return VK_END;
        case SDL_SCANCODE_KP_2:      return VK_DOWN;
        case SDL_SCANCODE_KP_3:      return VK_NEXT;
        case SDL_SCANCODE_KP_4:      return VK_LEFT;
        case SDL_SCANCODE_KP_5:      return VK_CLEAR;
        case SDL_SCANCODE_KP_6:      return VK_RIGHT;
        case SDL_SCANCODE_KP_7:      return VK_HOME;
        case SDL_SCANCODE_KP_8:      return VK_UP;
        case SDL_SCANCODE_KP_9:      return VK_PRIOR;
        case SDL_SCANCODE_KP_PERIOD: return VK_DELETE;
        default:                     break;
        }
    }
    return info->vk;
}

void QueueClose(HWND handle)
{
    Lock l(S().lock);
    QueueCloseLocked(handle);
}

// Only records the event: window procedures may not run while SDL events are pumped, so
// HandlePendingEvents does the work later. a and b carry the new size or position and stay 0 for
// the other kinds.
void Pend(PendingEvent::Kind kind, HWND handle, int a = 0, int b = 0)
{
    Lock l(S().lock);
    S().pending.push_back({kind, handle, a, b});
}

// SDL gives mouse positions relative to the window, the rest of the code wants screen coordinates.
// With the client origin at (100, 80), a point (5, 7) becomes (105, 87). Without a window the
// point is returned unchanged.
POINT ScreenOf(HWND top, int x, int y)
{
    Lock                    l(S().lock);
    std::shared_ptr<Window> w = FindLocked(top);
    if (!w)
        return {x, y};
    POINT o = ClientOriginLocked(*w);
    return {o.x + x, o.y + y};
}

// Orders by width, height, colour depth, then refresh rate. std::unique drops only neighbouring
// duplicates, so the sort has to come first, and both must compare by the same key.
std::vector<DisplayMode> SortedUnique(std::vector<DisplayMode> modes)
{
    auto key = [](const DisplayMode& m) {
        return std::make_tuple(m.width, m.height, m.bitsPerPixel, m.refreshRate);
    };
    std::sort(modes.begin(), modes.end(),
              [&](const DisplayMode& a, const DisplayMode& b) { return key(a) < key(b); });
    modes.erase(std::unique(modes.begin(), modes.end(),
                            [&](const DisplayMode& a, const DisplayMode& b) {
                                return key(a) == key(b);
                            }),
                modes.end());
    return modes;
}

// Reduces SDL's pixel formats to two depths: 3 or 4 bytes per pixel count as 32 bits, fewer as 16,
// so RGB565 (2 bytes) gives 16. Formats that differ only in channel layout then become equal,
// which is why DisplayModes removes duplicates afterwards.
DisplayMode ModeOfSdl(const SDL_DisplayMode& m)
{
    int bytes = SDL_BYTESPERPIXEL(m.format);
    return {m.w, m.h, m.refresh_rate, bytes >= 3 ? 32 : 16};
}

// Draws a window's last image, and its children's on top, then shows the frame.
void RedrawLocked(Window& root)
{
    if (!root.renderer)
        return;
    SDL_RenderClear(root.renderer);
    // No target rectangle: the root's image is stretched over the whole output if the sizes
    // differ.
    if (root.texture)
        SDL_RenderCopy(root.renderer, root.texture, nullptr, nullptr);
    POINT ro = ClientOriginLocked(root);
    // A stack of windows still to draw. A window's children are pushed after it has been drawn, so
    // they land on top of it.
    std::vector<HWND> todo(root.children.rbegin(), root.children.rend());
    while (!todo.empty())
    {
        std::shared_ptr<Window> c = FindLocked(todo.back());
        todo.pop_back();
        // Skipping here also skips the whole subtree, since its children are never pushed.
        if (!c || !ShownLocked(*c))
            continue;
        if (c->texture)
        {
            // Both origins are screen coordinates; their difference is the place inside the root.
            // A root at (100, 80) and a child at (110, 100) give (10, 20).
            POINT    co = ClientOriginLocked(*c);
            SDL_Rect dst = {co.x - ro.x, co.y - ro.y, c->client.right - c->client.left,
                            c->client.bottom - c->client.top};
            SDL_RenderCopy(root.renderer, c->texture, nullptr, &dst);
        }
        todo.insert(todo.end(), c->children.rbegin(), c->children.rend());
    }
    SDL_RenderPresent(root.renderer);
}
} // namespace

// Position and size describe the client area, as SDL's do. If SDL fails, w.sdl stays null and the
// other functions skip the window.
void SdlCreate(Window& w)
{
    if (!HasDisplay())
        return;
    // Starts hidden whatever the style says; SdlSyncShow makes it visible.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (w.style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    // WS_CAPTION consists of two bits (WS_BORDER and WS_DLGFRAME), so the whole mask is compared.
    // A window with WS_BORDER alone gets no SDL frame.
    if ((w.style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    const std::string title = Cp1252ToUtf8(w.text);
    w.sdl = SDL_CreateWindow(title.c_str(), w.client.left, w.client.top,
                             std::max<int>(1, w.client.right - w.client.left),
                             std::max<int>(1, w.client.bottom - w.client.top), flags);
    if (w.sdl)
        SDL_SetWindowData(w.sdl, kHandleKey, w.handle);
}

// The order matters: destroying a renderer frees its textures too, so the texture must go before
// it, and the renderer before its window. The cleared pointers make a second call harmless.
void SdlDestroy(Window& w)
{
    if (w.texture)
        SDL_DestroyTexture(w.texture);
    if (w.renderer)
        SDL_DestroyRenderer(w.renderer);
    if (w.sdl)
        SDL_DestroyWindow(w.sdl);
    w.texture = nullptr;
    w.renderer = nullptr;
    w.sdl = nullptr;
}

// Pushes the client rectangle to SDL. A minimised or maximised window is left alone, as its
// placement then belongs to the window system. SDL is called only for a real difference, so a
// change that came from the display is not sent back.
void SdlSyncGeometry(Window& w)
{
    if (!w.sdl || w.minimized || w.maximized)
        return;
    int x, y, cx, cy;
    SDL_GetWindowPosition(w.sdl, &x, &y);
    SDL_GetWindowSize(w.sdl, &cx, &cy);
    POINT o = ClientOriginLocked(w);
    // SDL does not accept an empty window, so an empty client area is shown as one pixel.
    int   wantW = std::max<int>(1, w.client.right - w.client.left);
    int   wantH = std::max<int>(1, w.client.bottom - w.client.top);
    if (x != o.x || y != o.y)
        SDL_SetWindowPosition(w.sdl, o.x, o.y);
    if (cx != wantW || cy != wantH)
        SDL_SetWindowSize(w.sdl, wantW, wantH);
}

void SdlSyncShow(Window& w)
{
    if (!w.sdl)
        return;
    if (!(w.style & WS_VISIBLE))
    {
        SDL_HideWindow(w.sdl);
        return;
    }
    SDL_ShowWindow(w.sdl);
    // Read after showing, so that the restore below is asked for only if SDL still has the window
    // minimised or maximised.
    Uint32 flags = SDL_GetWindowFlags(w.sdl);
    if (w.minimized)
        SDL_MinimizeWindow(w.sdl);
    else if (w.maximized)
        SDL_MaximizeWindow(w.sdl);
    else if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
        SDL_RestoreWindow(w.sdl);
}

void SdlSyncStyle(Window& w)
{
    if (!w.sdl)
        return;
    SDL_SetWindowBordered(w.sdl, (w.style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(w.sdl, (w.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

void SdlSetTitle(Window& w)
{
    if (w.sdl)
        SDL_SetWindowTitle(w.sdl, Cp1252ToUtf8(w.text).c_str());
}

void SdlRaise(Window& w)
{
    if (w.sdl && (w.style & WS_VISIBLE))
        SDL_RaiseWindow(w.sdl);
}

// The null event pointer leaves the event in SDL's queue, where PumpEvents finds it.
void SdlWait(int milliseconds)
{
    if (HasDisplay())
        SDL_WaitEventTimeout(nullptr, milliseconds);
}

void SdlApplyCursor()
{
    if (!HasDisplay())
        return;
    State& s = S();
    // All three must hold: the show counter is not negative (one hide from 0 gives -1), a cursor
    // is set, and the mouse is not in relative mode.
    bool   shown = s.cursorCount >= 0 && s.cursorHandle && !s.relativeMouse;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWarpCursor(POINT screen)
{
    if (HasDisplay())
        SDL_WarpMouseGlobal(screen.x, screen.y);
}

// False means there is no display to ask, and screen is left untouched.
bool SdlCursorPos(POINT& screen)
{
    if (!HasDisplay())
        return false;
    int x, y;
    SDL_GetGlobalMouseState(&x, &y);
    screen = {x, y};
    return true;
}

// Grabs the active window's root, which holds the pointer to the whole window; the rectangle in
// S().clip is not passed to SDL. Does nothing without an active window.
void SdlClip(bool on)
{
    if (!HasDisplay())
        return;
    State& s = S();
    if (SDL_Window* sdl = SdlOfLocked(s.active))
        SDL_SetWindowGrab(sdl, on ? SDL_TRUE : SDL_FALSE);
}

void SdlRelativeMouse(bool on)
{
    if (HasDisplay())
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Reports the current mode of display 0. On failure width and height keep their values.
bool SdlDesktopSize(int& width, int& height)
{
    if (!HasDisplay())
        return false;
    SDL_DisplayMode m;
    if (SDL_GetCurrentDisplayMode(0, &m) != 0)
        return false;
    width = m.w;
    height = m.h;
    return true;
}

} // namespace win

// Decides once, on the first call, and keeps the answer; the mutex stops two threads from
// initialising SDL video together.
bool HasDisplay()
{
    static std::mutex m;
    std::lock_guard<std::mutex> g(m);
    if (win::g_display < 0)
    {
        // Set before trying, so that any failure below leaves the process headless for good.
        win::g_display = 0;
        if (!Headless() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)
            {
                win::g_display = 1;
                // Without this SDL may minimise a fullscreen window when it loses the focus.
                SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
                // SDL sends SDL_TEXTINPUT, which PumpEvents needs for typed characters, only while
                // text input is on.
                SDL_StartTextInput();
            }
            else
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    return win::g_display == 1;
}

// Holds no lock across the loop, because the input functions reach listeners, which must be called
// with the lock released.
void PumpEvents()
{
    using namespace win;
    if (!HasDisplay())
        return;
    SDL_Event e;
    uint64_t  keySerial = 0; // the key-down just before, for the text it typed
    while (SDL_PollEvent(&e))
    {
        uint64_t serial = 0;
        switch (e.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const KeyInfo* info = KeyBySdl(e.key.keysym.scancode);
            int            vk = VkOfSdl(e.key.keysym, info);
            if (vk)
                serial = KeyInput(vk, info ? info->dik : 0, e.type == SDL_KEYDOWN,
                                  e.key.repeat != 0);
            break;
        }
        case SDL_TEXTINPUT:
        {
            std::string text = Utf8ToCp1252(e.text.text);
            // Text right after a key-down belongs to that key's queued message: if KeyInput
            // answered 7, the text goes to message 7. Other text, such as a second text event in a
            // row, is entered character by character.
            if (keySerial)
                AttachChars(keySerial, text);
            else
                for (unsigned char c : text)
                    CharInput(c);
            break;
        }
        case SDL_MOUSEMOTION:
        {
            HWND top = WindowOfSdl(SDL_GetWindowFromID(e.motion.windowID));
            MouseMoveInput(top, ScreenOf(top, e.motion.x, e.motion.y), e.motion.xrel,
                           e.motion.yrel);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            HWND top = WindowOfSdl(SDL_GetWindowFromID(e.button.windowID));
            {
                // ButtonInput takes no position, so the cursor is set first. The lock ends with
                // this block, before ButtonInput runs; ScreenOf may lock again because the mutex
                // is recursive.
                Lock l(S().lock);
                S().cursor = ScreenOf(top, e.button.x, e.button.y);
            }
            ButtonInput(top, ButtonOfSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            // A flipped wheel reports reversed signs, which is undone here. Two notches away from
            // the user then give 2 * 120 = 240.
            int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            WheelInput(y * WHEEL_DELTA);
            break;
        }
        case SDL_WINDOWEVENT:
        {
            HWND h = WindowOfSdl(SDL_GetWindowFromID(e.window.windowID));
            if (!h)
                break;
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED: Pend(PendingEvent::FocusGained, h); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:   Pend(PendingEvent::FocusLost, h); break;
            // SDL sends this for every size change, also those made by the program, and before
            // SDL_WINDOWEVENT_RESIZED. Handling one of the two avoids a double entry.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Pend(PendingEvent::Resized, h, e.window.data1, e.window.data2);
                break;
            case SDL_WINDOWEVENT_MOVED:
                Pend(PendingEvent::Moved, h, e.window.data1, e.window.data2);
                break;
            case SDL_WINDOWEVENT_MINIMIZED: Pend(PendingEvent::Minimized, h); break;
            case SDL_WINDOWEVENT_MAXIMIZED: Pend(PendingEvent::Maximized, h); break;
            case SDL_WINDOWEVENT_RESTORED:  Pend(PendingEvent::Restored, h); break;
            case SDL_WINDOWEVENT_EXPOSED:   InvalidateRect(h, nullptr, FALSE); break;
            case SDL_WINDOWEVENT_CLOSE:     QueueClose(h); break;
            default:                        break;
            }
            break;
        }
        default:
            break;
        }
        // Resets to 0 after any event that queued no key-down, so text is attached only to the
        // event directly before it.
        keySerial = serial;
    }
}

// Pixels are 32-bit, so a 640 wide image needs a pitch of at least 2560. The image is kept in the
// target's own texture, but drawn by the root's renderer, since only top-level windows have an SDL
// window. Unusable arguments, hidden targets and minimised roots are ignored.
void PresentToWindow(HWND window, const void* pixels, int width, int height, int pitch)
{
    using namespace win;
    if (!HasDisplay() || !pixels || width <= 0 || height <= 0 || pitch < width * 4)
        return;
    Lock                    l(S().lock);
    std::shared_ptr<Window> target = FindAliveLocked(window);
    std::shared_ptr<Window> root = FindLocked(RootLocked(window));
    if (!target || !root || !root->sdl || root->minimized || !ShownLocked(*target))
        return;
    if (!root->renderer)
    {
        // Created on the first image and then kept. The software renderer is the fallback if SDL's
        // own choice fails.
        root->renderer = SDL_CreateRenderer(root->sdl, -1, 0);
        if (!root->renderer)
            root->renderer = SDL_CreateRenderer(root->sdl, -1, SDL_RENDERER_SOFTWARE);
        if (!root->renderer)
            return;
        // An accelerated renderer may recreate the SDL window, which then comes back at the
        // position it was created at, not where the window was moved since.
        const POINT o = ClientOriginLocked(*root);
        SDL_SetWindowPosition(root->sdl, o.x, o.y);
    }
    // The texture is reused while the image size stays the same. If creation fails the stored size
    // becomes 0, so the next call tries again.
    if (!target->texture || target->textureWidth != width || target->textureHeight != height)
    {
        if (target->texture)
            SDL_DestroyTexture(target->texture);
        target->texture = SDL_CreateTexture(root->renderer, SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_STREAMING, width, height);
        target->textureWidth = target->texture ? width : 0;
        target->textureHeight = target->texture ? height : 0;
        if (!target->texture)
            return;
    }
    SDL_UpdateTexture(target->texture, nullptr, pixels, pitch);
    // Redraws the whole tree, because the frame is cleared and the images of the other windows
    // have to be put back.
    RedrawLocked(*root);
}

int DisplayCount()
{
    // SDL reports an error as a negative number, which counts as no displays.
    if (HasDisplay())
        return std::max(0, SDL_GetNumVideoDisplays());
    win::Lock l(win::S().lock);
    return (int)win::S().headlessDisplays.size();
}

// Empty for a bad index: SDL then gives a negative count and the loop does not run, while the
// headless list is checked explicitly.
std::vector<DisplayMode> DisplayModes(int display)
{
    std::vector<DisplayMode> modes;
    if (HasDisplay())
    {
        int n = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < n; ++i)
        {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(display, i, &m) == 0)
                modes.push_back(win::ModeOfSdl(m));
        }
        return win::SortedUnique(modes);
    }
    win::Lock l(win::S().lock);
    const auto& list = win::S().headlessDisplays;
    if (display < 0 || display >= (int)list.size())
        return modes;
    for (const platctl::DisplayModeDesc& m : list[display].modes)
        modes.push_back({m.width, m.height, m.refreshRate, m.bitsPerPixel});
    return win::SortedUnique(modes);
}

std::string DisplayName(int display)
{
    if (HasDisplay())
    {
        const char* name = SDL_GetDisplayName(display);
        return name ? name : "";
    }
    win::Lock   l(win::S().lock);
    const auto& list = win::S().headlessDisplays;
    return display >= 0 && display < (int)list.size() ? list[display].name : std::string();
}

// All zeros mean that the display or its mode is not known. A headless description passes its
// colour depth on as given, without the reduction ModeOfSdl does.
DisplayMode DisplayDesktopMode(int display)
{
    if (HasDisplay())
    {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(display, &m) != 0)
            return {0, 0, 0, 0};
        return win::ModeOfSdl(m);
    }
    win::Lock   l(win::S().lock);
    const auto& list = win::S().headlessDisplays;
    if (display < 0 || display >= (int)list.size())
        return {0, 0, 0, 0};
    const platctl::DisplayModeDesc& d = list[display].desktop;
    return {d.width, d.height, d.refreshRate, d.bitsPerPixel};
}

// Null for a child window, unlike SdlOfLocked, which would answer with the root's.
SDL_Window* SdlWindowOf(HWND window)
{
    win::Lock                    l(win::S().lock);
    std::shared_ptr<win::Window> w = win::FindLocked(window);
    return w && !w->parent ? w->sdl : nullptr;
}

HWND WindowOfSdl(SDL_Window* window)
{
    if (!window)
        return nullptr;
    HWND h = (HWND)SDL_GetWindowData(window, win::kHandleKey);
    // The stored handle is checked against the live windows, so late SDL events for a gone window
    // give null.
    return win::Find(h) ? h : nullptr;
}

} // namespace qp
