// IDirect3DDevice8, part one: creation and validation of the presentation parameters, the swap
// chain and depth buffer, Reset and device loss, reference counting, and the small methods
// (caps, modes, cursor, gamma, raster status, resource factories). States, scenes, draw calls
// and state blocks live in device8_state.cpp, device8_scene.cpp, device8_draw.cpp and
// stateblock8.cpp.
#include "device8.h"

#include "../win32/win32_internal.h"

#include <algorithm>
#include <cstring>

namespace qp
{
namespace d3d
{

namespace
{
// The list is built on first use. The Device constructor adds the object and the destructor
// removes it, so a pointer found here belongs to a device whose destructor has not yet begun.
std::vector<Device*>& LiveDevices()
{
    static std::vector<Device*> devices;
    return devices;
}

// CreateDeviceObject refuses a behavior word with a bit outside this mask, so a flag the device
// does not know is an error for the caller and is not silently ignored.
const DWORD kKnownBehavior =
    D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED | D3DCREATE_PUREDEVICE |
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
    D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_DISABLE_DRIVER_MANAGEMENT;

bool KnownDeviceType(D3DDEVTYPE type)
{
    return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF || type == D3DDEVTYPE_SW;
}

std::string ParamsText(const D3DPRESENT_PARAMETERS* p)
{
    // A null pointer gets its own text, so a call that is about to be refused for null parameters
    // can still be traced.
    if (!p)
        return "null";
    return ArgText("{%ux%u fmt %lu, %u buffers, swap %d, windowed %d, depth %d fmt %lu}",
                   p->BackBufferWidth, p->BackBufferHeight,
                   static_cast<unsigned long>(p->BackBufferFormat), p->BackBufferCount,
                   int(p->SwapEffect), int(p->Windowed), int(p->EnableAutoDepthStencil),
                   static_cast<unsigned long>(p->AutoDepthStencilFormat));
}
} // namespace

void ForEachDevice(void (*fn)(Device* device))
{
    // The walk runs over a copy because fn may drop the last reference to the device it is given,
    // and the destructor then erases that entry from the live list. Walking the list itself would
    // leave the loop with invalid iterators. The copy holds plain pointers without references, so
    // fn must not destroy a device whose turn is still to come.
    std::vector<Device*> copy = LiveDevices();
    for (Device* d : copy)
        fn(d);
}

IDirect3DDevice8* AsInterface(Device* device)
{
    return device;
}

Device* FindLiveDevice(IDirect3DDevice8* device)
{
    // The argument is only compared, never dereferenced, so a pointer to a device that is already
    // gone can be passed and answers null. The cast makes the comparison use the address of the
    // interface part, which is the address callers hold.
    for (Device* d : LiveDevices())
        if (static_cast<IDirect3DDevice8*>(d) == device)
            return d;
    return nullptr;
}

HRESULT CreateDeviceObject(Direct3D8*, IDirect3D8* d3dInterface, std::shared_ptr<AdapterSet> set,
                           UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
                           D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** out)
{
    // The caller's pointer is cleared before the first check, so each failure path below leaves it
    // null. It receives the device only after both validation and the build have succeeded.
    if (out)
        *out = nullptr;
    // The adapter index has to be checked here, because the next step uses it to index the adapter
    // list.
    if (!out || !params || adapter >= set->adapters.size() || !KnownDeviceType(type))
        return D3DERR_INVALIDCALL;
    const platctl::D3DDeviceTypeDesc* dev = FindDeviceType(set->adapters[adapter], type);
    if (!dev)
        return D3DERR_NOTAVAILABLE;

    // Exactly one way of vertex processing, and only one the device can do.
    const DWORD vp =
        behavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                    D3DCREATE_MIXED_VERTEXPROCESSING);
    // Subtracting one and masking clears the lowest set bit, so something is left over exactly
    // when two or more ways were asked for. Software (0x20) with hardware (0x40) gives 0x60 & 0x5F
    // = 0x40 and is refused. A single flag leaves 0, and so does no flag at all, which is why zero
    // needs its own test.
    if ((behavior & ~kKnownBehavior) || (vp & (vp - 1)) || vp == 0)
        return D3DERR_INVALIDCALL;
    const bool hwtl = (dev->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    // Mixed processing is held to the same requirement as hardware processing, since it can switch
    // to the hardware path at run time.
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && !hwtl)
        return D3DERR_INVALIDCALL;
    // A pure device needs hardware vertex processing as such; mixed does not qualify, even on a
    // device whose caps offer pure devices.
    if ((behavior & D3DCREATE_PUREDEVICE) &&
        (vp != D3DCREATE_HARDWARE_VERTEXPROCESSING || !(dev->caps.DevCaps & D3DDEVCAPS_PUREDEVICE)))
        return D3DERR_INVALIDCALL;
    // A full-screen device needs the window that has the focus; a windowed one some window.
    if (!params->Windowed && !focusWindow)
        return D3DERR_INVALIDCALL;
    if (params->Windowed && !focusWindow && !params->hDeviceWindow)
        return D3DERR_INVALIDCALL;
    // A window that does not exist (any more) cannot show the device.
    if ((focusWindow && !IsWindow(focusWindow)) ||
        (params->hDeviceWindow && !IsWindow(params->hDeviceWindow)))
        return D3DERR_INVALIDCALL;

