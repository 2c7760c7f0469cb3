// The pixel side of a draw: decodes the render and texture stage states into a PixelPipe once
// per draw, picks the span kernels for them (AVX2 build when the processor has it), and runs a
// span through the kernels segment by segment.
#include "raster_internal.h"

#include <cstring>

namespace qp
{
namespace raster
{

namespace
{

// Only the value 1 changes the choice made in BuildPixelPipe: 0 and 2 both give the AVX2 kernels
// when the processor has them and the baseline ones otherwise.
int g_vectorPath = 0; // 0: automatic, 1: baseline kernels, 2: AVX2 kernels when available

// Turns a Direct3D comparison into one all-ones or all-zero mask per outcome, so the result can be
// selected with bit operations instead of a branch on the function. D3DCMP_LESSEQUAL gives lt = eq
// = 0xFFFFFFFF and gt = 0. BuildPixelPipe uses it for both the depth and the alpha test.
void CompareMasks(DWORD func, uint32_t& lt, uint32_t& eq, uint32_t& gt)
{
    const uint32_t all = 0xFFFFFFFFu;
    lt = eq = gt = 0;
    switch (func)
    {
    case D3DCMP_NEVER:
        break;
    case D3DCMP_LESS:
        lt = all;
        break;
    case D3DCMP_EQUAL:
        eq = all;
        break;
    case D3DCMP_LESSEQUAL:
        lt = eq = all;
        break;
    case D3DCMP_GREATER:
        gt = all;
        break;
    case D3DCMP_NOTEQUAL:
        lt = gt = all;
        break;
    case D3DCMP_GREATEREQUAL:
        gt = eq = all;
        break;
    default: // ALWAYS, and values Direct3D would refuse
        lt = eq = gt = all;
        break;
    }
}

int TargetKindOf(D3DFORMAT f)
{
    switch (f)
    {
    case D3DFMT_A8R8G8B8:
        return kTargetA8R8G8B8;
    case D3DFMT_X8R8G8B8:
        return kTargetX8R8G8B8;
    case D3DFMT_R5G6B5:
        return kTargetR5G6B5;
    case D3DFMT_X1R5G5B5:
        return kTargetX1R5G5B5;
    case D3DFMT_A1R5G5B5:
        return kTargetA1R5G5B5;
    case D3DFMT_A4R4G4B4:
        return kTargetA4R4G4B4;
    case D3DFMT_X4R4G4B4:
        return kTargetX4R4G4B4;
    case D3DFMT_R8G8B8:
        return kTargetR8G8B8;
    default:
        return kTargetOther;
    }
}

// The three 24-bit formats share one kind and differ only in stencilBits, which is 0 unless the
// format has stencil. An unlisted format yields kDepthNone, which the caller treats like having no
// depth buffer at all.
int DepthKindOf(D3DFORMAT f, int& stencilBits)
{
    stencilBits = 0;
    switch (f)
    {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        return kDepth16;
    case D3DFMT_D15S1:
        stencilBits = 1;
        return kDepth15S1;
    case D3DFMT_D24S8:
        stencilBits = 8;
        return kDepth24;
    case D3DFMT_D24X4S4:
        stencilBits = 4;
        return kDepth24;
    case D3DFMT_D24X8:
        return kDepth24;
    case D3DFMT_D32:
        return kDepth32;
    default:
        return kDepthNone;
    }
}

bool ArgIs(DWORD arg, DWORD selector)
{
    // The modifier bits (complement, alpha replicate) are masked off, so an inverted texture
    // argument still counts as a texture read.
    return (arg & D3DTA_SELECTMASK) == selector;
}

// Does the operation read the given selector through its arguments or its own blend factor?
bool OpReads(DWORD op, const DWORD args[3], DWORD selector)
{
    // A disabled operation reads nothing, whatever its argument states still hold.
    if (op == D3DTOP_DISABLE)
        return false;
    if (selector == D3DTA_TEXTURE &&
        (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM))
        return true;
    if (selector == D3DTA_DIFFUSE && op == D3DTOP_BLENDDIFFUSEALPHA)
        return true;
    // args holds ARG0, ARG1, ARG2 in that order. Only MULTIPLYADD and LERP use ARG0, and each
    // SELECTARG operation uses just its own argument, so a stale selector in the other one does
    // not request an input.
    const bool three = op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
    const bool two = op != D3DTOP_SELECTARG1 && op != D3DTOP_SELECTARG2;
    if (op != D3DTOP_SELECTARG2 && ArgIs(args[1], selector))
        return true;
    if ((two || op == D3DTOP_SELECTARG2) && ArgIs(args[2], selector))
        return true;
    return three && ArgIs(args[0], selector);
}

int FilterOf(DWORD f)
{
    // Anisotropic and the cubic filters fall back to bilinear, which they all refine.
    return f == D3DTEXF_NONE || f == D3DTEXF_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR;
}

bool ProjectionIsAffine(const D3DMATRIX& m)
{
    // With row vectors the fourth column produces w. The column (0, 0, 0, 1) leaves w at 1 for
    // every vertex, so w carries no distance.
    return m._14 == 0.f && m._24 == 0.f && m._34 == 0.f && m._44 == 1.f;
}

} // namespace

void SetVectorPath(int path)
{
    // Takes effect for pipes built afterwards; a PixelPipe that is already built keeps the kernels
    // chosen for it.
    g_vectorPath = path;
}

bool CpuHasAvx2()
{
    // The processor is queried on the first call only; later calls return the stored answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Returns false when the draw cannot change anything: no usable target, an empty clip rectangle,
// or no colour, depth or stencil output. On false the kernels have not been chosen, so the pipe
// must not be given to ShadeSpan.
bool BuildPixelPipe(const DrawState& state, PixelPipe& pipe, bool pointSprite)
{
    const DWORD* rs = state.renderStates;
    // Everything not set below relies on being zero: sampled[] stays false for stages without a
    // texture, and the fog fields stay zero when fog is off.
    std::memset(&pipe, 0, sizeof pipe);
    pipe.target = state.target;
    pipe.depth = state.depth;
    // Block formats and unknown formats have 0 bytes per pixel, so they are refused as render
    // targets here.
    if (!pipe.target.bits || FormatBytesPerPixel(pipe.target.format) == 0)
        return false;
    pipe.targetKind = TargetKindOf(pipe.target.format);

    // Scissor: the viewport inside the target (and inside the depth buffer when one is used).
    int64_t x0 = state.viewport.X, y0 = state.viewport.Y;
    // The sums are made in 64 bits because X + Width of two 32-bit values could wrap and turn a
    // huge viewport into a small one.
    int64_t x1 = x0 + state.viewport.Width, y1 = y0 + state.viewport.Height;
    x1 = x1 > int64_t(pipe.target.width) ? int64_t(pipe.target.width) : x1;
    y1 = y1 > int64_t(pipe.target.height) ? int64_t(pipe.target.height) : y1;

    // Depth and stencil.
    int stencilBits = 0;
    pipe.depthKind = pipe.depth.bits ? DepthKindOf(pipe.depth.format, stencilBits) : kDepthNone;
    const bool zEnable = rs[D3DRS_ZENABLE] != D3DZB_FALSE && pipe.depthKind != kDepthNone;
    pipe.zTest = zEnable;
    pipe.zWrite = zEnable && rs[D3DRS_ZWRITEENABLE];
    CompareMasks(rs[D3DRS_ZFUNC], pipe.zLess, pipe.zEqual, pipe.zGreater);
    // The bias is limited to 16 steps and negated, so a larger state value moves the pixel nearer:
    // 4 gives -4/65536, and anything from 16 up gives -16/65536.
    pipe.zBias = -float(rs[D3DRS_ZBIAS] > 16 ? 16 : rs[D3DRS_ZBIAS]) * (1.f / 65536.f);
    pipe.stencilBits = stencilBits;
    // Stencil needs bits to work on, so enabling it with a format such as D3DFMT_D24X8 has no
    // effect.
    pipe.stencil = rs[D3DRS_STENCILENABLE] && stencilBits > 0;
    pipe.stencilFunc = int(rs[D3DRS_STENCILFUNC]);
    pipe.stencilFail = int(rs[D3DRS_STENCILFAIL]);
    pipe.stencilZFail = int(rs[D3DRS_STENCILZFAIL]);
    pipe.stencilPass = int(rs[D3DRS_STENCILPASS]);
    pipe.stencilRef = rs[D3DRS_STENCILREF];
    pipe.stencilMask = rs[D3DRS_STENCILMASK];
    pipe.stencilWriteMask = rs[D3DRS_STENCILWRITEMASK];
    if (pipe.depthKind == kDepthNone)
    {
        pipe.stencil = false;
        pipe.zTest = pipe.zWrite = false;
    }
    // The depth buffer may be smaller than the target. Its size limits the rectangle only when it
    // is really used, so an idle small one does not cut off colour output.
    if (pipe.zTest || pipe.zWrite || pipe.stencil)
    {
        x1 = x1 > int64_t(pipe.depth.width) ? int64_t(pipe.depth.width) : x1;
        y1 = y1 > int64_t(pipe.depth.height) ? int64_t(pipe.depth.height) : y1;
    }
    // A viewport that starts beyond the right or bottom edge ends up with x0 >= x1 or y0 >= y1 and
    // is dropped here. Past this point the rectangle is non-empty and fits in int.
    if (x0 >= x1 || y0 >= y1)
        return false;
    pipe.clipX0 = int(x0);
    pipe.clipY0 = int(y0);
    pipe.clipX1 = int(x1);
    pipe.clipY1 = int(y1);

    // Texture stages, up to the first disabled one.
    pipe.tfactor = rs[D3DRS_TEXTUREFACTOR];
    int count = 0;
    while (count < kStages && state.textureStates[count][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++count;
    pipe.stageCount = count;
    // With no active stage there is nothing to combine, and the diffuse colour is itself the
    // result, so it has to be interpolated.
    bool readsDiffuse = count == 0, readsSpecular = false;
    for (int s = 0; s < count; ++s)
    {
        const DWORD* ts = state.textureStates[s];
        StageOps&    st = pipe.stage[s];
        const DWORD  cargs[3] = {ts[D3DTSS_COLORARG0], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]};
        const DWORD  aargs[3] = {ts[D3DTSS_ALPHAARG0], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]};
        st.colorOp = int(ts[D3DTSS_COLOROP]);
        st.alphaOp = int(ts[D3DTSS_ALPHAOP]);
        for (int k = 0; k < 3; ++k)
        {
            st.colorArg[k] = int(cargs[k]);
            st.alphaArg[k] = int(aargs[k]);
            // The first stage's current colour is the diffuse one: say so, so that the
            // common set-ups (MODULATE of TEXTURE and CURRENT) find their own kernels.
            if (s == 0 && (cargs[k] & D3DTA_SELECTMASK) == D3DTA_CURRENT)
                st.colorArg[k] = int((cargs[k] & ~DWORD(D3DTA_SELECTMASK)) | D3DTA_DIFFUSE);
            if (s == 0 && (aargs[k] & D3DTA_SELECTMASK) == D3DTA_CURRENT)
                st.alphaArg[k] = int((aargs[k] & ~DWORD(D3DTA_SELECTMASK)) | D3DTA_DIFFUSE);
        }
        st.resultTemp = ts[D3DTSS_RESULTARG] == D3DTA_TEMP;
        // Sticky across stages: one stage writing to D3DTA_TEMP is enough to set it for the whole
        // pipe.
        pipe.useTemp |= st.resultTemp != 0;

        const DWORD aop = ts[D3DTSS_ALPHAOP];
        const bool  readsTex =
            OpReads(ts[D3DTSS_COLOROP], cargs, D3DTA_TEXTURE) || OpReads(aop, aargs, D3DTA_TEXTURE);
        readsDiffuse |=
            OpReads(ts[D3DTSS_COLOROP], cargs, D3DTA_DIFFUSE) || OpReads(aop, aargs, D3DTA_DIFFUSE);
        readsSpecular |= OpReads(ts[D3DTSS_COLOROP], cargs, D3DTA_SPECULAR) ||
                         OpReads(aop, aargs, D3DTA_SPECULAR);
        // In the first stage CURRENT means diffuse, so reading it needs the diffuse colour. A
        // disabled alpha operation does too, since it passes the current alpha through.
        if (s == 0)
            readsDiffuse |= OpReads(ts[D3DTSS_COLOROP], cargs, D3DTA_CURRENT) ||
                            OpReads(aop, aargs, D3DTA_CURRENT) || aop == D3DTOP_DISABLE;
        // Without a texture the stage reads opaque white, as Direct3D's fixed function does.
        const Texture* tex = state.textures[s];
        // Each continue in this part leaves sampled[s] false, so ShadeSpan never calls a sampler
        // that was not completely set up.
        if (!readsTex || !tex || tex->levelCount == 0 || !tex->levels || !tex->levels[0].bits ||
            !IsKnownColorFormat(tex->levels[0].format))
            continue;
        Sampler& smp = pipe.sampler[s];
        smp.format = tex->levels[0].format;
        smp.levelCount =
            int(tex->levelCount > UINT(kMaxLevels) ? UINT(kMaxLevels) : tex->levelCount);
        int usable = 0;
        for (int l = 0; l < smp.levelCount; ++l)
        {
            const d3d::SurfaceMemory& m = tex->levels[l];
            // Stops at the first unusable level instead of skipping it, which keeps
            // level[0..usable-1] free of gaps. If level 2 of 5 has no memory, only levels 0 and 1
            // are used.
            if (!m.bits || m.width == 0 || m.height == 0 || m.format != smp.format)
                break;
            // A power of two shares no bit with its predecessor: 64 & 63 is 0, while 48 & 47 is
            // 32. Both sides must pass.
            const bool pow2 = (m.width & (m.width - 1)) == 0 && (m.height & (m.height - 1)) == 0;
            smp.level[l] = {m.bits, m.pitch, int(m.width), int(m.height), pow2};
            ++usable;
        }
        smp.levelCount = usable;
        if (usable == 0)
            continue;
        smp.addressU = int(ts[D3DTSS_ADDRESSU]);
        smp.addressV = int(ts[D3DTSS_ADDRESSV]);
        smp.border = ts[D3DTSS_BORDERCOLOR];
        smp.magFilter = FilterOf(ts[D3DTSS_MAGFILTER]);
        smp.minFilter = FilterOf(ts[D3DTSS_MINFILTER]);
        smp.mipFilter = ts[D3DTSS_MIPFILTER] == D3DTEXF_NONE    ? D3DTEXF_NONE
                        : ts[D3DTSS_MIPFILTER] == D3DTEXF_POINT ? D3DTEXF_POINT
                                                                : D3DTEXF_LINEAR;
        const DWORD maxLevel = ts[D3DTSS_MAXMIPLEVEL];
        // Clamped to the last usable level: a MAXMIPLEVEL of 5 with 3 usable levels starts at
        // level 2.
        smp.firstLevel = maxLevel >= DWORD(usable) ? usable - 1 : int(maxLevel);
        smp.lodBias = BitsFloat(ts[D3DTSS_MIPMAPLODBIAS]);
        // The state holds raw float bits, so it can be a NaN. Only a NaN differs from itself, and
        // it becomes 0 before it can reach the level selection.
        if (!(smp.lodBias == smp.lodBias))
            smp.lodBias = 0.f;
        // The level of detail matters only if it can change something: which mip level is read, or
        // whether the minifying or the magnifying filter applies.
        smp.needLod =
            (usable > 1 && smp.mipFilter != D3DTEXF_NONE) || smp.minFilter != smp.magFilter;
        // Every stage owns three consecutive attributes, so stage 2 starts at kAttrTex + 6.
        smp.tcAttr = kAttrTex + 3 * s;
        const DWORD ttff = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
        // The low byte of the flags is the coordinate count. The projected flag counts only with a
        // non-zero count, and never for point sprites.
        smp.projected = (ttff & D3DTTFF_PROJECTED) && (ttff & 0xFF) != 0 && !pointSprite;
        // The top byte of an X8R8G8B8 texel is undefined; OR-ing in this value makes it opaque,
        // and 0 leaves other formats as they are.
        smp.alphaOr = (smp.format == D3DFMT_X8R8G8B8) ? 0xFF000000u : 0u;
        // Non-zero only when both axes wrap or both clamp. A mix, such as wrap in U and clamp in
        // V, or any other address mode gives 0.
        smp.fastMode = smp.addressU == smp.addressV && (smp.addressU == D3DTADDRESS_WRAP ||
                                                        smp.addressU == D3DTADDRESS_CLAMP)
                           ? smp.addressU
                           : 0;
        pipe.sampled[s] = true;
    }

    // Colours, fog and alpha test.
    pipe.specularAdd = rs[D3DRS_SPECULARENABLE] != 0;
    if (rs[D3DRS_FOGENABLE])
    {
        pipe.fogTableMode = int(rs[D3DRS_FOGTABLEMODE]);
        // A table mode takes precedence; vertex fog applies only while the table mode is
        // D3DFOG_NONE.
        pipe.fogKind = pipe.fogTableMode != D3DFOG_NONE ? kFogTable : kFogVertex;
        pipe.fogStart = BitsFloat(rs[D3DRS_FOGSTART]);
        pipe.fogEnd = BitsFloat(rs[D3DRS_FOGEND]);
        pipe.fogDensity = BitsFloat(rs[D3DRS_FOGDENSITY]);
        pipe.fogColor = rs[D3DRS_FOGCOLOR];
        // Table fog follows the eye distance (w) under a perspective projection, else depth.
        pipe.fogUsesW = !ProjectionIsAffine(state.projection);
    }
    pipe.needDiffuse = readsDiffuse;
    // Vertex fog needs the specular colour even if no stage reads it, because its alpha carries
    // the fog factor.
    pipe.needSpecular = readsSpecular || pipe.specularAdd || pipe.fogKind == kFogVertex;
    pipe.needW = pipe.fogKind == kFogTable && pipe.fogUsesW;
    pipe.alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    pipe.alphaRef = rs[D3DRS_ALPHAREF] & 0xFF;
    CompareMasks(rs[D3DRS_ALPHAFUNC], pipe.aLess, pipe.aEqual, pipe.aGreater);

    // Blending and the colour write mask.
    pipe.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    pipe.srcBlend = int(rs[D3DRS_SRCBLEND]);
    pipe.dstBlend = int(rs[D3DRS_DESTBLEND]);
    // The two BOTH modes set both factors from the source state alone, so whatever DESTBLEND holds
    // is replaced.
    if (pipe.srcBlend == D3DBLEND_BOTHSRCALPHA)
    {
        pipe.srcBlend = D3DBLEND_SRCALPHA;
        pipe.dstBlend = D3DBLEND_INVSRCALPHA;
    }
    else if (pipe.srcBlend == D3DBLEND_BOTHINVSRCALPHA)
    {
        pipe.srcBlend = D3DBLEND_INVSRCALPHA;
        pipe.dstBlend = D3DBLEND_SRCALPHA;
    }
    pipe.blendOp = rs[D3DRS_BLENDOP] >= D3DBLENDOP_ADD && rs[D3DRS_BLENDOP] <= D3DBLENDOP_MAX
                       ? int(rs[D3DRS_BLENDOP])
                       : D3DBLENDOP_ADD;
    // Source times one plus destination times zero is just the source, so blending is switched off
    // and the target need not be read for it.
    if (pipe.blend && pipe.srcBlend == D3DBLEND_ONE && pipe.dstBlend == D3DBLEND_ZERO &&
        pipe.blendOp == D3DBLENDOP_ADD)
        pipe.blend = false;
    const DWORD cw = rs[D3DRS_COLORWRITEENABLE];
    // Expands the four flags to a mask over an A8R8G8B8 pixel: red, green and blue without alpha
    // give 0x00FFFFFF.
    pipe.writeMask = ((cw & D3DCOLORWRITEENABLE_RED) ? 0x00FF0000u : 0) |
                     ((cw & D3DCOLORWRITEENABLE_GREEN) ? 0x0000FF00u : 0) |
                     ((cw & D3DCOLORWRITEENABLE_BLUE) ? 0x000000FFu : 0) |
                     ((cw & D3DCOLORWRITEENABLE_ALPHA) ? 0xFF000000u : 0);
    if (pipe.writeMask == 0 && !pipe.zWrite && !pipe.stencil)
        return false;

    // The kernels are chosen last because the choice depends on the finished pipe, including the
    // simplifications made above.
    const bool avx2 = g_vectorPath != 1 && CpuHasAvx2();
    if (avx2)
        ChooseKernelsAvx2(pipe);
    else
        ChooseKernelsGeneric(pipe);
    return true;
}

// Draws pixels x0 up to but not including x1 of row y. The caller owns seg, which is scratch space
// refilled for each segment, so its contents mean nothing between calls and threads must not share
// one.
void ShadeSpan(const PixelPipe& pipe, const TriSetup& tri, Segment& seg, int y, int x0, int x1)
{
    // A fast kernel does the whole span by itself and bypasses seg and all the steps below.
    if (pipe.fastFn)
    {
        pipe.fastFn(pipe, tri, y, x0, x1);
        return;
    }
    for (int x = x0; x < x1; x += kSegment)
    {
        const int n = x1 - x < kSegment ? x1 - x : kSegment;
        seg.x = x;
        seg.y = y;
        seg.n = n;
        // Lanes past n in a short last segment start masked out, so work on whole registers does
        // not touch pixels beyond x1.
        for (int i = 0; i < kSegment; ++i)
            seg.mask[i] = i < n ? 0xFFFFFFFFu : 0u;
        if (pipe.depthFn)
        {
            pipe.depthFn(pipe, tri, seg);
            // Skips shading when depth rejected every pixel. With stencil on, the shortcut is not
            // taken, because a rejected pixel may still have to update its stencil value.
            if (pipe.zTest && !pipe.stencil)
            {
                uint32_t any = 0;
                for (int i = 0; i < n; ++i)
                    any |= seg.mask[i];
                if (!any)
                    continue;
            }
        }
        // The order is fixed by the data: samplers need the interpolated coordinates, the combiner
        // needs the sampled texels, and the write needs the final colour and mask.
        pipe.interpFn(pipe, tri, seg);
        for (int s = 0; s < pipe.stageCount; ++s)
            if (pipe.sampled[s])
                pipe.sampler[s].sample(pipe, tri, seg, s);
        pipe.combineFn(pipe, tri, seg);
        if (pipe.lateFn)
            pipe.lateFn(pipe, tri, seg);
        pipe.writeFn(pipe, tri, seg);
    }
}

} // namespace raster
} // namespace qp
