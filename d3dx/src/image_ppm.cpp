// Netpbm decoder: PPM colour images in plain text (P3) and binary (P6) form, and their grey
// siblings P2 and P5, with any maximum sample value up to 65535 and '#' comments in the
// header. Samples are scaled to 8 bits with rounding.
#include "image_internal.h"

namespace qpx
{

namespace
{

bool IsSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips white space and comments, then reads a decimal number no larger than `max`.
bool ReadNumber(ByteReader& r, uint32_t max, uint32_t& v)
{
    uint8_t c;
    for (;;)
    {
        if (!r.U8(c))
            return false;
        if (c == '#')
        {
            do
            {
                if (!r.U8(c))
                    return false;
            } while (c != '\n' && c != '\r');
            continue;
        }
        if (!IsSpace(c))
            break;
    }
    if (c < '0' || c > '9')
        return false;
    uint64_t n = 0;
    for (;;)
    {
        n = n * 10 + (c - '0');
        if (n > max)
            return false;
        if (!r.Has(1) || r.Here()[0] < '0' || r.Here()[0] > '9')
            break;
        r.U8(c);
    }
    // A number ends at white space, a comment or the end of the file: "12z" is no number.
    if (r.Has(1) && !IsSpace(r.Here()[0]) && r.Here()[0] != '#')
        return false;
    v = static_cast<uint32_t>(n);
    return true;
}

} // namespace

HRESULT DecodePpm(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits)
{
    ByteReader r(data, size);
    uint8_t    kind = 0;
    if (!r.Skip(1) || !r.U8(kind))
        return D3DXERR_INVALIDDATA;
    const bool     binary = kind == '5' || kind == '6';
    const uint32_t channels = (kind == '3' || kind == '6') ? 3 : 1;

    uint32_t width, height, maxval;
    if (!ReadNumber(r, limits.maxSide, width) || !ReadNumber(r, limits.maxSide, height) ||
        !ReadNumber(r, 65535, maxval) || maxval == 0)
        return D3DXERR_INVALIDDATA;
    // Exactly one white-space character separates the header from binary samples.
    uint8_t sep;
    if (!r.U8(sep) || !IsSpace(sep))
        return D3DXERR_INVALIDDATA;

    const uint64_t samples = uint64_t(width) * height * channels;
    const uint32_t sampleBytes = maxval > 255 ? 2 : 1;
    if (binary && !r.Has(samples * sampleBytes))
        return D3DXERR_INVALIDDATA;
    // A text sample takes at least a digit, and each after the first a separator too.
    if (!binary && samples * 2 - 1 > r.Left())
        return D3DXERR_INVALIDDATA;
    HRESULT hr = AllocPixels(out, width, height, limits);
    if (FAILED(hr))
        return hr;

    // Scaling table for the common 8-bit case; other ranges compute each sample.
    uint8_t scale8[256];
    if (maxval <= 255)
    {
        for (uint32_t v = 0; v <= maxval; ++v)
            scale8[v] = static_cast<uint8_t>((v * 255u + maxval / 2) / maxval);
    }
    auto scale = [&](uint32_t v) -> uint32_t
    { return maxval <= 255 ? scale8[v] : (uint64_t(v) * 255u + maxval / 2) / maxval; };

    uint32_t*      px = out.levels[0].pixels.data();
    const uint64_t n = uint64_t(width) * height;
    if (binary)
    {
        const uint8_t* p = r.Here();
        for (uint64_t i = 0; i < n; ++i)
        {
            uint32_t s[3];
            for (uint32_t c = 0; c < channels; ++c, p += sampleBytes)
            {
                uint32_t v = sampleBytes == 1 ? p[0] : (uint32_t(p[0]) << 8 | p[1]);
                if (v > maxval)
                    return D3DXERR_INVALIDDATA;
                s[c] = scale(v);
            }
            px[i] =
                channels == 3 ? MakeArgb(255, s[0], s[1], s[2]) : MakeArgb(255, s[0], s[0], s[0]);
        }
        return S_OK;
    }
    for (uint64_t i = 0; i < n; ++i)
    {
        uint32_t s[3];
        for (uint32_t c = 0; c < channels; ++c)
        {
            uint32_t v;
            if (!ReadNumber(r, maxval, v))
                return D3DXERR_INVALIDDATA;
            s[c] = scale(v);
        }
        px[i] = channels == 3 ? MakeArgb(255, s[0], s[1], s[2]) : MakeArgb(255, s[0], s[0], s[0]);
    }
    return S_OK;
}

} // namespace qpx
