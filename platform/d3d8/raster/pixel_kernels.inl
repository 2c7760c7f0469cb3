// Span kernels of the pixel pipeline, written once with GCC vector types (8 pixels a step) and
// compiled twice: for the baseline x86-64 instruction set (pixel_generic.cpp) and for AVX2
// (pixel_avx2.cpp). Everything here has internal linkage, so the two builds never mix; all
// arithmetic is integer or plain float without contraction, so both builds give the same bits.
// The including file defines QP_KERNEL_CHOOSER, the name of its kernel-selection function.

#include "raster_internal.h"

#include <cmath>
#include <cstring>

#if defined(QP_KERNEL_AVX2)
#include <immintrin.h>
#endif

#pragma GCC diagnostic ignored "-Wpsabi"

namespace qp
{
namespace raster
{
namespace
{

typedef uint32_t U32 __attribute__((vector_size(32)));
typedef int32_t  I32 __attribute__((vector_size(32)));
typedef uint16_t U16 __attribute__((vector_size(32)));
typedef uint8_t  U8 __attribute__((vector_size(32)));
typedef float    F32 __attribute__((vector_size(32)));
typedef uint16_t U16h __attribute__((vector_size(16))); // 8 lanes of 16 bits

#define QP_INLINE static inline __attribute__((always_inline))

const F32 kIota = {0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f};

QP_INLINE U32 LoadU32(const uint32_t* p)
{
    U32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
QP_INLINE void StoreU32(uint32_t* p, const U32& v)
{
    std::memcpy(p, &v, sizeof v);
}
QP_INLINE F32 LoadF32(const float* p)
{
    F32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
QP_INLINE void StoreF32(float* p, const F32& v)
{
    std::memcpy(p, &v, sizeof v);
}
QP_INLINE U32 Splat(uint32_t x)
{
    return U32{} + x;
}
QP_INLINE F32 SplatF(float x)
{
    return F32{} + x;
}

// Rows of the target or depth buffer, 8 pixels from p, of which only 'count' may be touched.
// Whole chunks load and store directly; the tail of a segment goes through a scratch copy.
QP_INLINE U32 LoadRow32(const BYTE* p, int count)
{
    U32 v;
    if (count == 8)
    {
        std::memcpy(&v, p, 32);
        return v;
    }
    uint32_t tmp[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < count; ++k)
        std::memcpy(tmp + k, p + 4 * k, 4);
    return LoadU32(tmp);
}
QP_INLINE void StoreRow32(BYTE* p, const U32& v, int count)
{
    if (count == 8)
    {
        std::memcpy(p, &v, 32);
        return;
    }
    uint32_t tmp[8];
    StoreU32(tmp, v);
    for (int k = 0; k < count; ++k)
        std::memcpy(p + 4 * k, tmp + k, 4);
}
QP_INLINE U32 LoadRow16(const BYTE* p, int count)
{
    U16h h;
    if (count == 8)
        std::memcpy(&h, p, 16);
    else
    {
        uint16_t tmp[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < count; ++k)
            std::memcpy(tmp + k, p + 2 * k, 2);
        std::memcpy(&h, tmp, 16);
    }
    return __builtin_convertvector(h, U32);
}
QP_INLINE void StoreRow16(BYTE* p, const U32& v, int count)
{
    const U16h h = __builtin_convertvector(v, U16h);
    if (count == 8)
    {
        std::memcpy(p, &h, 16);
        return;
    }
    uint16_t tmp[8];
    std::memcpy(tmp, &h, 16);
    for (int k = 0; k < count; ++k)
        std::memcpy(p + 2 * k, tmp + k, 2);
}

// ---- Lane-wise comparison and selection ------------------------------------------------------
// Without AVX the compiler lowers comparisons of 32-byte vectors one lane at a time; these
// helpers compare the two 16-byte halves natively instead (with AVX2 they are the operators).
template <typename V> struct Halves;
template <> struct Halves<F32>
{
    typedef float H __attribute__((vector_size(16)));
};
template <> struct Halves<I32>
{
    typedef int32_t H __attribute__((vector_size(16)));
};
template <> struct Halves<U32>
{
    typedef uint32_t H __attribute__((vector_size(16)));
};
template <> struct Halves<U16>
{
    typedef uint16_t H __attribute__((vector_size(16)));
};
template <> struct Halves<U8>
{
    typedef uint8_t H __attribute__((vector_size(16)));
};

#if defined(QP_KERNEL_AVX2)
#define QP_COMPARE(name, op)                                                                       \
    template <typename V> QP_INLINE auto name(const V& a, const V& b)                              \
    {                                                                                              \
        return a op b;                                                                             \
    }
#else
#define QP_COMPARE(name, op)                                                                       \
    template <typename V> QP_INLINE auto name(const V& a, const V& b)                              \
    {                                                                                              \
        typedef typename Halves<V>::H H;                                                           \
        typedef __typeof__(a op b)    M;                                                           \
        H                             a0, a1, b0, b1;                                              \
        std::memcpy(&a0, &a, 16);                                                                  \
        std::memcpy(&a1, reinterpret_cast<const char*>(&a) + 16, 16);                              \
        std::memcpy(&b0, &b, 16);                                                                  \
        std::memcpy(&b1, reinterpret_cast<const char*>(&b) + 16, 16);                              \
        const auto r0 = a0 op b0, r1 = a1 op b1;                                                   \
        M r;                                                                                       \
        std::memcpy(&r, &r0, 16);                                                                  \
        std::memcpy(reinterpret_cast<char*>(&r) + 16, &r1, 16);                                    \
        return r;                                                                                  \
    }
#endif
QP_COMPARE(VLt, <)
QP_COMPARE(VGt, >)
QP_COMPARE(VGe, >=)
QP_COMPARE(VEq, ==)
#undef QP_COMPARE

// a where the mask is set, else b (the mask from one of the comparisons above).
template <typename V, typename M> QP_INLINE V VSel(const M& m, const V& a, const V& b)
{
    M x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    const M r = (x & m) | (y & ~m);
    V       out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}

// ---- Packed colour arithmetic (ARGB bytes in 32-bit lanes) ------------------------------------
QP_INLINE U16 Lo(const U32& c)
{
    return (U16)(c & 0x00FF00FFu);
} // blue, red
QP_INLINE U16 Hi(const U32& c)
{
    return (U16)((c >> 8) & 0x00FF00FFu);
} // green, alpha
QP_INLINE U32 Pack(const U16& lo, const U16& hi)
{
    return (U32)lo | ((U32)hi << 8);
}
QP_INLINE U16 Div255(const U16& x)
{
    const U16 t = x + 128;
    return (t + (t >> 8)) >> 8;
}
QP_INLINE U16 Min16(const U16& a, const U16& b)
{
    return VSel(VLt(a, b), a, b);
}
QP_INLINE U32 Mul(const U32& a, const U32& b)
{
    return Pack(Div255(Lo(a) * Lo(b)), Div255(Hi(a) * Hi(b)));
}
QP_INLINE U32 MulScaled(const U32& a, const U32& b, int shift)
{
    const U16 lo = Min16(Div255(Lo(a) * Lo(b)) << shift, U16{} + 255);
    const U16 hi = Min16(Div255(Hi(a) * Hi(b)) << shift, U16{} + 255);
    return Pack(lo, hi);
}
QP_INLINE U32 AddSat(const U32& a, const U32& b)
{
    const U8 s = (U8)a + (U8)b;
    return (U32)(s | (U8)VLt(s, (U8)a));
}
QP_INLINE U32 SubSat(const U32& a, const U32& b)
{
    const U8 d = (U8)a - (U8)b;
    return (U32)(d & (U8)VGe((U8)a, (U8)b));
}
QP_INLINE U32 MinBytes(const U32& a, const U32& b)
{
    return (U32)VSel(VLt((U8)a, (U8)b), (U8)a, (U8)b);
}
QP_INLINE U32 MaxBytes(const U32& a, const U32& b)
{
    return (U32)VSel(VGt((U8)a, (U8)b), (U8)a, (U8)b);
}
// The alpha byte copied into all four bytes.
QP_INLINE U32 AlphaRep(const U32& c)
{
    const U32 a = c >> 24;
    return a | (a << 8) | (a << 16) | (a << 24);
}
// a * f + b * (1 - f) per channel, with f a packed factor.
QP_INLINE U32 Blend(const U32& a, const U32& b, const U32& f)
{
    const U32 g = ~f;
    return Pack(Div255(Lo(a) * Lo(f) + Lo(b) * Lo(g)), Div255(Hi(a) * Hi(f) + Hi(b) * Hi(g)));
}
QP_INLINE U32 Select(const U32& m, const U32& a, const U32& b)
{
    return (a & m) | (b & ~m);
}

// Bilinear step: a + (b - a) * f / 256 with f in 0..256, replicated in both 16-bit halves.
QP_INLINE U32 Lerp256(const U32& a, const U32& b, const U16& f)
{
    const U16 g = 256 - f;
    const U16 lo = (Lo(a) * g + Lo(b) * f + 128) >> 8;
    const U16 hi = (Hi(a) * g + Hi(b) * f + 128) >> 8;
    return Pack(lo, hi);
}

QP_INLINE I32 FloorToInt(const F32& x)
{
    I32       t = __builtin_convertvector(x, I32);
    const F32 tf = __builtin_convertvector(t, F32);
    return t + VGt(tf, x); // comparison yields -1 where truncation went up
}
QP_INLINE F32 FloorF(const F32& x)
{
    // Only for |x| < 2^31; the callers clamp first.
    return __builtin_convertvector(FloorToInt(x), F32);
}
QP_INLINE F32 ClampF(const F32& x_, float lo, float hi)
{
    F32 x = x_;
    x = VSel(VLt(x, SplatF(lo)), SplatF(lo), x);
    return VSel(VGt(x, SplatF(hi)), SplatF(hi), x);
}
// Rounded byte from a float 0..255 (NaN gives 0).
QP_INLINE U32 ToByte(const F32& x_)
{
    F32 x = x_;
    x = VSel(VGe(x, F32{}), x, F32{});
    x = VSel(VLt(x, SplatF(255.f)), x, SplatF(255.f));
    return (U32) __builtin_convertvector(x + 0.5f, I32);
}
QP_INLINE I32 ClampI(const I32& x_, int lo, int hi)
{
    I32 x = x_;
    x = VSel(VLt(x, I32{} + lo), I32{} + lo, x);
    return VSel(VGt(x, I32{} + hi), I32{} + hi, x);
}

// A plane's value at the segment's first pixel, and its step.
struct Ramp
{
    float base, step;
};
QP_INLINE Ramp RampAt(const Plane& p, int x, int y)
{
    return {float(p.c + p.dx * x + p.dy * y), float(p.dx)};
}
QP_INLINE Ramp RampOf(const Plane& p, const Segment& seg)
{
    return RampAt(p, seg.x, seg.y);
}
QP_INLINE F32 At(const Ramp& r, int i)
{
    return r.base + (kIota + float(i)) * r.step;
}

QP_INLINE bool AnyAlive(const Segment& seg)
{
    uint32_t any = 0;
    for (int i = 0; i < kSegment; ++i)
        any |= seg.mask[i];
    return any != 0;
}

QP_INLINE U32 Compare(const U32& a, const U32& b, uint32_t lt, uint32_t eq, uint32_t gt)
{
    return ((U32)VLt(a, b) & lt) | ((U32)VEq(a, b) & eq) | ((U32)VGt(a, b) & gt);
}
// The same for values below 2^31 (depth of up to 24 bits), with cheaper signed comparisons.
QP_INLINE U32 CompareSmall(const U32& a, const U32& b, uint32_t lt, uint32_t eq, uint32_t gt)
{
    const I32 x = (I32)a, y = (I32)b;
    return ((U32)VLt(x, y) & lt) | ((U32)VEq(x, y) & eq) | ((U32)VGt(x, y) & gt);
}
template <int Kind> QP_INLINE U32 DepthTest(const PixelPipe& pipe, const U32& z, const U32& stored)
{
    return Kind == kDepth32 ? Compare(z, stored, pipe.zLess, pipe.zEqual, pipe.zGreater)
                            : CompareSmall(z, stored, pipe.zLess, pipe.zEqual, pipe.zGreater);
}

// ---- Depth ------------------------------------------------------------------------------------
// Depth of 8 pixels in buffer units (rounded, clamped to 0..1 first).
template <int Kind> QP_INLINE U32 DepthUnits(const PixelPipe& pipe, const F32& z_)
{
    F32 z = z_;
    z = ClampF(z + pipe.zBias, 0.f, 1.f);
    if (Kind == kDepth32)
    {
        float    lanes[8];
        uint32_t out[8];
        StoreF32(lanes, z);
        for (int k = 0; k < 8; ++k)
        {
            const double d = double(lanes[k]) * 4294967295.0 + 0.5;
            out[k] = d >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(d);
        }
        return LoadU32(out);
    }
    const float scale = Kind == kDepth16 ? 65535.f : Kind == kDepth15S1 ? 32767.f : 16777215.f;
    return (U32) __builtin_convertvector(z * scale + 0.5f, I32);
}

template <int Kind> QP_INLINE U32 LoadDepth(const BYTE* p, int count)
{
    return (Kind == kDepth16 || Kind == kDepth15S1) ? LoadRow16(p, count) : LoadRow32(p, count);
}
template <int Kind> QP_INLINE void StoreDepth(BYTE* p, const U32& v, int count)
{
    if (Kind == kDepth16 || Kind == kDepth15S1)
        StoreRow16(p, v, count);
    else
        StoreRow32(p, v, count);
}
template <int Kind> QP_INLINE U32 DepthOf(const U32& raw)
{
    return Kind == kDepth15S1 ? raw >> 1 : Kind == kDepth24 ? raw >> 8 : raw;
}
template <int Kind> QP_INLINE U32 WithDepth(const U32& raw, const U32& d)
{
    if (Kind == kDepth15S1)
        return (raw & 1u) | (d << 1);
    if (Kind == kDepth24)
        return (raw & 0xFFu) | (d << 8);
    return d;
}

// Early depth: computes each pixel's depth, tests it (when ZENABLE) and writes it when the
// pixel can no longer die later (Write).
template <int Kind, bool Test, bool Write>
void DepthKernel(const PixelPipe& pipe, const TriSetup& tri, Segment& seg)
{
    const Ramp zr = RampOf(tri.z, seg);
    const int  bytes = (Kind == kDepth16 || Kind == kDepth15S1) ? 2 : 4;
    BYTE*      row = pipe.depth.bits + size_t(seg.y) * pipe.depth.pitch + size_t(seg.x) * bytes;
    for (int i = 0; i < seg.n; i += 8)
    {
        const int count = seg.n - i < 8 ? seg.n - i : 8;
        const U32 z = DepthUnits<Kind>(pipe, At(zr, i));
        StoreU32(seg.z + i, z);
        if (!Test && !Write)
            continue;
        // Lanes past the span are written back unchanged, so a whole chunk can be moved
        // whenever it lies inside the row.
        const int access = seg.x + i + 8 <= int(pipe.depth.width) ? 8 : count;
        const U32 raw = LoadDepth<Kind>(row + i * bytes, access);
        U32       m = LoadU32(seg.mask + i);
        if (Test)
        {
            m &= DepthTest<Kind>(pipe, z, DepthOf<Kind>(raw));
            StoreU32(seg.mask + i, m);
        }
        if (Write)
            StoreDepth<Kind>(row + i * bytes, Select(m, WithDepth<Kind>(raw, z), raw), access);
    }
}

// ---- Interpolation ------------------------------------------------------------------------------
QP_INLINE U32 PackColour(const Ramp* r, int i, const F32& w, bool persp)
{
    F32 c[4];
    for (int k = 0; k < 4; ++k)
    {
        c[k] = At(r[k], i);
        if (persp)
            c[k] *= w;
    }
    return (ToByte(c[3]) << 24) | (ToByte(c[0]) << 16) | (ToByte(c[1]) << 8) | ToByte(c[2]);
}

void InterpKernel(const PixelPipe& pipe, const TriSetup& tri, Segment& seg)
{
    const bool persp = tri.perspective;
    const Ramp qr = RampOf(tri.q, seg);

    Ramp uvq[kStages][3];
    for (int s = 0; s < pipe.stageCount; ++s)
    {
        if (!pipe.sampled[s])
            continue;
        const int a = pipe.sampler[s].tcAttr;
        for (int k = 0; k < 3; ++k)
            uvq[s][k] = RampOf(tri.attr[a + k], seg);
    }
    Ramp       dif[4], spe[4];
    const bool difRamp = pipe.needDiffuse && !tri.diffuseConst;
    const bool speRamp = pipe.needSpecular && !tri.specularConst;
    if (difRamp)
        for (int k = 0; k < 4; ++k)
            dif[k] = RampOf(tri.attr[kAttrDiffuse + k], seg);
    if (speRamp)
        for (int k = 0; k < 4; ++k)
            spe[k] = RampOf(tri.attr[kAttrSpecular + k], seg);

    const F32 wConst = SplatF(1.f / tri.qConst);
    for (int i = 0; i < seg.n; i += 8)
    {
        const F32 w = persp ? 1.f / At(qr, i) : wConst;
        if (pipe.needW)
            StoreF32(seg.w + i, w);
        for (int s = 0; s < pipe.stageCount; ++s)
        {
            if (!pipe.sampled[s])
                continue;
            F32 u = At(uvq[s][0], i), v = At(uvq[s][1], i);
            if (persp)
            {
                u *= w;
                v *= w;
            }
            if (pipe.sampler[s].projected)
            {
                F32 q = At(uvq[s][2], i);
                if (persp)
                    q *= w;
                const F32 rq = 1.f / q;
                u *= rq;
                v *= rq;
            }
            StoreF32(seg.u[s] + i, u);
            StoreF32(seg.v[s] + i, v);
        }
        if (pipe.needDiffuse)
            StoreU32(seg.diffuse + i,
                     difRamp ? PackColour(dif, i, w, persp) : Splat(tri.diffusePacked));
        if (pipe.needSpecular)
            StoreU32(seg.specular + i,
                     speRamp ? PackColour(spe, i, w, persp) : Splat(tri.specularPacked));
    }
}

// ---- Texture sampling --------------------------------------------------------------------------
enum TexClass : int
{
    kTex32, // A8R8G8B8 / X8R8G8B8: direct loads
    kTexAny // everything else, one texel at a time through the format decoder
};

// Texture coordinate brought into a range where the integer addressing below is exact.
QP_INLINE F32 Reduce(const F32& u_, int mode)
{
    F32 u = u_;
    u = ClampF(u, -1.0e6f, 1.0e6f); // also turns NaN into a number
    u = VSel(VEq(u, u), u, F32{});
    if (mode == D3DTADDRESS_WRAP)
        return u - FloorF(u);
    if (mode == D3DTADDRESS_MIRROR)
        return u - 2.f * FloorF(u * 0.5f);
    return ClampF(u, -2.f, 3.f);
}

// Integer texel index for the address mode; 'outside' collects border lanes.
QP_INLINE I32 Address(const I32& x_, int size, int mode, I32& outside)
{
    I32 x = x_;
    switch (mode)
    {
    case D3DTADDRESS_WRAP:
        x += VLt(x, I32{}) & size;
        x -= VGe(x, I32{} + size) & size;
        break;
    case D3DTADDRESS_MIRROR:
        x = VSel(VLt(x, I32{}), -1 - x, x);
        x = VSel(VGe(x, I32{} + 2 * size), x - 2 * size, x);
        x = VSel(VGe(x, I32{} + size), 2 * size - 1 - x, x);
        break;
    case D3DTADDRESS_BORDER:
        outside |= VLt(x, I32{}) | VGe(x, I32{} + size);
        break;
    case D3DTADDRESS_MIRRORONCE:
        x = VSel(VLt(x, I32{}), -1 - x, x);
        break;
    default:
        break;
    }
    return ClampI(x, 0, size - 1);
}

// Eight 32-bit texels at byte offsets from 'bits'.
QP_INLINE U32 Gather32(const BYTE* bits, const I32& off)
{
#if defined(QP_KERNEL_AVX2)
    return (U32)_mm256_i32gather_epi32(reinterpret_cast<const int*>(bits), (__m256i)off, 1);
#else
    uint32_t out[8];
    for (int k = 0; k < 8; ++k)
        std::memcpy(out + k, bits + off[k], 4);
    return LoadU32(out);
#endif
}

QP_INLINE bool AnyLane(const U32& m)
{
#if defined(QP_KERNEL_AVX2)
    return !_mm256_testz_si256((__m256i)m, (__m256i)m);
#else
    uint32_t lanes[8];
    std::memcpy(lanes, &m, 32);
    uint32_t any = 0;
    for (int k = 0; k < 8; ++k)
        any |= lanes[k];
    return any != 0;
#endif
}

QP_INLINE bool AllTrue(const I32& m)
{
#if defined(QP_KERNEL_AVX2)
    return _mm256_movemask_epi8((__m256i)m) == -1;
#else
    int32_t lanes[8];
    std::memcpy(lanes, &m, 32);
    int32_t all = -1;
    for (int k = 0; k < 8; ++k)
        all &= lanes[k];
    return all == -1;
#endif
}

// Pairs of neighbouring 32-bit texels at byte offsets from 'bits': first and second of each.
QP_INLINE void GatherPairs(const BYTE* bits, const I32& off, U32& first, U32& second)
{
#if defined(QP_KERNEL_AVX2)
    // Gather pixels 0 1 4 5 and 2 3 6 7, so that the shuffles below give them back in order.
    const __m256i    order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i    o = _mm256_permutevar8x32_epi32((__m256i)off, order);
    const long long* base = reinterpret_cast<const long long*>(bits);
    const __m256     a =
        _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(o), 1));
    const __m256 b =
        _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(o, 1), 1));
    first = (U32)_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88));
    second = (U32)_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD));
