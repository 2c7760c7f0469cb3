// Shared records of the rasteriser's stages: the processed vertex that the vertex stage hands to
// clipping, the per-draw pixel pipeline (decoded states and the span kernels chosen for them),
// the per-triangle attribute planes and the per-segment pixel arrays the kernels work on.
#ifndef QP_RASTER_INTERNAL_H
#define QP_RASTER_INTERNAL_H

#include "raster.h"

#include <cstdint>

namespace qp
{
namespace raster
{

constexpr int kStages = 8;   // texture stages the combiner evaluates
constexpr int kSegment = 64; // pixels one kernel pass handles (a span is cut into segments)
constexpr int kLanes = 8;    // pixels per vector step inside a kernel
constexpr int kMaxLevels = 16;

// Attribute slots of a processed vertex. Colours are kept in byte units (0..255) as floats so
// that an unlit vertex colour reaches the pixel unchanged; the fog factor too (255: no fog).
enum AttrSlot : int
{
    kAttrDiffuse = 0,  // r g b a
    kAttrSpecular = 4, // r g b
    kAttrFog = 7,      // fog factor, in the specular's alpha slot as Direct3D keeps it
    kAttrTex = 8,      // u v q per texture stage
    kMaxAttr = kAttrTex + 3 * kStages
};

struct Vertex
{
    float    pos[4];         // clip space (x y z w); pre-transformed vertices: x*w y*w z*w w
    float    attr[kMaxAttr]; // by AttrSlot; only the draw's used slots are meaningful
    float    psize;          // point size in pixels (after scaling), points only
    float    scr[4];         // screen x, y, z and q = 1/w (valid when outcode is 0)
    uint32_t outcode;        // ClipBits of the planes the vertex is outside
};

// A vertex after the viewport mapping, in pixels; q = 1/w.
struct ScreenVertex
{
    float        x, y, z, q;
    const float* attr;
};

// value(x, y) = c + dx * x + dy * y at pixel centres (integer coordinates).
struct Plane
{
    double c, dx, dy;
};

struct TriSetup
{
    Plane    z;              // screen depth 0..1 (affine in screen space)
    Plane    q;              // 1/w
    Plane    attr[kMaxAttr]; // attr * q when perspective, else attr
    bool     perspective;    // false: q is the same at all corners, attributes are affine
    float    qConst;         // q when !perspective
    bool     diffuseConst;   // the diffuse colour is the same everywhere (flat or equal)
    bool     specularConst;
    uint32_t diffusePacked;  // ARGB of the constant diffuse
    uint32_t specularPacked; // XRGB of the constant specular, fog factor in alpha
};

// Pixel arrays of one segment of a span: kSegment pixels at (x .. x + n - 1, y).
struct alignas(32) Segment
{
    int      x, y, n;
    uint32_t mask[kSegment];     // ~0: pixel still alive
    uint32_t z[kSegment];        // depth in the depth buffer's units
    float    w[kSegment];        // per-pixel w (perspective) for attributes and w-fog
    uint32_t diffuse[kSegment];  // ARGB
    uint32_t specular[kSegment]; // XRGB, fog factor in alpha
    uint32_t color[kSegment];    // combiner output ARGB
    float    u[kStages][kSegment];
    float    v[kStages][kSegment];
    uint32_t tex[kStages][kSegment];
};

struct PixelPipe;
using StageFn = void (*)(const PixelPipe&, const TriSetup&, Segment&);
using SampleFn = void (*)(const PixelPipe&, const TriSetup&, Segment&, int stage);
using FastFn = void (*)(const PixelPipe&, const TriSetup&, int y, int x0, int x1);

struct Level
{
    const BYTE* bits;
    UINT        pitch;
    int         width, height;
    bool        pow2; // both sizes are powers of two (wrapping by masks)
};

struct Sampler
{
    D3DFORMAT format;
    int       levelCount;
    Level     level[kMaxLevels];
    int       addressU, addressV; // D3DTADDRESS_*
    uint32_t  border;             // ARGB
    int       magFilter, minFilter, mipFilter;
    int       firstLevel; // D3DTSS_MAXMIPLEVEL clamped to the chain
    float     lodBias;
    bool      needLod;   // the level or the filter depends on the footprint
    int       tcAttr;    // attribute slot of u (v at +1, q at +2)
    bool      projected; // divide u, v by q per pixel
    uint32_t  alphaOr;   // 0xFF000000 for formats without alpha (X8R8G8B8)
    int       fastMode;  // both axes WRAP or both CLAMP (that mode), else 0
    SampleFn  sample;    // the kernel for this sampler (chosen per draw)
};

struct StageOps
{
    int colorOp, alphaOp; // D3DTOP_*
    int colorArg[3];      // arg0, arg1, arg2 (D3DTA_*)
    int alphaArg[3];
    int resultTemp; // D3DTSS_RESULTARG is D3DTA_TEMP
};

// Everything the pixel side needs for one draw, decoded once.
struct PixelPipe
{
    d3d::SurfaceMemory target;
    d3d::SurfaceMemory depth;
    int                clipX0, clipY0, clipX1, clipY1; // scissor: viewport within both surfaces

