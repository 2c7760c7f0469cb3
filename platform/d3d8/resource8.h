// Internal side of the Direct3D 8 resources: the format table, the factories the device calls,
// and raw memory access for the device (Clear, Present, GetFrontBuffer) and the rasteriser
// (render target, depth buffer, textures, vertex and index data).
#ifndef QP_RESOURCE8_H
#define QP_RESOURCE8_H

#include "d3d8_internal.h"

namespace qp
{
namespace d3d
{

// The functions below are visible outside libqpd3d8 (QPLATAPI) only so that the platform's own
// test suites can check the table and the memory layout directly; engine code never calls them.

// ---- Formats --------------------------------------------------------------------------------
struct FormatInfo
{
    D3DFORMAT   format;       // the D3DFMT_ value
    const char* name;         // "D3DFMT_A8R8G8B8"
    UINT        bitsPerPixel; // bits per pixel; for block formats bits per pixel of a block
    UINT        blockBytes;   // bytes per 4x4 block for DXT1..DXT5, else 0
    UINT        alphaBits;    // 0 when the format has no alpha
    UINT        depthBits;    // depth formats: bits of depth, else 0
    UINT        stencilBits;  // depth formats: bits of stencil, else 0
    bool        isDepth;      // a depth/stencil format
    bool        isIndex;      // INDEX16 / INDEX32
};
QPLATAPI const FormatInfo* FindFormat(D3DFORMAT format); // nullptr for formats we do not support
// Rows of uncompressed formats start on a 4-byte boundary (the pitch of a 3-texel R5G6B5 row is
// 8, of a 3-texel R8G8B8 row 12), as display hardware lays them out; callers must use the pitch.
// DXT rows are rows of 4x4 blocks: 8 bytes per block for DXT1, 16 for DXT2..DXT5.
QPLATAPI UINT RowPitch(D3DFORMAT format, UINT width);  // bytes per row (per row of blocks for DXT)
QPLATAPI UINT RowCount(D3DFORMAT format, UINT height); // rows (rows of blocks for DXT)
QPLATAPI UINT SurfaceBytes(D3DFORMAT format, UINT width, UINT height);

// ---- Raw memory of resources ----------------------------------------------------------------
struct SurfaceMemory
{
    D3DFORMAT format;
    UINT      width;
    UINT      height;
    UINT      pitch; // bytes from one row (of blocks) to the next
    BYTE*     bits;  // first byte of the top row
};
// These accept any interface pointer: a pointer that is not one of our live objects (another
// implementation's, or one already destroyed) answers false / 0 and is never dereferenced.
QPLATAPI bool GetSurfaceMemory(IDirect3DSurface8* surface, SurfaceMemory& out);
QPLATAPI UINT GetTextureLevelCount(IDirect3DBaseTexture8* texture); // 0 when not a 2D texture
QPLATAPI bool GetTextureLevelMemory(IDirect3DBaseTexture8* texture, UINT level, SurfaceMemory& out);
QPLATAPI bool GetVertexBufferMemory(IDirect3DVertexBuffer8* vb, const BYTE*& data, UINT& size);
QPLATAPI bool GetIndexBufferMemory(IDirect3DIndexBuffer8* ib, const BYTE*& data, UINT& size,
                                   D3DFORMAT& format);

// What the device needs to know of a resource to validate SetTexture, SetRenderTarget,
// CopyRects, UpdateTexture, ... without calling (and tracing) the resource's own methods.
struct ResourceInfo
{
    D3DRESOURCETYPE type;           // SURFACE, TEXTURE, VERTEXBUFFER or INDEXBUFFER
    D3DPOOL         pool;           // the pool it was created in
    DWORD           usage;          // D3DUSAGE_ flags it was created with
    D3DFORMAT       format;         // VERTEXDATA for vertex buffers
    UINT            width;          // surfaces and textures (level 0); 0 for buffers
    UINT            height;         // surfaces and textures (level 0); 0 for buffers
    UINT            size;           // bytes (level 0 for textures)
    UINT            levels;         // textures; 1 for the rest
    DWORD           fvf;            // vertex buffers: the FVF they were created with, else 0
    bool            lockable;       // surfaces: LockRect may succeed
    bool            locked;         // a lock is open (any level of a texture)
    bool            isTextureLevel; // a surface that is a level of a texture
    Device*         device;         // the device that created it
};
// True when the object is one of our live resources (texture, surface, vertex or index buffer).
QPLATAPI bool GetResourceInfo(IUnknown* resource, ResourceInfo& out);

// ---- Factories called by the device ---------------------------------------------------------
// They validate their arguments as Direct3D 8 does and answer its codes.
// Every resource an application creates holds one reference on its device while the
// application holds it (public reference count above 0), as in Direct3D 8: a device is not
// destroyed while one of its resources is still referenced.
QPLATAPI HRESULT CreateVertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf,
                                    D3DPOOL pool, IDirect3DVertexBuffer8** out);
QPLATAPI HRESULT CreateIndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                                   D3DPOOL pool, IDirect3DIndexBuffer8** out);
QPLATAPI HRESULT CreateTexture(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                               D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** out);
// Plain surfaces: image surfaces (system memory), render targets, depth/stencil buffers.
// usage 0 with a colour or DXT format: an image surface; D3DUSAGE_RENDERTARGET: a render
// target (lockable as asked); D3DUSAGE_DEPTHSTENCIL with a depth format: a depth buffer
// (lockable only in D3DFMT_D16_LOCKABLE, whatever 'lockable' says).
QPLATAPI HRESULT CreateSurface(Device* device, UINT width, UINT height, D3DFORMAT format,
                               D3DPOOL pool, DWORD usage, bool lockable, IDirect3DSurface8** out);

