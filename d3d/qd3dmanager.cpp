// qD3DManager, start-up and shutdown: the exported globals pD3D and pDev, the settings record,
// Init (Direct3D object, enumeration, device), CreateEnumDevice and Shutdown. Enumeration,
// dialog, reset and screenshots live in the other qd3dmanager_*.cpp sources.
#include "d3d/qd3dmanager.h"
#include "d3d/qd3dmanager_internal.h"

#include "system/qreport.h"

#include <cstdio>
#include <cstring>
#include <new>

// Portable place: the DirectX 8 SDK's d3d8types.h names the default refresh rate, mingw-w64's
// copy of it does not.
#ifndef D3DPRESENT_RATE_DEFAULT
#define D3DPRESENT_RATE_DEFAULT 0x00000000
#endif

QEXPORT IDirect3D8*       pD3D = nullptr;
QEXPORT IDirect3DDevice8* pDev = nullptr;
qD3DSettings_tag*         pD3DSettings = nullptr;

namespace
{
// The manager whose Init made the current pD3D, pDev and settings record. Only it releases
// them: a copy, or a manager that was never initialised, must not take the game's device away
// (and must not release the same interfaces a second time).
qD3DManager* s_pOwner = nullptr;

struct BehaviorText
{
    DWORD       flags; // all of these set
    const char* hal;
    const char* ref;
};

// The first row whose flags are all set describes the mode's vertex processing.
const BehaviorText kBehaviorTexts[] = {
    {D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING, " (TnL Hardware exklusiv)",
     " (TnL HW exklusiv simuliert)"},
    {D3DCREATE_HARDWARE_VERTEXPROCESSING, " (TnL Hardware)", " (TnL HW simuliert)"},
    {D3DCREATE_MIXED_VERTEXPROCESSING, " (TnL HW/SW Mix)", " (TnL HW/SW Mix simuliert)"},
    {D3DCREATE_SOFTWARE_VERTEXPROCESSING, " (TnL in Software)", " (TnL in Software)"},
};

struct DepthText
{
    D3DFORMAT   format;
    const char* text;
};

const DepthText kDepthTexts[] = {
    {D3DFMT_D16, "16/0 Bit Depth/Stencil Buffer"},
    {D3DFMT_D15S1, "15/1 Bit Depth/Stencil Buffer"},
    {D3DFMT_D24X8, "24/0 Bit Depth/Stencil Buffer"},
    {D3DFMT_D24S8, "24/8 Bit Depth/Stencil Buffer"},
    {D3DFMT_D24X4S4, "24/4 Bit Depth/Stencil Buffer"},
    {D3DFMT_D32, "32/0 Bit Depth/Stencil Buffer"},
};
} // namespace

void qAppendBounded(char* dst, size_t size, const char* src)
{
    size_t used = strnlen(dst, size);
    if (used + 1 >= size)
        return;
    size_t room = size - 1 - used;
    size_t len = strnlen(src, room);
    memcpy(dst + used, src, len);
    dst[used + len] = '\0';
}

const char* qDepthStencilText(D3DFORMAT format)
{
    for (const DepthText& t : kDepthTexts)
    {
        if (t.format == format)
            return t.text;
    }
    return "";
}

void qFormatModeDesc(char* out, size_t size, const qModeInfo_tag& mode)
{
    // "16 Bit" stands there whatever the colour format is; the log has always read that way.
    snprintf(out, size, "Mode: %dx%d 16 Bit %s", (int)mode.dwWidth, (int)mode.dwHeight,
             qDepthStencilText(mode.DepthStencilFormat));
}

// ---- Records -----------------------------------------------------------------------------------
// Plain records: the special members only exist to be exported; they copy member by member.

qModeInfo_tag::qModeInfo_tag() = default;
qModeInfo_tag::qModeInfo_tag(const qModeInfo_tag& other) = default;
qModeInfo_tag& qModeInfo_tag::operator=(const qModeInfo_tag& other) = default;