#else
    uint32_t f[8], g[8];
    for (int k = 0; k < 8; ++k)
    {
        uint64_t pair;
        std::memcpy(&pair, bits + off[k], 8);
        f[k] = uint32_t(pair);
        g[k] = uint32_t(pair >> 32);
    }
    first = LoadU32(f);
    second = LoadU32(g);
#endif
}

template <int Class>
QP_INLINE U32 Fetch(const Sampler& s, const Level& L, const I32& x, const I32& y)
{
    if (Class == kTex32)
        return Gather32(L.bits, y * int(L.pitch) + (x << 2)) | s.alphaOr;
    uint32_t out[8];
    for (int k = 0; k < 8; ++k)
        out[k] = FetchTexel(s.format, L.bits, L.pitch, x[k], y[k]);
    return LoadU32(out);
}

template <int Class>
QP_INLINE U32 FetchAddressed(const Sampler& s, const Level& L, const I32& x_, const I32& y_)
{
    I32 x = x_;
    I32 y = y_;
    I32 outside = I32{};
    x = Address(x, L.width, s.addressU, outside);
    y = Address(y, L.height, s.addressV, outside);
    const U32 t = Fetch<Class>(s, L, x, y);
    return s.addressU == D3DTADDRESS_BORDER || s.addressV == D3DTADDRESS_BORDER
               ? Select((U32)outside, Splat(s.border), t)
               : t;
}

