// IDirect3DIndexBuffer8: 16- or 32-bit indices in real memory with Direct3D 8's lock rules, and
// its factory CreateIndexBuffer that the device calls. The rasteriser reads the indices through
// GetIndexBufferMemory (resource8.cpp).
#include "resourceimpl8.h"

namespace qp
{
namespace d3d
{

namespace
{

class IndexBuffer final : public Resource8Impl<IDirect3DIndexBuffer8>
{
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : Resource8Impl(device, D3DRTYPE_INDEXBUFFER, pool, usage), m_format(format),
          m_bytes(length)
    {
    }

    bool Supports(REFIID riid) const override
    {
        return IsEqualGUID(riid, IID_IDirect3DResource8) ||
               IsEqualGUID(riid, IID_IDirect3DIndexBuffer8);
    }

    STDMETHOD(Lock)(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) override
    {
        const char* method = "IDirect3DIndexBuffer8::Lock";
        HRESULT     hr = Injected(method);
        UINT        lockedSize = 0;
        if (!hr)
            hr = CheckBufferLock(static_cast<UINT>(m_bytes.size()), m_locked, OffsetToLock,
                                 SizeToLock, ppbData, Flags, lockedSize);
        if (!hr)
        {
            // DISCARD keeps the memory, as for vertex buffers: nothing reads it after Draw.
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
        const char* method = "IDirect3DIndexBuffer8::Unlock";
        HRESULT     hr = Injected(method);
        if (!hr)
        {
            hr = m_locked ? D3D_OK : D3DERR_INVALIDCALL;
            m_locked = false;
        }
        return Traced(method, hr, "%s", "");
    }

    STDMETHOD(GetDesc)(D3DINDEXBUFFER_DESC* pDesc) override
    {
        const char* method = "IDirect3DIndexBuffer8::GetDesc";
        HRESULT     hr = Injected(method);
        if (!hr && !pDesc)
            hr = D3DERR_INVALIDCALL;
        if (!hr)
        {
            pDesc->Format = m_format;
            pDesc->Type = D3DRTYPE_INDEXBUFFER;
            pDesc->Usage = usage();
            pDesc->Pool = pool();
            pDesc->Size = static_cast<UINT>(m_bytes.size());
        }
        return Traced(method, hr, "%p", static_cast<void*>(pDesc));
    }

    void FillInfo(ResourceInfo& out) const override
    {
        out = ResourceInfo{};
        out.type = D3DRTYPE_INDEXBUFFER;
        out.pool = pool();
        out.usage = usage();
        out.format = m_format;
        out.size = static_cast<UINT>(m_bytes.size());
        out.levels = 1;
        out.locked = m_locked;
        out.device = device();
    }

    bool BufferMemory(const BYTE*& data, UINT& size, D3DFORMAT& format) const override
    {
        data = m_bytes.data();
        size = static_cast<UINT>(m_bytes.size());
        format = m_format;
        return true;
    }

private:
    D3DFORMAT         m_format;
    std::vector<BYTE> m_bytes;
    bool              m_locked = false;
};

} // namespace

HRESULT CreateIndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DIndexBuffer8** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || (usage & ~kBufferUsage) || !IsValidPool(pool))
        return D3DERR_INVALIDCALL;
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    if (length > kMaxResourceBytes)
        return OutOfMemoryFor(pool);

    IndexBuffer* ib = nullptr;
    try
    {
        ib = new IndexBuffer(device, length, usage, format, pool);
        ib->Register(static_cast<IDirect3DIndexBuffer8*>(ib));
    }
    catch (const std::bad_alloc&)
    {
        delete ib;
        return OutOfMemoryFor(pool);
    }
    ib->Activate();
    *out = ib;
    return D3D_OK;
}

} // namespace d3d
} // namespace qp
