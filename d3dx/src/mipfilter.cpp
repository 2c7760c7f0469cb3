// Filters of the texture loader: the 2x2 box that makes each mip level from the one above (the
// hot loop of a load, so it has an SSE2 form that does four texels at a time), and the
// bilinear resampler used when the device needs another size than the picture's.
#include "texture_internal.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qpx
{

namespace
{

// Rounded mean of four A8R8G8B8 texels, two channels per 16-bit lane so no sum overflows.
inline uint32_t Mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const uint32_t m = 0x00FF00FFu;
    const uint32_t lo = (a & m) + (b & m) + (c & m) + (d & m) + 0x00020002u;
    const uint32_t hi =
        ((a >> 8) & m) + ((b >> 8) & m) + ((c >> 8) & m) + ((d >> 8) & m) + 0x00020002u;
    return ((lo >> 2) & m) | (((hi >> 2) & m) << 8);
}

#if defined(__SSE2__)
// Four destination texels from two rows of eight source texels.
inline void Mean4x4(const uint32_t* r0, const uint32_t* r1, uint32_t* out)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 4));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 4));
    // Column sums of texel pairs, 16 bits per channel.
    const __m128i s0 = _mm_add_epi16(_mm_unpacklo_epi8(a0, z), _mm_unpacklo_epi8(b0, z));
    const __m128i s1 = _mm_add_epi16(_mm_unpackhi_epi8(a0, z), _mm_unpackhi_epi8(b0, z));
    const __m128i s2 = _mm_add_epi16(_mm_unpacklo_epi8(a1, z), _mm_unpacklo_epi8(b1, z));
    const __m128i s3 = _mm_add_epi16(_mm_unpackhi_epi8(a1, z), _mm_unpackhi_epi8(b1, z));
    // Neighbouring columns added: texels (0+1, 2+3) and (4+5, 6+7).
    const __m128i two = _mm_set1_epi16(2);
    __m128i       h0 = _mm_add_epi16(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
    __m128i       h1 = _mm_add_epi16(_mm_unpacklo_epi64(s2, s3), _mm_unpackhi_epi64(s2, s3));
    h0 = _mm_srli_epi16(_mm_add_epi16(h0, two), 2);
    h1 = _mm_srli_epi16(_mm_add_epi16(h1, two), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(h0, h1));
}
#endif

} // namespace

void HalveBox(const uint32_t* src, size_t srcPitch, uint32_t sw, uint32_t sh, uint32_t* dst,
              size_t dstPitch)
{
    const uint32_t dw = std::max(1u, sw / 2);
    const uint32_t dh = std::max(1u, sh / 2);
    for (uint32_t y = 0; y < dh; ++y)
    {
        const uint32_t* r0 = src + size_t(2 * y) * srcPitch;
        const uint32_t* r1 = sh > 1 ? r0 + srcPitch : r0;
        uint32_t*       d = dst + size_t(y) * dstPitch;
        if (sw == 1)
        {
            d[0] = Mean4(r0[0], r0[0], r1[0], r1[0]);
            continue;
        }
        uint32_t x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= dw; x += 4)
            Mean4x4(r0 + 2 * x, r1 + 2 * x, d + x);
#endif
        for (; x < dw; ++x)
            d[x] = Mean4(r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]);
    }
}

void Resample(const uint32_t* src, uint32_t sw, uint32_t sh, uint32_t* dst, uint32_t dw,
              uint32_t dh)
{
    // Shrinking by more than half at once would skip texels: box-halve first.
    PixelBuffer tmp;
    while (sw >= 2 * dw && sh >= 2 * dh && (sw > 1 || sh > 1))
    {
        PixelBuffer half(size_t(std::max(1u, sw / 2)) * std::max(1u, sh / 2));
        HalveBox(src, sw, sw, sh, half.data(), std::max(1u, sw / 2));
        sw = std::max(1u, sw / 2);
        sh = std::max(1u, sh / 2);
        tmp.swap(half);
        src = tmp.data();
    }
    if (sw == dw && sh == dh)
    {
        std::copy(src, src + size_t(sw) * sh, dst);
        return;
    }

    // Source position of each destination texel centre, in 1/65536 texel, clamped at edges.
    struct Tap
    {
        uint32_t i0, i1, w; // texels and the weight of the second (0..256)
    };
    auto taps = [](uint32_t s, uint32_t d)
    {
        std::vector<Tap> t(d);
        for (uint32_t i = 0; i < d; ++i)
        {
            int64_t pos = (int64_t(2 * i + 1) * s * 65536) / (2 * int64_t(d)) - 32768;
            pos = std::max<int64_t>(0, pos);
            uint32_t i0 = std::min<uint32_t>(uint32_t(pos >> 16), s - 1);
            t[i] = {i0, std::min(i0 + 1, s - 1), uint32_t((pos >> 8) & 255)};
        }
        return t;
    };
    const std::vector<Tap> tx = taps(sw, dw), ty = taps(sh, dh);
    for (uint32_t y = 0; y < dh; ++y)
    {
        const uint32_t* r0 = src + size_t(ty[y].i0) * sw;
        const uint32_t* r1 = src + size_t(ty[y].i1) * sw;
        const uint32_t  wy = ty[y].w;
        for (uint32_t x = 0; x < dw; ++x)
        {
            const uint32_t a = r0[tx[x].i0], b = r0[tx[x].i1], c = r1[tx[x].i0], d = r1[tx[x].i1];
            const uint32_t wx = tx[x].w;
            uint32_t       out = 0;
            for (int s = 0; s < 32; s += 8)
            {
                const uint32_t top = ((a >> s) & 255) * (256 - wx) + ((b >> s) & 255) * wx;
                const uint32_t bot = ((c >> s) & 255) * (256 - wx) + ((d >> s) & 255) * wx;
                out |= ((top * (256 - wy) + bot * wy + 32768) >> 16) << s;
            }
            dst[size_t(y) * dw + x] = out;
        }
    }
}

} // namespace qpx
