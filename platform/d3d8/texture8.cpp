// IDirect3DTexture8: a mip chain of surfaces (surface8.h) that the texture owns, with level
// descriptions, level locks, LOD and dirty rectangles, and its factory CreateTexture that the
// device calls. The rasteriser samples the levels through GetTextureLevelMemory.
#include "surface8.h"

#include <memory>

namespace qp
{
namespace d3d
{

namespace
{

// Levels of a full chain: halve (rounding down, never below 1) until both sides are 1.
UINT FullChainLength(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1)
    {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

class Texture final : public Resource8Impl<IDirect3DTexture8>
{
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool)
        : Resource8Impl(device, D3DRTYPE_TEXTURE, pool, usage)
    {
        // Render targets are drawn by the device and read back with CopyRects or
        // GetFrontBuffer; they cannot be locked, as on Direct3D 8 hardware.
        const bool lockable = (usage & D3DUSAGE_RENDERTARGET) == 0;
        m_levels.reserve(levels);
        for (UINT i = 0; i < levels; ++i)
        {
            m_levels.emplace_back(
                new Surface(this, device, width, height, format, pool, usage, lockable));
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }

    // The texture and its levels (NewResource calls this one).
    void RegisterAll()
    {
        Register(static_cast<IDirect3DTexture8*>(this));
        for (auto& level : m_levels)
            level->Register(static_cast<IDirect3DSurface8*>(level.get()));
    }

    // ---- IDirect3DBaseTexture8 ----
    STDMETHOD_(DWORD, SetLOD)(DWORD LODNew) override
    {
        // Like priorities, the most detailed level to use is a hint to the resource manager:
        // only managed textures keep it, clamped to the last level.
        if (pool() != D3DPOOL_MANAGED)
            return 0;
        const DWORD old = m_lod;
        m_lod = LODNew < m_levels.size() ? LODNew : DWORD(m_levels.size() - 1);
        return old;
    }
    STDMETHOD_(DWORD, GetLOD)() override { return m_lod; }
    STDMETHOD_(DWORD, GetLevelCount)() override { return static_cast<DWORD>(m_levels.size()); }

    // ---- IDirect3DTexture8 ----
    STDMETHOD(GetLevelDesc)(UINT Level, D3DSURFACE_DESC* pDesc) override
    {
        const char* method = "IDirect3DTexture8::GetLevelDesc";
        HRESULT     hr = Injected(method);
        if (!hr && (Level >= m_levels.size() || !pDesc))
            hr = D3DERR_INVALIDCALL;
        if (!hr)
            m_levels[Level]->Describe(*pDesc);
        return Answer(method, hr, "%u, %p", Level, static_cast<void*>(pDesc));
    }

    STDMETHOD(GetSurfaceLevel)(UINT Level, IDirect3DSurface8** ppSurfaceLevel) override
    {
        const char* method = "IDirect3DTexture8::GetSurfaceLevel";
        HRESULT     hr = Injected(method);
        if (!hr && (Level >= m_levels.size() || !ppSurfaceLevel))
            hr = D3DERR_INVALIDCALL;
        if (!hr)
        {
            // The level's reference is the texture's: it keeps the whole texture alive.
            *ppSurfaceLevel = m_levels[Level].get();
            AddRefPublic();
        }
        else if (ppSurfaceLevel)
            *ppSurfaceLevel = nullptr;
        return Answer(method, hr, "%u, %p", Level, static_cast<void*>(ppSurfaceLevel));
    }

    STDMETHOD(LockRect)
    (UINT Level, D3DLOCKED_RECT* pLockedRect, CONST RECT* pRect, DWORD Flags) override
    {
        const char* method = "IDirect3DTexture8::LockRect";
        HRESULT     hr = Injected(method);
        if (!hr)
        {
            if (Level < m_levels.size())
                hr = m_levels[Level]->Lock(pLockedRect, pRect, Flags);
            else
                hr = D3DERR_INVALIDCALL;
        }
        if (hr && pLockedRect)
            *pLockedRect = D3DLOCKED_RECT{0, nullptr};
        if (!TraceEnabled())
            return hr;
        return Answer(method, hr, "%u, %p, %s, 0x%lx", Level, static_cast<void*>(pLockedRect),
                      LockRectText(pRect).c_str(), static_cast<unsigned long>(Flags));
    }

    STDMETHOD(UnlockRect)(UINT Level) override
    {
        const char* method = "IDirect3DTexture8::UnlockRect";
        HRESULT     hr = Injected(method);
        if (!hr)
            hr = Level < m_levels.size() ? m_levels[Level]->Unlock() : D3DERR_INVALIDCALL;
        return Answer(method, hr, "%u", Level);
    }

    STDMETHOD(AddDirtyRect)(CONST RECT* pDirtyRect) override
    {
        const char* method = "IDirect3DTexture8::AddDirtyRect";
        HRESULT     hr = Injected(method);
        // The device samples the texture's own memory, so there is nothing to upload later;
        // the rectangle is only checked against level 0.
        if (!hr && pDirtyRect)
        {
            const RECT& r = *pDirtyRect;
            if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom ||
                static_cast<UINT>(r.right) > m_levels[0]->Width() ||
                static_cast<UINT>(r.bottom) > m_levels[0]->Height())
                hr = D3DERR_INVALIDCALL;
        }
        return Answer(method, hr, "%p", static_cast<const void*>(pDirtyRect));
    }

    // ---- Memory access and information ----
    void FillInfo(ResourceInfo& out) const override
    {
        D3DSURFACE_DESC desc;
        m_levels[0]->Describe(desc);
        out = ResourceInfo{};
        out.type = D3DRTYPE_TEXTURE;
        out.pool = pool();
        out.usage = usage();
        out.format = desc.Format;
        out.width = desc.Width;
        out.height = desc.Height;
        out.size = desc.Size;
        out.levels = static_cast<UINT>(m_levels.size());
        out.lockable = (usage() & D3DUSAGE_RENDERTARGET) == 0;
        for (const auto& level : m_levels)
            out.locked = out.locked || level->IsLocked();
        out.device = device();
    }

    bool SurfaceMemoryOf(UINT level, SurfaceMemory& out) const override
    {
        return level < m_levels.size() && m_levels[level]->SurfaceMemoryOf(0, out);
    }

    UINT LevelCount() const override { return static_cast<UINT>(m_levels.size()); }

protected:
    bool Supports(REFIID riid) const override
    {
        return IsEqualGUID(riid, IID_IDirect3DResource8) ||
               IsEqualGUID(riid, IID_IDirect3DBaseTexture8) ||
               IsEqualGUID(riid, IID_IDirect3DTexture8);
    }

private:
    std::vector<std::unique_ptr<Surface>> m_levels;
    DWORD                                 m_lod = 0;
};

} // namespace

HRESULT CreateTexture(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                      D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Direct3D 8 has no depth textures: DEPTHSTENCIL is no texture usage, and depth and index
    // formats are refused. DYNAMIC textures live in the default or system pool, where the
    // application itself keeps them current.
    constexpr DWORD kTextureUsage = D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC;
    if (width == 0 || height == 0 || (usage & ~kTextureUsage) || !IsValidPool(pool))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    const FormatInfo* info = FindFormat(format);
    if (!info || info->isDepth || info->isIndex)
        return D3DERR_INVALIDCALL;
    if (info->blockBytes && ((usage & D3DUSAGE_RENDERTARGET) || width % 4 || height % 4))
        return D3DERR_INVALIDCALL;
    const UINT chain = FullChainLength(width, height);
    if (levels == 0)
        levels = chain;
    else if (levels > chain)
        return D3DERR_INVALIDCALL;

    uint64_t bytes = 0;
    for (UINT i = 0, w = width, h = height; i < levels; ++i)
    {
        bytes += uint64_t(RowPitch(format, w)) * RowCount(format, h);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    if (bytes == 0 || bytes > kMaxResourceBytes)
        return OutOfMemoryFor(pool);

    Texture* texture = nullptr;
    if (HRESULT hr = NewResource(pool, texture, device, width, height, levels, usage, format, pool))
        return hr;
    texture->Activate();
    *out = texture;
    return D3D_OK;
}

} // namespace d3d
} // namespace qp
