// The texture formats the loader can fill from A8R8G8B8 pixels: one table row per format with
// its texel size, whether it keeps alpha, and the function that converts a row. Channels are
// narrowed with rounding, so full and empty channels stay exact.
#include "texture_internal.h"

#include <string.h>

#include <iterator>

namespace qpx
{

namespace
{

// Adding 127 before dividing by 255 rounds to the nearest step. For max 31, 4 gives 251 / 255 = 0,
// 5 gives 282 / 255 = 1, and 255 gives exactly 31.
inline uint32_t Narrow(uint32_t v, uint32_t max)
{
    return (v * max + 127) / 255;
}
inline uint32_t Ch(uint32_t c, int shift)
{
    return (c >> shift) & 255u;
}

// Stores the low byte first, whatever the machine's byte order, and needs no alignment of d.
void Put16(uint8_t* d, uint32_t v)
{
    d[0] = static_cast<uint8_t>(v);
    d[1] = static_cast<uint8_t>(v >> 8);
}

void WriteA8R8G8B8(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // Source and texel layouts are the same, so the row is copied whole; w counts texels, hence
    // the factor 4.
    memcpy(d, s, size_t(w) * 4);
}

void WriteX8R8G8B8(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // The unused byte is set, so whoever reads the texture back sees opaque texels.
    uint32_t* o = reinterpret_cast<uint32_t*>(d);
    for (uint32_t x = 0; x < w; ++x)
        o[x] = s[x] | 0xFF000000u;
}

void WriteR8G8B8(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // Three bytes per texel in the order blue, green, red; alpha is dropped.
    for (uint32_t x = 0; x < w; ++x, d += 3)
    {
        d[0] = static_cast<uint8_t>(Ch(s[x], 0));
        d[1] = static_cast<uint8_t>(Ch(s[x], 8));
        d[2] = static_cast<uint8_t>(Ch(s[x], 16));
    }
}

void WriteR5G6B5(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // Red takes bits 11-15, green 5-10, blue 0-4. Orange 0xFFFF8000 narrows to 31, 32, 0 and is
    // stored as 0xFC00.
    for (uint32_t x = 0; x < w; ++x, d += 2)
        Put16(d, Narrow(Ch(s[x], 16), 31) << 11 | Narrow(Ch(s[x], 8), 63) << 5 |
                     Narrow(Ch(s[x], 0), 31));
}

void WriteX1R5G5B5(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // Bit 15 belongs to no channel and is set for the same reason as the unused byte in
    // WriteX8R8G8B8.
    for (uint32_t x = 0; x < w; ++x, d += 2)
        Put16(d, 0x8000u | Narrow(Ch(s[x], 16), 31) << 10 | Narrow(Ch(s[x], 8), 31) << 5 |
                     Narrow(Ch(s[x], 0), 31));
}

void WriteA1R5G5B5(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // One bit of alpha: 127 becomes transparent and 128 opaque, the same cut Narrow would make
    // with max 1.
    for (uint32_t x = 0; x < w; ++x, d += 2)
        Put16(d, (Ch(s[x], 24) >= 128 ? 0x8000u : 0u) | Narrow(Ch(s[x], 16), 31) << 10 |
                     Narrow(Ch(s[x], 8), 31) << 5 | Narrow(Ch(s[x], 0), 31));
}

void WriteA4R4G4B4(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // Half-transparent red, 0x80FF0000, narrows to alpha 8 and red 15, giving 0x8F00.
    for (uint32_t x = 0; x < w; ++x, d += 2)
        Put16(d, Narrow(Ch(s[x], 24), 15) << 12 | Narrow(Ch(s[x], 16), 15) << 8 |
                     Narrow(Ch(s[x], 8), 15) << 4 | Narrow(Ch(s[x], 0), 15));
}

void WriteX4R4G4B4(const uint32_t* s, uint32_t w, uint8_t* d)
{
    for (uint32_t x = 0; x < w; ++x, d += 2)
        Put16(d, 0xF000u | Narrow(Ch(s[x], 16), 15) << 8 | Narrow(Ch(s[x], 8), 15) << 4 |
                     Narrow(Ch(s[x], 0), 15));
}

// Luminance with the usual video weights (0.299, 0.587, 0.114 in 8-bit fixed point).
inline uint32_t Luma(uint32_t c)
{
    // The weights add up to 256, so white stays 255 and the result fits a byte; pure red gives 77.
    return (77 * Ch(c, 16) + 150 * Ch(c, 8) + 29 * Ch(c, 0) + 128) >> 8;
}

void WriteA8(const uint32_t* s, uint32_t w, uint8_t* d)
{
    for (uint32_t x = 0; x < w; ++x)
        d[x] = static_cast<uint8_t>(Ch(s[x], 24));
}

void WriteL8(const uint32_t* s, uint32_t w, uint8_t* d)
{
    for (uint32_t x = 0; x < w; ++x)
        d[x] = static_cast<uint8_t>(Luma(s[x]));
}

void WriteA8L8(const uint32_t* s, uint32_t w, uint8_t* d)
{
    // Luminance goes in the low byte and alpha in the high one; Luma never exceeds 255, so it
    // cannot spill into alpha.
    for (uint32_t x = 0; x < w; ++x, d += 2)
        Put16(d, Ch(s[x], 24) << 8 | Luma(s[x]));
}

// The byte count must equal what the row's writer stores per texel, because WriteLevel checks the
// locked pitch against it before calling the writer. The order of rows is free, since lookup
// compares the format value.
constexpr PixelFormat kFormats[] = {
    {D3DFMT_R8G8B8, 3, false, WriteR8G8B8},     {D3DFMT_A8R8G8B8, 4, true, WriteA8R8G8B8},
    {D3DFMT_X8R8G8B8, 4, false, WriteX8R8G8B8}, {D3DFMT_R5G6B5, 2, false, WriteR5G6B5},
    {D3DFMT_X1R5G5B5, 2, false, WriteX1R5G5B5}, {D3DFMT_A1R5G5B5, 2, true, WriteA1R5G5B5},
    {D3DFMT_A4R4G4B4, 2, true, WriteA4R4G4B4},  {D3DFMT_A8, 1, true, WriteA8},
    {D3DFMT_X4R4G4B4, 2, false, WriteX4R4G4B4}, {D3DFMT_L8, 1, false, WriteL8},
    {D3DFMT_A8L8, 2, true, WriteA8L8},
};

} // namespace

const PixelFormat* FindPixelFormat(D3DFORMAT format)
{
    for (const PixelFormat& f : kFormats)
    {
        if (f.format == format)
            return &f;
    }
    // WriteLevel takes null as the sign of a block format and then counts rows in 4x4 blocks.
    return nullptr;
}

} // namespace qpx
