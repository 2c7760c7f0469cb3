// The Direct3D test fixture: window, Direct3D object and device set up and torn down around
// each test, the leak check at the end, and pixel reads through the control interface.
#include "qd3dtest.h"

#include <platctl.h>

namespace qtest
{

namespace
{
// Brings up a window, the Direct3D object and, if the suite wants one, a device, in that order,
// and takes them down in reverse. A suite's Config() flows through PresentParams into
// CreateDevice, which serves both the fixture's own device and extra ones. The public pixel
// readers all end in one ReadPixels, which falls back to the fixture's device when given none.
// Members go back to null once released or handed over, so teardown copes with a setup that
// stopped halfway.
const char kClassName[] = "QuarnD3DTestWindow";

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

void D3DTest::SetUp()
{
    // An ASSERT inside the base SetUp returns only from that function, so its failure has to be
    // asked for here before going on.
    TempDirTest::SetUp();
    if (HasFatalFailure())
        return;
    // Must follow the base SetUp, whose platctl::ResetAll would wipe out what the suite sets here.
    SetUpControls();

    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc); // already registered by an earlier test of this process is fine
    // WS_POPUP has no border or caption, so the client area is exactly the configured size.
    m_window =
        CreateWindowExA(0, kClassName, "Quarn Direct3D test", WS_POPUP, 0, 0, int(Config().width),
                        int(Config().height), nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, m_window);

    m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, m_d3d);
    if (CreatesDevice())
    {
        ASSERT_EQ(D3D_OK, CreateDevice(Config(), &m_device));
    }
}

// googletest calls this even after a fatal failure in SetUp, hence the null checks. The device
// goes first because it holds a reference to the Direct3D object, whose count could not reach 0
// otherwise.
void D3DTest::TearDown()
{
    ReleaseDevice();
    if (m_d3d)
    {
        EXPECT_EQ(0u, m_d3d->Release()) << "the test kept a reference to the Direct3D object";
    }
    m_d3d = nullptr;
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
    ExpectNoLiveD3DObjects();
    TempDirTest::TearDown();
}

void D3DTest::ExpectNoLiveD3DObjects()
{
    EXPECT_EQ(0, platctl::LiveD3DObjects()) << "Direct3D objects left alive";
}

D3DPRESENT_PARAMETERS D3DTest::PresentParams(const D3DDeviceConfig& c) const
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = c.width;
    p.BackBufferHeight = c.height;
    p.BackBufferFormat = c.format;
    p.BackBufferCount = c.backBufferCount;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = c.swapEffect;
    p.hDeviceWindow = m_window;
    p.Windowed = c.windowed ? TRUE : FALSE;
    p.EnableAutoDepthStencil = c.autoDepth ? TRUE : FALSE;
    p.AutoDepthStencilFormat = c.autoDepth ? c.depthFormat : D3DFMT_UNKNOWN;
    p.Flags = c.flags;
    // 0 leaves the refresh rate to the driver, the only value allowed in windowed mode. Direct3D 8
    // likewise accepts only the default presentation interval there; full screen presents without
    // waiting for the vertical retrace.
    p.FullScreen_RefreshRateInHz = 0;
    p.FullScreen_PresentationInterval =
        c.windowed ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

HRESULT D3DTest::CreateDevice(const D3DDeviceConfig& config, IDirect3DDevice8** out) const
{
    // A local copy, since Direct3D may write adjusted values back into the structure.
    D3DPRESENT_PARAMETERS p = PresentParams(config);
    return m_d3d->CreateDevice(D3DADAPTER_DEFAULT, config.type, m_window, config.behavior, &p, out);
}

void D3DTest::ReleaseDevice()
{
    if (m_device)
    {
        EXPECT_EQ(0u, m_device->Release()) << "the test kept a reference to the device";
    }
    m_device = nullptr;
}

IDirect3DDevice8* D3DTest::TakeDevice()
{
    IDirect3DDevice8* device = m_device;
    // With the member null, teardown skips the device, and the pixel readers need it passed
    // explicitly.
    m_device = nullptr;
    return device;
}

namespace
{
// A null device or a failed read records a non-fatal failure and the test runs on, so callers must
// expect an empty result.
std::vector<D3DCOLOR> ReadPixels(bool front, IDirect3DDevice8* device, UINT* width, UINT* height)
{
    std::vector<DWORD> pixels;
    UINT               w = 0, h = 0;
    const bool         ok = device && (front ? platctl::D3DReadFrontBuffer(device, pixels, w, h)
                                             : platctl::D3DReadBackBuffer(device, 0, pixels, w, h));
    if (!ok)
        ADD_FAILURE() << "no " << (front ? "front" : "back") << " buffer to read";
    if (width)
        *width = w;
    if (height)
        *height = h;
    return std::vector<D3DCOLOR>(pixels.begin(), pixels.end());
}

D3DCOLOR ReadPixel(bool front, IDirect3DDevice8* device, UINT x, UINT y)
{
    UINT                  w = 0, h = 0;
    std::vector<D3DCOLOR> pixels = ReadPixels(front, device, &w, &h);
    // Also catches a failed read, where w and h stay 0 for a null device, before the empty vector
    // is indexed.
    if (x >= w || y >= h)
    {
        ADD_FAILURE() << "pixel " << x << "," << y << " outside the " << w << "x" << h << " "
                      << (front ? "front" : "back") << " buffer";
        return 0;
    }
    // Row by row without padding: pixel (3, 2) of a 640 wide buffer is element 2 * 640 + 3 = 1283.
    return pixels[size_t(y) * w + x];
}
} // namespace

std::vector<D3DCOLOR> D3DTest::BackBufferPixels(UINT* width, UINT* height,
                                                IDirect3DDevice8* device) const
{
    return ReadPixels(false, device ? device : m_device, width, height);
}

std::vector<D3DCOLOR> D3DTest::FrontBufferPixels(UINT* width, UINT* height,
                                                 IDirect3DDevice8* device) const
{
    return ReadPixels(true, device ? device : m_device, width, height);
}

D3DCOLOR D3DTest::BackBufferPixel(UINT x, UINT y, IDirect3DDevice8* device) const
{
    return ReadPixel(false, device ? device : m_device, x, y);
}

D3DCOLOR D3DTest::FrontBufferPixel(UINT x, UINT y, IDirect3DDevice8* device) const
{
    return ReadPixel(true, device ? device : m_device, x, y);
}

} // namespace qtest
