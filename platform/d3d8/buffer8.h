// One implementation behind IDirect3DVertexBuffer8 and IDirect3DIndexBuffer8: a block of real
// memory in one format with Direct3D 8's lock rules (CheckBufferLock), its description, and what
// both factories check and do. vertexbuffer8.cpp and indexbuffer8.cpp hold what differs.
#ifndef QP_BUFFER8_H
#define QP_BUFFER8_H

#include "resourceimpl8.h"

namespace qp
{
namespace d3d
{

// What differs between the two interfaces besides their factories' checks.
template <class Interface> struct BufferKind;
template <> struct BufferKind<IDirect3DVertexBuffer8>
{
    using Desc = D3DVERTEXBUFFER_DESC;
    static constexpr D3DRESOURCETYPE type = D3DRTYPE_VERTEXBUFFER;
    static REFIID                    Iid() { return IID_IDirect3DVertexBuffer8; }
    static void                      SetDescFvf(Desc& desc, DWORD fvf) { desc.FVF = fvf; }
};
template <> struct BufferKind<IDirect3DIndexBuffer8>
{
    using Desc = D3DINDEXBUFFER_DESC;
    static constexpr D3DRESOURCETYPE type = D3DRTYPE_INDEXBUFFER;
    static REFIID                    Iid() { return IID_IDirect3DIndexBuffer8; }
    static void                      SetDescFvf(Desc&, DWORD) {} // indices have no vertex format
};

template <class Interface> class BufferImpl final : public Resource8Impl<Interface>
{
    using Kind = BufferKind<Interface>;

public:
    // format: D3DFMT_VERTEXDATA for vertex buffers, INDEX16 / INDEX32 for index buffers; fvf: 0
    // for index buffers.
    BufferImpl(Device* device, UINT length, DWORD usage, D3DFORMAT format, DWORD fvf, D3DPOOL pool)
        : Resource8Impl<Interface>(device, Kind::type, pool, usage), m_format(format), m_fvf(fvf),
          m_bytes(length)
    {
    }

    STDMETHOD(Lock)(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) override
    {
        const char* method = QP_METHOD_NAME(Interface, "Lock");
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
        return Answer(method, hr, "%u, %u, %p, 0x%lx", OffsetToLock, SizeToLock,
                      static_cast<void*>(ppbData), static_cast<unsigned long>(Flags));
    }

    STDMETHOD(Unlock)() override
    {
        const char* method = QP_METHOD_NAME(Interface, "Unlock");
        HRESULT     hr = Injected(method);
        if (!hr)
        {
            hr = m_locked ? D3D_OK : D3DERR_INVALIDCALL;
            m_locked = false;
        }
        return Answer(method, hr, "%s", "");
    }

    STDMETHOD(GetDesc)(typename Kind::Desc* pDesc) override
    {
        const char* method = QP_METHOD_NAME(Interface, "GetDesc");
        HRESULT     hr = Injected(method);
        if (!hr && !pDesc)
            hr = D3DERR_INVALIDCALL;
        if (!hr)
        {
            pDesc->Format = m_format;
            pDesc->Type = Kind::type;
            pDesc->Usage = this->usage();
            pDesc->Pool = this->pool();
            pDesc->Size = static_cast<UINT>(m_bytes.size());
            Kind::SetDescFvf(*pDesc, m_fvf);
        }
        return Answer(method, hr, "%p", static_cast<void*>(pDesc));
    }

    void FillInfo(ResourceInfo& out) const override
    {
        out = ResourceInfo{};
        out.type = Kind::type;
        out.pool = this->pool();
        out.usage = this->usage();
        out.format = m_format;
        out.size = static_cast<UINT>(m_bytes.size());
        out.levels = 1;
        out.fvf = m_fvf;
        out.locked = m_locked;
        out.device = this->device();
    }

    bool BufferMemory(const BYTE*& data, UINT& size, D3DFORMAT& format) const override
    {
        data = m_bytes.data();
        size = static_cast<UINT>(m_bytes.size());
        format = m_format;
        return true;
    }

protected:
    bool Supports(REFIID riid) const override
    {
        return IsEqualGUID(riid, IID_IDirect3DResource8) || IsEqualGUID(riid, Kind::Iid());
    }

private:
    D3DFORMAT         m_format;
    DWORD             m_fvf;
    std::vector<BYTE> m_bytes;
    bool              m_locked = false;
};

// The checks both factories make before their own: an answer pointer (cleared here), a length,
// known usage flags and pool, and no dynamic buffer in the managed pool (the resource manager
// cannot keep a copy of memory that is rewritten every frame). D3D_OK or D3DERR_INVALIDCALL.
template <class Interface>
HRESULT CheckBufferCreation(Interface** out, UINT length, DWORD usage, D3DPOOL pool)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || (usage & ~kBufferUsage) || !IsValidPool(pool))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// The end of both factories, once every argument is checked: the size limit, then the buffer
// for the application.
template <class Interface>
HRESULT PublishBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, DWORD fvf,
                      D3DPOOL pool, Interface** out)
{
    if (length > kMaxResourceBytes)
        return OutOfMemoryFor(pool);
    BufferImpl<Interface>* buffer = nullptr;
    if (HRESULT hr = NewResource(pool, buffer, device, length, usage, format, fvf, pool))
        return hr;
    buffer->Activate();
    *out = buffer;
    return D3D_OK;
}

} // namespace d3d
} // namespace qp

#endif
