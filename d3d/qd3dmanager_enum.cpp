// qD3DManager, enumeration: every adapter's display modes, the device types HAL and REF with a
// vertex-processing mode and a depth/stencil format per display format, and the choice of one
// adapter, device and mode by the default rule or through three runs of the selection dialog.
#include "d3d/qd3dmanager.h"
#include "d3d/qd3dmanager_internal.h"

#include "system/qreport.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Sort order of the display modes: format number descending, then width and height ascending.
int CompareDisplayModes(const void* a, const void* b)
{
    // Format numbers put 16-bit modes ahead of 32-bit ones: X1R5G5B5 (24), then R5G6B5 (23), then
    // X8R8G8B8 (22). Within one format 640 x 480 comes before 800 x 600.
    const D3DDISPLAYMODE* ma = (const D3DDISPLAYMODE*)a;
    const D3DDISPLAYMODE* mb = (const D3DDISPLAYMODE*)b;
    if ((int)ma->Format > (int)mb->Format)
        return -1;
    if ((int)ma->Format < (int)mb->Format)
        return 1;
    if (ma->Width < mb->Width)
        return -1;
    if (ma->Width > mb->Width)
        return 1;
    if (ma->Height < mb->Height)
        return -1;
    if (ma->Height > mb->Height)
        return 1;
    // Equal means the same format and size, and such duplicates are dropped before the sort, so
    // qsort's lack of stability does not matter here.
    return 0;
}

// Tests for a family rather than one exact format, since the caller knows only a bit count: 16
// also accepts X1R5G5B5, and 32 also accepts R8G8B8.
bool InColourFamily(D3DFORMAT format, DWORD bits)
{
    if (bits < 24)
        return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R8G8B8;
}

// One display format of the adapter being enumerated, for the device type being tried.
struct FormatEntry
{
    D3DFORMAT format;
    // The format stays for the whole adapter, while this field and the two below are reset for
    // each device type; behavior and depthStencil count only while accepted is true.
    bool      accepted;
    DWORD     behavior;
    D3DFORMAT depthStencil;
};

// One row of the search table: a format is passed over when the requested minimum exceeds either
// limit.
struct DepthCandidate
{
    D3DFORMAT format;
    DWORD     maxDepth;   // taken only for a minimum depth up to this
    DWORD     maxStencil; // and a minimum stencil up to this
};

// Fixed order: the cheapest format that meets the minimum comes first.
const DepthCandidate kDepthCandidates[] = {
    {D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},   {D3DFMT_D24X8, 24, 0},
    {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0},
};

// Tried from top to bottom, and the first one that the caps allow and the confirmation accepts
// wins. Software processing is not listed because it is the fallback for devices without hardware
// transform as well.
const DWORD kVertexCandidates[] = {
    D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING,
    D3DCREATE_HARDWARE_VERTEXPROCESSING,
    D3DCREATE_MIXED_VERTEXPROCESSING,
};
} // namespace

// With this installed, the first vertex-processing candidate that the caps allow is taken for each
// format.
bool AcceptDeviceDefault(D3DCAPS8*, DWORD, D3DFORMAT)
{
    return true;
}

// Scans in table order, remembering each size match until one fits the colour family. For 640 x
// 480 at 32 bits, a table of 640 x 480 R5G6B5, 800 x 600 R5G6B5, 640 x 480 X8R8G8B8 gives 0, skips
// 1 and stops at 2; at 16 bits it stops at 0. An empty table returns current unchanged, so the
// caller must check the count before using the index.
DWORD qChooseMode(const qDeviceInfo_tag& device, DWORD width, DWORD height, DWORD bits,
                  DWORD current)
{
    DWORD chosen = current;
    for (DWORD i = 0; i < device.dwNumModes && i < (DWORD)qMAX_MODES; ++i)
    {
        const qModeInfo_tag& m = device.aModes[i];
        if (m.dwWidth != width || m.dwHeight != height)
            continue;
        // Stored before the family test, so that a mode of the right size but the wrong colour
        // depth still beats current.
        chosen = i;
        if (InColourFamily(m.Format, bits))
            break;
    }
    return chosen;
}

// Walks the candidate table and takes the first format that meets both minimums and that the
// device supports. A minimum of 16 depth and 1 stencil bits skips D16 (no stencil), D15S1 (15
// bits) and D24X8 (no stencil), so D24S8 is the first one asked for. On false, *out is left
// untouched.
bool qD3DManager::FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT* out, DWORD minDepthBits, DWORD minStencilBits)
{
    for (const DepthCandidate& c : kDepthCandidates)
    {
        if (minDepthBits > c.maxDepth || minStencilBits > c.maxStencil)
            continue;
        if (FAILED(pD3D->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                           D3DRTYPE_SURFACE, c.format)))
            continue;
        // Being usable as a depth surface is not enough: the format must also work together with
        // the render target, which here has the same format as the display.
        if (FAILED(pD3D->CheckDepthStencilMatch(adapter, type, adapterFormat, adapterFormat,
                                                c.format)))
            continue;
        if (out)
            *out = c.format;
        return true;
    }
    return false;
}