qDeviceInfo_tag::qDeviceInfo_tag() = default;
qDeviceInfo_tag::qDeviceInfo_tag(const qDeviceInfo_tag& other) = default;
qDeviceInfo_tag& qDeviceInfo_tag::operator=(const qDeviceInfo_tag& other) = default;

qAdapterInfo_tag::qAdapterInfo_tag() = default;
qAdapterInfo_tag::qAdapterInfo_tag(const qAdapterInfo_tag& other) = default;
qAdapterInfo_tag& qAdapterInfo_tag::operator=(const qAdapterInfo_tag& other) = default;

qDeviceList_tag::qDeviceList_tag() = default;
qDeviceList_tag::qDeviceList_tag(const qDeviceList_tag& other) = default;
qDeviceList_tag& qDeviceList_tag::operator=(const qDeviceList_tag& other) = default;

qD3DSettings_tag::qD3DSettings_tag() = default;
qD3DSettings_tag::qD3DSettings_tag(const qD3DSettings_tag& other) = default;
qD3DSettings_tag& qD3DSettings_tag::operator=(const qD3DSettings_tag& other) = default;

// ---- Construction and copies ----------------------------------------------------------------

namespace
{
// A heap copy of a device record with only its used modes; null for null or without memory.
qDeviceInfo_tag* CopyDeviceInfo(const qDeviceInfo_tag* from)
{
    if (!from)
        return nullptr;
    qDeviceInfo_tag* to = new (std::nothrow) qDeviceInfo_tag;
    if (!to)
        return nullptr;
    DWORD modes = from->dwNumModes <= (DWORD)qMAX_MODES ? from->dwNumModes : (DWORD)qMAX_MODES;
    to->DeviceType = from->DeviceType;
    to->Caps = from->Caps;
    to->szDesc = from->szDesc;
    to->dwNumModes = modes;
    to->dwCurrentMode = from->dwCurrentMode;
    to->MultiSampleType = from->MultiSampleType;
    for (DWORD i = 0; i < modes; ++i)
        to->aModes[i] = from->aModes[i];
    return to;
}
} // namespace

qD3DManager::qD3DManager()
    : m_pDeviceList(nullptr), m_pDeviceInfo(nullptr), m_pfnBeforeReset(nullptr),
      m_pfnAfterReset(nullptr), m_pfnConfirmDevice(nullptr), m_hr(S_OK)
{
    memset(&m_PresentParams, 0, sizeof(m_PresentParams));
}

qD3DManager::~qD3DManager()
{
    Shutdown();
}

qD3DManager::qD3DManager(const qD3DManager& other)
    : m_pDeviceList(nullptr), m_PresentParams(other.m_PresentParams),
      m_pDeviceInfo(CopyDeviceInfo(other.m_pDeviceInfo)), m_pfnBeforeReset(other.m_pfnBeforeReset),
      m_pfnAfterReset(other.m_pfnAfterReset), m_pfnConfirmDevice(other.m_pfnConfirmDevice),
      m_hr(other.m_hr), m_Light(other.m_Light)
{
}

qD3DManager& qD3DManager::operator=(const qD3DManager& other)
{
    if (this == &other)
        return *this;
    m_PresentParams = other.m_PresentParams;
    delete m_pDeviceInfo;
    m_pDeviceInfo = CopyDeviceInfo(other.m_pDeviceInfo);
    m_pfnBeforeReset = other.m_pfnBeforeReset;
    m_pfnAfterReset = other.m_pfnAfterReset;
    m_pfnConfirmDevice = other.m_pfnConfirmDevice;
    m_hr = other.m_hr;
    m_Light = other.m_Light;
    // The target keeps its own enumeration block (if a failed Init left one) and whatever
    // process-wide objects it owns; ownership never moves with an assignment.
    return *this;
}

// ---- Init ----------------------------------------------------------------------------------

