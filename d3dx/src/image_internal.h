// Helpers shared by the per-format decoders (image_*.cpp): a bounds-checked little-endian
// reader, colour-mask channel extraction and the size checks every decoder makes before it
// allocates. Not exported; only the decoders include it.
#ifndef QPX_IMAGE_INTERNAL_H
#define QPX_IMAGE_INTERNAL_H

#include "imagedecode.h"

#include "d3dx8.h"

#include <string.h>

namespace qpx
{

// Reads from a byte range; every access checks the remaining size first, so a decoder that
// asks for more than the file holds gets false instead of reading past the end.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t         Size() const { return m_size; }
    size_t         Pos() const { return m_pos; }
    size_t         Left() const { return m_size - m_pos; }
    const uint8_t* Data() const { return m_data; }
    const uint8_t* Here() const { return m_data + m_pos; }

    bool Seek(uint64_t pos)
    {
        if (pos > m_size)
            return false;
        m_pos = static_cast<size_t>(pos);
        return true;
    }
    bool Skip(uint64_t n) { return n <= Left() && Seek(m_pos + n); }
    bool Has(uint64_t n) const { return n <= Left(); }

    bool U8(uint8_t& v)
    {
        if (!Has(1))
            return false;
        v = m_data[m_pos++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (!Has(2))
            return false;
        v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (!Has(4))
            return false;
        v = Le32(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    bool S32(int32_t& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        memcpy(&v, &u, 4);
        return true;
    }

    static uint32_t Le32(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    static uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

private:
    const uint8_t* m_data;
    size_t         m_size;
    size_t         m_pos = 0;
};

inline uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// One colour channel described by a bit mask (BMP bit fields, DDS pixel formats): the value
// is shifted down and scaled to 0..255 with rounding; an empty mask gives `fallback`.
class MaskChannel
{
public:
    MaskChannel() = default;
    MaskChannel(uint32_t mask, uint32_t fallback) : m_mask(mask), m_fallback(fallback)
    {
        if (mask != 0)
        {
            while (!(mask & 1u))
            {
                mask >>= 1;
                ++m_shift;
            }
            m_max = mask;
        }
    }
    uint32_t Get(uint32_t v) const
    {
        if (m_mask == 0)
            return m_fallback;
        uint64_t c = (v & m_mask) >> m_shift;
        return static_cast<uint32_t>((c * 255u + m_max / 2) / m_max);
    }
    bool Empty() const { return m_mask == 0; }

private:
    uint32_t m_mask = 0;
    uint32_t m_fallback = 0;
    uint32_t m_shift = 0;
    uint64_t m_max = 1;
};

struct MaskFormat
{
    MaskChannel r, g, b, a;

    MaskFormat() = default;
    MaskFormat(uint32_t rm, uint32_t gm, uint32_t bm, uint32_t am)
        : r(rm, 0), g(gm, 0), b(bm, 0), a(am, 255)
    {
    }
    uint32_t Get(uint32_t v) const { return MakeArgb(a.Get(v), r.Get(v), g.Get(v), b.Get(v)); }
};

// Checks the level-0 size against the limits and allocates the pixel level. Answers S_OK,
// D3DXERR_INVALIDDATA (empty or too large) or E_OUTOFMEMORY.
HRESULT AllocPixels(Image& out, uint64_t width, uint64_t height, const DecodeLimits& limits);

// Checks the size like AllocPixels, then offers level 0 to the target. Answers rows and pitch
// in pixels of the target's memory (out.inTarget set), or allocates the pixel level itself and
// answers those; or a failure.
HRESULT PlaceLevel0(Image& out, uint64_t width, uint64_t height, bool alpha,
                    const DecodeLimits& limits, ImageTarget* target, uint32_t*& rows,
                    size_t& pitch);

// Format decoders: data/size is the whole file; limits already resolved. They fill out
// (size, alpha, levels) and answer S_OK or a failure; the caller clears out on failure.
HRESULT DecodeBmp(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits);
HRESULT DecodeTga(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits);
HRESULT DecodePpm(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits);
HRESULT DecodePng(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits,
                  ImageTarget* target);
HRESULT DecodeJpeg(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits,
                   ImageTarget* target);
HRESULT DecodeDds(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits);

// Header plausibility of a TGA file (it has no signature).
bool LooksLikeTga(const uint8_t* data, size_t size, bool nameSaysTga);

} // namespace qpx

#endif
