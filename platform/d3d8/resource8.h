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

// ---- Formats --------------------------------------------------------------------------------
struct FormatInfo
{
    D3DFORMAT   format;        // the D3DFMT_ value
    const char* name;          // "D3DFMT_A8R8G8B8"
    UINT        bitsPerPixel;  // bits per pixel; for block formats bits per pixel of a block
    UINT        blockBytes;    // bytes per 4x4 block for DXT1..DXT5, else 0
    UINT        alphaBits;     // 0 when the format has no alpha
    UINT        depthBits;     // depth formats: bits of depth, else 0
    UINT        stencilBits;   // depth formats: bits of stencil, else 0
    bool        isDepth;       // a depth/stencil format
    bool        isIndex;       // INDEX16 / INDEX32
};
const FormatInfo* FindFormat(D3DFORMAT format);   // nullptr for formats we do not support
UINT RowPitch(D3DFORMAT format, UINT width);        // bytes per row (per row of blocks for DXT)
UINT RowCount(D3DFORMAT format, UINT height);       // rows (rows of blocks for DXT)
UINT SurfaceBytes(D3DFORMAT format, UINT width, UINT height);

// ---- Raw memory of resources ----------------------------------------------------------------
struct SurfaceMemory
{
    D3DFORMAT format;
    UINT      width;
    UINT      height;
    UINT      pitch;   // bytes from one row (of blocks) to the next
    BYTE*     bits;    // first byte of the top row
};
bool GetSurfaceMemory(IDirect3DSurface8* surface, SurfaceMemory& out);
UINT GetTextureLevelCount(IDirect3DBaseTexture8* texture);           // 0 when not a 2D texture
bool GetTextureLevelMemory(IDirect3DBaseTexture8* texture, UINT level, SurfaceMemory& out);
bool GetVertexBufferMemory(IDirect3DVertexBuffer8* vb, const BYTE*& data, UINT& size);
bool GetIndexBufferMemory(IDirect3DIndexBuffer8* ib, const BYTE*& data, UINT& size, D3DFORMAT& format);

// ---- Factories called by the device ---------------------------------------------------------
// They validate their arguments as Direct3D 8 does and answer its codes.
HRESULT CreateVertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                           IDirect3DVertexBuffer8** out);
HRESULT CreateIndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DIndexBuffer8** out);
HRESULT CreateTexture(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                      D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** out);
// Plain surfaces: image surfaces (system memory), render targets, depth/stencil buffers and the
// device's own back and front buffers.
HRESULT CreateSurface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                      DWORD usage, bool lockable, IDirect3DSurface8** out);

// Number of live resources of the device in D3DPOOL_DEFAULT that the application created
// (the device's own back buffer and automatic depth buffer do not count): Reset refuses while
// any is alive.
int DefaultPoolResources(Device* device);

} // namespace d3d
} // namespace qp

#endif
