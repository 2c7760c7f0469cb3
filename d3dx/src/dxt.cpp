// DXT1-5 block codec. A colour block holds two 5-6-5 end points and sixteen 2-bit indices into
// the palette they span; DXT3 adds sixteen explicit 4-bit alphas, DXT5 two alpha end points
// and sixteen 3-bit indices. The encoder takes each block's two most distant colours as end points:
// good enough for the small mip levels it makes, and exact for blocks of one or two colours.
#include "dxt.h"

#include "imagedecode.h"

#include <string.h>

namespace qpx
{

namespace
{

// Widens each field by repeating its top bits below it, so both ends of the range are reached: 31
// becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132. The separate channels go back to the caller for
// blending.
uint32_t Expand565(uint32_t c, uint32_t& r, uint32_t& g, uint32_t& b)
{
    r = (c >> 11) & 31u;
    g = (c >> 5) & 63u;
    b = c & 31u;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The four palette colours of a colour block; threeOnly mode has black transparent fourth.
void ColourPalette(uint32_t c0, uint32_t c1, bool allowThree, uint32_t pal[4])
{
    uint32_t r0, g0, b0, r1, g1, b1;
    pal[0] = Expand565(c0, r0, g0, b0);
    pal[1] = Expand565(c1, r1, g1, b1);
    // The order of the end points is the mode switch: in DXT1, c0 <= c1 selects three colours and
    // a hole. Other formats pass allowThree as false and get four colours in either order.
    if (!allowThree || c0 > c1)
    {
        // The + 1 rounds the thirds to nearest: 255 and 0 give 511 / 3 = 170 here and 256 / 3 = 85
        // in the next entry.
        pal[2] = 0xFF000000u | (((2 * r0 + r1 + 1) / 3) << 16) | (((2 * g0 + g1 + 1) / 3) << 8) |
                 ((2 * b0 + b1 + 1) / 3);
        pal[3] = 0xFF000000u | (((r0 + 2 * r1 + 1) / 3) << 16) | (((g0 + 2 * g1 + 1) / 3) << 8) |
                 ((b0 + 2 * b1 + 1) / 3);
    }
    else
    {
        pal[2] = 0xFF000000u | (((r0 + r1) / 2) << 16) | (((g0 + g1) / 2) << 8) | ((b0 + b1) / 2);
        pal[3] = 0;
    }
}

// Here too the order selects the mode: a0 > a1 gives six steps in between, otherwise four steps
// plus fixed 0 and 255. With 255 and 0 the first step is (6 * 255 + 3) / 7 = 219.
void AlphaPalette(uint32_t a0, uint32_t a1, uint32_t pal[8])
{
    pal[0] = a0;
    pal[1] = a1;
    if (a0 > a1)
    {
        for (uint32_t i = 1; i < 7; ++i)
            pal[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    }
    else
    {
        for (uint32_t i = 1; i < 5; ++i)
            pal[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        pal[6] = 0;
        pal[7] = 255;
    }
}

// Builds the value from the highest byte down, so the result does not depend on the machine's byte
// order or on alignment. n may be at most 8.
uint64_t Le64(const uint8_t* p, int n)
{
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void PutLe(uint8_t* p, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

// Decodes one block into 16 texels, row-major.
void DecodeBlock(uint32_t fourcc, const uint8_t* b, uint32_t out[16])
{
    const bool     dxt1 = fourcc == kFourCC_DXT1;
    // A DXT1 block is the 8 colour bytes alone; the other formats put 8 alpha bytes in front of
    // them.
    const uint8_t* cb = dxt1 ? b : b + 8;
    uint32_t       pal[4];
    ColourPalette(cb[0] | (cb[1] << 8), cb[2] | (cb[3] << 8), dxt1, pal);
    const uint32_t idx = static_cast<uint32_t>(Le64(cb + 4, 4));
    for (int i = 0; i < 16; ++i)
        out[i] = pal[(idx >> (2 * i)) & 3u];
    // DXT1 alpha already came with the palette entry: opaque, or 0 for a hole.
    if (dxt1)
        return;
    if (fourcc == kFourCC_DXT2 || fourcc == kFourCC_DXT3)
    {
        const uint64_t a = Le64(b, 8);
        for (int i = 0; i < 16; ++i)
        {
            const uint32_t v = (a >> (4 * i)) & 15u;
            // Multiplying by 17 spreads 0..15 evenly over 0..255: 8 becomes 136 and 15 becomes
            // 255.
            out[i] = (out[i] & 0x00FFFFFFu) | ((v * 17u) << 24);
        }
        return;
    }
    uint32_t apal[8];
    AlphaPalette(b[0], b[1], apal);
    // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
    // into one number first.
    const uint64_t ai = Le64(b + 2, 6);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0x00FFFFFFu) | (apal[(ai >> (3 * i)) & 7u] << 24);
}

// Rounds each channel to the nearest step: 128 gives (128 * 31 + 127) / 255 = 16 in five bits.
uint32_t Quantise565(uint32_t r, uint32_t g, uint32_t b)
{
    return (((r * 31 + 127) / 255) << 11) | (((g * 63 + 127) / 255) << 5) | ((b * 31 + 127) / 255);
}

// Squared distance over red, green and blue; alpha is ignored. The largest result, 3 * 255 * 255 =
// 195075, fits easily.
uint32_t ColourDistance(uint32_t a, uint32_t b)
{
    int dr = int((a >> 16) & 255) - int((b >> 16) & 255);
    int dg = int((a >> 8) & 255) - int((b >> 8) & 255);
    int db = int(a & 255) - int(b & 255);
    return uint32_t(dr * dr + dg * dg + db * db);
}

void EncodeColour(const uint32_t px[16], bool dxt1, uint8_t* out)
{
    // DXT1 marks texels below half alpha as holes, which needs the three-colour mode.
    bool     holes = false;
    uint32_t used[16];
    int      n = 0;
    for (int i = 0; i < 16; ++i)
    {
        if (dxt1 && (px[i] >> 24) < 128)
            holes = true;
        else
            used[n++] = px[i];
    }
    // End points: the two texels farthest apart, so blocks of one or two colours stay exact.
    uint32_t ea = 0, eb = 0, farthest = 0;
    // With one colour no pair beats distance 0, so both ends keep this texel. A block of holes
    // alone leaves both at 0, and each index becomes 3.
    if (n > 0)
        ea = eb = used[0];
    for (int i = 0; i < n; ++i)
    {
        for (int k = i + 1; k < n; ++k)
        {
            const uint32_t d = ColourDistance(used[i], used[k]);
            if (d > farthest)
            {
                farthest = d;
                ea = used[i];
                eb = used[k];
            }
        }
    }
    uint32_t c0 = Quantise565((ea >> 16) & 255, (ea >> 8) & 255, ea & 255);
    uint32_t c1 = Quantise565((eb >> 16) & 255, (eb >> 8) & 255, eb & 255);
    // c0 > c1 selects four colours, c0 <= c1 three and a hole (equal ones decode alike).
    if ((holes && c0 > c1) || (!holes && c0 < c1))
    {
        // The swap must come before the palette is built, because the indices chosen below refer
        // to the final order.
        const uint32_t t = c0;
        c0 = c1;
        c1 = t;
    }
    uint32_t pal[4];
    // Uses the decoder's own palette, built from the quantised end points, so texels are matched
    // against the colours that decoding will produce.
    ColourPalette(c0, c1, dxt1, pal);
    // In three-colour mode entry 3 is the hole, so an opaque texel, even a black one, must not
    // pick it.
    const int choices = (dxt1 && c0 <= c1) ? 3 : 4;
    uint32_t  idx = 0;
    for (int i = 0; i < 16; ++i)
    {
        uint32_t best = 0;
        if (holes && (px[i] >> 24) < 128)
        {
            best = 3;
        }
        else
        {
            uint32_t bestD = ColourDistance(px[i], pal[0]);
            for (int k = 1; k < choices; ++k)
            {
                const uint32_t d = ColourDistance(px[i], pal[k]);
                if (d < bestD)
                {
                    bestD = d;
                    best = uint32_t(k);
                }
            }
        }
        idx |= best << (2 * i);
    }
    PutLe(out, c0, 2);
    PutLe(out + 2, c1, 2);
    PutLe(out + 4, idx, 4);
}

// Stores the largest alpha first, which selects the eight-value mode whenever the alphas differ.
// For a range of 0 to 255, alpha 128 lies 18 from entry 4 (146) and 19 from entry 5 (109), so it
// gets index 4.
void EncodeAlpha5(const uint32_t px[16], uint8_t* out)
{
    uint32_t lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i)
    {
        const uint32_t a = px[i] >> 24;
        lo = a < lo ? a : lo;
        hi = a > hi ? a : hi;
    }
    uint32_t pal[8];
    AlphaPalette(hi, lo, pal);
    uint64_t idx = 0;
    // With equal alphas index 0 is already exact, so the search is skipped and the indices stay 0.
    if (hi != lo)
    {
        for (int i = 0; i < 16; ++i)
        {
            const int a = int(px[i] >> 24);
            uint32_t  best = 0;
            int       bestD = 256;
            for (uint32_t k = 0; k < 8; ++k)
            {
                const int d = a > int(pal[k]) ? a - int(pal[k]) : int(pal[k]) - a;
                if (d < bestD)
                {
                    bestD = d;
                    best = k;
                }
            }
            idx |= uint64_t(best) << (3 * i);
        }
    }
    out[0] = static_cast<uint8_t>(hi);
    out[1] = static_cast<uint8_t>(lo);
    PutLe(out + 2, idx, 6);
}

// Rounds alpha to the nearest of 16 steps: 128 gives (1920 + 127) / 255 = 8, which decodes to 136.
void EncodeAlpha3(const uint32_t px[16], uint8_t* out)
{
    uint64_t v = 0;
    for (int i = 0; i < 16; ++i)
        v |= uint64_t(((px[i] >> 24) * 15u + 127u) / 255u) << (4 * i);
    PutLe(out, v, 8);
}

} // namespace

bool IsDxtFormat(uint32_t fourcc)
{
    return DxtBlockBytes(fourcc) != 0;
}

uint32_t DxtBlockBytes(uint32_t fourcc)
{
    switch (fourcc)
    {
    case kFourCC_DXT1:
        return 8;
    case kFourCC_DXT2:
    case kFourCC_DXT3:
    case kFourCC_DXT4:
    case kFourCC_DXT5:
        return 16;
    default:
        return 0;
    }
}

// Partial blocks count as whole ones: 5 x 3 pixels need 2 x 1 blocks, 16 bytes in DXT1. Widening
// before the + 3 keeps sizes near the 32-bit limit from wrapping. An unknown format gives 0.
uint64_t DxtLevelBytes(uint32_t fourcc, uint32_t width, uint32_t height)
{
    return ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4) * DxtBlockBytes(fourcc);
}

// Reads blocks row by row without gaps, so the input must hold DxtLevelBytes bytes. pitch counts
// pixels, not bytes.
void DecodeDxt(uint32_t fourcc, const uint8_t* blocks, uint32_t width, uint32_t height,
               uint32_t* pixels, size_t pitch)
{
    const uint32_t bw = (width + 3) / 4;
    const uint32_t bh = (height + 3) / 4;
    const uint32_t bytes = DxtBlockBytes(fourcc);
    uint32_t       texels[16];
    for (uint32_t by = 0; by < bh; ++by)
    {
        for (uint32_t bx = 0; bx < bw; ++bx, blocks += bytes)
        {
            DecodeBlock(fourcc, blocks, texels);
            // Texels of edge blocks beyond the picture are dropped, so nothing is written past its
            // width or height.
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
            {
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                    pixels[(by * 4 + y) * pitch + bx * 4 + x] = texels[y * 4 + x];
            }
        }
    }
}

void EncodeDxt(uint32_t fourcc, const uint32_t* pixels, uint32_t width, uint32_t height,
               size_t pitch, uint8_t* blocks)
{
    const uint32_t bw = (width + 3) / 4;
    const uint32_t bh = (height + 3) / 4;
    const uint32_t bytes = DxtBlockBytes(fourcc);
    uint32_t       texels[16];
    for (uint32_t by = 0; by < bh; ++by)
    {
        for (uint32_t bx = 0; bx < bw; ++bx, blocks += bytes)
        {
            for (uint32_t y = 0; y < 4; ++y)
            {
                // Edge blocks are filled by repeating the last row and column. This adds no
                // foreign colour that could become an end point and never reads outside the
                // picture.
                const uint32_t sy = by * 4 + y < height ? by * 4 + y : height - 1;
                for (uint32_t x = 0; x < 4; ++x)
                {
                    const uint32_t sx = bx * 4 + x < width ? bx * 4 + x : width - 1;
                    texels[y * 4 + x] = pixels[sy * pitch + sx];
                }
            }
            switch (fourcc)
            {
            case kFourCC_DXT1:
                EncodeColour(texels, true, blocks);
                break;
            case kFourCC_DXT2:
            case kFourCC_DXT3:
                EncodeAlpha3(texels, blocks);
                EncodeColour(texels, false, blocks + 8);
                break;
            default:
                EncodeAlpha5(texels, blocks);
                EncodeColour(texels, false, blocks + 8);
                break;
            }
        }
    }
}

// Finds holes from the indices alone, without decoding colours, and stops at the first one.
bool Dxt1HasTransparency(const uint8_t* blocks, uint32_t width, uint32_t height)
{
    // Texels of edge blocks outside the picture do not count.
    const uint32_t bw = (width + 3) / 4;
    const uint32_t bh = (height + 3) / 4;
    for (uint32_t by = 0; by < bh; ++by)
    {
        for (uint32_t bx = 0; bx < bw; ++bx, blocks += 8)
        {
            const uint32_t c0 = blocks[0] | (blocks[1] << 8);
            const uint32_t c1 = blocks[2] | (blocks[3] << 8);
            // In four-colour mode index 3 is an ordinary opaque colour, so such a block cannot
            // hold a hole.
            if (c0 > c1)
                continue;
            const uint32_t idx = static_cast<uint32_t>(Le64(blocks + 4, 4));
            for (uint32_t k = 0; k < 16; ++k)
            {
                // k % 4 is the column and k / 4 the row: at width 5 only column 0 of the second
                // block counts.
                if (((idx >> (2 * k)) & 3u) == 3u && bx * 4 + k % 4 < width &&
                    by * 4 + k / 4 < height)
                    return true;
            }
        }
    }
    return false;
}

} // namespace qpx