bool qD3DManager::Init(HWND window, HINSTANCE instance, DWORD width, WORD height,
                       DWORD bitsPerPixel, DWORD minDepthBits, DWORD minStencilBits, bool vsync,
                       bool showDialog, qConfirmDeviceFn confirm)
{
    // A repeated Init must not leave the first device and Direct3D object behind unreleased;
    // the enumeration block and the settings record are reused as they are.
    ReleaseAll(true);
    if (s_pOwner && s_pOwner != this)
    {
        // Another manager's objects are about to be replaced in the globals; once replaced,
        // nobody could release them any more.
        if (pDev)
        {
            pDev->Release();
            pDev = nullptr;
        }
        if (pD3D)
        {
            pD3D->Release();
            pD3D = nullptr;
        }
    }
    s_pOwner = this;

    m_pfnConfirmDevice = confirm ? confirm : AcceptDeviceDefault;

    if (!m_pDeviceList)
        m_pDeviceList = new (std::nothrow) qDeviceList_tag;
    if (!pD3DSettings)
    {
        pD3DSettings = new (std::nothrow) qD3DSettings_tag;
        if (pD3DSettings)
            memset((void*)pD3DSettings, 0, sizeof(*pD3DSettings));
    }
    if (!m_pDeviceList || !pD3DSettings)
    {
        qReportLog("D3DManager::Init -> Kein Speicher\n");
        return false;
    }

    pD3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!pD3D)
    {
        qReportLog("D3DManager::Init -> Direct3DCreate8() failed\n");
        return false;
    }

    if (!EnumDeviceList(width, (DWORD)height, bitsPerPixel, minDepthBits, minStencilBits,
                        showDialog, window, instance))
    {
        qReportLog("D3DManager::Init -> EnumDeviceList() failed\n");
        return false;
    }

    if (!CreateEnumDevice(window, vsync))
    {
        qReportLog("D3DManager::Init -> CreateEnumDevice failed\n");
        return false;
    }

    const qAdapterInfo_tag& adapter = m_pDeviceList->aAdapters[m_pDeviceList->dwCurrentAdapter];
    const qDeviceInfo_tag&  device = adapter.aDevices[adapter.dwCurrentDevice];
    const qModeInfo_tag&    mode = device.aModes[device.dwCurrentMode];

    pD3DSettings->dwAdapter = adapter.dwAdapterNumber;
    pD3DSettings->BackBufferFormat = m_PresentParams.BackBufferFormat;
    pD3DSettings->DepthStencilFormat = m_PresentParams.AutoDepthStencilFormat;
    pD3DSettings->dwVSync = vsync ? 1 : 0;
    pD3DSettings->dwBitsPerPixel = bitsPerPixel;
    pD3DSettings->dwMinDepthBits = minDepthBits;
    pD3DSettings->dwMinStencilBits = minStencilBits;
    pD3DSettings->dwWidth = mode.dwWidth;
    pD3DSettings->dwHeight = mode.dwHeight;
    pD3DSettings->hInstance = instance;
    pD3DSettings->hWnd = window;

    delete m_pDeviceInfo;
    m_pDeviceInfo = CopyDeviceInfo(&device);
    if (!m_pDeviceInfo)
    {
        qReportLog("D3DManager::Init -> Kein Speicher\n");
        return false;
    }

    delete m_pDeviceList;
    m_pDeviceList = nullptr;

    qReportLog("D3DManager::Init -> OK\n");
    return true;
}

