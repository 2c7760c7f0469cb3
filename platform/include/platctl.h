/* Control interface of the Linux platform layer, for tests and tools only (engine code never
   includes it). It sets up what a real machine produces only by chance: a stepped clock, a
   missing performance counter, scripted answers for modal boxes, and, in the later sections,
   adapters and capabilities, failure injection, device loss, input events and window focus.
   Everything here lives in namespace platctl; ResetAll() puts every switch back to default. */
#ifndef QP_PLATCTL_H
#define QP_PLATCTL_H

#include "windows.h"
#include "d3d8.h"

#include <string>
#include <vector>

namespace platctl
{

/* Puts every control of every platform library back to its default. */
QPLATAPI void ResetAll();

/* ---- Failure injection (every platform library) --------------------------------------------
   By method name, "Interface::Method" ("IDirect3DDevice8::CreateTexture",
   "IDirectInputDevice8A::Acquire", "IMediaControl::Run"; GDI's functions by their name:
   "CreateCompatibleDC", "CreateDIBSection", "CreateFontA"): the nth call from now (1: the next)
   and the times - 1 calls after it answer result and do nothing else; times 0: every call from
   the nth on. CallCount counts the calls of a method since the last ResetAll. */
QPLATAPI void FailCall(const std::string& method, HRESULT result, int nth = 1, int times = 1);
QPLATAPI void ClearFailures();
QPLATAPI int  CallCount(const std::string& method);

/* ---- Display and silence -------------------------------------------------------------------
   Headless: no window is shown and no modal box blocks. On by default when there is no display
   or when the environment has QUARN_HEADLESS=1 (the test runner sets it). */
QPLATAPI void SetHeadless(bool headless);
QPLATAPI bool IsHeadless();

/* ---- Clock -----------------------------------------------------------------------------------
   By default QueryPerformanceCounter reads CLOCK_MONOTONIC in nanoseconds (frequency 1e9) and
   timeGetTime answers the same clock in milliseconds. A stepped clock stands still until a test
   moves it; both functions read it. */
QPLATAPI void UseSteppedClock(uint64_t startNanoseconds);
QPLATAPI void AdvanceClock(uint64_t nanoseconds);
QPLATAPI void UseRealClock();
/* Makes QueryPerformanceFrequency and QueryPerformanceCounter fail (no performance counter),
   as on a machine without one; timeGetTime keeps running. */
QPLATAPI void SetPerformanceCounterAvailable(bool available);
/* The frequency the performance counter reports (default 1e9 counts per second). */
QPLATAPI void SetPerformanceFrequency(int64_t countsPerSecond);

/* ---- Message boxes --------------------------------------------------------------------------- */
struct MessageBoxRecord
{
    HWND        owner;   /* owner window passed by the caller */
    std::string text;    /* message text */
    std::string caption; /* caption text, empty for a null caption */
    UINT        type;    /* MB_* style flags */
};
QPLATAPI std::vector<MessageBoxRecord> MessageBoxes();
QPLATAPI void ClearMessageBoxes();
/* The answer a recorded (not shown) box gives; IDOK by default. */
QPLATAPI void SetMessageBoxAnswer(int answer);

/* ---- Debugger output (OutputDebugStringA) --------------------------------------------------- */
QPLATAPI std::vector<std::string> DebugOutput();
QPLATAPI void ClearDebugOutput();

/* ---- Windows, focus and input events -------------------------------------------------------
   What the user and the desktop do to the game's windows. Keyboard events go to the window with
   the keyboard focus (as the real keyboard does) and are dropped as messages while this process
   is in the background; mouse events go to the window under the cursor, or to the capture
   window. Input arrives as queued messages (read with PeekMessageA/GetMessageA) and reaches the
   DirectInput layer at once; focus changes and resizes are sent to the window procedures before
   the call returns, as the system's own messages would be. Works headless and with a display.
   ResetAll() clears queued messages, key and button states, the cursor settings and the display
   settings below; windows and classes that a test created stay (it destroys them itself). */
/* A key by virtual-key code (VK_*) and/or DirectInput key code (set-1 scan code, 0x80 added for
   the extended keys: DIK_RIGHT 0xCD). A zero is derived from the other; VK_SHIFT, VK_CONTROL and
   VK_MENU mean the left key. */
QPLATAPI void SendKeyDown(int vk, int scanCode = 0, bool repeat = false);
QPLATAPI void SendKeyUp(int vk, int scanCode = 0);
/* Characters typed without a key (input methods): WM_CHAR in code page 1252. */
QPLATAPI void SendChar(unsigned char ch);
/* The cursor moves to (x, y) in the client coordinates of a window (null: screen coordinates). */
QPLATAPI void SendMouseMove(HWND window, int x, int y);
/* The mouse moves by (dx, dy) (relative, as DirectInput sees it); the cursor follows within the
   screen and the ClipCursor rectangle. */
QPLATAPI void SendMouseMotion(int dx, int dy);
/* Buttons 0 left, 1 right, 2 middle, 3 and 4 the X buttons, at the cursor position. */
QPLATAPI void SendMouseButton(int button, bool down);
/* Wheel movement in WHEEL_DELTA units (120 per notch), positive away from the user. */
QPLATAPI void SendMouseWheel(int delta);
/* The user brings a window to the front: this process becomes the foreground one and the
   window's top-level window becomes active and gets the focus. */
QPLATAPI void SendFocus(HWND window);
/* Another program takes the foreground: this process's active window is deactivated. Until the
   next SendFocus, ShowWindow does not bring this process back to the front. */
QPLATAPI void SendFocusLost();
/* The user clicks the close box: WM_SYSCOMMAND SC_CLOSE is queued (DefWindowProcA turns it into
   WM_CLOSE). */
QPLATAPI void SendClose(HWND window);
/* The user resizes the client area, minimises or restores the window. */
QPLATAPI void SendResize(HWND window, int clientWidth, int clientHeight);
QPLATAPI void SendMinimize(HWND window);
QPLATAPI void SendRestore(HWND window);
/* Queries for tests. */
QPLATAPI bool IsWindowShown(HWND window);   /* visible, with its ancestors */
QPLATAPI bool IsWindowActive(HWND window);  /* its top-level window is the foreground window */
QPLATAPI bool IsCursorShown();              /* ShowCursor count >= 0 and a cursor set */
QPLATAPI bool IsMouseRelative();            /* DirectInput holds the mouse exclusively */
/* Displays that the headless machine reports (adapters and their modes for Direct3D, the
   screen size for GetSystemMetrics from the first one's desktop mode). None by default; no
   effect with a real display. */
struct DisplayModeDesc
{
    int width;
    int height;
    int refreshRate;  /* Hz, 0 for the default */
    int bitsPerPixel; /* 16 or 32 */
};
struct DisplayDesc
{
    std::string                  name;
    std::vector<DisplayModeDesc> modes;
    DisplayModeDesc              desktop; /* the mode the desktop is in */
};
QPLATAPI void SetHeadlessDisplays(const std::vector<DisplayDesc>& displays);

/* ---- Direct3D 8 (libqpd3d8) -----------------------------------------------------------------
   Adapters: by default one per display of the windowing layer (SDL's, or the headless ones set
   above), else one virtual adapter "Quarn Software Rasterizer". SetD3DAdapters replaces the
   list for Direct3D objects created afterwards; the rules say which formats pass the checks. */
struct D3DBackBufferRule    /* CheckDeviceType: a display / back-buffer format pair that passes */
{
    D3DFORMAT displayFormat;
    D3DFORMAT backBufferFormat;
    bool      fullScreen;   /* passes with Windowed FALSE (the display format needs a mode) */
    bool      windowed;     /* passes with Windowed TRUE */
};
struct D3DFormatRule        /* CheckDeviceFormat: a resource format that passes */
{
    D3DFORMAT       adapterFormat; /* D3DFMT_UNKNOWN: with every display format */
    D3DRESOURCETYPE type;
    D3DFORMAT       format;
    DWORD           usage;         /* D3DUSAGE_ bits it may be asked with */
};
struct D3DDepthMatchRule    /* CheckDepthStencilMatch: a pair that passes */
{
    D3DFORMAT adapterFormat;       /* D3DFMT_UNKNOWN: with every display format */
    D3DFORMAT renderTargetFormat;
    D3DFORMAT depthStencilFormat;
};
struct D3DDeviceTypeDesc    /* one device type that exists on an adapter */
{
    D3DDEVTYPE                     type;
    D3DCAPS8                       caps;  /* DeviceType and AdapterOrdinal are filled in */
    std::vector<D3DBackBufferRule> backBuffers;
    std::vector<D3DFormatRule>     formats;
    std::vector<D3DDepthMatchRule> depthMatches;
};
struct D3DAdapterDesc
{
    D3DADAPTER_IDENTIFIER8         identifier;
    std::vector<D3DDISPLAYMODE>    modes;   /* in EnumAdapterModes order */
    D3DDISPLAYMODE                 desktop; /* the display mode while no full-screen device runs */
    std::vector<D3DDeviceTypeDesc> devices;
};
QPLATAPI D3DAdapterDesc              D3DVirtualAdapter();         /* the built-in adapter */
QPLATAPI D3DCAPS8                    D3DDefaultCaps(D3DDEVTYPE type); /* HAL or REF */
QPLATAPI void                        SetD3DAdapters(const std::vector<D3DAdapterDesc>& adapters);
QPLATAPI std::vector<D3DAdapterDesc> D3DAdapters();               /* what new objects see */
/* Failure injection (FailCall, ClearFailures): see the section below; D3DCallCount is
   CallCount under its first name. */
QPLATAPI int  D3DCallCount(const std::string& method);
/* Trace of the calls of every Direct3D interface; off by default. */
struct D3DCallRecord
{
    std::string method; /* "IDirect3DDevice8::SetRenderState" */
    std::string args;   /* printable arguments: "D3DRS_LIGHTING, 0" */
    HRESULT     result;
};
QPLATAPI void                       SetD3DTrace(bool on);
QPLATAPI std::vector<D3DCallRecord> D3DTrace();
QPLATAPI void                       ClearD3DTrace();
/* Draws without pixels: with the switch on, every draw call is checked and counted (and
   traced) as usual, but the rasteriser is not run, so a benchmark measures the caller alone.
   Off by default; ResetAll() turns it off. */
QPLATAPI void SetD3DSkipRaster(bool skip);
/* Device loss: every device is lost (TestCooperativeLevel D3DERR_DEVICELOST); RestoreDevice:
   the window is back (D3DERR_DEVICENOTRESET until a successful Reset). */
QPLATAPI void LoseDevice();
QPLATAPI void RestoreDevice();
/* Direct3D objects alive: the Direct3D objects, devices and resources (not state blocks). */
QPLATAPI int LiveD3DObjects();
/* What a device's front buffer (the display) or a back buffer holds, as A8R8G8B8 values, rows
   top-down; read without calling or tracing the device. False for a device that is not ours. */
QPLATAPI bool D3DReadFrontBuffer(IDirect3DDevice8* device, std::vector<DWORD>& pixels,
                                 UINT& width, UINT& height);
QPLATAPI bool D3DReadBackBuffer(IDirect3DDevice8* device, UINT index, std::vector<DWORD>& pixels,
                                UINT& width, UINT& height);

/* ---- GDI (libqpwin32) -----------------------------------------------------------------------
   GDI objects alive: device contexts (memory and window DCs), bitmaps and fonts that were made
   and not yet deleted (stock objects don't count). */
QPLATAPI int LiveGdiObjects();

/* ---- DirectInput 8 (libqpdinput8) ------------------------------------------------------------
   The keyboard and mouse devices read the input events above; failure injection (FailCall) names
   "DirectInput8Create", "IDirectInput8A::CreateDevice", "IDirectInputDevice8A::Acquire", ...
   DirectInput objects alive: the DirectInput objects and their devices. */
QPLATAPI int LiveDirectInputObjects();

/* ---- Dialogs (DialogBoxParamA) ----------------------------------------------------------------
   The user's part of a modal dialog comes from scripts. Each dialog run takes the next queued
   script (first in, first out) and, once WM_INITDIALOG has returned, plays its steps one after
   the other, each as the user would do it, through the dialog's own messages. Without a queued
   script a headless run plays the default script, Enter; with a display the user answers. A run
   whose script ends while the dialog is still up is abandoned: the dialog is destroyed and
   DialogBoxParamA answers -1, so a test never hangs on a dialog that will not close. */
struct DialogStep
{
    enum Kind
    {
        Select,      /* click entry `value` of the list box with the focus (else the first one) */
        DoubleClick, /* the same, clicked twice: LBN_DBLCLK */
        Key,         /* key `value` (VK_*) pressed and released, to the window with the focus */
        Click        /* mouse click in the middle of the control with id `value` */
    };
    Kind kind;
    int  value;
};
inline DialogStep SelectEntry(int index) { return {DialogStep::Select, index}; }
inline DialogStep DoubleClickEntry(int index) { return {DialogStep::DoubleClick, index}; }
inline DialogStep PressKey(int vk) { return {DialogStep::Key, vk}; }
inline DialogStep ClickControl(int id) { return {DialogStep::Click, id}; }
QPLATAPI void QueueDialogScript(const std::vector<DialogStep>& steps);
QPLATAPI void ClearDialogScripts();
QPLATAPI size_t QueuedDialogScripts();

/* What each run showed, recorded when WM_INITDIALOG has returned (the user's first view). */
struct DialogControlRecord
{
    int                      id;
    std::string              className; /* "Button", "ListBox", "Static" */
    DWORD                    style;
    std::string              text;      /* window text (a group box's caption, a button's label) */
    std::vector<std::string> items;     /* list boxes: the entries */
    int                      selection; /* list boxes: the selected entry, -1 for none */
    RECT                     rect;      /* in the dialog's client area, pixels */
};
struct DialogRunRecord
{
    std::string                      templateName; /* "DEVICESELECTDLG", "#n"; "" from memory */
    HINSTANCE                        module;
    HWND                             owner;
    DWORD                            style;   /* of the template */
    std::string                      caption;
    SIZE                             clientSize; /* pixels */
    bool                             created;    /* the dialog window and its controls exist */
    bool                             scripted;   /* the answers came from a script */
    bool                             abandoned;  /* the script ended with the dialog up */
    size_t                           stepsPlayed;
    std::vector<DialogControlRecord> controls;
    INT_PTR                          result;     /* what DialogBoxParamA answered */
    std::vector<uint32_t>            image;      /* with snapshots on: X8R8G8B8, rows top-down */
    int                              imageWidth;
    int                              imageHeight;
};
QPLATAPI std::vector<DialogRunRecord> DialogRuns();
QPLATAPI void ClearDialogRuns();
/* Snapshots: each run also records the picture the dialog shows on a display (off by default). */
QPLATAPI void SetDialogSnapshots(bool on);

/* Resources for a module that carries no table of its own (a test program): found before the
   module's own ones. type is RT_DIALOG or a name; data is the resource's binary form. */
QPLATAPI void RegisterResource(HMODULE module, LPCSTR type, LPCSTR name,
                               const std::vector<unsigned char>& data);

/* ---- DirectShow and COM (libqpdshow) --------------------------------------------------------
   Failure injection names the interface that declares a method: "IGraphBuilder::RenderFile",
   "IGraphBuilder::QueryInterface" (every QueryInterface of the graph), "IMediaControl::Run",
   "IMediaEvent::GetEvent", "IMediaEvent::FreeEventParams", "IVideoWindow::put_Owner",
   "IMediaSeeking::SetPositions", "CoInitialize", "CoCreateInstance", "CoUninitialize" (an
   injected failure makes it do nothing); "IMemInputPin::Receive" is each sample going into a
   decoder, and its failure aborts playback with EC_ERRORABORT. */
/* Filter graphs alive. */
QPLATAPI int LiveDShowObjects();
/* CoInitialize/CoInitializeEx calls of the calling thread not yet undone by CoUninitialize. */
QPLATAPI int ComInitCount();
/* The video window of the newest graph alive (null: none, or its file has no video); the user
   closes it with SendClose. */
QPLATAPI HWND DShowVideoWindow();
/* The frame the newest graph's video window shows, X8R8G8B8 rows top-down, and its time stamp
   (100 ns units); false before the first frame or without video. */
QPLATAPI bool DShowReadVideoFrame(std::vector<DWORD>& pixels, int& width, int& height, LONGLONG& time);
/* Off-screen, each frame shown is also converted to X8R8G8B8 as a display would need it
   (benchmarks measure that work); off by default, where only a read converts. */
QPLATAPI void SetDShowConvertOffScreen(bool on);

} // namespace platctl

#endif