    // Depth and stencil.
    int      depthKind; // DepthKind
    bool     zTest, zWrite;
    uint32_t zLess, zEqual, zGreater; // ~0 where ZFUNC passes in that case
    double   zScale;                  // 0..1 -> buffer units
    float    zBias;
    bool     stencil; // stencil test active (enabled and the format has stencil bits)
    int      stencilBits;
    int      stencilFunc, stencilFail, stencilZFail, stencilPass;
    uint32_t stencilRef, stencilMask, stencilWriteMask;

    // Texture stages.
    int      stageCount; // stages before the first disabled one
    StageOps stage[kStages];
    Sampler  sampler[kStages];
    bool     sampled[kStages]; // the stage reads its texture
    uint32_t tfactor;
    bool     useTemp;
    uint32_t mixTex, mixDif, mixMul; // one-stage set-ups: where the texture, the diffuse colour
                                     // or their product goes (colour bits, alpha bits)

    // Colours, fog, alpha test.
    bool     needDiffuse, needSpecular;
    bool     specularAdd;
    int      fogKind; // FogKind
    int      fogTableMode;
    float    fogStart, fogEnd, fogDensity;
    bool     fogUsesW;
    uint32_t fogColor;
    bool     alphaTest;
    uint32_t aLess, aEqual, aGreater;
    uint32_t alphaRef;
    bool     needW; // per-pixel w is needed (perspective attributes or w-fog)

    // Blending and writes.
    bool     blend;
    int      srcBlend, dstBlend, blendOp;
    uint32_t writeMask;  // ARGB channel mask from COLORWRITEENABLE
    int      targetKind; // TargetKind

