// DDS decoder: the "DDS " signature, the 124-byte surface description with its pixel format,
// then each mip level in turn. DXT1-5 levels are kept as blocks (the loader decides whether
// the device takes them); masked RGB, luminance and alpha formats become A8R8G8B8 pixels.
// Cube maps and volumes do not fit a 2D texture and are refused.
#include "image_internal.h"

#include "dxt.h"

namespace qpx
{

namespace
{

constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kFormatSize = 32;

// Surface description flags, pixel format flags and capability bits.
enum : uint32_t
{
    kDDSD_MIPMAPCOUNT = 0x00020000u,
    kDDPF_ALPHAPIXELS = 0x00000001u,
    kDDPF_ALPHA = 0x00000002u,
    kDDPF_FOURCC = 0x00000004u,
    kDDPF_RGB = 0x00000040u,
    kDDPF_LUMINANCE = 0x00020000u,
    kDDSCAPS_MIPMAP = 0x00400000u,
    kDDSCAPS2_CUBEMAP = 0x00000200u,
    kDDSCAPS2_VOLUME = 0x00200000u,
};

struct DdsHeader
{
    uint32_t size;     // 124
    uint32_t flags;    // kDDSD_*
    uint32_t height;   // pixels
    uint32_t width;    // pixels
    uint32_t pitch;    // bytes per row or of level 0 (unused: rows are tightly packed)
    uint32_t depth;    // volumes only
    uint32_t mipCount; // levels, with kDDSD_MIPMAPCOUNT
    uint32_t pfSize;   // 32
    uint32_t pfFlags;  // kDDPF_*
    uint32_t fourCC;   // block format
    uint32_t bitCount; // bits per pixel of masked formats
    uint32_t masks[4]; // red, green, blue, alpha
    uint32_t caps;     // kDDSCAPS_*
    uint32_t caps2;    // kDDSCAPS2_*
};

} // namespace

HRESULT DecodeDds(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits)
{
    ByteReader r(data, size);
    if (!r.Seek(4) || !r.Has(kHeaderSize))
        return D3DXERR_INVALIDDATA;
    const uint8_t* p = r.Here();
    DdsHeader      h;
    h.size = ByteReader::Le32(p + 0);
    h.flags = ByteReader::Le32(p + 4);
    h.height = ByteReader::Le32(p + 8);
    h.width = ByteReader::Le32(p + 12);
    h.pitch = ByteReader::Le32(p + 16);
    h.depth = ByteReader::Le32(p + 20);
    h.mipCount = ByteReader::Le32(p + 24);
    h.pfSize = ByteReader::Le32(p + 72);
    h.pfFlags = ByteReader::Le32(p + 76);
    h.fourCC = ByteReader::Le32(p + 80);
    h.bitCount = ByteReader::Le32(p + 84);
    for (int i = 0; i < 4; ++i)
        h.masks[i] = ByteReader::Le32(p + 88 + 4 * i);
    h.caps = ByteReader::Le32(p + 104);
    h.caps2 = ByteReader::Le32(p + 108);
    r.Skip(kHeaderSize);

    if (h.size != kHeaderSize || h.pfSize != kFormatSize)
        return D3DXERR_INVALIDDATA;
    if (h.caps2 & (kDDSCAPS2_CUBEMAP | kDDSCAPS2_VOLUME))
        return D3DXERR_INVALIDDATA;
    if (h.width == 0 || h.height == 0 || h.width > limits.maxSide || h.height > limits.maxSide ||
        uint64_t(h.width) * h.height > limits.maxPixels)
        return D3DXERR_INVALIDDATA;

    // The level count: the file's, no more than a full chain down to 1x1.
    uint32_t chain = 1;
    for (uint32_t m = h.width > h.height ? h.width : h.height; m > 1; m >>= 1)
        ++chain;
    uint32_t levels = 1;
    if (((h.flags & kDDSD_MIPMAPCOUNT) || (h.caps & kDDSCAPS_MIPMAP)) && h.mipCount > 1)
        levels = h.mipCount < chain ? h.mipCount : chain;

    uint32_t   block = 0;
    MaskFormat mf;
    uint32_t   pixelBytes = 0;
    if (h.pfFlags & kDDPF_FOURCC)
    {
        block = DxtBlockBytes(h.fourCC);
        if (block == 0)
            return D3DXERR_INVALIDDATA;
    }
    else if (h.pfFlags & (kDDPF_RGB | kDDPF_LUMINANCE | kDDPF_ALPHA))
    {
        if (h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32)
            return D3DXERR_INVALIDDATA;
        pixelBytes = h.bitCount / 8;
        const bool     alpha = (h.pfFlags & (kDDPF_ALPHAPIXELS | kDDPF_ALPHA)) && h.masks[3] != 0;
        const uint32_t am = alpha ? h.masks[3] : 0;
        if (h.pfFlags & kDDPF_RGB)
            mf = MaskFormat(h.masks[0], h.masks[1], h.masks[2], am);
        else if (h.pfFlags & kDDPF_LUMINANCE)
            mf = MaskFormat(h.masks[0], h.masks[0], h.masks[0], am);
        else
            mf = MaskFormat(0, 0, 0, am);
        out.hasAlpha = alpha;
    }
    else
    {
        return D3DXERR_INVALIDDATA;
    }

    // Every level the header promises must be there before anything is allocated.
    uint64_t need = 0;
    for (uint32_t i = 0, w = h.width, hh = h.height; i < levels; ++i)
    {
        need += block ? DxtLevelBytes(h.fourCC, w, hh) : uint64_t(w) * hh * pixelBytes;
        w = w > 1 ? w / 2 : 1;
        hh = hh > 1 ? hh / 2 : 1;
    }
    if (!r.Has(need))
        return D3DXERR_INVALIDDATA;

    out.width = h.width;
    out.height = h.height;
    out.blockFormat = block ? h.fourCC : 0;
    out.levels.resize(levels);
    const uint8_t* s = r.Here();
    for (uint32_t i = 0, w = h.width, hh = h.height; i < levels; ++i)
    {
        ImageLevel& l = out.levels[i];
        l.width = w;
        l.height = hh;
        if (block)
        {
            const size_t n = static_cast<size_t>(DxtLevelBytes(h.fourCC, w, hh));
            l.blocks.assign(s, s + n);
            s += n;
        }
        else
        {
            const size_t n = size_t(w) * hh;
            l.pixels.resize(n);
            for (size_t k = 0; k < n; ++k, s += pixelBytes)
            {
                uint32_t v = 0;
                for (uint32_t b = 0; b < pixelBytes; ++b)
                    v |= uint32_t(s[b]) << (8 * b);
                l.pixels[k] = mf.Get(v);
            }
        }
        w = w > 1 ? w / 2 : 1;
        hh = hh > 1 ? hh / 2 : 1;
    }
    if (block)
    {
        out.hasAlpha = h.fourCC != kFourCC_DXT1 ||
                       Dxt1HasTransparency(out.levels[0].blocks.data(), h.width, h.height);
    }
    return S_OK;
}

} // namespace qpx