bool qD3DManager::CreateEnumDevice(HWND window, bool vsync)
{
    const qDeviceList_tag* list = m_pDeviceList;
    if (!list || !pD3D || list->dwCurrentAdapter >= list->dwNumAdapters)
        return false;
    const qAdapterInfo_tag& adapter = list->aAdapters[list->dwCurrentAdapter];
    if (adapter.dwCurrentDevice >= adapter.dwNumDevices)
        return false;
    const qDeviceInfo_tag& device = adapter.aDevices[adapter.dwCurrentDevice];
    if (device.dwCurrentMode >= device.dwNumModes)
        return false;
    const qModeInfo_tag& mode = device.aModes[device.dwCurrentMode];

    memset(&m_PresentParams, 0, sizeof(m_PresentParams));
    m_PresentParams.BackBufferWidth = mode.dwWidth;
    m_PresentParams.BackBufferHeight = mode.dwHeight;
    m_PresentParams.BackBufferFormat = mode.Format;
    m_PresentParams.BackBufferCount = 1;
    m_PresentParams.MultiSampleType = device.MultiSampleType;
    m_PresentParams.SwapEffect = vsync ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_DISCARD;
    m_PresentParams.hDeviceWindow = window;
    m_PresentParams.Windowed = FALSE;
    m_PresentParams.EnableAutoDepthStencil = TRUE;
    m_PresentParams.AutoDepthStencilFormat = mode.DepthStencilFormat;
    m_PresentParams.Flags = 0;
    if (!vsync)
    {
        m_PresentParams.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
        m_PresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }

    // The adapter number the record came from, not its position: an adapter without any
    // usable device that comes first leaves no record, and the positions shift.
    m_hr = pD3D->CreateDevice(adapter.dwAdapterNumber, device.DeviceType, window, mode.dwBehavior,
                              &m_PresentParams, &pDev);
    if (FAILED(m_hr))
    {
        pDev = nullptr;
        qReportError("D3DManager::CreateEnumDevice -> CreateDevice() failed\n", m_hr);
        return false;
    }

    char       deviceDesc[sizeof(((qD3DSettings_tag*)nullptr)->szDeviceDesc)];
    const bool hal = device.DeviceType == D3DDEVTYPE_HAL;
    lstrcpyA(deviceDesc, hal ? "HAL" : "REF");
    for (const BehaviorText& t : kBehaviorTexts)
    {
        if ((mode.dwBehavior & t.flags) == t.flags)
        {
            lstrcatA(deviceDesc, hal ? t.hal : t.ref);
            break;
        }
    }
    if (hal)
    {
        qAppendBounded(deviceDesc, sizeof(deviceDesc), ": ");
        char description[MAX_DEVICE_IDENTIFIER_STRING + 1];
        memcpy(description, adapter.Identifier.Description, MAX_DEVICE_IDENTIFIER_STRING);
        description[MAX_DEVICE_IDENTIFIER_STRING] = '\0'; // a driver's text need not end
        qAppendBounded(deviceDesc, sizeof(deviceDesc), description);
    }
    char modeDesc[sizeof(((qD3DSettings_tag*)nullptr)->szModeDesc)];
    qFormatModeDesc(modeDesc, sizeof(modeDesc), mode);
    if (pD3DSettings)
    {
        memcpy(pD3DSettings->szDeviceDesc, deviceDesc, sizeof(deviceDesc));
        memcpy(pD3DSettings->szModeDesc, modeDesc, sizeof(modeDesc));
    }

    qReportLog("   -- Enumeration beendet -- \n");
    qReportFormat("   Device [%s] aktiviert! \n", deviceDesc);
    qReportFormat("   %s\n", modeDesc);

    // The states every renderer may rely on right after Init; a reset does not set them again.
    pDev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    pDev->SetRenderState(D3DRS_LIGHTING, FALSE);
    pDev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    pDev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    pDev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    pDev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);

    qReportLog("D3DManager::CreateEnumDevice -> OK\n");
    return true;
}

// ---- Shutdown --------------------------------------------------------------------------------

void qD3DManager::ReleaseAll(bool keepEnumeration)
{
    const bool owner = s_pOwner == this;
    if (!keepEnumeration)
    {
        delete m_pDeviceList;
        m_pDeviceList = nullptr;
        if (owner)
        {
            delete pD3DSettings;
            pD3DSettings = nullptr;
        }
    }
    delete m_pDeviceInfo;
    m_pDeviceInfo = nullptr;
    if (owner)
    {
        if (pDev)
        {
            pDev->Release();
            pDev = nullptr;
        }
        if (pD3D)
        {
            pD3D->Release();
            pD3D = nullptr;
        }
        if (!keepEnumeration)
            s_pOwner = nullptr;
    }
}

bool qD3DManager::Shutdown()
{
    ReleaseAll(false);
    qReportLog("D3DManager::Shutdown -> OK\n");
    return true;
}
