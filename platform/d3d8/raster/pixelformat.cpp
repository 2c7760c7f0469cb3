// Pixel and texel conversion for every colour format of the device: rows decoded to and encoded
// from A8R8G8B8 with correct rounding, single texels of any sampled format (block formats
// decoded on the spot), and the ReadPixel / WritePixel / ConvertRect entry points.
#include "raster_internal.h"

#include <cstring>

namespace qp
{
namespace raster
{

namespace
{

// Copying through memcpy allows any address, such as an odd one, and avoids aliasing trouble.
// Values are taken in the processor's little-endian order.
inline uint32_t Load16(const BYTE* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t Load32(const BYTE* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// Keeps only the low 16 bits, so callers must have packed their fields within them.
inline void Store16(BYTE* p, uint32_t v)
{
    const uint16_t s = static_cast<uint16_t>(v);
    std::memcpy(p, &s, 2);
}
inline void Store32(BYTE* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Byte value of an n-bit field, rounded (w5[v] = round(v * 255 / 31), ...).
struct WidenTables
{
    // One table per field width, indexed by the raw field value. For example w5[16] is 132, since
    // 16 * 255 / 31 is 131.6, and the highest index of each table gives 255.
    uint8_t w1[2], w2[4], w3[8], w4[16], w5[32], w6[64];
    WidenTables()
    {
        for (uint32_t v = 0; v < 2; ++v)
            w1[v] = static_cast<uint8_t>(Widen(v, 1));
        for (uint32_t v = 0; v < 4; ++v)
            w2[v] = static_cast<uint8_t>(Widen(v, 3));
        for (uint32_t v = 0; v < 8; ++v)
            w3[v] = static_cast<uint8_t>(Widen(v, 7));
        for (uint32_t v = 0; v < 16; ++v)
            w4[v] = static_cast<uint8_t>(Widen(v, 15));
        for (uint32_t v = 0; v < 32; ++v)
            w5[v] = static_cast<uint8_t>(Widen(v, 31));
        for (uint32_t v = 0; v < 64; ++v)
            w6[v] = static_cast<uint8_t>(Widen(v, 63));
    }
};
// Filled once during static initialisation and constant afterwards, so concurrent decoding needs
// no lock.
const WidenTables kWiden;

// Does not mask its inputs: a component above 255 would spill into the one above it.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// 0xF800, full red in the source, becomes 0xFFFF0000; the format has no alpha, so the result is
// opaque.
inline uint32_t Decode565(uint32_t v)
{
    return Argb(255, kWiden.w5[(v >> 11) & 31], kWiden.w6[(v >> 5) & 63], kWiden.w5[v & 31]);
}

// ---- Block formats --------------------------------------------------------------------------
// Colour half of a DXT block: two R5G6B5 end points and 2-bit indices. 'threeColour' allows
// DXT1's mode with transparent black (first end point not above the second).
uint32_t DxtColour(const BYTE* block, int i, bool allowThree)
{
    // i counts the 16 pixels of the block row by row, with two index bits each starting at the
    // lowest: pixel 5 uses bits 10 and 11 of the index word.
    const uint32_t c0 = Load16(block), c1 = Load16(block + 2);
    const uint32_t code = (Load32(block + 4) >> (2 * i)) & 3;
    if (code == 0)
        return Decode565(c0);
    if (code == 1)
        return Decode565(c1);
    const uint32_t e0 = Decode565(c0), e1 = Decode565(c1);
    uint32_t       out = 0xFF000000;
    // The mode depends on the raw 16-bit end points, not their decoded colours, and equal end
    // points select the three-colour mode. DXT2 to DXT5 pass allowThree as false and so have four
    // colours in either order.
    const bool     four = !allowThree || c0 > c1;
    if (!four && code == 3)
        return 0; // transparent black
    // Blends blue, green and red in turn; alpha is already 255 in out. With a = 255 and b = 0,
    // four-colour codes 2 and 3 give 170 and 85, and the three-colour midpoint is 128. The added 1
    // rounds to nearest.
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t a = (e0 >> shift) & 255, b = (e1 >> shift) & 255;
        uint32_t       m;
        if (four)
            m = code == 2 ? (2 * a + b + 1) / 3 : (a + 2 * b + 1) / 3;
        else
            m = (a + b + 1) / 2;
        out |= m << shift;
    }
    return out;
}

// Interpolated alpha of DXT4/5: two end points and 3-bit indices.
uint32_t DxtAlpha5(const BYTE* block, int i)
{
    const uint32_t a0 = block[0], a1 = block[1];
    uint64_t       bitsAll = 0;
    // The six bytes are joined into one 48-bit number because 3-bit indices cross byte boundaries:
    // pixel 2 uses bits 6 to 8.
    for (int k = 0; k < 6; ++k)
        bitsAll |= uint64_t(block[2 + k]) << (8 * k);
    const uint32_t code = static_cast<uint32_t>(bitsAll >> (3 * i)) & 7;
    if (code == 0)
        return a0;
    if (code == 1)
        return a1;
    // With a0 above a1, codes 2 to 7 are six steps between the end points, with weights that add
    // up to 7. For a0 = 255 and a1 = 0, code 2 gives (6 * 255 + 3) / 7 = 219 and code 7 gives 36.
    if (a0 > a1)
        return ((8 - code) * a0 + (code - 1) * a1 + 3) / 7;
    // Otherwise codes 6 and 7 are the constants 0 and 255, and only codes 2 to 5 interpolate. For
    // a0 = 0 and a1 = 255, code 2 gives (255 + 2) / 5 = 51.
    if (code == 6)
        return 0;
    if (code == 7)
        return 255;
    return ((6 - code) * a0 + (code - 1) * a1 + 2) / 5;
}

// The format must be a block format and the coordinates non-negative and inside the surface, as
// nothing is checked here. DXT2 and DXT4 colours are returned as stored, without undoing their
// premultiplied alpha.
uint32_t FetchBlockTexel(D3DFORMAT format, const BYTE* bits, UINT pitch, int x, int y)
{
    const int   i = (y & 3) * 4 + (x & 3);
    const bool  dxt1 = format == D3DFMT_DXT1;
    // The pitch spans one row of blocks, that is four pixel rows. Pixel (5, 6) lies in the second
    // block of the second block row, as pixel i = 2 * 4 + 1 = 9 of that block.
    const BYTE* block = bits + size_t(y >> 2) * pitch + size_t(x >> 2) * (dxt1 ? 8 : 16);
    if (dxt1)
        return DxtColour(block, i, true);
    // The alpha half comes first in a 16-byte block, with the colour half 8 bytes in. The opaque
    // alpha from DxtColour is cut off to make room for the real one.
    const uint32_t rgb = DxtColour(block + 8, i, false) & 0x00FFFFFF;
    uint32_t       a;
    // Explicit alpha has 4 bits per pixel in two 32-bit words: pixel 9 is in the second word, at
    // bit 4.
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
        a = kWiden.w4[(Load32(block + (i >> 3) * 4) >> (4 * (i & 7))) & 15];
    else
        a = DxtAlpha5(block, i);
    return (a << 24) | rgb;
}

// ---- Rows of pixels -------------------------------------------------------------------------
uint32_t DecodeOne(D3DFORMAT format, const BYTE* p)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        return Load32(p);
    case D3DFMT_X8R8G8B8:
        return Load32(p) | 0xFF000000;
    case D3DFMT_R8G8B8:
        // The bytes lie in memory as blue, green, red.
        return Argb(255, p[2], p[1], p[0]);
    case D3DFMT_R5G6B5:
        return Decode565(Load16(p));
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    {
        const uint32_t v = Load16(p);
        const uint32_t a = format == D3DFMT_A1R5G5B5 ? kWiden.w1[v >> 15] : 255;
        return Argb(a, kWiden.w5[(v >> 10) & 31], kWiden.w5[(v >> 5) & 31], kWiden.w5[v & 31]);
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    {
        const uint32_t v = Load16(p);
        const uint32_t a = format == D3DFMT_A4R4G4B4 ? kWiden.w4[v >> 12] : 255;
        return Argb(a, kWiden.w4[(v >> 8) & 15], kWiden.w4[(v >> 4) & 15], kWiden.w4[v & 15]);
    }
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
    {
        const uint32_t v = format == D3DFMT_R3G3B2 ? p[0] : Load16(p);
        const uint32_t a = format == D3DFMT_A8R3G3B2 ? (v >> 8) : 255;
        return Argb(a, kWiden.w3[(v >> 5) & 7], kWiden.w3[(v >> 2) & 7], kWiden.w2[v & 3]);
    }
    case D3DFMT_A8:
        // An alpha-only format decodes to black with the stored alpha.
        return uint32_t(p[0]) << 24;
    case D3DFMT_L8:
        return Argb(255, p[0], p[0], p[0]);
    case D3DFMT_A8L8:
        return Argb(p[1], p[0], p[0], p[0]);
    case D3DFMT_A4L4:
    {
        const uint32_t l = kWiden.w4[p[0] & 15];
        return Argb(kWiden.w4[p[0] >> 4], l, l, l);
    }
    default:
        return 0;
    }
}

void EncodeOne(D3DFORMAT format, BYTE* p, uint32_t c)
{
    // Splits the A8R8G8B8 input once; each case then narrows the components it stores, and those
    // the format lacks are lost.
    const uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        Store32(p, c);
        break;
    case D3DFMT_X8R8G8B8:
        Store32(p, c | 0xFF000000);
        break;
    case D3DFMT_R8G8B8:
        p[0] = static_cast<BYTE>(b);
        p[1] = static_cast<BYTE>(g);
        p[2] = static_cast<BYTE>(r);
        break;
    case D3DFMT_R5G6B5:
        Store16(p, (Narrow(r, 31) << 11) | (Narrow(g, 63) << 5) | Narrow(b, 31));
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    {
        // The unused bit of X1R5G5B5 is written as 1, so the pixel reads as opaque either way.
        const uint32_t hi = format == D3DFMT_A1R5G5B5 ? Narrow(a, 1) : 1;
        Store16(p, (hi << 15) | (Narrow(r, 31) << 10) | (Narrow(g, 31) << 5) | Narrow(b, 31));
        break;
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    {
        const uint32_t hi = format == D3DFMT_A4R4G4B4 ? Narrow(a, 15) : 15;
        Store16(p, (hi << 12) | (Narrow(r, 15) << 8) | (Narrow(g, 15) << 4) | Narrow(b, 15));
        break;
    }
    case D3DFMT_R3G3B2:
        p[0] = static_cast<BYTE>((Narrow(r, 7) << 5) | (Narrow(g, 7) << 2) | Narrow(b, 3));
        break;
    case D3DFMT_A8R3G3B2:
        Store16(p, (a << 8) | (Narrow(r, 7) << 5) | (Narrow(g, 7) << 2) | Narrow(b, 3));
        break;
    case D3DFMT_A8:
        p[0] = static_cast<BYTE>(a);
        break;
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_A4L4:
    {
        // Luminance by the usual video weights, rounded.
        const uint32_t l = (r * 77 + g * 150 + b * 29 + 128) >> 8;
        if (format == D3DFMT_L8)
            p[0] = static_cast<BYTE>(l);
        else if (format == D3DFMT_A8L8)
        {
            p[0] = static_cast<BYTE>(l);
            p[1] = static_cast<BYTE>(a);
        }
        else
            p[0] = static_cast<BYTE>((Narrow(a, 15) << 4) | Narrow(l, 15));
        break;
    }
    default:
        break;
    }
}

// Reads n pixels from column x0 of the row at src, and out must have room for n values. Not for
// block formats: with 0 bytes per pixel every pixel would read the same address and decode to 0.
void DecodeRow(D3DFORMAT format, const BYTE* src, UINT x0, UINT n, uint32_t* out)
{
    const UINT bpp = FormatBytesPerPixel(format);
    src += size_t(x0) * bpp;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        std::memcpy(out, src, size_t(n) * 4);
        return;
    case D3DFMT_X8R8G8B8:
        for (UINT i = 0; i < n; ++i)
            out[i] = Load32(src + 4 * i) | 0xFF000000;
        return;
    default:
        for (UINT i = 0; i < n; ++i)
            out[i] = DecodeOne(format, src + size_t(i) * bpp);
        return;
    }
}

// The inverse of DecodeRow, with the same rule on formats. Only the n pixels from column x0 on are
// written, so the rest of the row keeps its contents.
void EncodeRow(D3DFORMAT format, BYTE* dst, UINT x0, UINT n, const uint32_t* in)
{
    const UINT bpp = FormatBytesPerPixel(format);
    dst += size_t(x0) * bpp;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        std::memcpy(dst, in, size_t(n) * 4);
        return;
    case D3DFMT_X8R8G8B8:
        for (UINT i = 0; i < n; ++i)
            Store32(dst + 4 * i, in[i] | 0xFF000000);
        return;
    default:
        for (UINT i = 0; i < n; ++i)
            EncodeOne(format, dst + size_t(i) * bpp, in[i]);
        return;
    }
}

bool Usable(const d3d::SurfaceMemory& s)
{
    return s.bits && s.width && s.height;
}

} // namespace

bool IsBlockFormat(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
           format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
}

// The result 0 means that pixels have no byte address of their own, as with block and unknown
// formats. Callers use it as the test for whether a surface can be written pixel by pixel.
UINT FormatBytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8L8:
        return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
        return 1;
    default:
        return 0;
    }
}

