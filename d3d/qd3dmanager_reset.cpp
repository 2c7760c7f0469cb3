// qD3DManager, lost device: the game's reset callbacks, CheckReset (draw or reset?) and Reset,
// which resets the device between the callbacks, optionally in a new mode picked from the
// copy of the chosen device record that Init kept.
#include "d3d/qd3dmanager.h"
#include "d3d/qd3dmanager_internal.h"

#include "system/qreport.h"

void qD3DManager::SetResetFuncs(qResetFn beforeReset, qResetFn afterReset)
{
    m_pfnBeforeReset = beforeReset;
    m_pfnAfterReset = afterReset;
}

bool qD3DManager::CheckReset()
{
    if (!pDev)
    {
        // Nothing to test and nothing a reset could bring back.
        m_hr = D3DERR_INVALIDCALL;
        return true;
    }
    m_hr = pDev->TestCooperativeLevel();
    if (m_hr == D3DERR_DEVICENOTRESET)
    {
        qReportLog("D3DManager::CheckReset -> Ergebnis: Device not reset\n");
        return false;
    }
    // D3DERR_DEVICELOST: the device is gone and cannot be reset before the game's window is
    // back. Drawing on a lost device fails quietly, which Direct3D 8 permits, so the game goes
    // on with its frame loop and resets once the device reports D3DERR_DEVICENOTRESET.
    return true;
}

bool qD3DManager::Reset(DWORD width, DWORD height, DWORD bitsPerPixel, bool vsync)
{
    if (!pDev)
    {
        m_hr = D3DERR_INVALIDCALL;
        return false;
    }
    if (m_pfnBeforeReset && !m_pfnBeforeReset())
        return false;

    if (width != 0 && m_pDeviceInfo && m_pDeviceInfo->dwNumModes > 0)
    {
        qDeviceInfo_tag& device = *m_pDeviceInfo;
        DWORD current = device.dwCurrentMode < device.dwNumModes ? device.dwCurrentMode : 0;
        device.dwCurrentMode = qChooseMode(device, width, height, bitsPerPixel, current);
        const qModeInfo_tag& mode = device.aModes[device.dwCurrentMode];

        // Refresh rate and presentation interval stay as device creation set them.
        m_PresentParams.BackBufferWidth = mode.dwWidth;
        m_PresentParams.BackBufferHeight = mode.dwHeight;
        m_PresentParams.BackBufferFormat = mode.Format;
        m_PresentParams.AutoDepthStencilFormat = mode.DepthStencilFormat;
        m_PresentParams.SwapEffect = vsync ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_DISCARD;

        qReportLog("Neuer Mode bei Reset verlangt:\n");
        if (qReportEnabled && pD3DSettings)
        {
            char modeDesc[sizeof(pD3DSettings->szModeDesc)];
            qFormatModeDesc(modeDesc, sizeof(modeDesc), mode);
            pD3DSettings->szModeDesc[0] = '\0';
            qAppendBounded(pD3DSettings->szModeDesc, sizeof(pD3DSettings->szModeDesc), "   --- ");
            qAppendBounded(pD3DSettings->szModeDesc, sizeof(pD3DSettings->szModeDesc), modeDesc);
            qReportFormat("   %s\n", pD3DSettings->szModeDesc);
        }

        if (pD3DSettings)
        {
            pD3DSettings->dwWidth = mode.dwWidth;
            pD3DSettings->dwHeight = mode.dwHeight;
            pD3DSettings->dwVSync = vsync ? 1 : 0;
            pD3DSettings->dwBitsPerPixel = bitsPerPixel;
        }
    }

    m_hr = pDev->Reset(&m_PresentParams);
    if (FAILED(m_hr))
    {
        qReportError("D3DManager::Reset -> Reset() failed\n", m_hr);
        return false;
    }

    bool result = true;
    if (m_pfnAfterReset)
        result = m_pfnAfterReset();
    if (result)
        qReportLog("D3DManager::Reset() -> OK\n");
    return result;
}