    // Kernels.
    StageFn depthFn;     // early depth: compute z, test, maybe write
    StageFn interpFn;    // w, texture coordinates, colours, fog
    StageFn combineFn;   // texture stages, specular, fog, alpha test
    StageFn lateFn;      // stencil and late depth writes (null when not needed)
    StageFn writeFn;     // blend and colour write
    FastFn  fastFn;      // the fused kernel for the common states, when they allow it
    bool    zWriteEarly; // depthFn writes depth itself
};

enum DepthKind : int
{
    kDepthNone,
    kDepth16,   // D16, D16_LOCKABLE
    kDepth15S1, // depth in bits 15..1, stencil bit 0
    kDepth24,   // D24S8, D24X8, D24X4S4: depth in bits 31..8
    kDepth32
};

enum TargetKind : int
{
    kTargetA8R8G8B8,
    kTargetX8R8G8B8,
    kTargetR5G6B5,
    kTargetX1R5G5B5,
    kTargetA1R5G5B5,
    kTargetA4R4G4B4,
    kTargetX4R4G4B4,
    kTargetR8G8B8,
    kTargetOther // through ReadPixel/WritePixel, one pixel at a time
};

enum FogKind : int
{
    kFogNone,
    kFogVertex, // interpolated factor
    kFogTable   // per-pixel factor from depth
};

// ---- Pixel pipeline (pixel.cpp, kernels in pixel_kernels.inl) --------------------------------
// Decodes the draw's pixel states into 'pipe' and picks its kernels. False: nothing can be drawn
// (no colour and no depth write would happen, or the target is unusable).
bool BuildPixelPipe(const DrawState& state, PixelPipe& pipe, bool pointSprite);
void ChooseKernelsGeneric(PixelPipe& pipe); // baseline x86-64 build of the kernels
void ChooseKernelsAvx2(PixelPipe& pipe);    // AVX2 build of the same kernels
bool CpuHasAvx2();
// Runs the pipeline over the pixels x0 .. x1 - 1 of row y (already clipped to the scissor).
void ShadeSpan(const PixelPipe& pipe, const TriSetup& tri, Segment& seg, int y, int x0, int x1);

// ---- Clipping (clip.cpp) ----------------------------------------------------------------------
// Planes in clip space: w > 0, near (z >= 0), far (z <= w) and a guard band around the viewport
// (x, y within [g*Min, g*Max] * w), which keeps snapped coordinates inside the fixed-point range.
enum ClipBits : uint32_t
{
    kClipW = 1,
    kClipNear = 2,
    kClipFar = 4,
    kClipLeft = 8,
    kClipRight = 16,
    kClipBottom = 32,
    kClipTop = 64,
    kClipInvalid = 128 // a coordinate is not a finite number: the primitive is dropped
};
struct ClipSpace
{
    float gxMin, gxMax, gyMin, gyMax;
    bool  clipZ;
};
constexpr int kMaxClipVerts = 16;
uint32_t      Outcode(const float pos[4], const ClipSpace& cs);
// Clips the triangle against the given planes; answers the polygon's vertex count (0: gone).
int ClipPolygon(const Vertex* const in[3], uint32_t planes, int attrCount, const int* attrSlots,
                const ClipSpace& cs, Vertex* out);
// Clips a segment in place; false when nothing is left.
bool ClipSegment(Vertex& a, Vertex& b, uint32_t planes, int attrCount, const int* attrSlots,
                 const ClipSpace& cs);

// ---- Raster (raster.cpp) ----------------------------------------------------------------------
// Rasterises one triangle in pixel space through the pixel pipeline; culling is the caller's.
void RasterTriangle(const PixelPipe& pipe, const ScreenVertex& a, const ScreenVertex& b,
                    const ScreenVertex& c, int attrCount, const int* attrSlots, bool flatColours,
                    Segment& seg);
void RasterLine(const PixelPipe& pipe, const ScreenVertex& a, const ScreenVertex& b, int attrCount,
                const int* attrSlots, bool lastPixel, Segment& seg);

// ---- Texels and pixels (pixelformat.cpp) -------------------------------------------------------
// One texel of any sampled format as ARGB; x, y inside the level.
uint32_t FetchTexel(D3DFORMAT format, const BYTE* bits, UINT pitch, int x, int y);
bool     IsBlockFormat(D3DFORMAT format);
UINT     FormatBytesPerPixel(D3DFORMAT format); // 0 for block and unknown formats
bool     IsKnownColorFormat(D3DFORMAT format);

// Rounded conversions between byte channels and narrower fields.
inline uint32_t Div255(uint32_t x)
{
    const uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}
inline uint32_t Narrow(uint32_t v8, uint32_t maxv)
{
    return Div255(v8 * maxv);
}
inline uint32_t Widen(uint32_t v, uint32_t maxv)
{
    return (v * 255 + maxv / 2) / maxv;
}

inline uint32_t FloatBits(float f)
{
    uint32_t u;
    __builtin_memcpy(&u, &f, 4);
    return u;
}
inline float BitsFloat(uint32_t u)
{
    float f;
    __builtin_memcpy(&f, &u, 4);
    return f;
}

} // namespace raster
} // namespace qp

#endif
