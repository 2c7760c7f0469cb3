// IDirect3DSurface8: description, rectangle locks with Direct3D 8's rules (lockability, nested
// locks, rectangles on 4x4 block boundaries for DXT), GetContainer, and the factories of plain
// surfaces: CreateSurface for the application's, CreateDeviceSurface for the device's own.
#include "surface8.h"

namespace qp
{
namespace d3d
{

namespace
{

// Depth buffers are written by the rasteriser alone; only the lockable 16-bit format lets the
// application read them.
bool Lockable(D3DFORMAT format, bool lockable)
{
    // For depth formats the caller's wish is ignored both ways: D3DFMT_D16_LOCKABLE is lockable
    // even when lockable is false, and another depth format is not even when it is true.
    const FormatInfo* info = FindFormat(format);
    if (info && info->isDepth)
        return format == D3DFMT_D16_LOCKABLE;
    return lockable;
}

} // namespace

// The storage is allocated here, so a failed allocation leaves through this constructor and
// NewResource turns it into the pool's out-of-memory code. Rows include their padding: 3 texels of
// R5G6B5 need 6 bytes but take a pitch of 8.
Surface::Surface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                 DWORD usage, bool lockable)
    : ResourceImpl(device, D3DRTYPE_SURFACE, pool, usage), m_format(format), m_width(width),
      m_height(height), m_pitch(RowPitch(format, width)),
      m_bits(SurfaceBytes(format, width, height)), m_lockable(Lockable(format, lockable))
{
}

Surface::Surface(ResourceBase* textureBase, Device* device, UINT width, UINT height,
                 D3DFORMAT format, D3DPOOL pool, DWORD usage, bool lockable)
    : Surface(device, width, height, format, pool, usage, lockable)
{
    // Marks the surface as a texture level; GetContainer and FillInfo tell levels from standalone
    // surfaces by this pointer alone. It holds no reference, because the texture owns its levels.
    m_container = textureBase;
}

bool Surface::Supports(REFIID riid) const
{
    // IUnknown is missing here because QueryUntraced accepts it before asking.
    return IsEqualGUID(riid, IID_IDirect3DSurface8);
}

STDMETHODIMP Surface::GetContainer(REFIID riid, void** ppContainer)
{
    const char* method = "IDirect3DSurface8::GetContainer";
    HRESULT     hr = Injected(method);
    // On success the caller receives a reference on the container and has to release it; on the
    // failing paths a non-null ppContainer is set to null.
    if (!hr && !ppContainer)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // A texture level answers its texture; a standalone surface (and the device's own)
        // belongs to the device.
        if (m_container)
            hr = m_container->QueryUntraced(riid, ppContainer);
        else if (deviceInterface())
            hr = deviceInterface()->QueryInterface(riid, ppContainer);
        else
        {
            *ppContainer = nullptr;
            hr = E_NOINTERFACE;
        }
    }
    else if (ppContainer)
        *ppContainer = nullptr;
    return Answer(method, hr, "%s, %p", FormatGuid(riid).c_str(), static_cast<void*>(ppContainer));
}

void Surface::Describe(D3DSURFACE_DESC& desc) const
{
    desc.Format = m_format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage();
    desc.Pool = pool();
    // Size is that of the storage, row padding included, so it can exceed width times height times
    // texel size.
    desc.Size = static_cast<UINT>(m_bits.size());
    desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    desc.Width = m_width;
    desc.Height = m_height;
}

STDMETHODIMP Surface::GetDesc(D3DSURFACE_DESC* pDesc)
{
    const char* method = "IDirect3DSurface8::GetDesc";
    HRESULT     hr = Injected(method);
    if (!hr && !pDesc)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        Describe(*pDesc);
    return Answer(method, hr, "%p", static_cast<void*>(pDesc));
}

HRESULT Surface::Lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    // Cleared before the checks, so a refused lock never leaves an old pointer in the caller's
    // structure.
    locked->Pitch = 0;
    locked->pBits = nullptr;
    // A surface takes one lock at a time, even when the two rectangles would not overlap.
    if (!m_lockable || m_locked || CheckRectLockFlags(flags) != D3D_OK)
        return D3DERR_INVALIDCALL;

    const FormatInfo* info = FindFormat(m_format);
    UINT              left = 0, top = 0;
    if (rect)
    {
        // The signs and the order of the edges are tested first, so right and bottom are known to
        // be positive when they are cast to UINT. Empty rectangles are refused too.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
            rect->top >= rect->bottom || static_cast<UINT>(rect->right) > m_width ||
            static_cast<UINT>(rect->bottom) > m_height)
            return D3DERR_INVALIDCALL;
        left = static_cast<UINT>(rect->left);
        top = static_cast<UINT>(rect->top);
        // Compressed texels can only be reached a whole block at a time: a rectangle starts on
        // a block and ends on one or at the edge of the surface.
        if (info->blockBytes)
        {
            // On a 16-texel-wide surface, 4 to 8 passes while 4 to 10 fails, since 10 is neither a
            // multiple of 4 nor the width. On a level only 2 texels wide, 0 to 2 passes because it
            // ends at the edge.
            const UINT right = static_cast<UINT>(rect->right);
            const UINT bottom = static_cast<UINT>(rect->bottom);
            if (left % 4 || top % 4 || (right % 4 && right != m_width) ||
                (bottom % 4 && bottom != m_height))
                return D3DERR_INVALIDCALL;
        }
    }
    // For DXT1 at a width of 256 the pitch is 512, so left 4, top 8 gives 2 * 512 + 1 * 8 = 1032.
    // For A8R8G8B8 at a width of 100 the pitch is 400, so left 3, top 2 gives 800 + 12 = 812.
    size_t offset;
    if (info->blockBytes)
        offset = size_t(top / 4) * m_pitch + size_t(left / 4) * info->blockBytes;
    else
        offset = size_t(top) * m_pitch + size_t(left) * (info->bitsPerPixel / 8);
    // The pitch is that of the whole surface even for a small rectangle, and pBits points straight
    // into the storage, so writes need no copying back.
    locked->Pitch = static_cast<INT>(m_pitch);
    locked->pBits = m_bits.data() + offset;
    m_locked = true;
    return D3D_OK;
}

