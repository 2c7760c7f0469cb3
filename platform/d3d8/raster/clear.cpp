// IDirect3DDevice8::Clear on raw surfaces: each rectangle is cut to the viewport and the
// surfaces, the colour is converted once to the target's format, and depth and stencil are
// written in the depth format's own layout, leaving the part that is not being cleared.
#include "raster_internal.h"

#include <cmath>
#include <cstring>

namespace qp
{
namespace raster
{

namespace
{

// Masks apply to the whole 16- or 32-bit pixel as loaded. Bits in neither mask are unused by the
// format and survive every clear; a stencilMask of 0 means the format has no stencil.
struct DepthLayout
{
    UINT     bytes;     // 2 or 4
    uint32_t depthMask; // bits holding depth
    int      depthShift;
    uint32_t depthMax;    // largest depth value (before the shift)
    uint32_t stencilMask; // bits holding stencil
};

// Returns false for anything but a depth format and leaves out untouched; Clear then takes the
// surface as having no depth to write.
bool LayoutOf(D3DFORMAT format, DepthLayout& out)
{
    switch (format)
    {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        out = {2, 0xFFFF, 0, 0xFFFF, 0};
        return true;
    // Depth sits in the upper 15 bits and stencil in bit 0, so the largest depth is stored as
    // 0x7FFF << 1 = 0xFFFE.
    case D3DFMT_D15S1:
        out = {2, 0xFFFE, 1, 0x7FFF, 0x1};
        return true;
    case D3DFMT_D24S8:
        out = {4, 0xFFFFFF00, 8, 0xFFFFFF, 0xFF};
        return true;
    case D3DFMT_D24X8:
        out = {4, 0xFFFFFF00, 8, 0xFFFFFF, 0};
        return true;
    case D3DFMT_D24X4S4:
        out = {4, 0xFFFFFF00, 8, 0xFFFFFF, 0xF};
        return true;
    case D3DFMT_D32:
        out = {4, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0};
        return true;
    default:
        return false;
    }
}

// Rewrites n pixels from pixel x0 (not byte x0) as (old & keep) | set. T must be as wide as the
// layout's bytes. The masks are always 32-bit and the cast drops the upper half for 16-bit
// formats: a D16 depth clear has keep 0xFFFF0000, which retains nothing of the pixel.
template <typename T> void FillMasked(BYTE* row, UINT x0, UINT n, uint32_t keep, uint32_t set)
{
    T* p = reinterpret_cast<T*>(row) + x0;
    for (UINT i = 0; i < n; ++i)
    {
        T v;
        std::memcpy(&v, p + i, sizeof(T));
        v = static_cast<T>((v & keep) | set);
        std::memcpy(p + i, &v, sizeof(T));
    }
}

} // namespace

// A flag whose surface has no bits, or a format that cannot be written here, is skipped without an
// error, and the other surface is still cleared.
void Clear(const d3d::SurfaceMemory& target, const d3d::SurfaceMemory& depth,
           const D3DVIEWPORT8& viewport, DWORD count, const D3DRECT* rects, DWORD flags,
           D3DCOLOR color, float z, DWORD stencil)
{
    // The viewport as a rectangle (64-bit so that X + Width cannot wrap).
    const int64_t vx0 = viewport.X, vy0 = viewport.Y;
    const int64_t vx1 = vx0 + viewport.Width, vy1 = vy0 + viewport.Height;

    D3DRECT whole = {LONG(0), LONG(0), LONG(0), LONG(0)};
    // A null list and a count of 0 both mean the whole viewport, even if the other argument is
    // set.
    if (!rects || count == 0)
    {
        // D3DRECT holds signed LONGs while the viewport's fields are unsigned, so large edges are
        // capped: X 0 with Width 0xFFFFFFFF ends at 0x7FFFFFFF instead of turning negative.
        whole = {
            LONG(vx0 > 0x7FFFFFFF ? 0x7FFFFFFF : vx0), LONG(vy0 > 0x7FFFFFFF ? 0x7FFFFFFF : vy0),
            LONG(vx1 > 0x7FFFFFFF ? 0x7FFFFFFF : vx1), LONG(vy1 > 0x7FFFFFFF ? 0x7FFFFFFF : vy1)};
        rects = &whole;
        count = 1;
    }

    // Colour converted once: encode into a scratch pixel and replicate it.
    BYTE       colourPixel[4] = {0, 0, 0, 0};
    const UINT colourBytes = FormatBytesPerPixel(target.format);
    const bool doTarget = (flags & D3DCLEAR_TARGET) && target.bits && colourBytes;
    if (doTarget)
    {
        // A 1x1 surface over the scratch bytes lets WritePixel do the format conversion.
        d3d::SurfaceMemory one = {target.format, 1, 1, 4, colourPixel};
        WritePixel(one, 0, 0, color);
    }

    DepthLayout layout = {};
    const bool  haveDepth = depth.bits && LayoutOf(depth.format, layout);
    // keep starts with all bits set; each part being cleared takes its bits out of keep and puts
    // its value in set.
    uint32_t    keep = 0xFFFFFFFF, set = 0;
    if (haveDepth)
    {
        if (flags & D3DCLEAR_ZBUFFER)
        {
            // NaN is tested first because it fails both range comparisons and would reach the
            // integer conversion, which is undefined for it.
            double         zc = std::isnan(z) ? 0.0 : (z < 0.f ? 0.0 : (z > 1.f ? 1.0 : double(z)));
            // Rounds to the nearest step: z 0.5 in D16 is 32767.5 + 0.5 = 0x8000. It needs double,
            // since a float would round D32's 0xFFFFFFFF up to 2^32, which no longer fits in
            // uint32_t.
            const uint32_t d = static_cast<uint32_t>(std::floor(zc * layout.depthMax + 0.5));
            keep &= ~layout.depthMask;
            set |= (d << layout.depthShift) & layout.depthMask;
        }
        if ((flags & D3DCLEAR_STENCIL) && layout.stencilMask)
        {
            keep &= ~layout.stencilMask;
            // Only the low bits that fit are stored: 0x12 in D24X4S4 becomes 2.
            set |= stencil & layout.stencilMask;
        }
    }
    // An unchanged keep means there is nothing to write, as for a stencil clear of D16.
    const bool doDepth = haveDepth && keep != 0xFFFFFFFF;

    for (DWORD r = 0; r < count; ++r)
    {
        // After the cut x0 and y0 are at least the viewport's unsigned origin, so the size_t casts
        // below never see a negative. An empty, inverted or outside rectangle ends with its start
        // at or past its end, and the loops do nothing.
        int64_t x0 = rects[r].x1, y0 = rects[r].y1, x1 = rects[r].x2, y1 = rects[r].y2;
        x0 = x0 < vx0 ? vx0 : x0;
        y0 = y0 < vy0 ? vy0 : y0;
        x1 = x1 > vx1 ? vx1 : x1;
        y1 = y1 > vy1 ? vy1 : y1;
        if (doTarget)
        {
            // The target's limits go into their own variables because the depth surface may differ
            // in size and is cut from the same x1 and y1 below.
            const int64_t tx1 = x1 > int64_t(target.width) ? int64_t(target.width) : x1;
            const int64_t ty1 = y1 > int64_t(target.height) ? int64_t(target.height) : y1;
            // First row pixel by pixel, the others copied from it.
            for (int64_t y = y0; y < ty1 && x0 < tx1; ++y)
            {
                BYTE* row = target.bits + size_t(y) * target.pitch + size_t(x0) * colourBytes;
                const size_t bytes = size_t(tx1 - x0) * colourBytes;
                if (y == y0)
                {
                    if (colourBytes == 4)
                    {
                        uint32_t c;
                        std::memcpy(&c, colourPixel, 4);
                        for (int64_t x = 0; x < tx1 - x0; ++x)
                            std::memcpy(row + size_t(x) * 4, &c, 4);
                    }
                    else
                    {
                        for (size_t x = 0; x < bytes; x += colourBytes)
                            std::memcpy(row + x, colourPixel, colourBytes);
                    }
                }
                else
                    std::memcpy(row,
                                target.bits + size_t(y0) * target.pitch + size_t(x0) * colourBytes,
                                bytes);
            }
        }
        // Unlike colour, rows cannot be copied from the first one: the kept bits may differ from
        // pixel to pixel.
        if (doDepth)
        {
            const int64_t dx1 = x1 > int64_t(depth.width) ? int64_t(depth.width) : x1;
            const int64_t dy1 = y1 > int64_t(depth.height) ? int64_t(depth.height) : y1;
            for (int64_t y = y0; y < dy1 && x0 < dx1; ++y)
            {
                BYTE* row = depth.bits + size_t(y) * depth.pitch;
                if (layout.bytes == 2)
                    FillMasked<uint16_t>(row, UINT(x0), UINT(dx1 - x0), keep, set);
                else
                    FillMasked<uint32_t>(row, UINT(x0), UINT(dx1 - x0), keep, set);
            }
        }
    }
}

} // namespace raster
} // namespace qp