    // From here on the object is registered as live and holds a reference on its Direct3D object,
    // so a failure has to be undone through Release. ValidatePresentation works directly on the
    // caller's structure, so the caller sees the values that were filled in, such as a back buffer
    // count of 0 turned into 1.
    Device* device = new Device(d3dInterface, set, adapter, type, focusWindow, behavior, dev->caps);
    HRESULT hr = device->ValidatePresentation(*params);
    if (!hr)
        hr = device->BuildPresentation(*params);
    if (hr)
    {
        // This gives up the sole reference, and the destructor then takes back whatever the
        // constructor and a partly finished build had set up.
        device->Release();
        return hr;
    }
    *out = device;
    return D3D_OK;
}

Device::Device(IDirect3D8* d3d, std::shared_ptr<AdapterSet> set, UINT adapter, D3DDEVTYPE type,
               HWND focusWindow, DWORD behavior, const D3DCAPS8& caps)
    : m_d3d(d3d), m_adapters(std::move(set)), m_adapter(adapter), m_type(type),
      m_focusWindow(focusWindow), m_behavior(behavior), m_caps(caps)
{
    // The device keeps its Direct3D object alive for its own lifetime; the matching Release is the
    // last step of the destructor.
    m_d3d->AddRef();
    ObjectCreated();
    LiveDevices().push_back(this);
    // Multiplying by 257 spreads 0..255 evenly over the full 16-bit range, which gives an identity
    // ramp: 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
    for (int i = 0; i < 256; ++i)
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = WORD(i * 257);
    // The 1 by 1 size is a placeholder that gives the state defined contents before a back buffer
    // exists. BuildPresentation sets the defaults again with the real size.
    SetDefaultStates(m_state, false, 1, 1);
}

Device::~Device()
{
    // The device leaves the live list first, so that FindLiveDevice and ForEachDevice cannot come
    // upon it while it is being taken apart.
    auto& live = LiveDevices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The recording and the state blocks go before the surfaces and bindings, the same order in
    // which Reset clears them. The Direct3D object is released last because that may be its final
    // reference.
    m_recording.reset();
    DeleteAllStateBlocks();
    ReleasePresentation();
    ReleaseBindings(m_state);
    GiveBackDisplayMode();
    ObjectDestroyed();
    m_d3d->Release();
}

// ---- IUnknown -----------------------------------------------------------------------------------

HRESULT Device::QueryInterface(REFIID riid, void** ppvObj)
{
    return AnswerQuery("IDirect3DDevice8::QueryInterface", static_cast<IDirect3DDevice8*>(this),
                       IID_IDirect3DDevice8, riid, ppvObj);
}

ULONG Device::AddRef()
{
    return ++m_refs;
}

ULONG Device::Release()
{
    // The count is unsigned, so without this test a surplus Release would wrap it round to a huge
    // number in place of answering 0.
    if (m_refs == 0)
        return 0;
    // The new count is kept in a local because the member no longer exists once the object has
    // deleted itself.
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// ---- Presentation -------------------------------------------------------------------------------

bool Device::IsSoftwareProcessing() const
{
    // With mixed processing the answer follows a render state and can change between two draws, so
    // callers should ask again and not keep the result.
    return (m_behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ||
           ((m_behavior & D3DCREATE_MIXED_VERTEXPROCESSING) &&
            m_state.renderStates[D3DRS_SOFTWAREVERTEXPROCESSING]);
}

// Checks the parameters against the adapter and fills in defaults in the caller's structure, but
// changes nothing in the device. Reset relies on that: it can call this before it gives up
// anything. BuildPresentation in turn expects parameters that have passed here.
HRESULT Device::ValidatePresentation(D3DPRESENT_PARAMETERS& p) const
{
    const AdapterSet&              set = *m_adapters;
    const platctl::D3DAdapterDesc& adapter = set.adapters[m_adapter];

    if (p.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX)
    {
        // Direct3D tells the caller how many it could have had.
        p.BackBufferCount = D3DPRESENT_BACK_BUFFERS_MAX;
        return D3DERR_INVALIDCALL;
    }
    // Zero means one buffer. This has to come before the copy-effect test below, which accepts
    // exactly one, so that a copy effect with a count of 0 passes. BuildPresentation also needs at
    // least one buffer to use as render target.
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC)
        return D3DERR_INVALIDCALL;
    if ((p.SwapEffect == D3DSWAPEFFECT_COPY || p.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC) &&
        p.BackBufferCount != 1)
        return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    if (p.Flags & ~DWORD(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
        return D3DERR_INVALIDCALL;

    D3DFORMAT display;
    if (p.Windowed)
    {
        // The device window takes precedence and the focus window stands in for it. Refresh rate
        // and presentation interval are full-screen settings, so a windowed request that sets
        // either of them is refused.
        HWND window = p.hDeviceWindow ? p.hDeviceWindow : m_focusWindow;
        if (!window || p.FullScreen_RefreshRateInHz != 0 ||
            p.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT)
            return D3DERR_INVALIDCALL;
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)
        {
            // A zero size takes the window's client area, as Direct3D does.
            RECT client{0, 0, 0, 0};
            // The rectangle starts out as zeros and the results are raised to at least 1, so an
            // empty client area, or a call that fails, still gives a usable size. The two sides
            // are filled separately: 0 by 480 on an 800 by 600 client area becomes 800 by 480.
            GetClientRect(window, &client);
            if (p.BackBufferWidth == 0)
                p.BackBufferWidth = UINT(std::max<LONG>(1, client.right - client.left));
            if (p.BackBufferHeight == 0)
                p.BackBufferHeight = UINT(std::max<LONG>(1, client.bottom - client.top));
        }
        // A window shares the screen with the desktop, so the adapter's current mode sets the
        // display format, and an unknown back buffer format takes it over.
        display = set.current[m_adapter].Format;
        if (p.BackBufferFormat == D3DFMT_UNKNOWN)
            p.BackBufferFormat = display;
        // The limit is tested after the zero sizes have been filled in, so it covers sizes taken
        // from the window as well.
        if (p.BackBufferWidth > 16384 || p.BackBufferHeight > 16384)
            return D3DERR_INVALIDCALL;
        if (HRESULT hr =
                CheckDeviceTypeRule(set, m_adapter, m_type, display, p.BackBufferFormat, TRUE))
            return hr == D3DERR_NOTAVAILABLE ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
    }
    else
    {
        // Full screen needs the window that has the focus, and vsync copies are for windows.
        if (!m_focusWindow || p.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC)
            return D3DERR_INVALIDCALL;
        // Full screen the back buffer must be one of the adapter's modes.
        bool sizeFound = false;
        // The default rate counts as found from the start. Otherwise a mode of the right size and
        // format must also list the requested rate. The loop does not stop at the first match
        // because that may be in a later entry: with 640x480 listed at 60 and then 75 Hz, a
        // request for 75 finds its size in the first and its rate in the second.
        bool rateFound = p.FullScreen_RefreshRateInHz == D3DPRESENT_RATE_DEFAULT;
        for (const D3DDISPLAYMODE& m : adapter.modes)
            if (m.Width == p.BackBufferWidth && m.Height == p.BackBufferHeight &&
                m.Format == p.BackBufferFormat)
            {
                sizeFound = true;
                rateFound = rateFound || m.RefreshRate == p.FullScreen_RefreshRateInHz;
            }
        if (!sizeFound || !rateFound)
            return D3DERR_INVALIDCALL;
        const DWORD interval = p.FullScreen_PresentationInterval;
        // The interval must be one single value. The caps test that follows only asks whether some
        // bit overlaps, so a combination such as ONE | TWO would slip through it if the device
        // supported either.
        if (interval != D3DPRESENT_INTERVAL_DEFAULT &&
            !(interval == D3DPRESENT_INTERVAL_ONE || interval == D3DPRESENT_INTERVAL_TWO ||
              interval == D3DPRESENT_INTERVAL_THREE || interval == D3DPRESENT_INTERVAL_FOUR ||
              interval == D3DPRESENT_INTERVAL_IMMEDIATE))
            return D3DERR_INVALIDCALL;
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && !(m_caps.PresentationIntervals & interval))
            return D3DERR_INVALIDCALL;
        // A full-screen device switches the display to its back buffer's format, so both formats
        // given to the rule are the same.
        display = p.BackBufferFormat;
        if (HRESULT hr =
                CheckDeviceTypeRule(set, m_adapter, m_type, display, p.BackBufferFormat, FALSE))
            return hr == D3DERR_NOTAVAILABLE ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
    }

    if (p.EnableAutoDepthStencil)
    {
        const FormatInfo* info = FindFormat(p.AutoDepthStencilFormat);
        if (!info || !info->isDepth)
            return D3DERR_INVALIDCALL;
        // Two questions have to be answered: whether the adapter offers the depth format under
        // this display format, and whether it can be paired with the back buffer format. Both need
        // the display format and back buffer format that the branches above have settled.
        if (CheckDeviceFormatRule(set, m_adapter, m_type, display, D3DUSAGE_DEPTHSTENCIL,
                                  D3DRTYPE_SURFACE, p.AutoDepthStencilFormat) ||
            CheckDepthStencilRule(set, m_adapter, m_type, display, p.BackBufferFormat,
                                  p.AutoDepthStencilFormat))
            return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

void Device::ReleasePresentation()
{
    // The references held by the bindings go first, while the surfaces still belong to the device,
    // and then the device gives up the surfaces themselves. All pointers are cleared afterwards,
    // so calling this again finds nothing left to release.
    ReleaseBindingRef(m_renderTarget);
    ReleaseBindingRef(m_depthStencil);
    m_renderTarget = nullptr;
    m_depthStencil = nullptr;
    for (IDirect3DSurface8* s : m_backBuffers)
        ReleaseDeviceSurface(s);
    m_backBuffers.clear();
    if (m_autoDepth)
        ReleaseDeviceSurface(m_autoDepth);
    m_autoDepth = nullptr;
}

// Replaces the whole swap chain or leaves none at all. The old surfaces go before the new ones are
// made, so after a failure the device has no back buffer, render target or depth buffer until a
// later build succeeds, while m_params still holds the previous parameters.
HRESULT Device::BuildPresentation(const D3DPRESENT_PARAMETERS& p)
{
    ReleasePresentation();
    const bool lockable = (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    HRESULT    hr = D3D_OK;
    for (UINT i = 0; i < p.BackBufferCount && !hr; ++i)
    {
        IDirect3DSurface8* s = nullptr;
        hr = CreateDeviceSurface(this, p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
                                 D3DUSAGE_RENDERTARGET, lockable, &s);
        if (!hr)
            m_backBuffers.push_back(s);
    }
    if (!hr && p.EnableAutoDepthStencil)
        hr = CreateDeviceSurface(this, p.BackBufferWidth, p.BackBufferHeight,
                                 p.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, false,
                                 &m_autoDepth);
    if (hr)
    {
        ReleasePresentation();
        return hr;
    }
    // The parameters must be stored before TakeDisplayMode runs, because it reads the new mode
    // from them.
    m_params = p;
    m_renderTarget = m_backBuffers[0];
    AddBindingRef(m_renderTarget);
    m_depthStencil = m_autoDepth;
    AddBindingRef(m_depthStencil);

    // This has to happen before the front buffer is sized. When a 640x480 full-screen device goes
    // back to a window, the current mode must be the desktop's again, or the front buffer would
    // keep the full-screen size.
    if (p.Windowed)
        GiveBackDisplayMode();
    else
        TakeDisplayMode();
    // The front buffer is what the display shows: the mode's size full screen, the desktop's
    // windowed (the window's client area sits in it).
    const D3DDISPLAYMODE& mode = m_adapters->current[m_adapter];
    m_frontWidth = p.Windowed ? mode.Width : p.BackBufferWidth;
    m_frontHeight = p.Windowed ? mode.Height : p.BackBufferHeight;
    // The width is widened before the multiplication, so that the pixel count is worked out in
    // size_t and not in 32 bits. Earlier front buffer contents are replaced with zeros.
    m_front.assign(size_t(m_frontWidth) * m_frontHeight, 0);

    // The bindings have to be released before the defaults overwrite the state, since the pointers
    // needed to release them would be lost with it.
    ReleaseBindings(m_state);
    SetDefaultStates(m_state, p.EnableAutoDepthStencil != FALSE, p.BackBufferWidth,
                     p.BackBufferHeight);
    m_lightsDirty = true;
    m_clipStatus = D3DCLIPSTATUS8{0, 0xFFFFFFFF};
    m_currentPalette = 0xFFFF;
    m_inScene = false;
    return D3D_OK;
}

void Device::TakeDisplayMode()
{
    const platctl::D3DAdapterDesc& adapter = m_adapters->adapters[m_adapter];
    D3DDISPLAYMODE                 mode{m_params.BackBufferWidth, m_params.BackBufferHeight,
                        m_params.FullScreen_RefreshRateInHz, m_params.BackBufferFormat};
    // A default rate is replaced with that of the first listed mode of the same size and format,
    // so the current mode reports a real number. With 640x480 listed at 60 and then 75 Hz, it
    // becomes 60. Validation has already made sure that such a mode exists.
    if (mode.RefreshRate == D3DPRESENT_RATE_DEFAULT)
        for (const D3DDISPLAYMODE& m : adapter.modes)
            if (m.Width == mode.Width && m.Height == mode.Height && m.Format == mode.Format)
            {
                mode.RefreshRate = m.RefreshRate;
                break;
            }
    m_adapters->current[m_adapter] = mode;
    m_tookMode = true;
    // Only the first adapter's mode is passed on to the windowing library; the other adapters
    // change just their entry in the shared set.
    if (m_adapter == 0)
        qp::SetDisplayMode(int(mode.Width), int(mode.Height));
}

void Device::GiveBackDisplayMode()
{
    // The flag makes this harmless for a device that never took the mode, so windowed builds and
    // the destructor can call it without checking.
    if (!m_tookMode)
        return;
    m_tookMode = false;
    m_adapters->current[m_adapter] = m_adapters->adapters[m_adapter].desktop;
    if (m_adapter == 0)
        qp::SetDisplayMode(0, 0);
}

bool Device::ApplicationHoldsDefaultPool()
{
    return DefaultPoolResources(this) > 0;
}

// Validates first and tears down afterwards, so refused parameters cost the device none of its
// surfaces or state, though it then still waits for a good Reset. An injected failure skips the
// whole block and leaves the loss state and the caller's structure untouched.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters)
{
    static const char* const method = "IDirect3DDevice8::Reset";
    HRESULT                  hr = Injected(method);
    // The text is taken before validation, so the trace shows what the caller asked for and not
    // the values written back. It is only built while the trace is on.
    std::string before = TraceEnabled() ? ParamsText(pPresentationParameters) : std::string();
    if (!hr)
    {
        if (!pPresentationParameters)
            hr = D3DERR_INVALIDCALL;
        else if (m_loss == Loss::Lost)
            hr = D3DERR_DEVICELOST; // the window is still away: nothing can be reset yet
        else if (ApplicationHoldsDefaultPool())
            hr = D3DERR_INVALIDCALL;
        else
        {
            // Work is done on a copy that is written back whether or not the reset succeeds. A
            // caller who asks for too many back buffers gets the error and finds the permitted
            // maximum in its own structure.
            D3DPRESENT_PARAMETERS p = *pPresentationParameters;
            hr = ValidatePresentation(p);
            if (!hr)
            {
                // Everything the device held goes: bindings, state blocks, the recording.
                m_recording.reset();
                DeleteAllStateBlocks();
                ReleaseBindings(m_state);
                hr = BuildPresentation(p);
            }
            *pPresentationParameters = p;
        }
        // A failed reset leaves the device waiting for a good one.
        if (hr && hr != D3DERR_DEVICELOST)
            m_loss = Loss::NotReset;
        else if (!hr)
            m_loss = Loss::None;
    }
    return Answer(method, hr, "%s", before.c_str());
}

HRESULT Device::TestCooperativeLevel()
{
    static const char* const method = "IDirect3DDevice8::TestCooperativeLevel";
    HRESULT                  hr = Injected(method);
    // The two errors tell a game what to do: while the device is lost it can only wait, and once
    // it is not reset it may call Reset. A successful Reset brings the answer back to D3D_OK.
    if (!hr)
        hr = m_loss == Loss::Lost       ? D3DERR_DEVICELOST
             : m_loss == Loss::NotReset ? D3DERR_DEVICENOTRESET
                                        : D3D_OK;
    return Answer(method, hr, "%s", "");
}

// ---- Small methods ------------------------------------------------------------------------------

UINT Device::GetAvailableTextureMem()
{
    // A software device has the machine's memory; games only compare against their needs.
    const UINT bytes = 256u << 20;
    // There is no HRESULT to return here, so Answer is called just for the trace and its result is
    // dropped.
    Answer("IDirect3DDevice8::GetAvailableTextureMem", D3D_OK, "-> %u", bytes);
    return bytes;
}

HRESULT Device::ResourceManagerDiscardBytes(DWORD Bytes)
{
    static const char* const method = "IDirect3DDevice8::ResourceManagerDiscardBytes";
    HRESULT                  hr = Injected(method);
    // Nothing is discarded; the byte count goes no further than the trace.
    return Answer(method, hr, "%lu", static_cast<unsigned long>(Bytes));
}

HRESULT Device::GetDirect3D(IDirect3D8** ppD3D8)
{
    static const char* const method = "IDirect3DDevice8::GetDirect3D";
    HRESULT                  hr = Injected(method);
    if (!hr && !ppD3D8)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        *ppD3D8 = m_d3d;
        // The caller receives a reference of its own and has to release it.
        m_d3d->AddRef();
    }
    else if (ppD3D8)
        *ppD3D8 = nullptr;
    return Answer(method, hr, "%p", static_cast<void*>(ppD3D8));
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* pCaps)
{
    return AnswerCopy("IDirect3DDevice8::GetDeviceCaps", pCaps, m_caps);
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* pMode)
{
    return AnswerCopy("IDirect3DDevice8::GetDisplayMode", pMode, m_adapters->current[m_adapter]);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters)
{
    return AnswerCopy("IDirect3DDevice8::GetCreationParameters", pParameters,
                      D3DDEVICE_CREATION_PARAMETERS{m_adapter, m_type, m_focusWindow, m_behavior});
}

HRESULT Device::SetCursorProperties(UINT XHotSpot, UINT YHotSpot, IDirect3DSurface8* pCursorBitmap)
{
    static const char* const method = "IDirect3DDevice8::SetCursorProperties";
    HRESULT                  hr = Injected(method);
    if (!hr)
    {
        // The bitmap is checked but not kept. GetResourceInfo must succeed before the fields of
        // info are read, which the order of the conditions ensures. The hot spot has to lie inside
        // the image, so a 32 by 32 cursor takes 0 to 31.
        ResourceInfo info;
        if (!pCursorBitmap || !GetResourceInfo(pCursorBitmap, info) ||
            info.type != D3DRTYPE_SURFACE || info.format != D3DFMT_A8R8G8B8 ||
            XHotSpot >= info.width || YHotSpot >= info.height)
            hr = D3DERR_INVALIDCALL;
    }
    return Answer(method, hr, "%u, %u, %p", XHotSpot, YHotSpot, static_cast<void*>(pCursorBitmap));
}

void Device::SetCursorPosition(UINT XScreenSpace, UINT YScreenSpace, DWORD Flags)
{
    m_cursorPos = POINT{LONG(XScreenSpace), LONG(YScreenSpace)};
    Answer("IDirect3DDevice8::SetCursorPosition", D3D_OK, "%u, %u, 0x%lx", XScreenSpace,
           YScreenSpace, static_cast<unsigned long>(Flags));
}

BOOL Device::ShowCursor(BOOL bShow)
{
    BOOL was = m_cursorShown;
    // Other non-zero values are stored as TRUE, so the previous state answered by the next call is
    // a plain TRUE or FALSE.
    m_cursorShown = bShow ? TRUE : FALSE;
    Answer("IDirect3DDevice8::ShowCursor", D3D_OK, "%d -> %d", int(bShow), int(was));
    return was;
}

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pPresentationParameters,
                                          IDirect3DSwapChain8**  pSwapChain)
{
    static const char* const method = "IDirect3DDevice8::CreateAdditionalSwapChain";
    HRESULT                  hr = Injected(method);
    // No swap chain is ever made, so the caller's pointer stays null. The error tells a malformed
    // or full-screen request (D3DERR_INVALIDCALL) from a proper one that this device does not
    // serve.
    if (pSwapChain)
        *pSwapChain = nullptr;
    if (!hr)
    {
        // Additional swap chains serve windowed multi-view tools; a full-screen device has none.
        if (!pPresentationParameters || !pSwapChain || !m_params.Windowed ||
            !pPresentationParameters->Windowed)
            hr = D3DERR_INVALIDCALL;
        else
            hr = D3DERR_NOTAVAILABLE;
    }
    return Answer(method, hr, "%s, %p", ParamsText(pPresentationParameters).c_str(),
                  static_cast<void*>(pSwapChain));
}

HRESULT Device::GetRasterStatus(D3DRASTER_STATUS* pRasterStatus)
{
    static const char* const method = "IDirect3DDevice8::GetRasterStatus";
    HRESULT                  hr = Injected(method);
    if (!hr && !pRasterStatus)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // A beam that runs at the mode's refresh rate over its lines plus a blanking interval.
        const D3DDISPLAYMODE& mode = m_adapters->current[m_adapter];
        // A mode without a refresh rate counts as 60 Hz, which also keeps the division below from
        // dividing by zero.
        const uint64_t        rate = mode.RefreshRate ? mode.RefreshRate : 60;
        const uint64_t        period = 1000000000ull / rate;
        const uint64_t        lines = uint64_t(mode.Height) + mode.Height / 20 + 1;
        const uint64_t        line = (qp::ClockNanoseconds() % period) * lines / period;
        pRasterStatus->InVBlank = line >= mode.Height ? TRUE : FALSE;
        pRasterStatus->ScanLine = pRasterStatus->InVBlank ? 0 : UINT(line);
    }
    return Answer(method, hr, "%p", static_cast<void*>(pRasterStatus));
}

void Device::SetGammaRamp(DWORD Flags, CONST D3DGAMMARAMP* pRamp)
{
    // A null ramp leaves the stored one as it is. Flags are not acted on here, only traced.
    if (pRamp)
        m_gamma = *pRamp;
    Answer("IDirect3DDevice8::SetGammaRamp", D3D_OK, "0x%lx, %p", static_cast<unsigned long>(Flags),
           static_cast<const void*>(pRamp));
}

void Device::GetGammaRamp(D3DGAMMARAMP* pRamp)
{
    if (pRamp)
        *pRamp = m_gamma;
    Answer("IDirect3DDevice8::GetGammaRamp", D3D_OK, "%p", static_cast<void*>(pRamp));
}

// ---- Resource factories -------------------------------------------------------------------------
// The resource sources validate and build; the device adds what the adapter's rules say about
// formats, so an adapter configured without a format refuses to create it.

namespace
{
bool RuleRefuses(const AdapterSet& set, UINT adapter, D3DDEVTYPE type, DWORD usage,
                 D3DRESOURCETYPE rtype, D3DFORMAT format)
{
    if (!FindFormat(format))
        return false; // the factory answers unknown formats itself
    // The question is asked against the adapter's current display format, so the same request can
    // get a different answer after a mode change.
    return CheckDeviceFormatRule(set, adapter, type, set.current[adapter].Format, usage, rtype,
                                 format) != D3D_OK;
}

bool IsPowerOfTwo(UINT n)
{
    // A power of two has a single set bit, which n - 1 clears: 256 & 255 is 0, while 96 & 95
    // leaves 64. Zero would pass that test and is excluded separately.
    return n != 0 && (n & (n - 1)) == 0;
}

// The sizes the caps allow for a texture: no side beyond the maximum, powers of two where the
// device needs them (unless it takes other sizes under conditions, which the game then keeps),
// square where it needs that. Zero sizes are the factory's to refuse.
bool TextureSizeAllowed(const D3DCAPS8& caps, UINT width, UINT height)
{
    // A maximum of 0 in the caps means that no limit is applied to that side.
    if ((caps.MaxTextureWidth && width > caps.MaxTextureWidth) ||
        (caps.MaxTextureHeight && height > caps.MaxTextureHeight))
        return false;
    if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) &&
        !(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) &&
        !(IsPowerOfTwo(width) && IsPowerOfTwo(height)))
        return false;
    if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) && width != height)
        return false;
    return true;
}
} // namespace

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DTexture8** ppTexture)
{
    static const char* const method = "IDirect3DDevice8::CreateTexture";
    HRESULT                  hr = Injected(method);
    if (hr && ppTexture)
        *ppTexture = nullptr;
    // Only the usage bits listed here are put to the format rule. The factory below still receives
    // the full usage and judges the rest.
    if (!hr && (!TextureSizeAllowed(m_caps, Width, Height) ||
                RuleRefuses(*m_adapters, m_adapter, m_type,
                            Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL |
                                     D3DUSAGE_DYNAMIC),
                            D3DRTYPE_TEXTURE, Format)))
    {
        hr = D3DERR_INVALIDCALL;
        if (ppTexture)
            *ppTexture = nullptr;
    }
    // The qualified name is required: inside the class a plain CreateTexture would find this
    // method and not the factory function. The two buffer methods below need it for the same
    // reason.
    if (!hr)
        hr = qp::d3d::CreateTexture(this, Width, Height, Levels, Usage, Format, Pool, ppTexture);
    return Answer(method, hr, "%u, %u, %u, 0x%lx, %lu, %d, %p", Width, Height, Levels,
                  static_cast<unsigned long>(Usage), static_cast<unsigned long>(Format), int(Pool),
                  static_cast<void*>(ppTexture));
}

