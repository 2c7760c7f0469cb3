// Shared helpers of the device manager's suites (test_d3dmanager_*.cpp): a fixture with a game
// window in a fresh directory, adapter descriptions for the platform's Direct3D, a probe that
// opens the manager's protected parts, and the log as the manager wrote it.
#ifndef D3DMANAGER_TESTING_H
#define D3DMANAGER_TESTING_H

#include "d3d/qd3dmanager.h"

#include "qtestutil.h"

#include <platctl.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace mgrtest
{

#ifdef _DEBUG
const bool kLogs = true; // the debug library reports; the release library writes nothing
#else
const bool kLogs = false;
#endif

// What the log should hold: the text with each line feed as CR LF, or nothing in release.
inline std::string Expected(const std::string& text)
{
    if (!kLogs)
        return std::string();
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// The name the error box puts before its separator: the result code's symbolic name.
inline std::string ErrorLog(const std::string& codeName, const std::string& text)
{
    return "\n" + codeName + "\n --------------------- \n" + text;
}

// A display mode as EnumAdapterModes reports it.
inline D3DDISPLAYMODE Mode(UINT w, UINT h, D3DFORMAT f, UINT rate = 60)
{
    return D3DDISPLAYMODE{w, h, rate, f};
}

// One device type whose checks pass for the given display formats and depth formats.
inline platctl::D3DDeviceTypeDesc DeviceType(D3DDEVTYPE type, DWORD devCaps,
                                             const std::vector<D3DFORMAT>& displayFormats,
                                             const std::vector<D3DFORMAT>& depthFormats)
{
    platctl::D3DDeviceTypeDesc d;
    d.type = type;
    d.caps = platctl::D3DDefaultCaps(type);
    d.caps.DevCaps = devCaps;
    for (D3DFORMAT f : displayFormats)
        d.backBuffers.push_back({f, f, true, true});
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    {
        d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_SURFACE, f, 0});
        d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_TEXTURE, f, 0});
    }
    for (D3DFORMAT z : depthFormats)
    {
        d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_SURFACE, z, D3DUSAGE_DEPTHSTENCIL});
        for (D3DFORMAT f : displayFormats)
            d.depthMatches.push_back({D3DFMT_UNKNOWN, f, z});
    }
    const DWORD bufferUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING |
                              D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS;
    d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, D3DFMT_VERTEXDATA, bufferUsage});
    d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_INDEXBUFFER, D3DFMT_INDEX16, bufferUsage});
    return d;
}

const DWORD kHwTnl = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
const DWORD kPure = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;

inline platctl::D3DAdapterDesc Adapter(const std::string&                             description,
                                       const std::vector<D3DDISPLAYMODE>&             modes,
                                       const std::vector<platctl::D3DDeviceTypeDesc>& devices)
{
    platctl::D3DAdapterDesc a = platctl::D3DVirtualAdapter();
    memset(a.identifier.Description, 0, sizeof(a.identifier.Description));
    strncpy(a.identifier.Description, description.c_str(), sizeof(a.identifier.Description) - 1);
    a.modes = modes;
    a.desktop = modes.empty() ? Mode(1024, 768, D3DFMT_X8R8G8B8) : modes.back();
    a.devices = devices;
    return a;
}

// An adapter with HAL (hardware T&L) and REF over these modes, every depth format.
inline platctl::D3DAdapterDesc SimpleAdapter(const std::string&                 description,
                                             const std::vector<D3DDISPLAYMODE>& modes,
                                             DWORD                              halCaps = kHwTnl)
{
    std::vector<D3DFORMAT> formats;
    for (const D3DDISPLAYMODE& m : modes)
    {
        bool known = false;
        for (D3DFORMAT f : formats)
            known = known || f == m.Format;
        if (!known)
            formats.push_back(m.Format);
    }
    const std::vector<D3DFORMAT> depths = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                                           D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
    return Adapter(description, modes,
                   {DeviceType(D3DDEVTYPE_HAL, halCaps, formats, depths),
                    DeviceType(D3DDEVTYPE_REF, 0, formats, depths)});
}

// Opens the protected enumeration and the kept records to the tests.
class Probe : public qD3DManager
{
public:
    using qD3DManager::CreateEnumDevice;
    using qD3DManager::EnumDeviceList;
    using qD3DManager::FindDepthStencilFormat;
    using qD3DManager::GetFileName;

    qDeviceList_tag*             List() { return m_pDeviceList; }
    const qDeviceInfo_tag*       DeviceCopy() const { return m_pDeviceInfo; }
    const D3DPRESENT_PARAMETERS& Params() const { return m_PresentParams; }
    HRESULT                      Result() const { return m_hr; }

    // Enumeration alone, as Init runs it: a block, pD3D, the confirmation callback.
    bool Enumerate(DWORD width, DWORD height, DWORD bits, DWORD minDepth, DWORD minStencil,
                   qConfirmDeviceFn confirm = nullptr)
    {
        if (!m_pDeviceList)
            m_pDeviceList = new qDeviceList_tag;
        m_pfnConfirmDevice = confirm ? confirm : +[](D3DCAPS8*, DWORD, D3DFORMAT) { return true; };
        if (!pD3D)
            pD3D = Direct3DCreate8(D3D_SDK_VERSION);
        return EnumDeviceList(width, height, bits, minDepth, minStencil, false, nullptr, nullptr);
    }
    // Undoes Enumerate.
    void Forget()
    {
        delete m_pDeviceList;
        m_pDeviceList = nullptr;
        if (pD3D)
        {
            pD3D->Release();
            pD3D = nullptr;
        }
    }
};

// Every test: a fresh directory, platform controls at their defaults, a game window, the log
// read from "debug.txt" of that directory.
class ManagerTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "QuarnManagerTest";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "QuarnManagerTest", "game", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                                   480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        if (m_window)
            DestroyWindow(m_window);
        qtest::TempDirTest::TearDown();
    }

    HWND        Window() const { return m_window; }
    std::string Log() const { return qtest::ReadFile("debug.txt"); }
    void        ClearLog() const { qtest::WriteFile("debug.txt", std::string()); }

    // The engine library's own module: the handle a game passes for the dialog.
    static HINSTANCE EngineModule()
    {
#ifdef _DEBUG
        return (HINSTANCE)GetModuleHandleA("quarnengd");
#else
        return (HINSTANCE)GetModuleHandleA("Quarneng");
#endif
    }

    bool InitDefault(qD3DManager& m, DWORD w = 640, WORD h = 480, DWORD bits = 16,
                     bool vsync = false, qConfirmDeviceFn confirm = nullptr)
    {
        return m.Init(Window(), EngineModule(), w, h, bits, 16, 0, vsync, false, confirm);
    }

    // The records of one traced method.
    static std::vector<platctl::D3DCallRecord> Calls(const std::string& method)
    {
        std::vector<platctl::D3DCallRecord> out;
        for (const platctl::D3DCallRecord& r : platctl::D3DTrace())
        {
            if (r.method == method)
                out.push_back(r);
        }
        return out;
    }

private:
    HWND m_window = nullptr;
};

} // namespace mgrtest

#endif