// Four texels of a bilinear footprint: the columns and rows are addressed once each.
template <int Class>
QP_INLINE void FetchQuad(const Sampler& s, const Level& L, const I32& x0, const I32& y0, U32& t00,
                         U32& t10, U32& t01, U32& t11)
{
    I32       ox0 = I32{}, ox1 = I32{}, oy0 = I32{}, oy1 = I32{};
    const I32 ax0 = Address(x0, L.width, s.addressU, ox0);
    const I32 ax1 = Address(x0 + 1, L.width, s.addressU, ox1);
    const I32 ay0 = Address(y0, L.height, s.addressV, oy0);
    const I32 ay1 = Address(y0 + 1, L.height, s.addressV, oy1);
    if (Class == kTex32)
    {
        const I32 r0 = ay0 * int(L.pitch), r1 = ay1 * int(L.pitch);
        const I32 c0 = ax0 << 2, c1 = ax1 << 2;
        // Usually the right-hand texel sits next to the left one in memory: one 64-bit load
        // brings both. Only where a column wraps or clamps do the texels load one by one.
        if (s.addressU != D3DTADDRESS_BORDER && s.addressV != D3DTADDRESS_BORDER &&
            AllTrue(VEq(ax1, ax0 + 1)))
        {
            GatherPairs(L.bits, r0 + c0, t00, t10);
            GatherPairs(L.bits, r1 + c0, t01, t11);
            t00 |= s.alphaOr;
            t10 |= s.alphaOr;
            t01 |= s.alphaOr;
            t11 |= s.alphaOr;
            return;
        }
        t00 = Gather32(L.bits, r0 + c0) | s.alphaOr;
        t10 = Gather32(L.bits, r0 + c1) | s.alphaOr;
        t01 = Gather32(L.bits, r1 + c0) | s.alphaOr;
        t11 = Gather32(L.bits, r1 + c1) | s.alphaOr;
    }
    else
    {
        t00 = Fetch<Class>(s, L, ax0, ay0);
        t10 = Fetch<Class>(s, L, ax1, ay0);
        t01 = Fetch<Class>(s, L, ax0, ay1);
        t11 = Fetch<Class>(s, L, ax1, ay1);
    }
    if (s.addressU == D3DTADDRESS_BORDER || s.addressV == D3DTADDRESS_BORDER)
    {
        const U32 b = Splat(s.border);
        t00 = Select((U32)(ox0 | oy0), b, t00);
        t10 = Select((U32)(ox1 | oy0), b, t10);
        t01 = Select((U32)(ox0 | oy1), b, t01);
        t11 = Select((U32)(ox1 | oy1), b, t11);
    }
}

template <int Class, bool Linear>
QP_INLINE U32 SampleLevel(const Sampler& s, const Level& L, const F32& u_, const F32& v_)
{
    F32 u = u_;
    F32 v = v_;
    u = Reduce(u, s.addressU) * float(L.width);
    v = Reduce(v, s.addressV) * float(L.height);
    if (!Linear)
        return FetchAddressed<Class>(s, L, FloorToInt(u), FloorToInt(v));
    // Texel centres sit at half-integers: weights from the distance to the one below.
    const I32 fu = FloorToInt((u - 0.5f) * 256.f), fv = FloorToInt((v - 0.5f) * 256.f);
    const I32 x0 = fu >> 8, y0 = fv >> 8;
    const U32 wx = (U32)(fu & 255), wy = (U32)(fv & 255);
    const U16 fx = (U16)(wx | (wx << 16)), fy = (U16)(wy | (wy << 16));
    U32       t00, t10, t01, t11;
    FetchQuad<Class>(s, L, x0, y0, t00, t10, t01, t11);
    return Lerp256(Lerp256(t00, t10, fx), Lerp256(t01, t11, fx), fy);
}