// The device's own surfaces (back buffers, the front buffer, the automatic depth buffer) are
// created with CreateDeviceSurface. The device owns them without a reference: they start with
// a public reference count of 0, so they neither keep the device alive nor count as the
// application's resources. GetBackBuffer / GetDepthStencilSurface hand them out with AddRef;
// while the application holds such a reference the surface holds the device, like any other
// resource, and counts in DefaultPoolResources (Reset must not pull it away from under the
// application). The device gives them up with ReleaseDeviceSurface (at Reset and when it is
// destroyed): the surface goes away at once, or when the application's last reference goes.
// Pool D3DPOOL_DEFAULT; 'lockable' as for CreateSurface (D3DPRESENTFLAG_LOCKABLE_BACKBUFFER).
QPLATAPI HRESULT CreateDeviceSurface(Device* device, UINT width, UINT height, D3DFORMAT format,
                                     DWORD usage, bool lockable, IDirect3DSurface8** out);
QPLATAPI void    ReleaseDeviceSurface(IDirect3DSurface8* surface);

// Bindings: what the device keeps while it is set (SetTexture, SetStreamSource, SetIndices,
// SetRenderTarget, state blocks) is held with an internal reference, as Direct3D 8 does. It
// keeps the object alive but not the device: a device released with a texture still bound is
// destroyed and drops the binding then, instead of both keeping each other alive. Objects that
// are not ours get a plain AddRef / Release. Null is ignored.
QPLATAPI void AddBindingRef(IUnknown* resource);
QPLATAPI void ReleaseBindingRef(IUnknown* resource);

// Number of live resources of the device in D3DPOOL_DEFAULT that the application holds
// (public reference count above 0; the device's own surfaces only while the application holds
// them; texture levels count with their texture): Reset refuses while any is alive.
QPLATAPI int DefaultPoolResources(Device* device);

// ---- Implemented by the device (device8*.cpp) -----------------------------------------------
// The IDirect3DDevice8 interface of our device: resources hand it out through GetDevice and
// hold their reference on it.
IDirect3DDevice8* AsInterface(Device* device);

} // namespace d3d
} // namespace qp

#endif