HRESULT Device::CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage,
                                    D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DVolumeTexture8** ppVolumeTexture)
{
    static const char* const method = "IDirect3DDevice8::CreateVolumeTexture";
    HRESULT                  hr = Injected(method);
    if (ppVolumeTexture)
        *ppVolumeTexture = nullptr;
    // The caps offer no volume textures.
    if (!hr)
        hr = D3DERR_INVALIDCALL;
    return Answer(method, hr, "%u, %u, %u, %u, 0x%lx, %lu, %d", Width, Height, Depth, Levels,
                  static_cast<unsigned long>(Usage), static_cast<unsigned long>(Format), int(Pool));
}

HRESULT Device::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                  D3DPOOL Pool, IDirect3DCubeTexture8** ppCubeTexture)
{
    static const char* const method = "IDirect3DDevice8::CreateCubeTexture";
    HRESULT                  hr = Injected(method);
    if (ppCubeTexture)
        *ppCubeTexture = nullptr;
    // The caps offer no cube maps.
    if (!hr)
        hr = D3DERR_INVALIDCALL;
    return Answer(method, hr, "%u, %u, 0x%lx, %lu, %d", EdgeLength, Levels,
                  static_cast<unsigned long>(Usage), static_cast<unsigned long>(Format), int(Pool));
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer8** ppVertexBuffer)
{
    static const char* const method = "IDirect3DDevice8::CreateVertexBuffer";
    HRESULT                  hr = Injected(method);
    if (hr && ppVertexBuffer)
        *ppVertexBuffer = nullptr;
    if (!hr)
        hr = qp::d3d::CreateVertexBuffer(this, Length, Usage, FVF, Pool, ppVertexBuffer);
    return Answer(method, hr, "%u, 0x%lx, 0x%lx, %d, %p", Length, static_cast<unsigned long>(Usage),
                  static_cast<unsigned long>(FVF), int(Pool), static_cast<void*>(ppVertexBuffer));
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer8** ppIndexBuffer)
{
    static const char* const method = "IDirect3DDevice8::CreateIndexBuffer";
    HRESULT                  hr = Injected(method);
    if (hr && ppIndexBuffer)
        *ppIndexBuffer = nullptr;
    if (!hr)
        hr = qp::d3d::CreateIndexBuffer(this, Length, Usage, Format, Pool, ppIndexBuffer);
    return Answer(method, hr, "%u, 0x%lx, %lu, %d, %p", Length, static_cast<unsigned long>(Usage),
                  static_cast<unsigned long>(Format), int(Pool), static_cast<void*>(ppIndexBuffer));
}