// The common case on its own path: 32-bit texels, both axes wrapping (power-of-two sizes) or
// both clamping. Coordinates go to 24.8 fixed point in one step.
template <bool Linear, int Mode>
QP_INLINE U32 SampleFast(const Sampler& s, const Level& L, const F32& u_, const F32& v_)
{
    F32       u = u_, v = v_;
    const int wm = L.width - 1, hm = L.height - 1;
    if (Mode == D3DTADDRESS_CLAMP)
    {
        u = ClampF(u, -1.f, 2.f);
        v = ClampF(v, -1.f, 2.f);
    }
    if (!Linear)
    {
        I32 x = FloorToInt(u * float(L.width)), y = FloorToInt(v * float(L.height));
        if (Mode == D3DTADDRESS_WRAP)
        {
            x &= wm;
            y &= hm;
        }
        else
        {
            x = ClampI(x, 0, wm);
            y = ClampI(y, 0, hm);
        }
        return Gather32(L.bits, y * int(L.pitch) + (x << 2)) | s.alphaOr;
    }
    const I32 iu = FloorToInt(u * float(L.width * 256) - 128.f);
    const I32 iv = FloorToInt(v * float(L.height * 256) - 128.f);
    I32       x0 = iu >> 8, y0 = iv >> 8, x1, y1;
    if (Mode == D3DTADDRESS_WRAP)
    {
        x0 &= wm;
        y0 &= hm;
        x1 = (x0 + 1) & wm;
        y1 = (y0 + 1) & hm;
    }
    else
    {
        x1 = ClampI(x0 + 1, 0, wm);
        y1 = ClampI(y0 + 1, 0, hm);
        x0 = ClampI(x0, 0, wm);
        y0 = ClampI(y0, 0, hm);
    }
    const U32 wx = (U32)(iu & 255), wy = (U32)(iv & 255);
    const U16 fx = (U16)(wx | (wx << 16)), fy = (U16)(wy | (wy << 16));
    const I32 r0 = y0 * int(L.pitch), r1 = y1 * int(L.pitch);
    const I32 c0 = x0 << 2;
    U32       t00, t10, t01, t11;
    if (AllTrue(VEq(x1, x0 + 1)))
    {
        GatherPairs(L.bits, r0 + c0, t00, t10);
        GatherPairs(L.bits, r1 + c0, t01, t11);
    }
    else
    {
        const I32 c1 = x1 << 2;
        t00 = Gather32(L.bits, r0 + c0);
        t10 = Gather32(L.bits, r0 + c1);
        t01 = Gather32(L.bits, r1 + c0);
        t11 = Gather32(L.bits, r1 + c1);
    }
    return Lerp256(Lerp256(t00, t10, fx), Lerp256(t01, t11, fx), fy) | s.alphaOr;
}

// Level of detail of the chunk of 8 pixels starting at i, from the planes' derivatives.
QP_INLINE float ChunkLod(const Sampler& s, const TriSetup& tri, const Segment& seg, int i)
{
    const double x = seg.x + i + 3.5, y = seg.y;
    const Plane& U = tri.attr[s.tcAttr];
    const Plane& V = tri.attr[s.tcAttr + 1];
    double       dudx = U.dx, dudy = U.dy, dvdx = V.dx, dvdy = V.dy;
    if (tri.perspective)
    {
        const double q = tri.q.c + tri.q.dx * x + tri.q.dy * y;
        const double w = q != 0 ? 1.0 / q : 0.0;
        const double u = (U.c + U.dx * x + U.dy * y) * w, v = (V.c + V.dx * x + V.dy * y) * w;
        dudx = (U.dx - u * tri.q.dx) * w;
        dudy = (U.dy - u * tri.q.dy) * w;
        dvdx = (V.dx - v * tri.q.dx) * w;
        dvdy = (V.dy - v * tri.q.dy) * w;
    }
    const double W = s.level[0].width, H = s.level[0].height;
    const double rx = dudx * dudx * W * W + dvdx * dvdx * H * H;
    const double ry = dudy * dudy * W * W + dvdy * dvdy * H * H;
    const double r = rx > ry ? rx : ry;
    if (!(r > 0))
        return -100.f;
    return float(0.5 * std::log2(r)) + s.lodBias;
}

template <int Class>
// One level, any filter and address mode. Kept out of line: the kernel calls it once or twice
// per chunk, and inlining every variant there only bloats the loop.
static __attribute__((noinline)) void SampleAt(const Sampler& s, const Level& L, bool linear,
                                               const F32& u, const F32& v, U32& out)
{
    if (Class == kTex32 && s.fastMode == D3DTADDRESS_WRAP && L.pow2)
        out = linear ? SampleFast<true, D3DTADDRESS_WRAP>(s, L, u, v)
                     : SampleFast<false, D3DTADDRESS_WRAP>(s, L, u, v);
    else if (Class == kTex32 && s.fastMode == D3DTADDRESS_CLAMP)
        out = linear ? SampleFast<true, D3DTADDRESS_CLAMP>(s, L, u, v)
                     : SampleFast<false, D3DTADDRESS_CLAMP>(s, L, u, v);
    else
        out = linear ? SampleLevel<Class, true>(s, L, u, v) : SampleLevel<Class, false>(s, L, u, v);
}

template <int Class>
void SampleKernel(const PixelPipe& pipe, const TriSetup& tri, Segment& seg, int stage)
{
    const Sampler& s = pipe.sampler[stage];
    for (int i = 0; i < seg.n; i += 8)
    {
        const F32 u = LoadF32(seg.u[stage] + i), v = LoadF32(seg.v[stage] + i);
        int       level = s.firstLevel;
        int       filter = s.magFilter;
        int       level2 = -1;
        uint32_t  frac = 0;
        if (s.needLod)
        {
            const float lod = ChunkLod(s, tri, seg, i);
            if (lod > 0.f)
            {
                filter = s.minFilter;
                if (s.mipFilter == D3DTEXF_POINT)
                    level = int(lod + 0.5f);
                else if (s.mipFilter == D3DTEXF_LINEAR)
                {
                    const float fl = std::floor(lod);
                    level = int(fl);
                    frac = uint32_t((lod - fl) * 256.f);
                    frac = frac > 256 ? 256 : frac;
                    level2 = level + 1;
                    if (level < s.firstLevel)
                    {
                        level = s.firstLevel;
                        level2 = -1;
                    }
                    if (level2 >= s.levelCount)
                        level2 = -1;
                }
                else
                    level = s.firstLevel;
                if (level < s.firstLevel)
                    level = s.firstLevel;
                if (level >= s.levelCount)
                    level = s.levelCount - 1;
            }
        }
        const bool linear = filter != D3DTEXF_POINT && filter != D3DTEXF_NONE;
        U32        t;
        SampleAt<Class>(s, s.level[level], linear, u, v, t);
        if (level2 >= 0 && frac > 0)
        {
            U32 t2;
            SampleAt<Class>(s, s.level[level2], linear, u, v, t2);
            t = Lerp256(t, t2, U16{} + uint16_t(frac));
        }
        StoreU32(seg.tex[stage] + i, t);
    }
}

// ---- Texture stages ---------------------------------------------------------------------------
struct ChunkInputs
{
    U32        diffuse, specular, tfactor, current, temp;
    const U32* tex;
};

QP_INLINE U32 Argument(int arg, const ChunkInputs& in, const U32& tex)
{
    U32 v;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        v = in.diffuse;
        break;
    case D3DTA_CURRENT:
        v = in.current;
        break;
    case D3DTA_TEXTURE:
        v = tex;
        break;
    case D3DTA_TFACTOR:
        v = in.tfactor;
        break;
    case D3DTA_SPECULAR:
        v = in.specular | 0xFF000000u;
        break;
    case D3DTA_TEMP:
        v = in.temp;
        break;
    default:
        v = U32{};
        break;
    }
    if (arg & D3DTA_COMPLEMENT)
        v = ~v;
    if (arg & D3DTA_ALPHAREPLICATE)
        v = AlphaRep(v);
    return v;
}

QP_INLINE U32 AddSigned(const U32& a, const U32& b, int shift)
{
    U16 lo = Lo(a) + Lo(b), hi = Hi(a) + Hi(b);
    lo = VSel(VGt(lo, U16{} + 128), lo - 128, U16{});
    hi = VSel(VGt(hi, U16{} + 128), hi - 128, U16{});
    lo = Min16(lo << shift, U16{} + 255);
    hi = Min16(hi << shift, U16{} + 255);
    return Pack(lo, hi);
}