bool IsKnownColorFormat(D3DFORMAT format)
{
    return FormatBytesPerPixel(format) != 0 || IsBlockFormat(format);
}

// Performs no bounds check; ReadPixel checks first, and other callers must keep x and y inside the
// level themselves.
uint32_t FetchTexel(D3DFORMAT format, const BYTE* bits, UINT pitch, int x, int y)
{
    if (IsBlockFormat(format))
        return FetchBlockTexel(format, bits, pitch, x, y);
    const UINT bpp = FormatBytesPerPixel(format);
    return DecodeOne(format, bits + size_t(y) * pitch + size_t(x) * bpp);
}

// Returns 0 for a missing surface, a position outside it or an unknown format. That is also the
// value of a transparent black pixel, so a caller cannot tell the cases apart.
D3DCOLOR ReadPixel(const d3d::SurfaceMemory& surface, UINT x, UINT y)
{
    if (!Usable(surface) || x >= surface.width || y >= surface.height ||
        !IsKnownColorFormat(surface.format))
        return 0;
    return FetchTexel(surface.format, surface.bits, surface.pitch, int(x), int(y));
}

void WritePixel(const d3d::SurfaceMemory& surface, UINT x, UINT y, D3DCOLOR argb)
{
    const UINT bpp = FormatBytesPerPixel(surface.format);
    if (!Usable(surface) || x >= surface.width || y >= surface.height || bpp == 0)
        return; // block formats are written by their owners a block at a time
    EncodeOne(surface.format, surface.bits + size_t(y) * surface.pitch + size_t(x) * bpp, argb);
}

