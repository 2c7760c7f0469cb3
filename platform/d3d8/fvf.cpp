// The flexible vertex format tables and the one function that lays a vertex out from them
// (fvf.h), with the drawing rules on top. Everything that reads or sizes an FVF vertex in
// libqpd3d8 comes through here.
#include "fvf.h"

#include <atomic>

namespace qp
{
namespace d3d
{

namespace
{

// By D3DFVF_POSITION_MASK >> 1: none, XYZ, XYZRHW, XYZB1 .. XYZB5.
constexpr UINT kPositionBytes[8] = {0, 12, 16, 16, 20, 24, 28, 32};
constexpr UINT kBlendWeights[8] = {0, 0, 0, 1, 2, 3, 4, 5};

// The optional elements between the position and the texture coordinates, in vertex order.
struct FvfElement
{
    DWORD bit;
    UINT  bytes;
    UINT FvfLayout::*offset;
};
constexpr FvfElement kElements[] = {
    {D3DFVF_NORMAL, 12, &FvfLayout::normal},
    {D3DFVF_PSIZE, 4, &FvfLayout::psize},
    {D3DFVF_DIFFUSE, 4, &FvfLayout::diffuse},
    {D3DFVF_SPECULAR, 4, &FvfLayout::specular},
};

// Floats of a texture coordinate set by its two format bits (from bit 16, two per set).
constexpr UINT kTexFloats[4] = {2, 3, 4, 1};

constexpr DWORD kReserved = D3DFVF_RESERVED0 | D3DFVF_RESERVED2;

FvfLayout EmptyLayout()
{
    FvfLayout l{};
    l.position = l.blend = l.normal = l.psize = l.diffuse = l.specular = kFvfAbsent;
    for (UINT& t : l.tex)
        t = kFvfAbsent;
    return l;
}

// The rules for drawing on top of a layout.
bool Drawable(const FvfLayout& l)
{
    if (l.position == kFvfAbsent)
        return false;
    if (l.blendIndices && l.blendCount == 0)
        return false;
    // Pre-transformed vertices are already lit in screen space: they carry no normal.
    return !(l.rhw && l.normal != kFvfAbsent);
}

} // namespace

bool DescribeFvf(DWORD fvf, FvfLayout& out)
{
    out = EmptyLayout();
    const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if ((fvf & kReserved) || texCount > D3DDP_MAXTEXCOORD)
        return false;

    const UINT position = (fvf & D3DFVF_POSITION_MASK) >> 1;
    UINT       offset = kPositionBytes[position];
    if (offset)
        out.position = 0;
    out.rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    out.blendCount = kBlendWeights[position];
    if (out.blendCount)
        out.blend = 12; // right after x, y, z
    out.blendIndices = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;

    for (const FvfElement& e : kElements)
        if (fvf & e.bit)
        {
            out.*e.offset = offset;
            offset += e.bytes;
        }

    out.texCount = texCount;
    for (UINT i = 0; i < texCount; ++i)
    {
        out.tex[i] = offset;
        out.texDims[i] = kTexFloats[(fvf >> (16 + 2 * i)) & 3];
        offset += 4 * out.texDims[i];
    }
    out.size = offset;
    return true;
}

// Every draw call asks both for the current format, three times in all, and games draw with one
// format for long runs: the last code's answer is kept, code and size packed in one word, so
// that the rasteriser's threads may ask too without a lock or thread-local storage (which costs
// a call per access in a shared library). The initial word's code 0xFFFFFFFF has reserved bits
// set, so "not drawable, size 0" is its true answer.
UINT FvfVertexSize(DWORD fvf)
{
    static std::atomic<uint64_t> last{0xFFFFFFFFull << 32};
    uint64_t                     memo = last.load(std::memory_order_relaxed);
    if (DWORD(memo >> 32) != fvf)
    {
        FvfLayout  l;
        const UINT size = DescribeFvf(fvf, l) && Drawable(l) ? l.size : 0;
        memo = (uint64_t(fvf) << 32) | size;
        last.store(memo, std::memory_order_relaxed);
    }
    return UINT(memo & 0xFFFFFFFFu);
}

bool FvfValid(DWORD fvf)
{
    return FvfVertexSize(fvf) != 0;
}

} // namespace d3d
} // namespace qp
