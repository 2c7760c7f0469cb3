// IDirect3DVertexBuffer8: a block of real memory with Direct3D 8's lock rules, and its factory
// CreateVertexBuffer that the device calls. The rasteriser reads the bytes through
// GetVertexBufferMemory (resource8.cpp).
#include "resourceimpl8.h"

namespace qp
{
namespace d3d
{

namespace
{

// Bytes of one vertex of a flexible vertex format; 0 when the code is not a valid FVF.
UINT FvfBytes(DWORD fvf)
{
    constexpr DWORD kReserved = D3DFVF_RESERVED0 | D3DFVF_RESERVED2;
    if (fvf & kReserved)
        return 0;
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case 0:
        break;
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
        size = 16;
        break;
    case D3DFVF_XYZB1:
        size = 16;
        break;
    case D3DFVF_XYZB2:
        size = 20;
        break;
    case D3DFVF_XYZB3:
        size = 24;
        break;
    case D3DFVF_XYZB4:
        size = 28;
        break;
    case D3DFVF_XYZB5:
        size = 32;
        break;
    }
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > D3DDP_MAXTEXCOORD)
        return 0;
    for (UINT i = 0; i < sets; ++i)
    {
        // Two bits per set from bit 16: 0 = two floats, 1 = three, 2 = four, 3 = one.
        static constexpr UINT kFloats[4] = {2, 3, 4, 1};
        size += 4 * kFloats[(fvf >> (16 + 2 * i)) & 3];
    }
    return size;
}

class VertexBuffer final : public Resource8Impl<IDirect3DVertexBuffer8>
{
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : Resource8Impl(device, D3DRTYPE_VERTEXBUFFER, pool, usage), m_fvf(fvf), m_bytes(length)
    {
    }

    bool Supports(REFIID riid) const override
    {
        return IsEqualGUID(riid, IID_IDirect3DResource8) ||
               IsEqualGUID(riid, IID_IDirect3DVertexBuffer8);
    }

    STDMETHOD(Lock)(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) override
    {
        const char* method = "IDirect3DVertexBuffer8::Lock";
        HRESULT     hr = Injected(method);
        UINT        lockedSize = 0;
        if (!hr)
            hr = CheckBufferLock(static_cast<UINT>(m_bytes.size()), m_locked, OffsetToLock,
                                 SizeToLock, ppbData, Flags, lockedSize);
        if (!hr)
        {
            // DISCARD hands out the same memory: drawing is finished when Draw returns, so
            // there is no frame in flight that still reads the old contents.
            *ppbData = m_bytes.data() + OffsetToLock;
            m_locked = true;
        }
        else if (ppbData)
            *ppbData = nullptr;
        return Traced(method, hr, "%u, %u, %p, 0x%lx", OffsetToLock, SizeToLock,
                      static_cast<void*>(ppbData), static_cast<unsigned long>(Flags));
    }

    STDMETHOD(Unlock)() override
    {
        const char* method = "IDirect3DVertexBuffer8::Unlock";
        HRESULT     hr = Injected(method);
        if (!hr)
        {
            hr = m_locked ? D3D_OK : D3DERR_INVALIDCALL;
            m_locked = false;
        }
        return Traced(method, hr, "%s", "");
    }

    STDMETHOD(GetDesc)(D3DVERTEXBUFFER_DESC* pDesc) override
    {
        const char* method = "IDirect3DVertexBuffer8::GetDesc";
        HRESULT     hr = Injected(method);
        if (!hr && !pDesc)
            hr = D3DERR_INVALIDCALL;
        if (!hr)
        {
            pDesc->Format = D3DFMT_VERTEXDATA;
            pDesc->Type = D3DRTYPE_VERTEXBUFFER;
            pDesc->Usage = usage();
            pDesc->Pool = pool();
            pDesc->Size = static_cast<UINT>(m_bytes.size());
            pDesc->FVF = m_fvf;
        }
        return Traced(method, hr, "%p", static_cast<void*>(pDesc));
    }

    void FillInfo(ResourceInfo& out) const override
    {
        out = ResourceInfo{};
        out.type = D3DRTYPE_VERTEXBUFFER;
        out.pool = pool();
        out.usage = usage();
        out.format = D3DFMT_VERTEXDATA;
        out.size = static_cast<UINT>(m_bytes.size());
        out.levels = 1;
        out.fvf = m_fvf;
        out.locked = m_locked;
        out.device = device();
    }

    bool BufferMemory(const BYTE*& data, UINT& size, D3DFORMAT& format) const override
    {
        data = m_bytes.data();
        size = static_cast<UINT>(m_bytes.size());
        format = D3DFMT_VERTEXDATA;
        return true;
    }

private:
    DWORD             m_fvf;
    std::vector<BYTE> m_bytes;
    bool              m_locked = false;
};

} // namespace

HRESULT CreateVertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                           IDirect3DVertexBuffer8** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || (usage & ~kBufferUsage) || !IsValidPool(pool))
        return D3DERR_INVALIDCALL;
    // The resource manager cannot keep a copy of memory that is rewritten every frame.
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // An FVF buffer must hold at least one vertex; its length need not be a multiple of it.
    if (fvf != 0)
    {
        const UINT vertexSize = FvfBytes(fvf);
        if (vertexSize == 0 || length < vertexSize)
            return D3DERR_INVALIDCALL;
    }
    if (length > kMaxResourceBytes)
        return OutOfMemoryFor(pool);

    VertexBuffer* vb = nullptr;
    try
    {
        vb = new VertexBuffer(device, length, usage, fvf, pool);
        vb->Register(static_cast<IDirect3DVertexBuffer8*>(vb));
    }
    catch (const std::bad_alloc&)
    {
        delete vb;
        return OutOfMemoryFor(pool);
    }
    vb->Activate();
    *out = vb;
    return D3D_OK;
}

} // namespace d3d
} // namespace qp
