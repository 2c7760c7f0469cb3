// What the resource classes of libqpd3d8 share: reference counting with device, container and
// binding references, the registry of live resources that lets the memory accessors recognise
// our objects, private data, the common methods of IDirect3DResource8 / IDirect3DSurface8 and
// the start of every factory. Only the resource sources (resource8.cpp, buffer8.h, ...,
// surface8.cpp) include it.
#ifndef QP_RESOURCEIMPL8_H
#define QP_RESOURCEIMPL8_H

#include "resource8.h"

#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace qp
{
namespace d3d
{

// Trace text of a GUID and of a lock rectangle ("NULL" for the whole surface); the calls are
// traced with Answer (d3d8_internal.h).
std::string FormatGuid(REFGUID guid);
std::string LockRectText(const RECT* rect);

// Largest single allocation a resource may ask for; beyond it creation answers out of memory
// instead of trying (and, under a sanitizer, aborting).
constexpr uint64_t kMaxResourceBytes = uint64_t(1) << 30;

// ---- Private data (SetPrivateData / GetPrivateData / FreePrivateData) ------------------------
class PrivateDataStore
{
public:
    PrivateDataStore() = default;
    PrivateDataStore(const PrivateDataStore&) = delete;
    PrivateDataStore& operator=(const PrivateDataStore&) = delete;
    ~PrivateDataStore();

    HRESULT Set(REFGUID guid, const void* data, DWORD size, DWORD flags);
    HRESULT Get(REFGUID guid, void* data, DWORD* size) const;
    HRESULT Free(REFGUID guid);

private:
    struct Entry
    {
        GUID              guid;
        std::vector<BYTE> bytes;  // a copy of the caller's bytes
        IUnknown*         object; // D3DSPD_IUNKNOWN: the interface, holding one reference
    };
    std::vector<Entry> m_entries;
};

// ---- Common state of every resource ---------------------------------------------------------
// Lifetime: the object lives while the application holds it (public count), the device binds
// it (binding count) or the device owns it (its own surfaces). The public count holds one
// reference on the device while above zero. Texture levels have no counts of their own: they
// forward to their texture, which owns and destroys them.
class ResourceBase
{
public:
    ResourceBase(Device* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage);
    ResourceBase(const ResourceBase&) = delete;
    ResourceBase& operator=(const ResourceBase&) = delete;
    virtual ~ResourceBase();

    // Completes creation for the application: public count 1, the device reference, the live
    // count. Called by the factories once the object is fully built.
    void Activate();
    // Completes creation of a device-owned surface (no count, no reference).
    void ActivateOwned();
    // Enters the registry under the object's IUnknown address. Texture levels are registered
    // by their texture.
    void Register(IUnknown* self);

    ULONG AddRefPublic();
    ULONG ReleasePublic(); // may destroy the object
    void  AddBinding();
    void  ReleaseBinding();   // may destroy the object
    void  ReleaseOwnership(); // may destroy the object

    // The object of a live registered interface pointer, or null (never dereferences it).
    static ResourceBase* Lookup(const void* iface);
    static int           CountDefaultPool(Device* device);

    virtual void FillInfo(ResourceInfo& out) const = 0;
    // QueryInterface without injection and trace, for GetContainer.
    virtual HRESULT QueryUntraced(REFIID riid, void** ppv) = 0;
    // Raw memory for the device and the rasteriser (surfaces: level 0 only).
    virtual bool SurfaceMemoryOf(UINT /*level*/, SurfaceMemory& /*out*/) const { return false; }
    virtual UINT LevelCount() const { return 0; }
    virtual bool BufferMemory(const BYTE*& /*data*/, UINT& /*size*/, D3DFORMAT& /*format*/) const
    {
        return false;
    }

    Device*           device() const { return m_device; }
    IDirect3DDevice8* deviceInterface() const { return m_deviceIface; }
    D3DRESOURCETYPE   type() const { return m_type; }
    D3DPOOL           pool() const { return m_pool; }
    DWORD             usage() const { return m_usage; }

    HRESULT GetDevice(IDirect3DDevice8** out);
    DWORD   SetPriority(DWORD priority);
    DWORD   GetPriority() const { return m_priority; }

    PrivateDataStore privateData;

protected:
    ResourceBase* m_container = nullptr; // texture levels: their texture

private:
    Device*           m_device;
    IDirect3DDevice8* m_deviceIface;
    D3DRESOURCETYPE   m_type;
    D3DPOOL           m_pool;
    DWORD             m_usage;
    DWORD             m_priority = 0;
    ULONG             m_public = 0;
    ULONG             m_bindings = 0;
    bool              m_owned = false;   // a device-owned surface not yet given up
    bool              m_counted = false; // counted in the live objects
    const void*       m_key = nullptr;   // registry key
};

// Interface names for the method names of injection and trace.
template <class Interface> struct InterfaceName;
template <> struct InterfaceName<IDirect3DVertexBuffer8>
{
    static constexpr const char* value = "IDirect3DVertexBuffer8";
};
template <> struct InterfaceName<IDirect3DIndexBuffer8>
{
    static constexpr const char* value = "IDirect3DIndexBuffer8";
};
template <> struct InterfaceName<IDirect3DTexture8>
{
    static constexpr const char* value = "IDirect3DTexture8";
};
template <> struct InterfaceName<IDirect3DSurface8>
{
    static constexpr const char* value = "IDirect3DSurface8";
};

// "IDirect3DTexture8::GetDevice", built once per interface and method.
// clang-format off
#define QP_METHOD_NAME(Interface, method)                                                     \
    ([]() -> const char* {                                                                    \
        static const std::string name = std::string(InterfaceName<Interface>::value) + "::"   \
                                        method;                                               \
        return name.c_str();                                                                  \
    }())
// clang-format on

// IUnknown and the methods IDirect3DResource8 and IDirect3DSurface8 have in common.
template <class Interface> class ResourceImpl : public Interface, public ResourceBase
{
public:
    using ResourceBase::ResourceBase;

    STDMETHOD_(ULONG, AddRef)() override { return AddRefPublic(); }
    STDMETHOD_(ULONG, Release)() override { return ReleasePublic(); }

    // Enters the object in the registry under its interface (a texture also enters its levels).
    void RegisterAll() { Register(static_cast<Interface*>(this)); }

    STDMETHOD(GetDevice)(IDirect3DDevice8** ppDevice) override
    {
        const char* method = QP_METHOD_NAME(Interface, "GetDevice");
        HRESULT     hr = Injected(method);
        if (hr && ppDevice)
            *ppDevice = nullptr;
        if (!hr)
            hr = ResourceBase::GetDevice(ppDevice);
        return Answer(method, hr, "%p", static_cast<void*>(ppDevice));
    }
    STDMETHOD(SetPrivateData)
    (REFGUID refguid, CONST void* pData, DWORD SizeOfData, DWORD Flags) override
    {
        const char* method = QP_METHOD_NAME(Interface, "SetPrivateData");
        HRESULT     hr = Injected(method);
        if (!hr)
            hr = privateData.Set(refguid, pData, SizeOfData, Flags);
        return Answer(method, hr, "%s, %p, %lu, 0x%lx", FormatGuid(refguid).c_str(), pData,
                      static_cast<unsigned long>(SizeOfData), static_cast<unsigned long>(Flags));
    }
    STDMETHOD(GetPrivateData)(REFGUID refguid, void* pData, DWORD* pSizeOfData) override
    {
        const char* method = QP_METHOD_NAME(Interface, "GetPrivateData");
        HRESULT     hr = Injected(method);
        if (!hr)
            hr = privateData.Get(refguid, pData, pSizeOfData);
        return Answer(method, hr, "%s, %p, %p", FormatGuid(refguid).c_str(), pData,
                      static_cast<void*>(pSizeOfData));
    }
    STDMETHOD(FreePrivateData)(REFGUID refguid) override
    {
        const char* method = QP_METHOD_NAME(Interface, "FreePrivateData");
        HRESULT     hr = Injected(method);
        if (!hr)
            hr = privateData.Free(refguid);
        return Answer(method, hr, "%s", FormatGuid(refguid).c_str());
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObj) override
    {
        const char* method = QP_METHOD_NAME(Interface, "QueryInterface");
        HRESULT     hr = Injected(method);
        if (!hr)
            hr = QueryUntraced(riid, ppvObj);
        else if (ppvObj)
            *ppvObj = nullptr;
        return Answer(method, hr, "%s, %p", FormatGuid(riid).c_str(), static_cast<void*>(ppvObj));
    }

    HRESULT QueryUntraced(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualGUID(riid, IID_IUnknown) && !Supports(riid))
            return E_NOINTERFACE;
        *ppv = static_cast<Interface*>(this);
        AddRefPublic();
        return S_OK;
    }

protected:
    // The interface ids besides IUnknown that QueryInterface answers.
    virtual bool Supports(REFIID riid) const = 0;
};

// The rest of IDirect3DResource8: priorities (managed resources only), PreLoad, GetType.
template <class Interface> class Resource8Impl : public ResourceImpl<Interface>
{
public:
    using ResourceImpl<Interface>::ResourceImpl;

    STDMETHOD_(DWORD, SetPriority)(DWORD PriorityNew) override
    {
        return ResourceBase::SetPriority(PriorityNew);
    }
    STDMETHOD_(DWORD, GetPriority)() override { return ResourceBase::GetPriority(); }
    // Everything already lives in memory the device reads: nothing to load ahead.
    STDMETHOD_(void, PreLoad)() override {}
    STDMETHOD_(D3DRESOURCETYPE, GetType)() override { return ResourceBase::type(); }
};

bool IsValidPool(D3DPOOL pool); // DEFAULT, MANAGED or SYSTEMMEM
// The out-of-memory answer of a pool: video memory for the device's pools, else the heap's.
HRESULT OutOfMemoryFor(D3DPOOL pool);

// The start of every factory's work once its arguments are checked: builds the object and
// enters it in the registry. An allocation that fails answers the pool's out-of-memory code
// (the half-built object is destroyed); the factory then completes the object with Activate
// (or ActivateOwned) and hands it out.
template <class Object, class... Args>
HRESULT NewResource(D3DPOOL pool, Object*& object, Args&&... args)
{
    object = nullptr;
    try
    {
        object = new Object(std::forward<Args>(args)...);
        object->RegisterAll();
    }
    catch (const std::bad_alloc&)
    {
        delete object;
        object = nullptr;
        return OutOfMemoryFor(pool);
    }
    return D3D_OK;
}

// Usage flags a vertex or index buffer may carry.
constexpr DWORD kBufferUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING |
                               D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES |
                               D3DUSAGE_NPATCHES | D3DUSAGE_DYNAMIC;

// ---- Lock rules shared by vertex and index buffers -----------------------------------------
// Checks a buffer lock and answers the byte range; D3D_OK or D3DERR_INVALIDCALL.
HRESULT CheckBufferLock(UINT length, bool locked, UINT offset, UINT size, BYTE** data, DWORD flags,
                        UINT& lockedSize);
// Lock flags a rectangle lock accepts; D3D_OK or D3DERR_INVALIDCALL.
HRESULT CheckRectLockFlags(DWORD flags);

} // namespace d3d
} // namespace qp

#endif
