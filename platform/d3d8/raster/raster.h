// Interface of the software rasteriser behind the Direct3D 8 device. The device gathers its
// current state into a DrawState and hands each validated draw call to Draw(); the rasteriser
// transforms, lights, clips, rasterises and shades into the render target and depth buffer.
// The rasteriser never calls back into the device and keeps no state between calls.
#ifndef QP_RASTER_H
#define QP_RASTER_H

#include "../resource8.h"

namespace qp
{
namespace raster
{

// A texture as the sampler sees it: its levels, largest first.
struct Texture
{
    UINT                      levelCount;
    const d3d::SurfaceMemory* levels; // levelCount entries
};

struct Light
{
    D3DLIGHT8 light;
};

// Everything a draw depends on. Arrays are indexed by the Direct3D enumerations' values.
struct DrawState
{
    const DWORD* renderStates;        // [256], by D3DRENDERSTATETYPE
    const DWORD (*textureStates)[32]; // [8][32], by stage and D3DTEXTURESTAGESTATETYPE
    const Texture*     textures[8];   // null: no texture on that stage
    D3DMATRIX          world;
    D3DMATRIX          view;
    D3DMATRIX          projection;
    D3DMATRIX          textureTransform[8];
    D3DVIEWPORT8       viewport;
    D3DMATERIAL8       material;
    const D3DLIGHT8*   enabledLights; // the enabled lights, in index order
    UINT               enabledLightCount;
    DWORD              fvf;    // vertex format (the FVF "vertex shader")
    d3d::SurfaceMemory target; // render target (bits never null)
    d3d::SurfaceMemory depth;  // depth/stencil buffer; bits null when there is none
};

// One draw call, already validated by the device.
struct DrawCall
{
    D3DPRIMITIVETYPE primitive;
    UINT             primitiveCount;
    const BYTE*      vertices;    // vertex 0 of the stream (before BaseVertexIndex)
    UINT             stride;      // bytes from one vertex to the next
    UINT             vertexCount; // vertices readable from 'vertices' (bounds)
    // Non-indexed: vertices firstVertex .. firstVertex + n - 1.
    UINT firstVertex;
    // Indexed: indexSize 2 or 4 (0: not indexed); index i refers to vertex
    // baseVertex + indices[startIndex + i].
    const void* indices;
    UINT        indexSize;
    UINT        indexCount; // indices readable from 'indices' (bounds)
    UINT        startIndex;
    INT         baseVertex;
};

// The functions below are exported from libqpd3d8 (QPLATAPI) for the platform's own tests and
// benchmarks only; they are not part of any Windows interface and games never call them.

// Draws one validated call into state.target / state.depth. Vertex v is readable when
// v < vertexCount and its FVF-sized record lies inside vertexCount * stride bytes; vertices or
// indices outside what the call makes readable drop the primitives that use them.
QPLATAPI void Draw(const DrawState& state, const DrawCall& call);

// IDirect3DDevice8::Clear on the given surfaces: rects (null or count 0: the whole viewport)
// are intersected with the viewport; flags D3DCLEAR_TARGET / ZBUFFER / STENCIL.
QPLATAPI void Clear(const d3d::SurfaceMemory& target, const d3d::SurfaceMemory& depth,
                    const D3DVIEWPORT8& viewport, DWORD count, const D3DRECT* rects, DWORD flags,
                    D3DCOLOR color, float z, DWORD stencil);

// Pixel conversion used by Present, GetFrontBuffer, CopyRects and screenshots: reads a pixel of
// any colour format as A8R8G8B8 (alpha 255 when the format has none) and writes one.
QPLATAPI D3DCOLOR ReadPixel(const d3d::SurfaceMemory& surface, UINT x, UINT y);
QPLATAPI void     WritePixel(const d3d::SurfaceMemory& surface, UINT x, UINT y, D3DCOLOR argb);
// Converts a whole rectangle between two colour formats (same size), rounding correctly.
QPLATAPI void ConvertRect(const d3d::SurfaceMemory& src, const RECT& srcRect,
                          const d3d::SurfaceMemory& dst, POINT dstOrigin);

// Test hook: which build of the span kernels draws (0: the best the processor runs, 1: the
// baseline x86-64 build, 2: the AVX2 build when the processor has it). Both give the same pixels.
QPLATAPI void SetVectorPath(int path);

} // namespace raster
} // namespace qp

#endif
