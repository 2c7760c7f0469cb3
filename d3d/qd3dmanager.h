// qD3DManager: owner of the engine's Direct3D object (pD3D) and its one full-screen device
// (pDev). Init enumerates adapters, device types and display modes, lets the game or the user
// choose, and creates the device; CheckReset/Reset bring a lost device back; ScreenShot saves
// the front buffer as a bitmap. Every other rendering class draws through pDev.
#ifndef QD3DMANAGER_H
#define QD3DMANAGER_H

#include "d3d/qd3dglobals.h"
#include "d3d/qd3dlight.h"
#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

// Table sizes of the enumeration block.
enum
{
    qMAX_ADAPTERS = 20,       // accepted adapters
    qMAX_DEVICES = 5,         // device records per adapter (HAL and REF use two)
    qMAX_MODES = 150,         // mode records per device type
    qMAX_DISPLAY_MODES = 100, // distinct display modes per adapter
    qMAX_FORMATS = 20         // distinct display formats per adapter
};

// While the dialog runs, a choice of 0xFFFFFFFF means that nothing is chosen yet.
const DWORD qNO_CHOICE = 0xFFFFFFFF;

// The game's device confirmation: accepts (true) or rejects one vertex-processing mode
// (behaviour flags) for one display format of a device type with these capabilities.
typedef bool (*qConfirmDeviceFn)(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);
// Before- and after-reset callbacks of the game.
typedef bool (*qResetFn)();

// One usable full-screen mode of one device type.
struct QEXPORT qModeInfo_tag
{
    DWORD     dwWidth;            // width in pixels
    DWORD     dwHeight;           // height in pixels
    D3DFORMAT Format;             // display and back-buffer format
    DWORD     dwBehavior;         // behaviour flags for CreateDevice: 0x50, 0x40, 0x80 or 0x20
    D3DFORMAT DepthStencilFormat; // depth/stencil format chosen for this format

    qModeInfo_tag(); // leaves the fields unset, like the plain record it is
    qModeInfo_tag(const qModeInfo_tag& other);
    qModeInfo_tag& operator=(const qModeInfo_tag& other);
};

// One device type (HAL or REF) on one adapter.
struct QEXPORT qDeviceInfo_tag
{
    D3DDEVTYPE          DeviceType;         // D3DDEVTYPE_HAL or D3DDEVTYPE_REF
    D3DCAPS8            Caps;               // capabilities of this type on this adapter
    const char*         szDesc;             // static text "HAL" or "REF"
    DWORD               dwNumModes;         // used entries of aModes
    qModeInfo_tag       aModes[qMAX_MODES]; // usable modes, sorted (format desc, width, height)
    DWORD               dwCurrentMode;      // index of the chosen mode
    D3DMULTISAMPLE_TYPE MultiSampleType;    // always D3DMULTISAMPLE_NONE

    qDeviceInfo_tag();
    qDeviceInfo_tag(const qDeviceInfo_tag& other);
    qDeviceInfo_tag& operator=(const qDeviceInfo_tag& other);
};

// One accepted adapter.
struct QEXPORT qAdapterInfo_tag
{
    D3DADAPTER_IDENTIFIER8 Identifier;             // as Direct3D reports it (flags 0)
    DWORD                  dwNumDevices;           // used entries of aDevices
    qDeviceInfo_tag        aDevices[qMAX_DEVICES]; // types with usable modes, HAL before REF
    DWORD                  dwCurrentDevice;        // index of the chosen device
    DWORD                  dwAdapterNumber;        // Direct3D adapter number of this record

    qAdapterInfo_tag();
    qAdapterInfo_tag(const qAdapterInfo_tag& other);
    qAdapterInfo_tag& operator=(const qAdapterInfo_tag& other);
};

// The enumeration block: exists during Init (and after a failed Init).
struct QEXPORT qDeviceList_tag
{
    qAdapterInfo_tag aAdapters[qMAX_ADAPTERS]; // accepted adapters, in Direct3D adapter order
    DWORD            dwNumAdapters;            // number of accepted adapters
    DWORD            dwCurrentAdapter;         // position of the chosen adapter record

    qDeviceList_tag();
    qDeviceList_tag(const qDeviceList_tag& other);
    qDeviceList_tag& operator=(const qDeviceList_tag& other);
};