// Copies a rectangle between surfaces, converting the format if they differ. There is no scaling,
// and parts outside either surface are dropped without an error. A block format is accepted as
// destination only when the source has the same one.
void ConvertRect(const d3d::SurfaceMemory& src, const RECT& srcRect, const d3d::SurfaceMemory& dst,
                 POINT dstOrigin)
{
    if (!Usable(src) || !Usable(dst))
        return;
    // Clip the rectangle to both surfaces; the destination moves with the source's clipping.
    long x0 = srcRect.left, y0 = srcRect.top, x1 = srcRect.right, y1 = srcRect.bottom;
    long dx = dstOrigin.x, dy = dstOrigin.y;
    // A left edge of -4 with a destination x of 10 becomes source 0 and destination 14, so the
    // remaining pixels land where they would have without clipping.
    if (x0 < 0)
    {
        dx -= x0;
        x0 = 0;
    }
    if (y0 < 0)
    {
        dy -= y0;
        y0 = 0;
    }
    // The opposite case: a destination x of -3 moves the source start 3 to the right. This follows
    // the source clipping and can only increase x0, so x0 stays non-negative.
    if (dx < 0)
    {
        x0 -= dx;
        dx = 0;
    }
    if (dy < 0)
    {
        y0 -= dy;
        dy = 0;
    }
    if (x1 > long(src.width))
        x1 = long(src.width);
    if (y1 > long(src.height))
        y1 = long(src.height);
    // Must come after both origins are final. With x0 = 10, x1 = 64, dx = 20 and a destination 50
    // wide, only 30 pixels fit and x1 becomes 40.
    if (x1 - x0 > long(dst.width) - dx)
        x1 = x0 + long(dst.width) - dx;
    if (y1 - y0 > long(dst.height) - dy)
        y1 = y0 + long(dst.height) - dy;
    // Also catches a destination start beyond the far edge, where the room left is negative and x1
    // falls below x0. The unsigned sizes below depend on this check.
    if (x1 <= x0 || y1 <= y0)
        return;
    const UINT w = UINT(x1 - x0), h = UINT(y1 - y0);

    // Equal formats are copied bit for bit, so the unused byte of X8R8G8B8 keeps its value instead
    // of becoming 255, and block data is not decoded.
    if (src.format == dst.format)
    {
        // Same format: plain row copies; block formats copy whole blocks.
        const bool block = IsBlockFormat(src.format);
        const UINT bpp = FormatBytesPerPixel(src.format);
        if (!block && bpp == 0)
            return;
        const UINT   blockBytes = src.format == D3DFMT_DXT1 ? 8 : 16;
        const UINT   unit = block ? 4 : 1;
        // Sizes round up to whole blocks, so a width of 10 copies 3 blocks, while the start
        // offsets round down to the block that contains the corner.
        const UINT   rowBytes = block ? (w + 3) / 4 * blockBytes : w * bpp;
        const UINT   rows = block ? (h + 3) / 4 : h;
        const size_t sxOff = block ? size_t(x0 / 4) * blockBytes : size_t(x0) * bpp;
        const size_t dxOff = block ? size_t(dx / 4) * blockBytes : size_t(dx) * bpp;
        for (UINT r = 0; r < rows; ++r)
        {
            const BYTE* s = src.bits + size_t(y0 / long(unit) + r) * src.pitch + sxOff;
            BYTE*       d = dst.bits + size_t(dy / long(unit) + r) * dst.pitch + dxOff;
            // memmove permits the source and destination bytes of a row to overlap, as they can
            // when both are in the same surface.
            std::memmove(d, s, rowBytes);
        }
        return;
    }

    if (!IsKnownColorFormat(src.format) || FormatBytesPerPixel(dst.format) == 0)
        return;
    // Works through A8R8G8B8 in pieces of at most 256 pixels, so a row of any width needs no
    // allocation: 600 pixels are done as 256, 256 and 88.
    uint32_t buffer[256];
    for (UINT r = 0; r < h; ++r)
    {
        const BYTE* srow = src.bits + size_t(y0 + r) * src.pitch;
        BYTE*       drow = dst.bits + size_t(dy + r) * dst.pitch;
        for (UINT c = 0; c < w; c += 256)
        {
            const UINT n = w - c < 256 ? w - c : 256;
            // Block texels are located from the surface start, not from srow, because their pitch
            // covers four pixel rows. DecodeRow cannot step through them.
            if (IsBlockFormat(src.format))
            {
                for (UINT i = 0; i < n; ++i)
                    buffer[i] = FetchBlockTexel(src.format, src.bits, src.pitch, int(x0 + c + i),
                                                int(y0 + r));
            }
            else
                DecodeRow(src.format, srow, UINT(x0) + c, n, buffer);
            EncodeRow(dst.format, drow, UINT(dx) + c, n, buffer);
        }
    }
}

} // namespace raster
} // namespace qp
