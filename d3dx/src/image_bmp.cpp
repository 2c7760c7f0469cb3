// BMP/DIB decoder: the file header, then an OS/2 core header or a Windows info header (the
// 40-byte one and its longer versions with colour masks), 1/4/8-bit palettes with optional
// RLE8/RLE4 compression, 16-bit (5-5-5 or bit fields), 24-bit and 32-bit pixels.
#include "image_internal.h"

namespace qpx
{

namespace
{

// Compression values of the info header.
enum : uint32_t
{
    kBI_RGB = 0,
    kBI_RLE8 = 1,
    kBI_RLE4 = 2,
    kBI_BITFIELDS = 3,
    kBI_JPEG = 4,
    kBI_PNG = 5,
    kBI_ALPHABITFIELDS = 6,
};

constexpr uint32_t kFileHeaderSize = 14; // 'BM', file size, two reserved words, data offset
constexpr uint32_t kCoreHeaderSize = 12; // OS/2 1.x: 16-bit width and height
constexpr uint32_t kInfoHeaderSize = 40; // Windows 3.x and later
constexpr uint32_t kOs2v2Size = 64;      // OS/2 2.x: no masks after the first 40 bytes

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

struct BmpInfo
{
    uint32_t headerSize = 0;    // size of the info header
    int64_t  width = 0;         // pixels
    int64_t  height = 0;        // pixels, negative for top-down rows
    uint32_t bitCount = 0;      // bits per pixel
    uint32_t compression = 0;   // kBI_*
    uint32_t colorsUsed = 0;    // palette entries, 0 = all for the bit count
    uint32_t masks[4] = {};     // red, green, blue, alpha bit fields
    bool     maskAlpha = false; // the alpha mask is given by the file
};

HRESULT DecodeRle(ByteReader& r, const BmpInfo& bi, const uint32_t* palette, uint32_t palCount,
                  Image& out)
{
    const uint32_t w = out.width;
    const uint32_t h = out.height;
    uint32_t*      px = out.levels[0].pixels.data();
    const bool     four = bi.compression == kBI_RLE4;
    auto lookup = [&](uint32_t index) { return index < palCount ? palette[index] : kOpaqueBlack; };
    // Pixels the stream skips (deltas, early line ends) stay black.
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        px[i] = kOpaqueBlack;

    uint64_t x = 0, y = 0; // y counts file rows: the bottom row first
    auto     put = [&](uint32_t colour)
    {
        if (x < w && y < h)
            px[(h - 1 - y) * w + x] = colour;
        ++x;
    };
    for (;;)
    {
        if (y >= h)
            return S_OK; // every row is done; anything after is ignored
        uint8_t count, value;
        if (!r.U8(count) || !r.U8(value))
            return D3DXERR_INVALIDDATA;
        if (count > 0)
        {
            for (uint32_t i = 0; i < count; ++i)
                put(lookup(four ? ((i & 1) ? (value & 15u) : (value >> 4)) : value));
            continue;
        }
        switch (value)
        {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return S_OK;
        case 2: // delta
        {
            uint8_t dx, dy;
            if (!r.U8(dx) || !r.U8(dy))
                return D3DXERR_INVALIDDATA;
            x += dx;
            y += dy;
            break;
        }
        default: // absolute run of `value` pixels, padded to a 16-bit boundary
        {
            const uint32_t bytes = four ? (value + 1u) / 2u : value;
            if (!r.Has(bytes + (bytes & 1u)))
                return D3DXERR_INVALIDDATA;
            const uint8_t* p = r.Here();
            for (uint32_t i = 0; i < value; ++i)
                put(lookup(four ? ((i & 1) ? (p[i / 2] & 15u) : (p[i / 2] >> 4)) : p[i]));
            r.Skip(bytes + (bytes & 1u));
            break;
        }
        }
    }
}

} // namespace

HRESULT DecodeBmp(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits)
{
    ByteReader r(data, size);
    uint32_t   fileSize, reserved, dataOffset;
    if (!r.Skip(2) || !r.U32(fileSize) || !r.U32(reserved) || !r.U32(dataOffset))
        return D3DXERR_INVALIDDATA;

    BmpInfo bi;
    if (!r.U32(bi.headerSize))
        return D3DXERR_INVALIDDATA;
    if (bi.headerSize == kCoreHeaderSize)
    {
        uint16_t w, h, planes, bits;
        if (!r.U16(w) || !r.U16(h) || !r.U16(planes) || !r.U16(bits))
            return D3DXERR_INVALIDDATA;
        bi.width = w;
        bi.height = h;
        bi.bitCount = bits;
    }
    else if (bi.headerSize >= kInfoHeaderSize)
    {
        int32_t  w, h;
        uint16_t planes, bits;
        uint32_t sizeImage, xppm, yppm, important;
        if (!r.S32(w) || !r.S32(h) || !r.U16(planes) || !r.U16(bits) || !r.U32(bi.compression) ||
            !r.U32(sizeImage) || !r.U32(xppm) || !r.U32(yppm) || !r.U32(bi.colorsUsed) ||
            !r.U32(important))
            return D3DXERR_INVALIDDATA;
        bi.width = w;
        bi.height = h;
        bi.bitCount = bits;
        // Longer Windows headers carry the masks themselves; OS/2 2.x puts other fields there.
        const bool windowsV2 = bi.headerSize != kOs2v2Size && bi.headerSize >= 52;
        if (windowsV2)
        {
            for (int i = 0; i < 3; ++i)
                r.U32(bi.masks[i]);
            if (bi.headerSize >= 56)
            {
                r.U32(bi.masks[3]);
                bi.maskAlpha = true;
            }
        }
        if (!r.Seek(uint64_t(kFileHeaderSize) + bi.headerSize))
            return D3DXERR_INVALIDDATA;
        if (bi.headerSize == kInfoHeaderSize &&
            (bi.compression == kBI_BITFIELDS || bi.compression == kBI_ALPHABITFIELDS))
        {
            const int n = bi.compression == kBI_ALPHABITFIELDS ? 4 : 3;
            for (int i = 0; i < n; ++i)
            {
                if (!r.U32(bi.masks[i]))
                    return D3DXERR_INVALIDDATA;
            }
            bi.maskAlpha = n == 4;
        }
    }
    else
    {
        return D3DXERR_INVALIDDATA;
    }

    // What combinations exist: RLE only bottom-up with its own bit count, bit fields only for
    // 16 and 32 bits. Embedded JPEG/PNG streams are for printers, not for files.
    const uint32_t bits = bi.bitCount;
    bool           ok = false;
    switch (bi.compression)
    {
    case kBI_RGB:
        ok = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        break;
    case kBI_RLE8:
        ok = bits == 8 && bi.height > 0;
        break;
    case kBI_RLE4:
        ok = bits == 4 && bi.height > 0;
        break;
    case kBI_BITFIELDS:
    case kBI_ALPHABITFIELDS:
        ok = bits == 16 || bits == 32;
        break;
    default:
        ok = false;
        break;
    }
    if (!ok || bi.width <= 0 || bi.height == 0)
        return D3DXERR_INVALIDDATA;
    const bool     topDown = bi.height < 0;
    const uint64_t width = static_cast<uint64_t>(bi.width);
    const uint64_t height = static_cast<uint64_t>(topDown ? -bi.height : bi.height);

    // Palette: right after the header (and masks); its length is the colours-used count or
    // the whole range, shortened when the pixel data starts earlier.
    uint32_t palette[256];
    uint32_t palCount = 0;
    if (bits <= 8)
    {
        const uint32_t entry = bi.headerSize == kCoreHeaderSize ? 3 : 4;
        uint64_t       wanted = bi.colorsUsed ? bi.colorsUsed : (1u << bits);
        wanted = wanted > (1u << bits) ? (1u << bits) : wanted;
        const uint64_t palStart = r.Pos();
        if (dataOffset > palStart && (dataOffset - palStart) / entry < wanted)
            wanted = (dataOffset - palStart) / entry;
        if (!r.Has(wanted * entry))
            return D3DXERR_INVALIDDATA;
        const uint8_t* p = r.Here();
        for (uint32_t i = 0; i < wanted; ++i, p += entry)
            palette[i] = MakeArgb(255, p[2], p[1], p[0]);
        palCount = static_cast<uint32_t>(wanted);
        r.Skip(wanted * entry);
    }
    if (dataOffset != 0 && !r.Seek(dataOffset))
        return D3DXERR_INVALIDDATA;

    HRESULT hr = AllocPixels(out, width, height, limits);
    if (FAILED(hr))
        return hr;
    if (bi.compression == kBI_RLE8 || bi.compression == kBI_RLE4)
        return DecodeRle(r, bi, palette, palCount, out);

    const uint64_t rowBytes = (width * bits + 7) / 8;
    const uint64_t stride = (width * bits + 31) / 32 * 4;
    // The last row's padding is often missing from files; its pixels must be there.
    if (!r.Has(stride * (height - 1) + rowBytes))
        return D3DXERR_INVALIDDATA;

    const bool fields = bi.compression == kBI_BITFIELDS || bi.compression == kBI_ALPHABITFIELDS;
    MaskFormat mf;
    if (fields)
        mf = MaskFormat(bi.masks[0], bi.masks[1], bi.masks[2], bi.maskAlpha ? bi.masks[3] : 0);
    else if (bits == 16)
        mf = MaskFormat(0x7C00, 0x03E0, 0x001F, 0);
    out.hasAlpha = fields && bi.maskAlpha && bi.masks[3] != 0;

    const uint32_t w = out.width;
    for (uint64_t fy = 0; fy < height; ++fy)
    {
        const uint8_t* s = r.Here() + fy * stride;
        uint32_t*      d = out.levels[0].pixels.data() + (topDown ? fy : height - 1 - fy) * w;
        auto           pal = [&](uint32_t i) { return i < palCount ? palette[i] : kOpaqueBlack; };
        switch (bits)
        {
        case 1:
            for (uint32_t x = 0; x < w; ++x)
                d[x] = pal((s[x >> 3] >> (7 - (x & 7))) & 1u);
            break;
        case 4:
            for (uint32_t x = 0; x < w; ++x)
                d[x] = pal((x & 1) ? (s[x >> 1] & 15u) : (s[x >> 1] >> 4));
            break;
        case 8:
            for (uint32_t x = 0; x < w; ++x)
                d[x] = pal(s[x]);
            break;
        case 16:
            for (uint32_t x = 0; x < w; ++x)
                d[x] = mf.Get(ByteReader::Le16(s + 2 * x));
            break;
        case 24:
            for (uint32_t x = 0; x < w; ++x, s += 3)
                d[x] = MakeArgb(255, s[2], s[1], s[0]);
            break;
        case 32:
            if (fields)
            {
                for (uint32_t x = 0; x < w; ++x)
                    d[x] = mf.Get(ByteReader::Le32(s + 4 * x));
            }
            else
            {
                // The fourth byte of a plain 32-bit pixel is unused, not alpha.
                for (uint32_t x = 0; x < w; ++x)
                    d[x] = ByteReader::Le32(s + 4 * x) | 0xFF000000u;
            }
            break;
        }
    }
    return S_OK;
}

} // namespace qpx