HRESULT Device::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                   D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                                   IDirect3DSurface8** ppSurface)
{
    static const char* const method = "IDirect3DDevice8::CreateRenderTarget";
    HRESULT                  hr = Injected(method);
    if (ppSurface)
        *ppSurface = nullptr;
    // Multisampling is refused here just as it is for the back buffers. RuleRefuses lets unknown
    // formats through, so that CreateSurface can answer them.
    if (!hr && (MultiSample != D3DMULTISAMPLE_NONE ||
                RuleRefuses(*m_adapters, m_adapter, m_type, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                            Format)))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        hr = CreateSurface(this, Width, Height, Format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                           Lockable != FALSE, ppSurface);
    return Answer(method, hr, "%u, %u, %lu, %d, %d, %p", Width, Height,
                  static_cast<unsigned long>(Format), int(MultiSample), int(Lockable),
                  static_cast<void*>(ppSurface));
}

HRESULT Device::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                          D3DMULTISAMPLE_TYPE MultiSample,
                                          IDirect3DSurface8** ppSurface)
{
    static const char* const method = "IDirect3DDevice8::CreateDepthStencilSurface";
    HRESULT                  hr = Injected(method);
    if (ppSurface)
        *ppSurface = nullptr;
    if (!hr && (MultiSample != D3DMULTISAMPLE_NONE ||
                RuleRefuses(*m_adapters, m_adapter, m_type, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                            Format)))
        hr = D3DERR_INVALIDCALL;
    // Depth surfaces made here are never lockable, as the method has no parameter with which to
    // ask for it.
    if (!hr)
        hr = CreateSurface(this, Width, Height, Format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL,
                           false, ppSurface);
    return Answer(method, hr, "%u, %u, %lu, %d, %p", Width, Height,
                  static_cast<unsigned long>(Format), int(MultiSample),
                  static_cast<void*>(ppSurface));
}

