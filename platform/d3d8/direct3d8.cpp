// Direct3DCreate8 and our IDirect3D8: the adapters of the control interface's list (displays or
// the virtual adapter), their modes, capabilities and format checks, and device creation,
// which hands over to the device (device8.cpp).
#include "device8.h"

#include <cstring>

namespace qp
{
namespace d3d
{

namespace
{
// D3DDEVTYPE arrives from the caller as a plain number, so a value outside the enum is possible.
// Such a value is a bad call, while a known type the adapter simply lacks is answered as not
// available.
bool KnownDeviceType(D3DDEVTYPE type)
{
    return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF || type == D3DDEVTYPE_SW;
}

// Relies on the SDK numbering resource types without gaps, from D3DRTYPE_SURFACE (1) to
// D3DRTYPE_INDEXBUFFER (7). So 0 and 8 are refused.
bool KnownResourceType(D3DRESOURCETYPE type)
{
    return type >= D3DRTYPE_SURFACE && type <= D3DRTYPE_INDEXBUFFER;
}

// Usage bits a format check accepts. One bit outside this mask makes the whole check
// D3DERR_INVALIDCALL, before a format rule is looked at; a bit inside it may still end in
// D3DERR_NOTAVAILABLE.
const DWORD kKnownUsage = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_WRITEONLY |
                          D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS |
                          D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES | D3DUSAGE_DYNAMIC;

// The adapter and device type of a check: D3D_OK, or the code the check answers.
HRESULT FindCheckTarget(const AdapterSet& set, UINT adapter, D3DDEVTYPE type,
                        const platctl::D3DDeviceTypeDesc*& out)
{
    // Cleared first so that each failing path leaves the caller with null rather than an
    // indeterminate pointer.
    out = nullptr;
    // The bounds test must come before the adapter is indexed below. Callers also lean on it: once
    // this function returns D3D_OK they index set.adapters[adapter] without testing again.
    if (adapter >= set.adapters.size() || !KnownDeviceType(type))
        return D3DERR_INVALIDCALL;
    // The pointer refers into the set's own device list. It is borrowed, so it is usable only
    // while the set lives and that list is unchanged.
    out = FindDeviceType(set.adapters[adapter], type);
    return out ? D3D_OK : D3DERR_NOTAVAILABLE;
}
} // namespace

// Linear search in which the first entry of the type wins; a second entry of the same type would
// never be reached. Null means the adapter has no such device type, which FindCheckTarget turns
// into D3DERR_NOTAVAILABLE.
const platctl::D3DDeviceTypeDesc* FindDeviceType(const platctl::D3DAdapterDesc& adapter,
                                                 D3DDEVTYPE                     type)
{
    for (const platctl::D3DDeviceTypeDesc& d : adapter.devices)
        if (d.type == type)
            return &d;
    return nullptr;
}

// Compares the format alone and ignores size and refresh rate, so one mode in the format is
// enough. An adapter with an empty mode list has no display format, which makes the format and
// depth checks below fail for it.
bool AdapterHasDisplayFormat(const platctl::D3DAdapterDesc& adapter, D3DFORMAT format)
{
    for (const D3DDISPLAYMODE& m : adapter.modes)
        if (m.Format == format)
            return true;
    return false;
}

// Decides whether a display and back buffer format pair can be used, by looking for an exact entry
// in the device type's backBuffers. Unlike the two checks after it, a display format missing from
// the adapter's modes gives D3DERR_NOTAVAILABLE here, not D3DERR_INVALIDCALL, and only full
// screen.
HRESULT CheckDeviceTypeRule(const AdapterSet& set, UINT adapter, D3DDEVTYPE type, D3DFORMAT display,
                            D3DFORMAT backBuffer, BOOL windowed)
{
    const platctl::D3DDeviceTypeDesc* dev;
    // D3D_OK is 0, so the branch is taken for each failure code and dev is non-null past this
    // point.
    if (HRESULT hr = FindCheckTarget(set, adapter, type, dev))
        return hr;
    // No wildcard on the caller's side: D3DFMT_UNKNOWN is refused for both formats, so a back
    // buffer format must be named even when windowed.
    if (display == D3DFMT_UNKNOWN || backBuffer == D3DFMT_UNKNOWN)
        return D3DERR_INVALIDCALL;
    // Full screen the display must be able to show the format at all.
    if (!windowed && !AdapterHasDisplayFormat(set.adapters[adapter], display))
        return D3DERR_NOTAVAILABLE;
    // Each rule carries separate windowed and full-screen permissions. A pair whose rule has only
    // windowed set passes with windowed TRUE and falls through to D3DERR_NOTAVAILABLE with FALSE.
    // The search goes on after a refusal, so a later rule for the same pair may still allow it.
    for (const platctl::D3DBackBufferRule& r : dev->backBuffers)
        if (r.displayFormat == display && r.backBufferFormat == backBuffer &&
            (windowed ? r.windowed : r.fullScreen))
            return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

// Argument errors are settled before the rules are searched, so D3DERR_NOTAVAILABLE means the
// question was well formed but no rule grants it.
HRESULT CheckDeviceFormatRule(const AdapterSet& set, UINT adapter, D3DDEVTYPE type,
                              D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE rtype,
                              D3DFORMAT format)
{
    const platctl::D3DDeviceTypeDesc* dev;
    if (HRESULT hr = FindCheckTarget(set, adapter, type, dev))
        return hr;
    if ((usage & ~kKnownUsage) || !KnownResourceType(rtype) ||
        !AdapterHasDisplayFormat(set.adapters[adapter], adapterFormat))
        return D3DERR_INVALIDCALL;
    // A rule with adapterFormat D3DFMT_UNKNOWN holds for every display format of the adapter. The
    // usage test asks for a subset: with r.usage 0x1 (render target), a request of 0x1 or 0
    // passes, while 0x201 (render target and dynamic) leaves 0x200 over and fails. One rule must
    // cover all requested bits; two rules are not combined.
    for (const platctl::D3DFormatRule& r : dev->formats)
        if ((r.adapterFormat == D3DFMT_UNKNOWN || r.adapterFormat == adapterFormat) &&
            r.type == rtype && r.format == format && (usage & ~r.usage) == 0)
            return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

// Answers whether a depth format can be paired with a render target format. The formats are not
// validated one by one: an unknown render target or depth format just matches no rule and gives
// D3DERR_NOTAVAILABLE.
HRESULT CheckDepthStencilRule(const AdapterSet& set, UINT adapter, D3DDEVTYPE type,
                              D3DFORMAT adapterFormat, D3DFORMAT renderTarget,
                              D3DFORMAT depthStencil)
{
    const platctl::D3DDeviceTypeDesc* dev;
    if (HRESULT hr = FindCheckTarget(set, adapter, type, dev))
        return hr;
    // Tested even though a matching rule may be a wildcard, since a wildcard stands for the
    // adapter's own display formats and not for arbitrary values.
    if (!AdapterHasDisplayFormat(set.adapters[adapter], adapterFormat))
        return D3DERR_INVALIDCALL;
    // Same wildcard convention as the format rules: D3DFMT_UNKNOWN in the rule, not in the
    // request, means any display format.
    for (const platctl::D3DDepthMatchRule& r : dev->depthMatches)
        if ((r.adapterFormat == D3DFMT_UNKNOWN || r.adapterFormat == adapterFormat) &&
            r.renderTargetFormat == renderTarget && r.depthStencilFormat == depthStencil)
            return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

// ---- IDirect3D8 ---------------------------------------------------------------------------------

class Direct3D8 final : public IDirect3D8
{
public:
    // Takes a share of the adapter set and keeps it for life, so adapter indices are resolved
    // against the same set in every method. ObjectCreated is balanced by ObjectDestroyed in the
    // destructor.
    explicit Direct3D8(std::shared_ptr<AdapterSet> set) : m_set(std::move(set)) { ObjectCreated(); }
    Direct3D8(const Direct3D8&) = delete;
    Direct3D8& operator=(const Direct3D8&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObj) override
    {
        return AnswerQuery("IDirect3D8::QueryInterface", static_cast<IDirect3D8*>(this),
                           IID_IDirect3D8, riid, ppvObj);
    }

    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }

    STDMETHOD_(ULONG, Release)() override
    {
        // The count is copied to a local because m_refs may not be read once the object has
        // deleted itself.
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    STDMETHOD(RegisterSoftwareDevice)(void* pInitializeFunction) override
    {
        static const char* const method = "IDirect3D8::RegisterSoftwareDevice";
        // The pattern of the HRESULT methods here: Injected is asked first, and a nonzero code
        // from it replaces the real work. Answer still runs at the end, so the call is reported
        // with its arguments either way.
        HRESULT                  hr = Injected(method);
        // Plug-in rasterisers cannot be loaded: ours is built in.
        if (!hr)
            hr = pInitializeFunction ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
        return Answer(method, hr, "%p", pInitializeFunction);
    }

    STDMETHOD_(UINT, GetAdapterCount)() override
    {
        UINT n = UINT(m_set->adapters.size());
        // Called for the trace only; its result is dropped because this method returns a count and
        // has no error code to give.
        Answer("IDirect3D8::GetAdapterCount", D3D_OK, "-> %u", n);
        return n;
    }

    STDMETHOD(GetAdapterIdentifier)
    (UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER8* pIdentifier) override
    {
        static const char* const method = "IDirect3D8::GetAdapterIdentifier";
        HRESULT                  hr = Injected(method);
        if (!hr)
        {
            // Any flag besides D3DENUM_NO_WHQL_LEVEL (2) is refused: Flags 3 leaves 1 after
            // masking. On refusal the caller's structure is not touched.
            if (Adapter >= m_set->adapters.size() || !pIdentifier ||
                (Flags & ~DWORD(D3DENUM_NO_WHQL_LEVEL)))
                hr = D3DERR_INVALIDCALL;
            else
            {
                *pIdentifier = m_set->adapters[Adapter].identifier;
                // Changes the caller's copy, never the shared set, so a later call without the
                // flag still reports the stored level.
                if (Flags & D3DENUM_NO_WHQL_LEVEL)
                    pIdentifier->WHQLLevel = 0;
            }
        }
        return Answer(method, hr, "%u, 0x%lx, %p", Adapter, static_cast<unsigned long>(Flags),
                      static_cast<void*>(pIdentifier));
    }

    STDMETHOD_(UINT, GetAdapterModeCount)(UINT Adapter) override
    {
        // An adapter out of range gives 0 modes instead of an error, so a caller's enumeration
        // loop ends at once.
        UINT n = Adapter < m_set->adapters.size() ? UINT(m_set->adapters[Adapter].modes.size()) : 0;
        Answer("IDirect3D8::GetAdapterModeCount", D3D_OK, "%u -> %u", Adapter, n);
        return n;
    }

    STDMETHOD(EnumAdapterModes)(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) override
    {
        static const char* const method = "IDirect3D8::EnumAdapterModes";
        HRESULT                  hr = Injected(method);
        if (!hr)
        {
            // The order matters: the adapter index is proved good before its mode list is
            // measured. With 3 modes, Mode 0 to 2 is valid and 3 is refused.
            if (Adapter >= m_set->adapters.size() || !pMode ||
                Mode >= m_set->adapters[Adapter].modes.size())
                hr = D3DERR_INVALIDCALL;
            else
                *pMode = m_set->adapters[Adapter].modes[Mode];
        }
        return Answer(method, hr, "%u, %u, %p", Adapter, Mode, static_cast<void*>(pMode));
    }

    STDMETHOD(GetAdapterDisplayMode)(UINT Adapter, D3DDISPLAYMODE* pMode) override
    {
        static const char* const method = "IDirect3D8::GetAdapterDisplayMode";
        HRESULT                  hr = Injected(method);
        if (!hr)
        {
            // Only the adapter list is measured, so the set must keep one entry in current for
            // each entry in adapters, in the same order.
            if (Adapter >= m_set->adapters.size() || !pMode)
                hr = D3DERR_INVALIDCALL;
            else
                *pMode = m_set->current[Adapter];
        }
        return Answer(method, hr, "%u, %p", Adapter, static_cast<void*>(pMode));
    }

    STDMETHOD(CheckDeviceType)
    (UINT Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat, D3DFORMAT BackBufferFormat,
     BOOL Windowed) override
    {
        static const char* const method = "IDirect3D8::CheckDeviceType";
        HRESULT                  hr = Injected(method);
        if (!hr)
            hr = CheckDeviceTypeRule(*m_set, Adapter, CheckType, DisplayFormat, BackBufferFormat,
                                     Windowed);
        return Answer(method, hr, "%u, %d, %lu, %lu, %d", Adapter, int(CheckType),
                      static_cast<unsigned long>(DisplayFormat),
                      static_cast<unsigned long>(BackBufferFormat), int(Windowed));
    }

    STDMETHOD(CheckDeviceFormat)
    (UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
     D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override
    {
        static const char* const method = "IDirect3D8::CheckDeviceFormat";
        HRESULT                  hr = Injected(method);
        if (!hr)
            hr = CheckDeviceFormatRule(*m_set, Adapter, DeviceType, AdapterFormat, Usage, RType,
                                       CheckFormat);
        return Answer(method, hr, "%u, %d, %lu, 0x%lx, %d, %lu", Adapter, int(DeviceType),
                      static_cast<unsigned long>(AdapterFormat), static_cast<unsigned long>(Usage),
                      int(RType), static_cast<unsigned long>(CheckFormat));
    }

    STDMETHOD(CheckDeviceMultiSampleType)
    (UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
     D3DMULTISAMPLE_TYPE MultiSampleType) override
    {
        static const char* const method = "IDirect3D8::CheckDeviceMultiSampleType";
        HRESULT                  hr = Injected(method);
        if (!hr)
        {
            const platctl::D3DDeviceTypeDesc* dev;
            // Checks run from target to sample count to surface format, and the first failure
            // stands. Windowed plays no part in the answer and is only traced.
            hr = FindCheckTarget(*m_set, Adapter, DeviceType, dev);
            // Our rasteriser takes one sample per pixel.
            if (!hr && MultiSampleType != D3DMULTISAMPLE_NONE)
                hr = (MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES &&
                      MultiSampleType <= D3DMULTISAMPLE_16_SAMPLES)
                         ? D3DERR_NOTAVAILABLE
                         : D3DERR_INVALIDCALL;
            // Reached only for D3DMULTISAMPLE_NONE: the format has to be one FindFormat knows, but
            // device rules are not consulted.
            if (!hr && !FindFormat(SurfaceFormat))
                hr = D3DERR_NOTAVAILABLE;
        }
        return Answer(method, hr, "%u, %d, %lu, %d, %d", Adapter, int(DeviceType),
                      static_cast<unsigned long>(SurfaceFormat), int(Windowed),
                      int(MultiSampleType));
    }

    STDMETHOD(CheckDepthStencilMatch)
    (UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, D3DFORMAT RenderTargetFormat,
     D3DFORMAT DepthStencilFormat) override
    {
        static const char* const method = "IDirect3D8::CheckDepthStencilMatch";
        HRESULT                  hr = Injected(method);
        if (!hr)
            hr = CheckDepthStencilRule(*m_set, Adapter, DeviceType, AdapterFormat,
                                       RenderTargetFormat, DepthStencilFormat);
        return Answer(method, hr, "%u, %d, %lu, %lu, %lu", Adapter, int(DeviceType),
                      static_cast<unsigned long>(AdapterFormat),
                      static_cast<unsigned long>(RenderTargetFormat),
                      static_cast<unsigned long>(DepthStencilFormat));
    }

    STDMETHOD(GetDeviceCaps)(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) override
    {
        static const char* const method = "IDirect3D8::GetDeviceCaps";
        HRESULT                  hr = Injected(method);
        if (!hr)
        {
            const platctl::D3DDeviceTypeDesc* dev;
            // pCaps is tested first, so a null pointer gives D3DERR_INVALIDCALL even for a device
            // type the adapter lacks. In that case dev is never set, which is why it is read only
            // when hr is 0.
            hr = pCaps ? FindCheckTarget(*m_set, Adapter, DeviceType, dev) : D3DERR_INVALIDCALL;
            if (!hr)
                *pCaps = dev->caps;
        }
        return Answer(method, hr, "%u, %d, %p", Adapter, int(DeviceType),
                      static_cast<void*>(pCaps));
    }

    // The base value keeps adapter 0 apart from the null that means no such adapter: adapter 0
    // gives 0x4D0000, adapter 1 gives 0x4D0001. These are not system handles, so they mean nothing
    // to the window system's own monitor calls.
    STDMETHOD_(HMONITOR, GetAdapterMonitor)(UINT Adapter) override
    {
        // Monitors are opaque handles to the caller: one small tagged value per adapter.
        HMONITOR m = Adapter < m_set->adapters.size()
                         ? reinterpret_cast<HMONITOR>(uintptr_t(0x4D0000 + Adapter))
                         : nullptr;
        Answer("IDirect3D8::GetAdapterMonitor", D3D_OK, "%u -> %p", Adapter, static_cast<void*>(m));
        return m;
    }

    STDMETHOD(CreateDevice)
    (UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
     D3DPRESENT_PARAMETERS* pPresentationParameters,
     IDirect3DDevice8**     ppReturnedDeviceInterface) override
    {
        static const char* const method = "IDirect3D8::CreateDevice";
        HRESULT                  hr = Injected(method);
        // An injected failure skips CreateDeviceObject, so the out pointer is cleared here;
        // otherwise the caller could go on to use a stale value.
        if (hr && ppReturnedDeviceInterface)
            *ppReturnedDeviceInterface = nullptr;
        if (!hr)
            hr = CreateDeviceObject(this, this, m_set, Adapter, DeviceType, hFocusWindow,
                                    BehaviorFlags, pPresentationParameters,
                                    ppReturnedDeviceInterface);
        // The text is built only when tracing is on, to spare the formatting. It is taken after
        // the creation call, so it shows the parameters as that call left them. The text stays
        // "null" for a null pointer.
        std::string pp = "null";
        if (TraceEnabled() && pPresentationParameters)
        {
            const D3DPRESENT_PARAMETERS& p = *pPresentationParameters;
            pp = ArgText("{%ux%u fmt %lu, %u buffers, swap %d, windowed %d, depth %d fmt %lu, "
                         "flags 0x%lx, rate %u, interval 0x%lx}",
                         p.BackBufferWidth, p.BackBufferHeight,
                         static_cast<unsigned long>(p.BackBufferFormat), p.BackBufferCount,
                         int(p.SwapEffect), int(p.Windowed), int(p.EnableAutoDepthStencil),
                         static_cast<unsigned long>(p.AutoDepthStencilFormat),
                         static_cast<unsigned long>(p.Flags), p.FullScreen_RefreshRateInHz,
                         static_cast<unsigned long>(p.FullScreen_PresentationInterval));
        }
        return Answer(method, hr, "%u, %d, %p, 0x%lx, %s, %p", Adapter, int(DeviceType),
                      static_cast<void*>(hFocusWindow), static_cast<unsigned long>(BehaviorFlags),
                      pp.c_str(), static_cast<void*>(ppReturnedDeviceInterface));
    }

private:
    // Private, so the object can't live on the stack or be deleted from outside; Release is the
    // one way to end it.
    ~Direct3D8() { ObjectDestroyed(); }

    // Starts at 1: the reference belongs to whoever receives the new object, with no AddRef
    // needed.
    ULONG                       m_refs = 1;
    // Shared with the devices made here, since CreateDevice passes this pointer on to
    // CreateDeviceObject.
    std::shared_ptr<AdapterSet> m_set;
};

} // namespace d3d
} // namespace qp

// Entry point that makes the interface object. The caller gets the first reference and must
// Release it.
QP_EXTERN_C QPLATAPI IDirect3D8* WINAPI Direct3DCreate8(UINT SDKVersion)
{
    static const char* const method = "Direct3DCreate8";
    IDirect3D8*              d3d = nullptr;
    HRESULT                  hr = qp::d3d::Injected(method);
    // The version must equal the SDK constant exactly; any other value creates nothing.
    if (!hr && SDKVersion == D3D_SDK_VERSION)
        d3d = new qp::d3d::Direct3D8(qp::d3d::CurrentAdapterSet());
    // Only a pointer is returned, so a version mismatch reaches the caller as null, and this code
    // serves the trace alone. An injected code is kept as it is.
    if (!hr && !d3d)
        hr = D3DERR_INVALIDCALL;
    qp::d3d::Answer(method, hr, "%u -> %p", SDKVersion, static_cast<void*>(d3d));
    return d3d;
}