// The process-wide settings record: what Init (and Reset with a new mode) chose.
struct QEXPORT qD3DSettings_tag
{
    DWORD     dwAdapter;          // Direct3D adapter number of the device
    D3DFORMAT BackBufferFormat;   // back-buffer format of the device
    D3DFORMAT DepthStencilFormat; // depth/stencil format of the device
    char      szDeviceDesc[256];  // device description (for the log)
    char      szModeDesc[100];    // mode description (for the log)
    HWND      hWnd;               // window passed to Init
    HINSTANCE hInstance;          // instance passed to Init
    DWORD     dwWidth;            // width of the display mode in use
    DWORD     dwHeight;           // height of the display mode in use
    DWORD     dwBitsPerPixel;     // colour depth requested by Init or the last Reset
    DWORD     dwMinDepthBits;     // minimum depth bits requested by Init
    DWORD     dwMinStencilBits;   // minimum stencil bits requested by Init
    DWORD     dwVSync;            // vertical-sync flag (0 or 1)

    qD3DSettings_tag();
    qD3DSettings_tag(const qD3DSettings_tag& other);
    qD3DSettings_tag& operator=(const qD3DSettings_tag& other);
};

class QEXPORT qD3DManager
{
public:
    // Nothing allocated, no device, no callbacks.
    qD3DManager();
    // Shutdown, then the light's destructor.
    ~qD3DManager();

    // A copy or an assignment takes the plain settings (present parameters, callbacks, result
    // code, light) and its own copy of the chosen device record, so Reset can still pick modes;
    // it never becomes an owner of pD3D, pDev or the settings record, and it gets no enumeration
    // block. Its Shutdown and destructor therefore release nothing of the original's.
    qD3DManager(const qD3DManager& other);
    qD3DManager& operator=(const qD3DManager& other);

    // The whole start-up: Direct3D object into pD3D, enumeration (with or without the
    // selection dialog, whose template is loaded from the module of instance), full-screen
    // device into pDev. confirm may be null (every combination is accepted). A second Init of
    // the same manager first releases what the first one made.
    bool Init(HWND window, HINSTANCE instance, DWORD width, WORD height, DWORD bitsPerPixel,
              DWORD minDepthBits, DWORD minStencilBits, bool vsync, bool showDialog,
              qConfirmDeviceFn confirm);
    // Releases the device, the Direct3D object and the settings record when this manager made
    // them, and its own heap records; always true.
    bool Shutdown();

    // Lost device: CheckReset answers true when the game may draw (the device works, or it is
    // lost and cannot be reset yet), false when it should call Reset now.
    void SetResetFuncs(qResetFn beforeReset, qResetFn afterReset);
    bool CheckReset();
    // Resets the device, in a new mode of the chosen device type unless width is 0.
    bool Reset(DWORD width, DWORD height, DWORD bitsPerPixel, bool vsync);

    // Saves the front buffer as a 24-bit bitmap under name, or under the first free name
    // "screen shots/shotNNN.bmp" when name is null.
    bool ScreenShot(const char* name);

protected:
    bool EnumDeviceList(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD minDepthBits,
                        DWORD minStencilBits, bool showDialog, HWND window, HINSTANCE instance);
    bool FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                D3DFORMAT* out, DWORD minDepthBits, DWORD minStencilBits);
    bool CreateEnumDevice(HWND window, bool vsync);
    // Writes the first free numbered name into buffer (at least 50 characters) and answers
    // the buffer; null when all 1000 names are taken (the buffer then holds the last one).
    char* GetFileName(char* buffer);

    // Releases what this manager made, without the log line (Shutdown, a repeated Init).
    void ReleaseAll(bool keepEnumeration);

    qDeviceList_tag*      m_pDeviceList;      // enumeration block, only during Init
    D3DPRESENT_PARAMETERS m_PresentParams;    // present parameters of the device
    qDeviceInfo_tag*      m_pDeviceInfo;      // copy of the chosen device record
    qResetFn              m_pfnBeforeReset;   // game callback before a reset
    qResetFn              m_pfnAfterReset;    // game callback after a reset
    qConfirmDeviceFn      m_pfnConfirmDevice; // device confirmation used by the enumeration
    HRESULT               m_hr;               // result of the last kept Direct3D call
    qD3DLight             m_Light;            // lights, materials and render states
};

#endif