HRESULT Device::CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                   IDirect3DSurface8** ppSurface)
{
    static const char* const method = "IDirect3DDevice8::CreateImageSurface";
    HRESULT                  hr = Injected(method);
    if (hr && ppSurface)
        *ppSurface = nullptr;
    // The adapter's format rules are not consulted, because an image surface lives in system
    // memory and is neither a render target nor a depth buffer. It is always created lockable.
    if (!hr)
        hr = CreateSurface(this, Width, Height, Format, D3DPOOL_SYSTEMMEM, 0, true, ppSurface);
    return Answer(method, hr, "%u, %u, %lu, %p", Width, Height, static_cast<unsigned long>(Format),
                  static_cast<void*>(ppSurface));
}

HRESULT Device::GetInfo(DWORD DevInfoID, void* pDevInfoStruct, DWORD DevInfoStructSize)
{
    static const char* const method = "IDirect3DDevice8::GetInfo";
    HRESULT                  hr = Injected(method);
    if (!hr)
    {
        if (!pDevInfoStruct || DevInfoStructSize == 0)
            hr = D3DERR_INVALIDCALL;
        else if (DevInfoID == D3DDEVINFOID_VERTEXSTATS)
        {
            // The size must match exactly; a larger buffer is refused too. The counter is cleared
            // only after its value has been copied out, so a refused query loses no counts.
            if (DevInfoStructSize != sizeof(D3DDEVINFO_D3DVERTEXSTATS))
                hr = D3DERR_INVALIDCALL;
            else
            {
                // Counts since the last query, as the statistics of a frame.
                D3DDEVINFO_D3DVERTEXSTATS stats{m_trianglesDrawn, 0};
                std::memcpy(pDevInfoStruct, &stats, sizeof stats);
                m_trianglesDrawn = 0;
            }
        }
        else
            hr = S_FALSE; // the driver keeps no such statistics
    }
    return Answer(method, hr, "%lu, %p, %lu", static_cast<unsigned long>(DevInfoID), pDevInfoStruct,
                  static_cast<unsigned long>(DevInfoStructSize));
}