QP_INLINE U32 Dot3(const U32& a, const U32& b)
{
    uint32_t la[8], lb[8], out[8];
    StoreU32(la, a);
    StoreU32(lb, b);
    for (int k = 0; k < 8; ++k)
    {
        int sum = 0;
        for (int sh = 0; sh < 24; sh += 8)
            sum += (int((la[k] >> sh) & 255) - 128) * (int((lb[k] >> sh) & 255) - 128);
        // 4 * the dot product of the channels as signed values, back in byte units
        int d = sum * 4 / 255;
        d = d < 0 ? 0 : d > 255 ? 255 : d;
        out[k] = uint32_t(d) * 0x01010101u;
    }
    return LoadU32(out);
}

QP_INLINE U32 Operation(int op, const U32& a0, const U32& a1, const U32& a2, const ChunkInputs& in,
                        const U32& tex)
{
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return Mul(a1, a2);
    case D3DTOP_MODULATE2X:
        return MulScaled(a1, a2, 1);
    case D3DTOP_MODULATE4X:
        return MulScaled(a1, a2, 2);
    case D3DTOP_ADD:
        return AddSat(a1, a2);
    case D3DTOP_ADDSIGNED:
        return AddSigned(a1, a2, 0);
    case D3DTOP_ADDSIGNED2X:
        return AddSigned(a1, a2, 1);
    case D3DTOP_SUBTRACT:
        return SubSat(a1, a2);
    case D3DTOP_ADDSMOOTH:
        return AddSat(a1, Mul(a2, ~a1));
    case D3DTOP_BLENDDIFFUSEALPHA:
        return Blend(a1, a2, AlphaRep(in.diffuse));
    case D3DTOP_BLENDTEXTUREALPHA:
        return Blend(a1, a2, AlphaRep(tex));
    case D3DTOP_BLENDFACTORALPHA:
        return Blend(a1, a2, AlphaRep(in.tfactor));
    case D3DTOP_BLENDCURRENTALPHA:
        return Blend(a1, a2, AlphaRep(in.current));
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return AddSat(a1, Mul(a2, ~AlphaRep(tex)));
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return AddSat(a1, Mul(AlphaRep(a1), a2));
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return AddSat(Mul(a1, a2), AlphaRep(a1));
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return AddSat(Mul(~AlphaRep(a1), a2), a1);
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return AddSat(Mul(~a1, a2), AlphaRep(a1));
    case D3DTOP_DOTPRODUCT3:
        return Dot3(a1, a2);
    case D3DTOP_MULTIPLYADD:
        return AddSat(a0, Mul(a1, a2));
    case D3DTOP_LERP:
        return Blend(a1, a2, a0);
    default: // PREMODULATE and the bump-mapping operations: the stage passes its input on
        return in.current;
    }
}

QP_INLINE U32 RunStages(const PixelPipe& pipe, const Segment& seg, int i, const U32& diffuse,
                        const U32& specular)
{
    ChunkInputs in;
    in.diffuse = diffuse;
    in.specular = specular;
    in.tfactor = Splat(pipe.tfactor);
    in.current = diffuse;
    in.temp = U32{};
    for (int s = 0; s < pipe.stageCount; ++s)
    {
        const StageOps& st = pipe.stage[s];
        const U32       tex = pipe.sampled[s] ? LoadU32(seg.tex[s] + i) : Splat(0xFFFFFFFFu);
        const U32       c0 = Argument(st.colorArg[0], in, tex);
        const U32       c1 = Argument(st.colorArg[1], in, tex);
        const U32       c2 = Argument(st.colorArg[2], in, tex);
        const U32       colour = Operation(st.colorOp, c0, c1, c2, in, tex);
        U32             alpha;
        if (st.alphaOp == D3DTOP_DISABLE)
            alpha = in.current;
        else
        {
            const U32 x0 = Argument(st.alphaArg[0], in, tex);
            const U32 x1 = Argument(st.alphaArg[1], in, tex);
            const U32 x2 = Argument(st.alphaArg[2], in, tex);
            alpha = Operation(st.alphaOp, x0, x1, x2, in, tex);
        }
        const U32 result = (colour & 0x00FFFFFFu) | (alpha & 0xFF000000u);
        if (st.resultTemp)
            in.temp = result;
        else
            in.current = result;
    }
    return in.current;
}

enum CombineKind : int
{
    kCombineDiffuse,  // no texture stage: the diffuse colour
    kCombineTexture,  // stage 0 selects the texture for colour and alpha
    kCombineModulate, // stage 0 selects or modulates texture and diffuse (pipe.mix*)
    kCombineGeneric
};

QP_INLINE U32 TableFog(const PixelPipe& pipe, const F32& d)
{
    F32 f;
    if (pipe.fogTableMode == D3DFOG_LINEAR)
    {
        const float range = pipe.fogEnd - pipe.fogStart;
        if (range != 0.f)
            f = (pipe.fogEnd - d) * (1.f / range);
        else
            f = __builtin_convertvector(VLt(d, SplatF(pipe.fogEnd)) & 1, F32);
    }
    else
    {
        float lanes[8];
        StoreF32(lanes, d);
        for (int k = 0; k < 8; ++k)
        {
            const float x = pipe.fogDensity * lanes[k];
            lanes[k] = pipe.fogTableMode == D3DFOG_EXP ? std::exp(-x) : std::exp(-x * x);
        }
        f = LoadF32(lanes);
    }
    return ToByte(ClampF(f, 0.f, 1.f) * 255.f);
}

template <int Kind> void CombineKernel(const PixelPipe& pipe, const TriSetup& tri, Segment& seg)
{
    const bool tableFog = pipe.fogKind == kFogTable;
    const Ramp zr = RampOf(tri.z, seg);
    const U32  fogColour = Splat(pipe.fogColor);
    for (int i = 0; i < seg.n; i += 8)
    {
        U32 c;
        if (Kind == kCombineDiffuse)
            c = LoadU32(seg.diffuse + i);
        else if (Kind == kCombineTexture)
            c = LoadU32(seg.tex[0] + i);
        else if (Kind == kCombineModulate)
        {
            const U32 t = LoadU32(seg.tex[0] + i), d = LoadU32(seg.diffuse + i);
            c = (t & pipe.mixTex) | (d & pipe.mixDif) | (Mul(t, d) & pipe.mixMul);
        }
        else
            c = RunStages(pipe, seg, i,
                          pipe.needDiffuse ? LoadU32(seg.diffuse + i) : Splat(0xFFFFFFFFu),
                          pipe.needSpecular ? LoadU32(seg.specular + i) : U32{});
        if (pipe.specularAdd)
            c = AddSat(c, LoadU32(seg.specular + i) & 0x00FFFFFFu);
        if (pipe.fogKind != kFogNone)
        {
            U32 f;
            if (tableFog)
                f = TableFog(pipe,
                             pipe.fogUsesW ? LoadF32(seg.w + i) : ClampF(At(zr, i), 0.f, 1.f));
            else
                f = LoadU32(seg.specular + i) >> 24;
            const U32 fr = f | (f << 8) | (f << 16) | 0xFF000000u;
            c = Blend(c, fogColour, fr); // alpha weighs 255 against 0: it stays
        }
        if (pipe.alphaTest)
        {
            const U32 m = LoadU32(seg.mask + i) & Compare(c >> 24, Splat(pipe.alphaRef), pipe.aLess,
                                                          pipe.aEqual, pipe.aGreater);
            StoreU32(seg.mask + i, m);
        }
        StoreU32(seg.color + i, c);
    }
}

