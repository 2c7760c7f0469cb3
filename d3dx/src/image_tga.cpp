// TGA decoder: colour-mapped, true-colour and grey images, raw or run-length encoded, with
// 8/15/16/24/32-bit pixels, the origin and direction bits of the descriptor and alpha. TGA
// has no signature, so LooksLikeTga judges the header alone.
#include "image_internal.h"

namespace qpx
{

namespace
{

constexpr uint32_t kHeaderSize = 18;

struct TgaHeader
{
    uint8_t  idLength;     // bytes of the image id after the header
    uint8_t  colorMapType; // 0 none, 1 present
    uint8_t  imageType;    // 1/2/3 raw mapped/true/grey, 9/10/11 the same RLE
    uint16_t cmFirst;      // index of the first colour-map entry
    uint16_t cmLength;     // number of colour-map entries
    uint8_t  cmEntryBits;  // 15, 16, 24 or 32
    uint16_t width;        // pixels
    uint16_t height;       // pixels
    uint8_t  pixelBits;    // bits per pixel (per index for colour-mapped images)
    uint8_t  descriptor;   // bits 0-3 alpha bits, bit 4 right-to-left, bit 5 top-down
};

void ReadHeader(const uint8_t* d, TgaHeader& h)
{
    h.idLength = d[0];
    h.colorMapType = d[1];
    h.imageType = d[2];
    h.cmFirst = ByteReader::Le16(d + 3);
    h.cmLength = ByteReader::Le16(d + 5);
    h.cmEntryBits = d[7];
    h.width = ByteReader::Le16(d + 12);
    h.height = ByteReader::Le16(d + 14);
    h.pixelBits = d[16];
    h.descriptor = d[17];
}

bool HeaderValid(const TgaHeader& h)
{
    if (h.colorMapType > 1)
        return false;
    if (h.colorMapType == 1 && h.cmEntryBits != 15 && h.cmEntryBits != 16 && h.cmEntryBits != 24 &&
        h.cmEntryBits != 32)
        return false;
    switch (h.imageType & 7)
    {
    case 1:
        return h.colorMapType == 1 && (h.pixelBits == 8 || h.pixelBits == 16);
    case 2:
        return h.pixelBits == 15 || h.pixelBits == 16 || h.pixelBits == 24 || h.pixelBits == 32;
    case 3:
        return h.pixelBits == 8 || h.pixelBits == 16;
    default:
        return false;
    }
}

// A 15/16-bit pixel: 5 bits each of red, green, blue and an attribute bit used as alpha when
// the descriptor says the image has one alpha bit.
uint32_t Pixel16(uint32_t v, bool alphaBit)
{
    auto     c = [](uint32_t x) { return (x << 3) | (x >> 2); };
    uint32_t a = alphaBit ? ((v & 0x8000u) ? 255u : 0u) : 255u;
    return MakeArgb(a, c((v >> 10) & 31u), c((v >> 5) & 31u), c(v & 31u));
}

} // namespace

bool LooksLikeTga(const uint8_t* data, size_t size, bool nameSaysTga)
{
    if (size < kHeaderSize)
        return false;
    TgaHeader h;
    ReadHeader(data, h);
    if (h.imageType != 1 && h.imageType != 2 && h.imageType != 3 && h.imageType != 9 &&
        h.imageType != 10 && h.imageType != 11)
        return false;
    if (!HeaderValid(h) || h.width == 0 || h.height == 0)
        return false;
    // Without the name's word for it, ask a little more: no bits above the direction bits of
    // the descriptor, and an alpha count that fits the pixel.
    if (!nameSaysTga && ((h.descriptor & 0xC0) || (h.descriptor & 15) > 8))
        return false;
    return true;
}

HRESULT DecodeTga(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits)
{
    if (size < kHeaderSize)
        return D3DXERR_INVALIDDATA;
    TgaHeader h;
    ReadHeader(data, h);
    if (!HeaderValid(h))
        return D3DXERR_INVALIDDATA;
    const uint32_t type = h.imageType & 7;
    const bool     rle = (h.imageType & 8) != 0;
    const uint32_t alphaBits = h.descriptor & 15u;

    ByteReader r(data, size);
    r.Seek(kHeaderSize);
    if (!r.Skip(h.idLength))
        return D3DXERR_INVALIDDATA;

    // The colour map becomes a table of finished pixels; a colour map in a true-colour or
    // grey image is allowed and skipped.
    std::vector<uint32_t> map;
    if (h.colorMapType == 1)
    {
        const uint32_t entryBytes = (h.cmEntryBits + 7u) / 8u;
        if (!r.Has(uint64_t(h.cmLength) * entryBytes))
            return D3DXERR_INVALIDDATA;
        if (type == 1)
        {
            map.resize(h.cmLength);
            const uint8_t* p = r.Here();
            for (uint32_t i = 0; i < h.cmLength; ++i, p += entryBytes)
            {
                switch (entryBytes)
                {
                case 2:
                    map[i] = Pixel16(ByteReader::Le16(p), alphaBits == 1);
                    break;
                case 3:
                    map[i] = MakeArgb(255, p[2], p[1], p[0]);
                    break;
                default:
                    map[i] = ByteReader::Le32(p);
                    break;
                }
            }
        }
        r.Skip(uint64_t(h.cmLength) * entryBytes);
    }

    const uint32_t pixelBytes = (h.pixelBits + 7u) / 8u;
    const uint64_t count = uint64_t(h.width) * h.height;
    if (!rle && !r.Has(count * pixelBytes))
        return D3DXERR_INVALIDDATA;
    HRESULT hr = AllocPixels(out, h.width, h.height, limits);
    if (FAILED(hr))
        return hr;

    switch (type)
    {
    case 1:
        out.hasAlpha = h.cmEntryBits == 32 || (h.cmEntryBits == 16 && alphaBits == 1);
        break;
    case 2:
        out.hasAlpha = h.pixelBits == 32 || (h.pixelBits == 16 && alphaBits == 1);
        break;
    case 3:
        out.hasAlpha = h.pixelBits == 16;
        break;
    }

    auto convert = [&](const uint8_t* p) -> uint32_t
    {
        switch (type)
        {
        case 1:
        {
            uint32_t index = pixelBytes == 1 ? p[0] : ByteReader::Le16(p);
            index -= h.cmFirst; // wraps for indices below the first entry: then out of range
            return index < map.size() ? map[index] : 0xFF000000u;
        }
        case 2:
            switch (pixelBytes)
            {
            case 2:
                return Pixel16(ByteReader::Le16(p), alphaBits == 1);
            case 3:
                return MakeArgb(255, p[2], p[1], p[0]);
            default:
                return ByteReader::Le32(p);
            }
        default:
            return MakeArgb(pixelBytes == 2 ? p[1] : 255u, p[0], p[0], p[0]);
        }
    };

    // Pixels arrive in file order; the descriptor says where that order starts. Runs may cross
    // row ends, so the stream is decoded as one sequence and placed pixel by pixel.
    const uint32_t w = h.width;
    const uint32_t hgt = h.height;
    const bool     topDown = (h.descriptor & 0x20) != 0;
    const bool     rightToL = (h.descriptor & 0x10) != 0;
    uint32_t*      px = out.levels[0].pixels.data();
    uint32_t       x = 0, y = 0;
    auto           place = [&](uint32_t c)
    {
        const uint32_t dy = topDown ? y : hgt - 1 - y;
        const uint32_t dx = rightToL ? w - 1 - x : x;
        px[size_t(dy) * w + dx] = c;
        if (++x == w)
        {
            x = 0;
            ++y;
        }
    };

    uint64_t done = 0;
    if (!rle)
    {
        const uint8_t* p = r.Here();
        for (; done < count; ++done, p += pixelBytes)
            place(convert(p));
        return S_OK;
    }
    while (done < count)
    {
        uint8_t head;
        if (!r.U8(head))
            return D3DXERR_INVALIDDATA;
        uint64_t n = (head & 0x7Fu) + 1u;
        if (n > count - done)
            n = count - done; // a run past the last pixel is cut off
        if (head & 0x80u)
        {
            if (!r.Has(pixelBytes))
                return D3DXERR_INVALIDDATA;
            const uint32_t c = convert(r.Here());
            r.Skip(pixelBytes);
            for (uint64_t i = 0; i < n; ++i)
                place(c);
        }
        else
        {
            if (!r.Has(n * pixelBytes))
                return D3DXERR_INVALIDDATA;
            for (uint64_t i = 0; i < n; ++i)
            {
                place(convert(r.Here()));
                r.Skip(pixelBytes);
            }
        }
        done += n;
    }
    return S_OK;
}

} // namespace qpx
