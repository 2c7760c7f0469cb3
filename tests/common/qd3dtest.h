// Test fixture for suites that need a Direct3D 8 device: a fresh temporary directory (from
// TempDirTest), a window, the Direct3D object and a device on the virtual adapter, and helpers
// that read the back and front buffers. Teardown releases everything and checks that no
// Direct3D object is left alive.
#ifndef QD3DTEST_H
#define QD3DTEST_H

#include "qtestutil.h"

#include <d3d8.h>

#include <vector>

namespace qtest
{

// How the fixture's device (or an extra one) is created.
struct D3DDeviceConfig
{
    UINT          width = 640;
    UINT          height = 480;
    D3DFORMAT     format = D3DFMT_X8R8G8B8;
    bool          windowed = false;
    bool          autoDepth = true;
    D3DFORMAT     depthFormat = D3DFMT_D16;
    D3DDEVTYPE    type = D3DDEVTYPE_HAL;
    DWORD         behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    D3DSWAPEFFECT swapEffect = D3DSWAPEFFECT_DISCARD;
    UINT          backBufferCount = 1;
    DWORD         flags = 0; // D3DPRESENTFLAG_*
};

// Full-screen 640x480 X8R8G8B8 with a D16 depth buffer, hardware vertex processing on the HAL
// of adapter 0, unless a suite overrides Config(). CreatesDevice() false gives the window and
// the Direct3D object only (for suites that create devices themselves, like the engine's).
class D3DTest : public TempDirTest
{
public:
    // The teardown's leak check: a failure naming the count when Direct3D objects are alive.
    static void ExpectNoLiveD3DObjects();

protected:
    void SetUp() override;
    void TearDown() override;

    virtual D3DDeviceConfig Config() const { return D3DDeviceConfig(); }
    virtual bool            CreatesDevice() const { return true; }
    // Called after the controls were reset and before the Direct3D object is created: the
    // place to set adapters, headless displays and the like through platctl.
    virtual void SetUpControls() {}

    HWND              Window() const { return m_window; }
    IDirect3D8*       D3D() const { return m_d3d; }
    IDirect3DDevice8* Device() const { return m_device; }

    // The present parameters CreateDevice gets for a configuration.
    D3DPRESENT_PARAMETERS PresentParams(const D3DDeviceConfig& config) const;
    // Creates another device on the fixture's window; the caller releases it.
    HRESULT CreateDevice(const D3DDeviceConfig& config, IDirect3DDevice8** out) const;
    // Releases the fixture's device before teardown (tests of release order).
    void ReleaseDevice();
    // Hands the fixture's reference to the device over to the test, which releases it.
    IDirect3DDevice8* TakeDevice();

    // Pixels as A8R8G8B8 (alpha 0xFF for formats without alpha), rows top-down, read from the
    // device's memory without calling it, so traces, call counts and injected failures are not
    // disturbed. 'device' null: the fixture's device; else any device (the engine's pDev).
    D3DCOLOR BackBufferPixel(UINT x, UINT y, IDirect3DDevice8* device = nullptr) const;
    D3DCOLOR FrontBufferPixel(UINT x, UINT y, IDirect3DDevice8* device = nullptr) const;
    std::vector<D3DCOLOR> BackBufferPixels(UINT* width = nullptr, UINT* height = nullptr,
                                           IDirect3DDevice8* device = nullptr) const;
    std::vector<D3DCOLOR> FrontBufferPixels(UINT* width = nullptr, UINT* height = nullptr,
                                            IDirect3DDevice8* device = nullptr) const;

private:
    HWND              m_window = nullptr;
    IDirect3D8*       m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
};

} // namespace qtest

#endif
