// The machinery every Direct3D 8 resource shares: the registry of live resources (so that raw
// memory access can tell our objects from foreign pointers without touching them), reference
// counting with device, binding and ownership references, private data, the lock rules, and
// the trace text of GUIDs and rectangles. The interfaces live in buffer8.h, texture8.cpp and
// surface8.cpp.
#include "resourceimpl8.h"

#include <cstring>
#include <unordered_map>

namespace qp
{
namespace d3d
{

// ---- Trace helpers --------------------------------------------------------------------------
std::string FormatGuid(REFGUID g)
{
    return ArgText("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                   static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                   g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

std::string LockRectText(const RECT* r)
{
    if (!r)
        return "NULL";
    return ArgText("{%ld, %ld, %ld, %ld}", static_cast<long>(r->left), static_cast<long>(r->top),
                   static_cast<long>(r->right), static_cast<long>(r->bottom));
}

// ---- Private data ---------------------------------------------------------------------------
PrivateDataStore::~PrivateDataStore()
{
    // Move the entries out first: releasing a stored interface may run arbitrary code.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry& e : entries)
    {
        if (e.object)
            e.object->Release();
    }
}

HRESULT PrivateDataStore::Set(REFGUID guid, const void* data, DWORD size, DWORD flags)
{
    if (flags & ~DWORD(D3DSPD_IUNKNOWN))
        return D3DERR_INVALIDCALL;
    Entry entry{guid, {}, nullptr};
    if (flags & D3DSPD_IUNKNOWN)
    {
        // The data is the interface pointer itself; we hold a reference on it while stored.
        if (!data || size != sizeof(IUnknown*))
            return D3DERR_INVALIDCALL;
        entry.object = static_cast<IUnknown*>(const_cast<void*>(data));
    }
    else
    {
        if (!data && size)
            return D3DERR_INVALIDCALL;
        try
        {
            entry.bytes.assign(static_cast<const BYTE*>(data),
                               static_cast<const BYTE*>(data) + size);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
    }
    if (entry.object)
        entry.object->AddRef();

    IUnknown* replaced = nullptr;
    bool      stored = false;
    for (Entry& e : m_entries)
    {
        if (IsEqualGUID(e.guid, guid))
        {
            replaced = e.object;
            e = std::move(entry);
            stored = true;
            break;
        }
    }
    if (!stored)
    {
        try
        {
            m_entries.push_back(std::move(entry));
        }
        catch (const std::bad_alloc&)
        {
            if (entry.object)
                entry.object->Release();
            return E_OUTOFMEMORY;
        }
    }
    if (replaced)
        replaced->Release();
    return D3D_OK;
}

HRESULT PrivateDataStore::Get(REFGUID guid, void* data, DWORD* size) const
{
    if (!size)
        return D3DERR_INVALIDCALL;
    for (const Entry& e : m_entries)
    {
        if (!IsEqualGUID(e.guid, guid))
            continue;
        const DWORD needed = e.object ? DWORD(sizeof(IUnknown*)) : DWORD(e.bytes.size());
        if (!data)
        {
            *size = needed;
            return D3D_OK;
        }
        if (*size < needed)
        {
            *size = needed;
            return D3DERR_MOREDATA;
        }
        if (e.object)
        {
            // The caller receives a reference of its own, as with any interface handed out.
            IUnknown* object = e.object;
            std::memcpy(data, &object, sizeof object);
            object->AddRef();
        }
        else if (needed)
            std::memcpy(data, e.bytes.data(), needed);
        *size = needed;
        return D3D_OK;
    }
    return D3DERR_NOTFOUND;
}

HRESULT PrivateDataStore::Free(REFGUID guid)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (IsEqualGUID(m_entries[i].guid, guid))
        {
            IUnknown* object = m_entries[i].object;
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            if (object)
                object->Release();
            return D3D_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

// ---- Registry and reference counting --------------------------------------------------------
namespace
{

// Keyed by the address of each object's IUnknown. Never destroyed, so objects released from
// other static destructors at exit still find it.
std::unordered_map<const void*, ResourceBase*>& Registry()
{
    static auto* registry = new std::unordered_map<const void*, ResourceBase*>();
    return *registry;
}

} // namespace

ResourceBase::ResourceBase(Device* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage)
    : m_device(device), m_deviceIface(device ? AsInterface(device) : nullptr), m_type(type),
      m_pool(pool), m_usage(usage)
{
}

ResourceBase::~ResourceBase()
{
    if (m_key)
        Registry().erase(m_key);
    if (m_counted)
        ObjectDestroyed();
}

void ResourceBase::Register(IUnknown* self)
{
    m_key = self;
    Registry()[self] = this;
}

void ResourceBase::Activate()
{
    m_public = 1;
    m_counted = true;
    ObjectCreated();
    if (m_deviceIface)
        m_deviceIface->AddRef();
}

void ResourceBase::ActivateOwned()
{
    m_owned = true;
}

ULONG ResourceBase::AddRefPublic()
{
    if (m_container)
        return m_container->AddRefPublic();
    if (m_public++ == 0 && m_deviceIface)
        m_deviceIface->AddRef();
    return m_public;
}

ULONG ResourceBase::ReleasePublic()
{
    if (m_container)
        return m_container->ReleasePublic();
    // One Release too many would destroy the object twice on Windows; here it is ignored.
    if (m_public == 0)
        return 0;
    const ULONG left = --m_public;
    if (left == 0)
    {
        // Nothing of this object may be touched after the device's Release: destroying the
        // device drops its bindings and its own surfaces, which may destroy this object.
        IDirect3DDevice8* device = m_deviceIface;
        if (m_bindings == 0 && !m_owned)
            delete this;
        if (device)
            device->Release();
    }
    return left;
}

void ResourceBase::AddBinding()
{
    if (m_container)
    {
        m_container->AddBinding();
        return;
    }
    ++m_bindings;
}

void ResourceBase::ReleaseBinding()
{
    if (m_container)
    {
        m_container->ReleaseBinding();
        return;
    }
    if (m_bindings == 0)
        return;
    if (--m_bindings == 0 && m_public == 0 && !m_owned)
        delete this;
}

void ResourceBase::ReleaseOwnership()
{
    if (!m_owned)
        return;
    m_owned = false;
    if (m_public == 0 && m_bindings == 0)
        delete this;
}

ResourceBase* ResourceBase::Lookup(const void* iface)
{
    if (!iface)
        return nullptr;
    auto& registry = Registry();
    auto  it = registry.find(iface);
    return it == registry.end() ? nullptr : it->second;
}

int ResourceBase::CountDefaultPool(Device* device)
{
    int count = 0;
    for (const auto& entry : Registry())
    {
        const ResourceBase* r = entry.second;
        if (r->m_device == device && r->m_pool == D3DPOOL_DEFAULT && !r->m_container &&
            r->m_public > 0)
            ++count;
    }
    return count;
}

HRESULT ResourceBase::GetDevice(IDirect3DDevice8** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = m_deviceIface;
    if (!m_deviceIface)
        return D3DERR_INVALIDCALL;
    m_deviceIface->AddRef();
    return D3D_OK;
}

DWORD ResourceBase::SetPriority(DWORD priority)
{
    // Priorities steer the resource manager, which only manages D3DPOOL_MANAGED resources;
    // for the others Direct3D 8 ignores the call and answers 0.
    if (m_pool != D3DPOOL_MANAGED)
        return 0;
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

bool IsValidPool(D3DPOOL pool)
{
    return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM;
}

HRESULT OutOfMemoryFor(D3DPOOL pool)
{
    return pool == D3DPOOL_SYSTEMMEM ? E_OUTOFMEMORY : D3DERR_OUTOFVIDEOMEMORY;
}

// ---- Lock rules -----------------------------------------------------------------------------
namespace
{

constexpr DWORD kLockFlags = D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE |
                             D3DLOCK_DISCARD | D3DLOCK_NO_DIRTY_UPDATE;

} // namespace

HRESULT CheckBufferLock(UINT length, bool locked, UINT offset, UINT size, BYTE** data, DWORD flags,
                        UINT& lockedSize)
{
    if (!data || locked)
        return D3DERR_INVALIDCALL;
    // Bits that are no lock flag at all are a caller's mistake; discarding what one only reads
    // is a contradiction. DISCARD and NOOVERWRITE on a buffer that is not dynamic are accepted
    // and change nothing: the memory is always the same and always current.
    if ((flags & ~kLockFlags) || ((flags & D3DLOCK_READONLY) && (flags & D3DLOCK_DISCARD)))
        return D3DERR_INVALIDCALL;
    if (offset >= length)
        return D3DERR_INVALIDCALL;
    const uint64_t end = size == 0 ? uint64_t(length) : uint64_t(offset) + size;
    if (end > length)
        return D3DERR_INVALIDCALL;
    lockedSize = static_cast<UINT>(end - offset);
    return D3D_OK;
}

HRESULT CheckRectLockFlags(DWORD flags)
{
    if ((flags & ~kLockFlags) || ((flags & D3DLOCK_READONLY) && (flags & D3DLOCK_DISCARD)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// ---- Contract functions of resource8.h ------------------------------------------------------
bool GetResourceInfo(IUnknown* resource, ResourceInfo& out)
{
    ResourceBase* r = ResourceBase::Lookup(resource);
    if (!r)
        return false;
    r->FillInfo(out);
    return true;
}

bool GetSurfaceMemory(IDirect3DSurface8* surface, SurfaceMemory& out)
{
    ResourceBase* r = ResourceBase::Lookup(static_cast<IUnknown*>(surface));
    return r && r->type() == D3DRTYPE_SURFACE && r->SurfaceMemoryOf(0, out);
}

UINT GetTextureLevelCount(IDirect3DBaseTexture8* texture)
{
    ResourceBase* r = ResourceBase::Lookup(static_cast<IUnknown*>(texture));
    return r && r->type() == D3DRTYPE_TEXTURE ? r->LevelCount() : 0;
}

bool GetTextureLevelMemory(IDirect3DBaseTexture8* texture, UINT level, SurfaceMemory& out)
{
    ResourceBase* r = ResourceBase::Lookup(static_cast<IUnknown*>(texture));
    return r && r->type() == D3DRTYPE_TEXTURE && r->SurfaceMemoryOf(level, out);
}

bool GetVertexBufferMemory(IDirect3DVertexBuffer8* vb, const BYTE*& data, UINT& size)
{
    ResourceBase* r = ResourceBase::Lookup(static_cast<IUnknown*>(vb));
    D3DFORMAT     format;
    return r && r->type() == D3DRTYPE_VERTEXBUFFER && r->BufferMemory(data, size, format);
}

bool GetIndexBufferMemory(IDirect3DIndexBuffer8* ib, const BYTE*& data, UINT& size,
                          D3DFORMAT& format)
{
    ResourceBase* r = ResourceBase::Lookup(static_cast<IUnknown*>(ib));
    return r && r->type() == D3DRTYPE_INDEXBUFFER && r->BufferMemory(data, size, format);
}

void AddBindingRef(IUnknown* resource)
{
    if (!resource)
        return;
    if (ResourceBase* r = ResourceBase::Lookup(resource))
        r->AddBinding();
    else
        resource->AddRef();
}

void ReleaseBindingRef(IUnknown* resource)
{
    if (!resource)
        return;
    if (ResourceBase* r = ResourceBase::Lookup(resource))
        r->ReleaseBinding();
    else
        resource->Release();
}

void ReleaseDeviceSurface(IDirect3DSurface8* surface)
{
    if (ResourceBase* r = ResourceBase::Lookup(static_cast<IUnknown*>(surface)))
        r->ReleaseOwnership();
}

int DefaultPoolResources(Device* device)
{
    return ResourceBase::CountDefaultPool(device);
}

} // namespace d3d
} // namespace qp
