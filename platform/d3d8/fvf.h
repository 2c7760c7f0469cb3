// Flexible vertex formats: where each element of a vertex lies, found by one table-driven
// function that the device's draw checks, ProcessVertices, the vertex buffer factory and the
// rasteriser all read vertices through, and the rules for the formats the device draws with.
#ifndef QP_FVF_H
#define QP_FVF_H

#include <d3d8.h>

namespace qp
{
namespace d3d
{

// The offset of an element the format does not have.
constexpr UINT kFvfAbsent = 0xFFFFFFFF;

// One vertex of an FVF code, in Direct3D 8's order: position, blend weights, normal, point
// size, diffuse, specular, texture coordinate sets. Offsets are bytes from the vertex start.
struct FvfLayout
{
    UINT size;                       // bytes of one vertex
    UINT position;                   // x, y, z (and rhw): 0, or absent for a position-less code
    bool rhw;                        // D3DFVF_XYZRHW: screen-space x, y, z and 1/w
    UINT blend;                      // first blend weight (D3DFVF_XYZB1..B5), or absent
    UINT blendCount;                 // blend weights, 0..5 (with UBYTE4 the last holds indices)
    bool blendIndices;               // D3DFVF_LASTBETA_UBYTE4
    UINT normal;                     // three floats, or absent
    UINT psize;                      // one float, or absent
    UINT diffuse;                    // one D3DCOLOR, or absent
    UINT specular;                   // one D3DCOLOR, or absent
    UINT texCount;                   // texture coordinate sets, 0..8
    UINT tex[D3DDP_MAXTEXCOORD];     // offset of each set; absent past texCount
    UINT texDims[D3DDP_MAXTEXCOORD]; // floats of each set (1..4); 0 past texCount
};

// The layout of a code; false (and an empty layout, size 0) when the code has none: reserved
// bits set or more than eight texture coordinate sets. A code without a position has a layout
// (a vertex buffer may hold such vertices); whether the device draws with it is FvfValid's.
// Visible outside libqpd3d8 (QPLATAPI) only so that the platform's own tests can check it.
QPLATAPI bool DescribeFvf(DWORD fvf, FvfLayout& out);

// A code the device draws with (SetVertexShader takes it): laid out, with a position, blend
// indices only after blend weights, and no normal on screen-space vertices.
QPLATAPI bool FvfValid(DWORD fvf);
// Bytes of one vertex of a code FvfValid accepts; 0 for any other.
QPLATAPI UINT FvfVertexSize(DWORD fvf);

} // namespace d3d
} // namespace qp

#endif