HRESULT Surface::Unlock()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    // Only the flag changes; what the application wrote is already in m_bits.
    m_locked = false;
    return D3D_OK;
}

STDMETHODIMP Surface::LockRect(D3DLOCKED_RECT* pLockedRect, CONST RECT* pRect, DWORD Flags)
{
    const char* method = "IDirect3DSurface8::LockRect";
    HRESULT     hr = Injected(method);
    if (!hr)
        hr = Lock(pLockedRect, pRect, Flags);
    else if (pLockedRect)
        *pLockedRect = D3DLOCKED_RECT{0, nullptr};
    // Leaves early so that an untraced lock does not pay for building the rectangle's text.
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%p, %s, 0x%lx", static_cast<void*>(pLockedRect),
                  LockRectText(pRect).c_str(), static_cast<unsigned long>(Flags));
}

STDMETHODIMP Surface::UnlockRect()
{
    const char* method = "IDirect3DSurface8::UnlockRect";
    HRESULT     hr = Injected(method);
    if (!hr)
        hr = Unlock();
    return Answer(method, hr, "%s", "");
}

void Surface::FillInfo(ResourceInfo& out) const
{
    // Zeroes everything first; fvf is not set below and so stays 0, as it must for a surface.
    out = ResourceInfo{};
    out.type = D3DRTYPE_SURFACE;
    out.pool = pool();
    out.usage = usage();
    out.format = m_format;
    out.width = m_width;
    out.height = m_height;
    out.size = static_cast<UINT>(m_bits.size());
    out.levels = 1;
    out.lockable = m_lockable;
    out.locked = m_locked;
    out.isTextureLevel = m_container != nullptr;
    out.device = device();
}

bool Surface::SurfaceMemoryOf(UINT level, SurfaceMemory& out) const
{
    if (level != 0)
        return false;
    out.format = m_format;
    out.width = m_width;
    out.height = m_height;
    out.pitch = m_pitch;
    // The method is const, but the device and the rasteriser write through this pointer. Neither
    // m_lockable nor m_locked is consulted: those rules bind the application only.
    out.bits = const_cast<BYTE*>(m_bits.data());
    return true;
}

// ---- Factories ------------------------------------------------------------------------------
namespace
{

HRESULT CheckSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage)
{
    constexpr DWORD kTargetUsage = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL;
    // Usage may be 0, render target or depth/stencil. Any other flag is refused, and so are both
    // of these together.
    if (width == 0 || height == 0 || !IsValidPool(pool) || (usage & ~kTargetUsage) ||
        usage == kTargetUsage)
        return D3DERR_INVALIDCALL;
    const FormatInfo* info = FindFormat(format);
    if (!info || info->isIndex)
        return D3DERR_INVALIDCALL;
    // Depth formats make depth buffers and nothing else; depth buffers hold depth formats.
    if (info->isDepth != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0))
        return D3DERR_INVALIDCALL;
    // The device renders only into uncompressed colour, and only in its own memory.
    if ((usage & D3DUSAGE_RENDERTARGET) && info->blockBytes)
        return D3DERR_INVALIDCALL;
    // Only the two target flags can be left in usage here, so this ties render targets and depth
    // buffers to the default pool.
    if (usage && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if (info->blockBytes && (width % 4 || height % 4))
        return D3DERR_INVALIDCALL;
    // Computed in 64 bits because the product can pass 32: 65536 x 65536 texels of 4 bytes make
    // 2^34, which would wrap to 0 in a UINT. 16384 x 16384 gives exactly 2^30 and is still
    // accepted.
    const uint64_t bytes = uint64_t(RowPitch(format, width)) * RowCount(format, height);
    if (bytes == 0 || bytes > kMaxResourceBytes)
        return OutOfMemoryFor(pool);
    return D3D_OK;
}

HRESULT MakeSurface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                    DWORD usage, bool lockable, bool ownedByDevice, IDirect3DSurface8** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (HRESULT hr = CheckSurface(width, height, format, pool, usage))
        return hr;
    Surface* surface = nullptr;
    if (HRESULT hr =
            NewResource(pool, surface, device, width, height, format, pool, usage, lockable))
        return hr;
    // NewResource returns the surface registered but held by nobody. Activate gives it a public
    // count of 1 and its device reference; ActivateOwned leaves the count at 0 for the device to
    // own.
    if (ownedByDevice)
        surface->ActivateOwned();
    else
        surface->Activate();
    *out = surface;
    return D3D_OK;
}

} // namespace

HRESULT CreateSurface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                      DWORD usage, bool lockable, IDirect3DSurface8** out)
{
    return MakeSurface(device, width, height, format, pool, usage, lockable, false, out);
}

HRESULT CreateDeviceSurface(Device* device, UINT width, UINT height, D3DFORMAT format, DWORD usage,
                            bool lockable, IDirect3DSurface8** out)
{
    // The pool is fixed to the default one, which is the only pool CheckSurface accepts for render
    // targets and depth buffers.
    return MakeSurface(device, width, height, format, D3DPOOL_DEFAULT, usage, lockable, true, out);
}

} // namespace d3d
} // namespace qp