HRESULT Device::ValidateDevice(DWORD* pNumPasses)
{
    static const char* const method = "IDirect3DDevice8::ValidateDevice";
    HRESULT                  hr = Injected(method);
    if (!hr && !pNumPasses)
        hr = D3DERR_INVALIDCALL;
    // Stages are checked in order and the first error ends the loop, so the caller learns about
    // the lowest stage that has a problem.
    for (DWORD stage = 0; !hr && stage < kMaxStages; ++stage)
    {
        const DWORD* s = m_state.stageStates[stage];
        const DWORD  colorOp = s[D3DTSS_COLOROP];
        // A disabled stage ends the chain, so settings left over in later stages are not looked
        // at. If stage 0 is disabled, the setup is valid.
        if (colorOp == D3DTOP_DISABLE)
            break;
        const DWORD alphaOp = s[D3DTSS_ALPHAOP];
        auto        opSupported = [this](DWORD op) {
            // Operation n is represented by bit n - 1 in the caps: D3DTOP_MODULATE is 4 and tests
            // 1 << 3 = 8. The range test comes first because 0 or a very large value would make
            // the shift undefined.
            return op >= D3DTOP_DISABLE && op <= D3DTOP_LERP &&
                   (m_caps.TextureOpCaps & (1u << (op - 1)));
        };
        auto argValid = [](DWORD arg)
        {
            // The low bits choose the source and two more bits may modify it. Texture with
            // complement, 0x12, selects 2 and passes. A source of 7 fails the first test, and an
            // extra bit as in 0x42 fails the second.
            return (arg & D3DTA_SELECTMASK) <= D3DTA_TEMP &&
                   (arg & ~DWORD(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) == 0;
        };
        // The order decides which error is reported when several apply. The stage limit comes
        // last, so an enabled stage beyond it reports D3DERR_TOOMANYOPERATIONS only if its
        // settings are otherwise valid. The mip filter may be NONE, but the magnification and
        // minification filters may not.
        if (!opSupported(colorOp))
            hr = D3DERR_UNSUPPORTEDCOLOROPERATION;
        else if (!argValid(s[D3DTSS_COLORARG1]) || !argValid(s[D3DTSS_COLORARG2]))
            hr = D3DERR_UNSUPPORTEDCOLORARG;
        else if (!opSupported(alphaOp))
            hr = D3DERR_UNSUPPORTEDALPHAOPERATION;
        else if (!argValid(s[D3DTSS_ALPHAARG1]) || !argValid(s[D3DTSS_ALPHAARG2]))
            hr = D3DERR_UNSUPPORTEDALPHAARG;
        else if (s[D3DTSS_MAGFILTER] > D3DTEXF_LINEAR || s[D3DTSS_MINFILTER] > D3DTEXF_LINEAR ||
                 s[D3DTSS_MIPFILTER] > D3DTEXF_LINEAR || s[D3DTSS_MAGFILTER] == D3DTEXF_NONE ||
                 s[D3DTSS_MINFILTER] == D3DTEXF_NONE)
            hr = D3DERR_UNSUPPORTEDTEXTUREFILTER;
        else if (stage >= m_caps.MaxTextureBlendStages)
            hr = D3DERR_TOOMANYOPERATIONS;
    }
    // The count is written on success alone; after an error the caller's variable keeps its old
    // value.
    if (!hr)
        *pNumPasses = 1;
    return Answer(method, hr, "%p", static_cast<void*>(pNumPasses));
}

} // namespace d3d
} // namespace qp
