// Our IDirect3DSurface8: one rectangle of real memory in one format. Standalone surfaces (image
// surfaces, render targets, depth buffers, the device's own buffers) come from the factories
// in surface8.cpp; texture levels are made by their texture (texture8.cpp), which owns them.
#ifndef QP_SURFACE8_H
#define QP_SURFACE8_H

#include "resourceimpl8.h"

namespace qp
{
namespace d3d
{

class Surface final : public ResourceImpl<IDirect3DSurface8>
{
public:
    // A standalone surface.
    Surface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
            bool lockable);
    // Level 'level' of a texture: its references are the texture's; GetContainer answers it.
    Surface(ResourceBase* textureBase, Device* device, UINT width, UINT height, D3DFORMAT format,
            D3DPOOL pool, DWORD usage, bool lockable);

    STDMETHOD(GetContainer)(REFIID riid, void** ppContainer) override;
    STDMETHOD(GetDesc)(D3DSURFACE_DESC* pDesc) override;
    STDMETHOD(LockRect)(D3DLOCKED_RECT* pLockedRect, CONST RECT* pRect, DWORD Flags) override;
    STDMETHOD(UnlockRect)() override;

    // The untraced work of the methods above, shared with the texture's LockRect/UnlockRect.
    HRESULT Lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT Unlock();
    void    Describe(D3DSURFACE_DESC& desc) const;
    bool    IsLocked() const { return m_locked; }
    UINT    Width() const { return m_width; }
    UINT    Height() const { return m_height; }

    void FillInfo(ResourceInfo& out) const override;
    bool SurfaceMemoryOf(UINT level, SurfaceMemory& out) const override;

protected:
    bool Supports(REFIID riid) const override;

private:
    D3DFORMAT         m_format;
    UINT              m_width;
    UINT              m_height;
    UINT              m_pitch;
    std::vector<BYTE> m_bits;
    bool              m_lockable;
    bool              m_locked = false;
};

} // namespace d3d
} // namespace qp

#endif
