// The surface formats of our Direct3D 8: one sorted table with each format's sizes and traits,
// looked up by FindFormat(), and the pitch and size rules every resource and the rasteriser
// share. Adding a format is one table row (the rasteriser must learn to read and write it too).
#include "resource8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace qp
{
namespace d3d
{

namespace
{

// clang-format off
//   format               name                 bpp block alpha depth stencil depth? index?
constexpr FormatInfo kFormats[] = {
    {D3DFMT_R8G8B8,       "D3DFMT_R8G8B8",       24, 0,  0, 0,  0, false, false},
    {D3DFMT_A8R8G8B8,     "D3DFMT_A8R8G8B8",     32, 0,  8, 0,  0, false, false},
    {D3DFMT_X8R8G8B8,     "D3DFMT_X8R8G8B8",     32, 0,  0, 0,  0, false, false},
    {D3DFMT_R5G6B5,       "D3DFMT_R5G6B5",       16, 0,  0, 0,  0, false, false},
    {D3DFMT_X1R5G5B5,     "D3DFMT_X1R5G5B5",     16, 0,  0, 0,  0, false, false},
    {D3DFMT_A1R5G5B5,     "D3DFMT_A1R5G5B5",     16, 0,  1, 0,  0, false, false},
    {D3DFMT_A4R4G4B4,     "D3DFMT_A4R4G4B4",     16, 0,  4, 0,  0, false, false},
    {D3DFMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE", 16, 0,  0, 16, 0, true,  false},
    {D3DFMT_D32,          "D3DFMT_D32",          32, 0,  0, 32, 0, true,  false},
    {D3DFMT_D15S1,        "D3DFMT_D15S1",        16, 0,  0, 15, 1, true,  false},
    {D3DFMT_D24S8,        "D3DFMT_D24S8",        32, 0,  0, 24, 8, true,  false},
    {D3DFMT_D24X8,        "D3DFMT_D24X8",        32, 0,  0, 24, 0, true,  false},
    {D3DFMT_D24X4S4,      "D3DFMT_D24X4S4",      32, 0,  0, 24, 4, true,  false},
    {D3DFMT_D16,          "D3DFMT_D16",          16, 0,  0, 16, 0, true,  false},
    {D3DFMT_INDEX16,      "D3DFMT_INDEX16",      16, 0,  0, 0,  0, false, true},
    {D3DFMT_INDEX32,      "D3DFMT_INDEX32",      32, 0,  0, 0,  0, false, true},
    // The block formats' codes are four-character codes, so they sort last. DXT1 keeps one bit
    // of alpha in its 3-colour mode; DXT2/3 store 4 explicit bits, DXT4/5 interpolate 8.
    {D3DFMT_DXT1,         "D3DFMT_DXT1",          4, 8,  1, 0,  0, false, false},
    {D3DFMT_DXT2,         "D3DFMT_DXT2",          8, 16, 4, 0,  0, false, false},
    {D3DFMT_DXT3,         "D3DFMT_DXT3",          8, 16, 4, 0,  0, false, false},
    {D3DFMT_DXT4,         "D3DFMT_DXT4",          8, 16, 8, 0,  0, false, false},
    {D3DFMT_DXT5,         "D3DFMT_DXT5",          8, 16, 8, 0,  0, false, false},
};
// clang-format on

constexpr bool SortedByCode()
{
    for (size_t i = 1; i < std::size(kFormats); ++i)
    {
        if (static_cast<DWORD>(kFormats[i - 1].format) >= static_cast<DWORD>(kFormats[i].format))
            return false;
    }
    return true;
}
static_assert(SortedByCode(), "FindFormat searches the format table by binary search");

// Results that do not fit in a UINT answer 0, which every caller treats as "no such surface".
UINT Clamp32(uint64_t value)
{
    return value > UINT32_MAX ? 0 : static_cast<UINT>(value);
}

} // namespace

const FormatInfo* FindFormat(D3DFORMAT format)
{
    const DWORD       code = static_cast<DWORD>(format);
    const FormatInfo* end = std::end(kFormats);
    const FormatInfo* it = std::lower_bound(std::begin(kFormats), end, code,
                                            [](const FormatInfo& f, DWORD c)
                                            { return static_cast<DWORD>(f.format) < c; });
    return it != end && static_cast<DWORD>(it->format) == code ? it : nullptr;
}

UINT RowPitch(D3DFORMAT format, UINT width)
{
    const FormatInfo* info = FindFormat(format);
    if (!info)
        return 0;
    if (info->blockBytes)
        return Clamp32((uint64_t(width) + 3) / 4 * info->blockBytes);
    const uint64_t bytes = (uint64_t(width) * info->bitsPerPixel + 7) / 8;
    return Clamp32((bytes + 3) & ~uint64_t(3));
}

UINT RowCount(D3DFORMAT format, UINT height)
{
    const FormatInfo* info = FindFormat(format);
    if (!info)
        return 0;
    return info->blockBytes ? static_cast<UINT>((uint64_t(height) + 3) / 4) : height;
}

UINT SurfaceBytes(D3DFORMAT format, UINT width, UINT height)
{
    return Clamp32(uint64_t(RowPitch(format, width)) * RowCount(format, height));
}

} // namespace d3d
} // namespace qp