// Fills the device list, then settles the current adapter, device and mode. Returns false without
// a list or Direct3D object, when an adapter cannot be identified, when nothing usable is found,
// or when a dialog run leaves no valid choice.
bool qD3DManager::EnumDeviceList(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD minDepthBits,
                                 DWORD minStencilBits, bool showDialog, HWND window,
                                 HINSTANCE instance)
{
    qDeviceList_tag* list = m_pDeviceList;
    if (!list || !pD3D)
        return false;

    list->dwNumAdapters = 0;
    bool halPassed = false;   // a HAL passed the device-type check on some adapter
    bool halAccepted = false; // some HAL mode record was made

    const UINT adapterCount = pD3D->GetAdapterCount();
    for (UINT a = 0; a < adapterCount; ++a)
    {
        // The block holds 20 accepted adapters; later ones are left out.
        if (list->dwNumAdapters >= (DWORD)qMAX_ADAPTERS)
            break;
        // The record is filled in place but counts only once dwNumAdapters is raised below; an
        // adapter without devices is overwritten by the next one.
        qAdapterInfo_tag& adapter = list->aAdapters[list->dwNumAdapters];

        m_hr = pD3D->GetAdapterIdentifier(a, 0, &adapter.Identifier);
        if (FAILED(m_hr))
        {
            qReportError("D3DManager::EnumDeviceList -> GetAdapterIdentifier() failed\n", m_hr);
            return false;
        }
        // A driver's text need not end within its field; the engine's texts rely on it.
        adapter.Identifier.Description[MAX_DEVICE_IDENTIFIER_STRING - 1] = '\0';
        // The Direct3D ordinal can differ from the index in the list: if adapter 0 has no usable
        // device, adapter 1 lands in aAdapters[0] with number 1 here.
        adapter.dwAdapterNumber = a;
        adapter.dwCurrentDevice = 0;
        adapter.dwNumDevices = 0;

        // Distinct display modes of at least 640 x 400 (refresh rates not compared) and their
        // formats. What does not fit the tables is left out, in enumeration order; a mode
        // whose new format finds no room goes with it.
        D3DDISPLAYMODE modes[qMAX_DISPLAY_MODES];
        FormatEntry    formats[qMAX_FORMATS];
        DWORD          numModes = 0;
        DWORD          numFormats = 0;
        const UINT     modeCount = pD3D->GetAdapterModeCount(a);
        for (UINT i = 0; i < modeCount; ++i)
        {
            // Zeroed so that a call which fills in nothing leaves 0 x 0, which the size filter
            // drops.
            D3DDISPLAYMODE mode = {};
            pD3D->EnumAdapterModes(a, i, &mode);
            if (mode.Width < 640 || mode.Height < 400)
                continue;
            bool known = false;
            for (DWORD m = 0; m < numModes && !known; ++m)
                known = modes[m].Width == mode.Width && modes[m].Height == mode.Height &&
                        modes[m].Format == mode.Format;
            if (known || numModes >= (DWORD)qMAX_DISPLAY_MODES)
                continue;
            DWORD f = 0;
            while (f < numFormats && formats[f].format != mode.Format)
                ++f;
            if (f == numFormats)
            {
                if (numFormats >= (DWORD)qMAX_FORMATS)
                    continue;
                formats[numFormats++].format = mode.Format;
            }
            // Cleared because modes differing only in refresh rate were merged, so no single rate
            // describes the entry.
            mode.RefreshRate = 0;
            modes[numModes++] = mode;
        }
        qsort(modes, numModes, sizeof(D3DDISPLAYMODE), CompareDisplayModes);

        const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
        for (D3DDEVTYPE type : types)
        {
            const bool       hal = type == D3DDEVTYPE_HAL;
            // Like the adapter record, this slot is provisional: if HAL yields no modes, REF
            // reuses the same slot.
            qDeviceInfo_tag& device = adapter.aDevices[adapter.dwNumDevices];
            device.DeviceType = type;
            // Clears caps bits that a rejected HAL may have left in the slot.
            memset(&device.Caps, 0, sizeof(device.Caps));
            pD3D->GetDeviceCaps(a, type, &device.Caps);
            device.szDesc = hal ? "HAL" : "REF";
            device.dwNumModes = 0;
            device.dwCurrentMode = 0;
            device.MultiSampleType = D3DMULTISAMPLE_NONE;

            for (DWORD f = 0; f < numFormats; ++f)
            {
                FormatEntry& fe = formats[f];
                fe.accepted = false;
                fe.behavior = 0;
                fe.depthStencil = (D3DFORMAT)0;
                // FALSE asks for full-screen use, with display and back buffer in the same format.
                if (FAILED(pD3D->CheckDeviceType(a, type, fe.format, fe.format, FALSE)))
                    continue;
                if (hal)
                    halPassed = true;
                if (device.Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                {
                    for (DWORD behavior : kVertexCandidates)
                    {
                        if ((behavior & D3DCREATE_PUREDEVICE) &&
                            !(device.Caps.DevCaps & D3DDEVCAPS_PUREDEVICE))
                            continue;
                        if (m_pfnConfirmDevice(&device.Caps, behavior, fe.format))
                        {
                            fe.behavior = behavior;
                            fe.accepted = true;
                            break;
                        }
                    }
                }
                // Reached when the device has no hardware transform or when every hardware
                // candidate was refused.
                if (!fe.accepted &&
                    m_pfnConfirmDevice(&device.Caps, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                       fe.format))
                {
                    fe.behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
                    fe.accepted = true;
                }
                // A format without a matching depth/stencil buffer is dropped, even though its
                // vertex processing was confirmed.
                if (fe.accepted && !FindDepthStencilFormat(a, type, fe.format, &fe.depthStencil,
                                                           minDepthBits, minStencilBits))
                    fe.accepted = false;
            }

            // Mode records keep the sorted order of the display modes.
            for (DWORD m = 0; m < numModes; ++m)
            {
                // Formats are distinct, so a mode matches at most one entry and yields at most one
                // record.
                for (DWORD f = 0; f < numFormats; ++f)
                {
                    const FormatEntry& fe = formats[f];
                    if (modes[m].Format != fe.format || !fe.accepted)
                        continue;
                    if (device.dwNumModes >= (DWORD)qMAX_MODES)
                        continue;
                    qModeInfo_tag& rec = device.aModes[device.dwNumModes++];
                    rec.dwWidth = modes[m].Width;
                    rec.dwHeight = modes[m].Height;
                    rec.Format = fe.format;
                    rec.dwBehavior = fe.behavior;
                    rec.DepthStencilFormat = fe.depthStencil;
                    if (hal)
                        halAccepted = true;
                }
            }

            // Preselects the mode for the requested size. With no match, or no modes at all, the
            // index is 0.
            device.dwCurrentMode = qChooseMode(device, width, height, bitsPerPixel, 0);

            if (device.dwNumModes > 0)
            {
                ++adapter.dwNumDevices;
                qReportLog("   -> Device: ");
                qReportLog(device.szDesc);
                qReportLog("\n");
            }
        }

        if (adapter.dwNumDevices > 0)
        {
            ++list->dwNumAdapters;
            qReportLog("   -> Adapter akzeptiert: ");
            qReportLog(adapter.Identifier.Description);
            qReportLog("\n");
        }
    }

    if (list->dwNumAdapters == 0)
    {
        qReportLog("D3DManager::EnumDevices -> Kein geeignetes Device FAILUR\n");
        return false;
    }

    // HAL is tried before REF, so device 0 is REF only if HAL produced no modes on this adapter.
    // The two flags then tell a missing HAL from one whose formats were all turned down.
    if (!showDialog)
    {
        list->dwCurrentAdapter = 0;
        qAdapterInfo_tag& adapter = list->aAdapters[0];
        adapter.dwCurrentDevice = 0;
        if (adapter.aDevices[0].DeviceType == D3DDEVTYPE_REF)
        {
            if (!halPassed)
                qReportLog("D3DManager::EnumDevices -> Kein HAL\n");
            else if (!halAccepted)
                qReportLog("D3DManager::EnumDevices -> Unkompatibel\n");
        }
        qReportLog("D3DManager:.EnumDevices -> OK\n");
        return true;
    }

    // Three modal runs; each writes its choice into the block, the result is not used.
    list->dwCurrentAdapter = qNO_CHOICE;
    DialogBoxParamA(instance, "DEVICESELECTDLG", window, SelectAdapterDlgProc, (LPARAM)list);
    // The mark set before the run is still there if the dialog wrote nothing. This check must
    // precede the next run, because the index selects the record used from here on.
    if (list->dwCurrentAdapter == qNO_CHOICE || list->dwCurrentAdapter >= list->dwNumAdapters)
    {
        qReportLog("D3DManager::EnumDeviceList -> Fehler beim Ausw\xe4hlen des Adapters\n");
        return false;
    }

    qAdapterInfo_tag& adapter = list->aAdapters[list->dwCurrentAdapter];
    adapter.dwCurrentDevice = qNO_CHOICE;
    DialogBoxParamA(instance, "DEVICESELECTDLG", window, SelectDeviceDlgProc, (LPARAM)list);
    if (adapter.dwCurrentDevice == qNO_CHOICE || adapter.dwCurrentDevice >= adapter.dwNumDevices)
    {
        qReportLog("D3DManager::EnumDeviceList -> Fehler beim Ausw\xe4hlen des Devices\n");
        return false;
    }

    // The mode preselected during enumeration is replaced by the mark, so leaving the dialog
    // without a choice fails instead of falling back to that mode.
    qDeviceInfo_tag& device = adapter.aDevices[adapter.dwCurrentDevice];
    device.dwCurrentMode = qNO_CHOICE;
    DialogBoxParamA(instance, "DEVICESELECTDLG", window, SelectModeDlgProc, (LPARAM)list);
    if (device.dwCurrentMode == qNO_CHOICE || device.dwCurrentMode >= device.dwNumModes)
    {
        qReportLog("D3DManager::EnumDeviceList -> Fehler beim Ausw\xe4hlen des Modi\n");
        return false;
    }
    // All three indices now lie within their tables.
    return true;
}