// ---- Target pixels -------------------------------------------------------------------------
template <int T> QP_INLINE U32 DecodeTarget(const U32& raw)
{
    switch (T)
    {
    case kTargetA8R8G8B8:
        return raw;
    case kTargetX8R8G8B8:
        return raw | 0xFF000000u;
    case kTargetR5G6B5:
    {
        const U32 r = (((raw >> 11) & 31) * 527 + 23) >> 6;
        const U32 g = (((raw >> 5) & 63) * 259 + 33) >> 6;
        const U32 b = ((raw & 31) * 527 + 23) >> 6;
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    case kTargetX1R5G5B5:
    case kTargetA1R5G5B5:
    {
        const U32 r = (((raw >> 10) & 31) * 527 + 23) >> 6;
        const U32 g = (((raw >> 5) & 31) * 527 + 23) >> 6;
        const U32 b = ((raw & 31) * 527 + 23) >> 6;
        const U32 a = T == kTargetA1R5G5B5 ? ((raw >> 15) & 1) * 255u : Splat(255);
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
    case kTargetA4R4G4B4:
    case kTargetX4R4G4B4:
    {
        const U32 r = ((raw >> 8) & 15) * 17, g = ((raw >> 4) & 15) * 17, b = (raw & 15) * 17;
        const U32 a = T == kTargetA4R4G4B4 ? ((raw >> 12) & 15) * 17u : Splat(255);
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
    default:
        return raw;
    }
}

QP_INLINE U32 Narrow32(const U32& v, uint32_t maxv)
{
    const U32 t = v * maxv + 128;
    return (t + (t >> 8)) >> 8;
}

template <int T> QP_INLINE U32 EncodeTarget(const U32& c)
{
    const U32 a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (T)
    {
    case kTargetA8R8G8B8:
        return c;
    case kTargetX8R8G8B8:
        return c | 0xFF000000u;
    case kTargetR5G6B5:
        return (Narrow32(r, 31) << 11) | (Narrow32(g, 63) << 5) | Narrow32(b, 31);
    case kTargetX1R5G5B5:
        return 0x8000u | (Narrow32(r, 31) << 10) | (Narrow32(g, 31) << 5) | Narrow32(b, 31);
    case kTargetA1R5G5B5:
        return (Narrow32(a, 1) << 15) | (Narrow32(r, 31) << 10) | (Narrow32(g, 31) << 5) |
               Narrow32(b, 31);
    case kTargetA4R4G4B4:
        return (Narrow32(a, 15) << 12) | (Narrow32(r, 15) << 8) | (Narrow32(g, 15) << 4) |
               Narrow32(b, 15);
    case kTargetX4R4G4B4:
        return 0xF000u | (Narrow32(r, 15) << 8) | (Narrow32(g, 15) << 4) | Narrow32(b, 15);
    default:
        return c;
    }
}

QP_INLINE U32 BlendFactor(int factor, const U32& src, const U32& dst)
{
    switch (factor)
    {
    case D3DBLEND_ZERO:
        return U32{};
    case D3DBLEND_ONE:
        return Splat(0xFFFFFFFFu);
    case D3DBLEND_SRCCOLOR:
        return src;
    case D3DBLEND_INVSRCCOLOR:
        return ~src;
    case D3DBLEND_SRCALPHA:
        return AlphaRep(src);
    case D3DBLEND_INVSRCALPHA:
        return ~AlphaRep(src);
    case D3DBLEND_DESTALPHA:
        return AlphaRep(dst);
    case D3DBLEND_INVDESTALPHA:
        return ~AlphaRep(dst);
    case D3DBLEND_DESTCOLOR:
        return dst;
    case D3DBLEND_INVDESTCOLOR:
        return ~dst;
    case D3DBLEND_SRCALPHASAT:
    {
        const U32 f = MinBytes(AlphaRep(src), ~AlphaRep(dst));
        return (f & 0x00FFFFFFu) | 0xFF000000u;
    }
    default:
        return Splat(0xFFFFFFFFu);
    }
}

enum BlendKind : int
{
    kBlendOff,
    kBlendAlpha, // SRCALPHA, INVSRCALPHA, ADD
    kBlendGeneric
};

QP_INLINE U32 Blended(const PixelPipe& pipe, const U32& src, const U32& dst)
{
    const U32 s = Mul(src, BlendFactor(pipe.srcBlend, src, dst));
    const U32 d = Mul(dst, BlendFactor(pipe.dstBlend, src, dst));
    switch (pipe.blendOp)
    {
    case D3DBLENDOP_SUBTRACT:
        return SubSat(s, d);
    case D3DBLENDOP_REVSUBTRACT:
        return SubSat(d, s);
    case D3DBLENDOP_MIN:
        return MinBytes(src, dst);
    case D3DBLENDOP_MAX:
        return MaxBytes(src, dst);
    default:
        return AddSat(s, d);
    }
}

template <int T, int B> void WriteKernel(const PixelPipe& pipe, const TriSetup&, Segment& seg)
{
    const int  bytes = (T == kTargetA8R8G8B8 || T == kTargetX8R8G8B8) ? 4 : 2;
    BYTE*      row = pipe.target.bits + size_t(seg.y) * pipe.target.pitch + size_t(seg.x) * bytes;
    const bool partial = pipe.writeMask != 0xFFFFFFFFu;
    const U32  wm = Splat(pipe.writeMask);
    for (int i = 0; i < seg.n; i += 8)
    {
        const int count = seg.n - i < 8 ? seg.n - i : 8;
        const U32 m = LoadU32(seg.mask + i);
        const int access = seg.x + i + 8 <= int(pipe.target.width) ? 8 : count;
        const U32 raw =
            bytes == 4 ? LoadRow32(row + i * 4, access) : LoadRow16(row + i * 2, access);
        U32 c = LoadU32(seg.color + i);
        if (B != kBlendOff || partial)
        {
            const U32 dst = DecodeTarget<T>(raw);
            if (B == kBlendAlpha)
            {
                const U32 a = AlphaRep(c);
                c = AddSat(Mul(c, a), Mul(dst, ~a));
            }
            else if (B == kBlendGeneric)
                c = Blended(pipe, c, dst);
            if (partial)
                c = Select(wm, c, dst);
        }
        const U32 out = Select(m, EncodeTarget<T>(c), raw);
        if (bytes == 4)
            StoreRow32(row + i * 4, out, access);
        else
            StoreRow16(row + i * 2, out, access);
    }
}

// Targets without a vector path (R8G8B8 and the rare ones): one pixel at a time.
template <int B> void WriteKernelScalar(const PixelPipe& pipe, const TriSetup&, Segment& seg)
{
    for (int i = 0; i < seg.n; i += 8)
    {
        uint32_t  dstLanes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const int count = seg.n - i < 8 ? seg.n - i : 8;
        for (int k = 0; k < count; ++k)
            dstLanes[k] = ReadPixel(pipe.target, UINT(seg.x + i + k), UINT(seg.y));
        const U32 dst = LoadU32(dstLanes);
        U32       c = LoadU32(seg.color + i);
        if (B == kBlendAlpha)
        {
            const U32 a = AlphaRep(c);
            c = AddSat(Mul(c, a), Mul(dst, ~a));
        }
        else if (B == kBlendGeneric)
            c = Blended(pipe, c, dst);
        c = Select(Splat(pipe.writeMask), c, dst);
        uint32_t out[8];
        StoreU32(out, c);
        for (int k = 0; k < count; ++k)
            if (seg.mask[i + k])
                WritePixel(pipe.target, UINT(seg.x + i + k), UINT(seg.y), out[k]);
    }
}

// ---- Stencil and late depth --------------------------------------------------------------------
inline bool CompareScalar(int func, uint32_t a, uint32_t b)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return false;
    case D3DCMP_LESS:
        return a < b;
    case D3DCMP_EQUAL:
        return a == b;
    case D3DCMP_LESSEQUAL:
        return a <= b;
    case D3DCMP_GREATER:
        return a > b;
    case D3DCMP_NOTEQUAL:
        return a != b;
    case D3DCMP_GREATEREQUAL:
        return a >= b;
    default:
        return true;
    }
}

inline uint32_t StencilOp(int op, uint32_t s, uint32_t ref, uint32_t maxv)
{
    switch (op)
    {
    case D3DSTENCILOP_ZERO:
        return 0;
    case D3DSTENCILOP_REPLACE:
        return ref & maxv;
    case D3DSTENCILOP_INCRSAT:
        return s < maxv ? s + 1 : maxv;
    case D3DSTENCILOP_DECRSAT:
        return s > 0 ? s - 1 : 0;
    case D3DSTENCILOP_INVERT:
        return ~s & maxv;
    case D3DSTENCILOP_INCR:
        return (s + 1) & maxv;
    case D3DSTENCILOP_DECR:
        return (s - 1) & maxv;
    default:
        return s;
    }
}

// Runs after the alpha test: the stencil test and its operations, the depth test when the
// stencil needs its outcome, and the depth writes of the surviving pixels.
void LateKernel(const PixelPipe& pipe, const TriSetup&, Segment& seg)
{
    const int      kind = pipe.depthKind;
    const int      bytes = (kind == kDepth16 || kind == kDepth15S1) ? 2 : 4;
    BYTE*          row = pipe.depth.bits + size_t(seg.y) * pipe.depth.pitch + size_t(seg.x) * bytes;
    const uint32_t smax = (1u << pipe.stencilBits) - 1;
    for (int i = 0; i < seg.n; ++i)
    {
        if (!seg.mask[i])
            continue;
        uint32_t raw = 0;
        std::memcpy(&raw, row + i * bytes, bytes);
        uint32_t depth, sten = 0;
        switch (kind)
        {
        case kDepth15S1:
            depth = raw >> 1;
            sten = raw & 1;
            break;
        case kDepth24:
            depth = raw >> 8;
            sten = raw & smax;
            break;
        default:
            depth = raw;
            break;
        }
        const uint32_t z = seg.z[i];
        bool           alive = true;
        uint32_t       newSten = sten;
        if (pipe.stencil)
        {
            const uint32_t ref = pipe.stencilRef & pipe.stencilMask & smax;
            const bool     sPass = CompareScalar(pipe.stencilFunc, ref, sten & pipe.stencilMask);
            // The early pass left the depth test to us when the stencil is on.
            const bool zPass =
                !pipe.zTest || ((z < depth && pipe.zLess) || (z == depth && pipe.zEqual) ||
                                (z > depth && pipe.zGreater));
            int op;
            if (!sPass)
                op = pipe.stencilFail;
            else if (!zPass)
                op = pipe.stencilZFail;
            else
                op = pipe.stencilPass;
            const uint32_t computed = StencilOp(op, sten, pipe.stencilRef, smax);
            newSten = (sten & ~pipe.stencilWriteMask) | (computed & pipe.stencilWriteMask);
            newSten &= smax;
            alive = sPass && zPass;
        }
        uint32_t newDepth = depth;
        if (alive && pipe.zWrite)
            newDepth = z;
        uint32_t out;
        switch (kind)
        {
        case kDepth15S1:
            out = (newDepth << 1) | (newSten & 1);
            break;
        case kDepth24:
            out = (newDepth << 8) | (raw & 0xFF & ~smax) | newSten;
            break;
        default:
            out = newDepth;
            break;
        }
        if (out != raw)
            std::memcpy(row + i * bytes, &out, bytes);
        if (!alive)
            seg.mask[i] = 0;
    }
}

// ---- The fused path ----------------------------------------------------------------------------
// Affine triangles with the most common states (one 32-bit texture wrapping a power-of-two
// level, or none; MODULATE or SELECTARG1; depth without stencil; no fog, alpha test or specular;
// opaque or SRCALPHA/INVSRCALPHA blending into a 32-bit target) run through one kernel that
// keeps every pixel in registers. Texture coordinates step in 16.16 fixed point. Depth and
// colours use the same ramps as the staged kernels, segment for segment, so that a surface
// drawn once here and once there gets the same depth.
enum FastTex : int
{
    kFastDiffuse,       // no texture
    kFastPointTexture,  // SELECTARG1 texture, point filter
    kFastPointModulate, // MODULATE texture and diffuse, point filter
    kFastLinearTexture,
    kFastLinearModulate
};

template <int Kind, int Tex>
void FastKernel(const PixelPipe& pipe, const TriSetup& tri, int y, int xBegin, int xEnd)
{
    constexpr bool textured = Tex != kFastDiffuse;
    constexpr bool linear = Tex == kFastLinearTexture || Tex == kFastLinearModulate;
    constexpr bool modulate =
        Tex == kFastDiffuse || Tex == kFastPointModulate || Tex == kFastLinearModulate;
    const int zBytes = (Kind == kDepth16 || Kind == kDepth15S1) ? 2 : 4;
    BYTE*     zRow = Kind != kDepthNone ? pipe.depth.bits + size_t(y) * pipe.depth.pitch : nullptr;
    BYTE*     cRow = pipe.target.bits + size_t(y) * pipe.target.pitch;
    const uint32_t targetOr = pipe.targetKind == kTargetX8R8G8B8 ? 0xFF000000u : 0u;
    const Sampler& smp = pipe.sampler[0];
    const Level&   L = smp.level[smp.firstLevel];
    const int      wm = L.width - 1, hm = L.height - 1;
    const I32      iota = {0, 1, 2, 3, 4, 5, 6, 7};

    // Affine triangles step their texture coordinates in fixed point from the span's first
    // pixel; under perspective each pixel divides by w as the staged kernels do, same bits.
    const bool persp = tri.perspective;
    uint32_t   s0 = 0, t0 = 0, ds = 0, dt = 0;
    if (textured && !persp)
    {
        const Plane& U = tri.attr[smp.tcAttr];
        const Plane& V = tri.attr[smp.tcAttr + 1];
        // Wrapping makes only the fraction of a coordinate count: reduce first, so that the
        // fixed-point values stay in range whatever the texture coordinates are.
        auto         frac = [](double v) { return std::isfinite(v) ? v - std::floor(v) : 0.0; };
        auto         fixed = [](double v) { return uint32_t(int64_t(std::floor(v))); };
        const double half = linear ? 0.5 : 0.0;
        s0 = fixed((frac(U.c + U.dx * xBegin + U.dy * y) * L.width - half) * 65536.0);
        t0 = fixed((frac(V.c + V.dx * xBegin + V.dy * y) * L.height - half) * 65536.0);
        ds = fixed(std::fmod(std::isfinite(U.dx) ? U.dx : 0.0, 1.0) * L.width * 65536.0 + 0.5);
        dt = fixed(std::fmod(std::isfinite(V.dx) ? V.dx : 0.0, 1.0) * L.height * 65536.0 + 0.5);
    }
    const U32  sStep = Splat(ds * 8), tStep = Splat(dt * 8);
    const bool white = tri.diffuseConst && tri.diffusePacked == 0xFFFFFFFFu;
    U32        sv = Splat(s0) + (U32)iota * ds, tv = Splat(t0) + (U32)iota * dt;

    for (int segX = xBegin; segX < xEnd; segX += kSegment)
    {
        const int segEnd = xEnd - segX < kSegment ? xEnd : segX + kSegment;
        // The ramps start where the staged kernels' segments would.
        const Ramp zr = RampAt(tri.z, segX, y);
        const Ramp qr = RampAt(tri.q, segX, y);
        Ramp       ur = {0.f, 0.f}, vr = {0.f, 0.f};
        if (textured && persp)
        {
            ur = RampAt(tri.attr[smp.tcAttr], segX, y);
            vr = RampAt(tri.attr[smp.tcAttr + 1], segX, y);
        }
        Ramp dif[4];
        if (modulate && !tri.diffuseConst)
            for (int k = 0; k < 4; ++k)
                dif[k] = RampAt(tri.attr[kAttrDiffuse + k], segX, y);
        for (int x = segX; x < segEnd; x += 8)
        {
            const int i = x - segX;
            const int count = segEnd - x < 8 ? segEnd - x : 8;
            U32       m = (U32)VLt(iota, I32{} + count);
            // Whole chunks inside the row move as one (the lanes past the span unchanged).
            const int zAccess = x + 8 <= int(pipe.depth.width) ? 8 : count;
            const int cAccess = x + 8 <= int(pipe.target.width) ? 8 : count;

            // Depth.
            U32 raw = U32{}, z = U32{};
            if (Kind != kDepthNone)
            {
                z = DepthUnits<Kind>(pipe, At(zr, i));
                raw = LoadDepth<Kind>(zRow + size_t(x) * zBytes, zAccess);
                if (pipe.zTest)
                    m &= DepthTest<Kind>(pipe, z, DepthOf<Kind>(raw));
            }
            if (!AnyLane(m))
            {
                sv += sStep;
                tv += tStep;
                continue;
            }

            // Colour.
            U32       c;
            U32       diffuse = Splat(tri.diffusePacked);
            const F32 w = persp ? 1.f / At(qr, i) : F32{};
            if (modulate && !tri.diffuseConst)
                diffuse = PackColour(dif, i, w, persp);
            if (textured)
            {
                U32 tex;
                if (persp)
                    tex =
                        SampleFast<linear, D3DTADDRESS_WRAP>(smp, L, At(ur, i) * w, At(vr, i) * w);
                else if (!linear)
                {
                    const I32 tx = (I32)(sv >> 16) & wm, ty = (I32)(tv >> 16) & hm;
                    tex = Gather32(L.bits, ty * int(L.pitch) + (tx << 2));
                }
                else
                {
                    const I32 x0 = (I32)(sv >> 16) & wm, y0 = (I32)(tv >> 16) & hm;
                    const I32 x1 = (x0 + 1) & wm, y1 = (y0 + 1) & hm;
                    const U32 wx = (sv >> 8) & 255, wy = (tv >> 8) & 255;
                    const U16 fx = (U16)(wx | (wx << 16)), fy = (U16)(wy | (wy << 16));
                    const I32 r0 = y0 * int(L.pitch), r1 = y1 * int(L.pitch), c0 = x0 << 2;
                    U32       t00, t10, t01, t11;
                    if (AllTrue(VEq(x1, x0 + 1)))
                    {
                        GatherPairs(L.bits, r0 + c0, t00, t10);
                        GatherPairs(L.bits, r1 + c0, t01, t11);
                    }
                    else
                    {
                        const I32 c1 = x1 << 2;
                        t00 = Gather32(L.bits, r0 + c0);
                        t10 = Gather32(L.bits, r0 + c1);
                        t01 = Gather32(L.bits, r1 + c0);
                        t11 = Gather32(L.bits, r1 + c1);
                    }
                    tex = Lerp256(Lerp256(t00, t10, fx), Lerp256(t01, t11, fx), fy);
                }
                tex |= smp.alphaOr;
                if (!modulate)
                    c = tex;
                else if (white) // modulating by opaque white changes nothing
                    c = (tex & (pipe.mixTex | pipe.mixMul)) | Splat(pipe.mixDif);
                else
                    c = (tex & pipe.mixTex) | (diffuse & pipe.mixDif) |
                        (Mul(tex, diffuse) & pipe.mixMul);
            }
            else
                c = diffuse;
            sv += sStep;
            tv += tStep;

            // Blend and write.
            BYTE*     cp = cRow + size_t(x) * 4;
            const U32 old = LoadRow32(cp, cAccess);
            if (pipe.blend)
            {
                const U32 dst = old | targetOr;
                const U32 a = AlphaRep(c);
                c = AddSat(Mul(c, a), Mul(dst, ~a));
            }
            StoreRow32(cp, Select(m, c | targetOr, old), cAccess);
            if (Kind != kDepthNone && pipe.zWrite)
                StoreDepth<Kind>(zRow + size_t(x) * zBytes, Select(m, WithDepth<Kind>(raw, z), raw),
                                 zAccess);
        }
    }
}

template <int Kind> FastFn FastFor(int tex)
{
    switch (tex)
    {
    case kFastDiffuse:
        return FastKernel<Kind, kFastDiffuse>;
    case kFastPointTexture:
        return FastKernel<Kind, kFastPointTexture>;
    case kFastPointModulate:
        return FastKernel<Kind, kFastPointModulate>;
    case kFastLinearTexture:
        return FastKernel<Kind, kFastLinearTexture>;
    default:
        return FastKernel<Kind, kFastLinearModulate>;
    }
}

// ---- Selection ---------------------------------------------------------------------------------
template <int Kind> StageFn DepthFor(bool test, bool write)
{
    if (test)
        return write ? DepthKernel<Kind, true, true> : DepthKernel<Kind, true, false>;
    return write ? DepthKernel<Kind, false, true> : DepthKernel<Kind, false, false>;
}

template <int B> StageFn WriteFor(int target)
{
    switch (target)
    {
    case kTargetA8R8G8B8:
        return WriteKernel<kTargetA8R8G8B8, B>;
    case kTargetX8R8G8B8:
        return WriteKernel<kTargetX8R8G8B8, B>;
    case kTargetR5G6B5:
        return WriteKernel<kTargetR5G6B5, B>;
    case kTargetX1R5G5B5:
        return WriteKernel<kTargetX1R5G5B5, B>;
    case kTargetA1R5G5B5:
        return WriteKernel<kTargetA1R5G5B5, B>;
    case kTargetA4R4G4B4:
        return WriteKernel<kTargetA4R4G4B4, B>;
    case kTargetX4R4G4B4:
        return WriteKernel<kTargetX4R4G4B4, B>;
    default:
        return WriteKernelScalar<B>;
    }
}

} // namespace

void QP_KERNEL_CHOOSER(PixelPipe& pipe)
{
    // Depth: tested and written early unless a later stage can still kill the pixel, or the
    // stencil needs the test's outcome together with its own.
    const bool late =
        pipe.depthKind != kDepthNone && (pipe.stencil || (pipe.zWrite && pipe.alphaTest));
    const bool test = pipe.zTest && !pipe.stencil;
    const bool writeEarly = pipe.zWrite && !late;
    pipe.zWriteEarly = writeEarly;
    pipe.depthFn = nullptr;
    if (pipe.depthKind != kDepthNone && (test || pipe.zWrite || pipe.stencil))
    {
        switch (pipe.depthKind)
        {
        case kDepth16:
            pipe.depthFn = DepthFor<kDepth16>(test, writeEarly);
            break;
        case kDepth15S1:
            pipe.depthFn = DepthFor<kDepth15S1>(test, writeEarly);
            break;
        case kDepth24:
            pipe.depthFn = DepthFor<kDepth24>(test, writeEarly);
            break;
        default:
            pipe.depthFn = DepthFor<kDepth32>(test, writeEarly);
            break;
        }
    }
    pipe.lateFn = late ? LateKernel : nullptr;
    pipe.interpFn = InterpKernel;

    for (int s = 0; s < pipe.stageCount; ++s)
    {
        Sampler&   smp = pipe.sampler[s];
        const bool direct = smp.format == D3DFMT_A8R8G8B8 || smp.format == D3DFMT_X8R8G8B8;
        smp.sample = direct ? SampleKernel<kTex32> : SampleKernel<kTexAny>;
    }

    // The combiner: the common one-stage set-ups have their own loops.
    int             kind = kCombineGeneric;
    const StageOps& s0 = pipe.stage[0];
    if (pipe.stageCount == 0)
        kind = kCombineDiffuse;
    else if (pipe.stageCount == 1 && !s0.resultTemp)
    {
        // Each of colour and alpha: the texture (T), the diffuse colour (D) or their product.
        auto classify =
            [](int op, const int* args, uint32_t& tex, uint32_t& dif, uint32_t& mul, uint32_t part)
        {
            const int a1 = args[1], a2 = args[2];
            if ((op == D3DTOP_SELECTARG1 && a1 == D3DTA_TEXTURE) ||
                (op == D3DTOP_SELECTARG2 && a2 == D3DTA_TEXTURE))
                tex |= part;
            else if ((op == D3DTOP_SELECTARG1 && a1 == D3DTA_DIFFUSE) ||
                     (op == D3DTOP_SELECTARG2 && a2 == D3DTA_DIFFUSE) || op == D3DTOP_DISABLE)
                dif |= part;
            else if (op == D3DTOP_MODULATE && ((a1 == D3DTA_TEXTURE && a2 == D3DTA_DIFFUSE) ||
                                               (a1 == D3DTA_DIFFUSE && a2 == D3DTA_TEXTURE)))
                mul |= part;
            else
                return false;
            return true;
        };
        uint32_t tex = 0, dif = 0, mul = 0;
        if (classify(s0.colorOp, s0.colorArg, tex, dif, mul, 0x00FFFFFFu) &&
            classify(s0.alphaOp, s0.alphaArg, tex, dif, mul, 0xFF000000u))
        {
            pipe.mixTex = tex;
            pipe.mixDif = dif;
            pipe.mixMul = mul;
            if (tex == 0xFFFFFFFFu && pipe.sampled[0])
                kind = kCombineTexture;
            else if (dif == 0xFFFFFFFFu && pipe.needDiffuse)
                kind = kCombineDiffuse;
            else if (pipe.sampled[0] && pipe.needDiffuse)
                kind = kCombineModulate;
        }
    }
    switch (kind)
    {
    case kCombineDiffuse:
        pipe.combineFn = CombineKernel<kCombineDiffuse>;
        break;
    case kCombineTexture:
        pipe.combineFn = CombineKernel<kCombineTexture>;
        break;
    case kCombineModulate:
        pipe.combineFn = CombineKernel<kCombineModulate>;
        break;
    default:
        pipe.combineFn = CombineKernel<kCombineGeneric>;
        break;
    }

    // The fused path, when the states allow it.
    pipe.fastFn = nullptr;
    const bool fastTarget =
        pipe.targetKind == kTargetA8R8G8B8 || pipe.targetKind == kTargetX8R8G8B8;
    const bool fastBlend =
        !pipe.blend || (pipe.srcBlend == D3DBLEND_SRCALPHA &&
                        pipe.dstBlend == D3DBLEND_INVSRCALPHA && pipe.blendOp == D3DBLENDOP_ADD);
    const bool fastDepth =
        pipe.depthKind == kDepthNone || pipe.depthKind == kDepth16 || pipe.depthKind == kDepth24;
    const bool fastPixel = !pipe.stencil && !pipe.alphaTest && pipe.fogKind == kFogNone &&
                           !pipe.specularAdd && pipe.writeMask == 0xFFFFFFFFu;
    int fastTex = -1;
    if (kind == kCombineDiffuse)
        fastTex = kFastDiffuse;
    else if (kind == kCombineTexture || kind == kCombineModulate)
    {
        const Sampler& smp = pipe.sampler[0];
        const bool     direct = smp.format == D3DFMT_A8R8G8B8 || smp.format == D3DFMT_X8R8G8B8;
        if (direct && !smp.needLod && !smp.projected && smp.fastMode == D3DTADDRESS_WRAP &&
            smp.level[smp.firstLevel].pow2 && smp.level[smp.firstLevel].width <= 32768 &&
            smp.level[smp.firstLevel].height <= 32768)
        {
            const bool lin = smp.magFilter == D3DTEXF_LINEAR;
            fastTex = kind == kCombineTexture ? (lin ? kFastLinearTexture : kFastPointTexture)
                                              : (lin ? kFastLinearModulate : kFastPointModulate);
        }
    }
    if (fastTarget && fastBlend && fastDepth && fastPixel && fastTex >= 0)
    {
        switch (pipe.depthKind)
        {
        case kDepth16:
            pipe.fastFn = FastFor<kDepth16>(fastTex);
            break;
        case kDepth24:
            pipe.fastFn = FastFor<kDepth24>(fastTex);
            break;
        default:
            pipe.fastFn = FastFor<kDepthNone>(fastTex);
            break;
        }
    }

    int blend = kBlendOff;
    if (pipe.blend)
        blend = (pipe.srcBlend == D3DBLEND_SRCALPHA && pipe.dstBlend == D3DBLEND_INVSRCALPHA &&
                 pipe.blendOp == D3DBLENDOP_ADD)
                    ? kBlendAlpha
                    : kBlendGeneric;
    switch (blend)
    {
    case kBlendOff:
        pipe.writeFn = WriteFor<kBlendOff>(pipe.targetKind);
        break;
    case kBlendAlpha:
        pipe.writeFn = WriteFor<kBlendAlpha>(pipe.targetKind);
        break;
    default:
        pipe.writeFn = WriteFor<kBlendGeneric>(pipe.targetKind);
        break;
    }
}

} // namespace raster
} // namespace qp
