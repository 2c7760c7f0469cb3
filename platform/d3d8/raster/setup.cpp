// Draw(): the vertex side of the fixed-function pipeline and primitive assembly. Vertices are
// fetched by their flexible vertex format, transformed, lit and fogged per vertex as Direct3D 8
// documents it, cached by index, assembled into points, lines and triangles, culled, clipped
// and mapped to the viewport, then handed to the rasteriser.
#include "raster_internal.h"
#include "../fvf.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace qp
{
namespace raster
{

namespace
{

// ---- Vertex layout --------------------------------------------------------------------------
struct Fvf
{
    // True for pre-transformed positions: four floats x, y, z, rhw already in pixels, which skip
    // the matrices, lighting, vertex fog and point scaling.
    bool rhw;
    int  size;
    int  normal, psize, diffuse, specular; // byte offsets, -1 when absent
    int  texCount;
    int  tex[8];
    int  texDim[8];
};

// The device's one FVF table says where each element lies; the rasteriser keeps int offsets
// with -1 for an absent element. Blend weights are skipped: we draw with world matrix 0.
bool DecodeFvf(DWORD fvf, Fvf& f)
{
    // Answers false when the format can't be described or has no position, and Draw() then leaves
    // before touching vertex memory. ProcessVertex reads the position at offset 0 of each record,
    // so only its presence is tested here.
    d3d::FvfLayout l;
    if (!d3d::DescribeFvf(fvf, l) || l.position == d3d::kFvfAbsent)
        return false;
    auto at = [](UINT offset) { return offset == d3d::kFvfAbsent ? -1 : int(offset); };
    f.rhw = l.rhw;
    f.size = int(l.size);
    f.normal = at(l.normal);
    f.psize = at(l.psize);
    f.diffuse = at(l.diffuse);
    f.specular = at(l.specular);
    f.texCount = int(l.texCount);
    for (int i = 0; i < f.texCount; ++i)
    {
        // Entries past texCount stay unset, so a reader must compare its set number with texCount
        // first, as ProcessVertex does.
        f.tex[i] = int(l.tex[i]);
        f.texDim[i] = int(l.texDims[i]);
    }
    return true;
}

// ---- Small vector and matrix helpers (row vectors, as Direct3D) -------------------------------
struct M4
{
    float m[4][4];
};

// A raw copy of the sixteen floats: both types hold them row by row, with the translation in row
// 3.
M4 FromD3D(const D3DMATRIX& d)
{
    M4 r;
    std::memcpy(r.m, d.m, sizeof r.m);
    return r;
}

// With row vectors the left factor applies first: Mul(world, view) takes a point through world,
// then view. The sums run in double and are rounded to float once per element, which keeps the
// error of chained products small.
M4 Mul(const M4& a, const M4& b)
{
    M4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += double(a.m[i][k]) * b.m[k][j];
            r.m[i][j] = float(s);
        }
    return r;
}

// Computes in * m. 'out' must not be the same array as 'in', since each output element reads all
// four inputs. The fourth input decides whether row 3, the translation, takes part: 1 for points,
// 0 for directions.
void Transform4(const float in[4], const M4& m, float out[4])
{
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
}

inline float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A zero vector is left at zero instead of being divided by its length, so a vertex without a
// normal yields zero dot products rather than NaN.
inline void Normalize3(float* v)
{
    const float l = std::sqrt(Dot3(v, v));
    if (l > 0.f)
    {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}
// The first test fails for NaN, so NaN comes out as 0 and can't reach the colour or fog slots
// through here.
inline float Clamp01(float v)
{
    return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
}

// Unpacks ARGB into r, g, b, a order in 0..1. For instance 0x80FF4000 gives about 1.0, 0.251, 0.0,
// 0.502. ProcessVertex later multiplies by 255, which brings an unlit byte back to its own value
// once the pixel side rounds it.
void ColourOf(DWORD c, float out[4])
{
    out[0] = float((c >> 16) & 255) / 255.f;
    out[1] = float((c >> 8) & 255) / 255.f;
    out[2] = float(c & 255) / 255.f;
    out[3] = float(c >> 24) / 255.f;
}

// A light moved to view space once per draw, so that Light() can work directly on view-space
// positions and normals. The two cosines are of half the cone angles, ready to compare with a dot
// product.
struct ViewLight
{
    int   type;
    float diffuse[3], specular[3], ambient[3];
    float pos[3], dir[3]; // view space; dir is where the light points, unit length
    float range, falloff, att0, att1, att2, cosTheta, cosPhi;
};

// How one texture stage gets its coordinates. When 'used' is false the other members are not set,
// and ProcessVertex skips the stage.
struct StageCoords
{
    bool  used;
    int   set;   // coordinate set of the vertex
    DWORD gen;   // D3DTSS_TCI_* generation
    int   count; // texture transform output count (0: no transform)
    bool  projected;
    M4    m;
};

// Everything the vertex stage needs, decoded once per draw.
struct VertexStage
{
    // Must be filled by DecodeFvf before SetUp runs, because SetUp reads its rhw flag to switch
    // off lighting, vertex fog and point scaling and to choose the form of the clip limits.
    Fvf                    fvf;
    bool                   lighting, specular, localViewer, normalize, colorVertex;
    int                    diffuseSrc, specularSrc, ambientSrc, emissiveSrc;
    float                  ambient[3];
    D3DMATERIAL8           material;
    std::vector<ViewLight> lights;
    M4                     wv, wvp;
    float                  normalM[3][3];
    bool                   vertexFog;
    int                    fogMode;
    float                  fogStart, fogEnd, fogDensity;
    bool                   rangeFog;
    StageCoords            tc[kStages];
    bool                   points, pointScale;
    float                  pointSize, pointMin, pointMax, scaleA, scaleB, scaleC;
    float                  vpX, vpY, vpW, vpH, minZ, maxZ;
    ClipSpace              clip;
};

// A plain world x view product would tilt normals under uneven scaling. Scaling x by 2, for
// example, must halve a normal's x: the cofactors of diag(2,1,1) are 1, 2, 2, and dividing by the
// determinant 2 gives 0.5, 1, 1. The result keeps the scale of the matrix, so normals stay unit
// length only under rigid transforms or with NORMALIZENORMALS on.
void NormalMatrix(const M4& wv, float out[3][3])
{
    // Normals go through the inverse transpose of world x view: the cofactor matrix / det.
    const float(*a)[4] = wv.m;
    float c[3][3];
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    // A singular matrix has no inverse; its cofactors are then used undivided, which avoids
    // infinities.
    const float inv = det != 0.f ? 1.f / det : 1.f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = c[i][j] * inv;
}

// Decodes the render and stage states into 'vs' so that the per-vertex code reads no raw state. It
// needs vs.fvf decoded and 'pipe' built already: the sampled stages and the scissor come from the
// pipe.
void SetUp(const DrawState& st, const PixelPipe& pipe, bool points, VertexStage& vs)
{
    const DWORD* rs = st.renderStates;
    // Pre-transformed vertices carry final colours, so the lighting state is ignored for them.
    vs.lighting = rs[D3DRS_LIGHTING] && !vs.fvf.rhw;
    vs.specular = rs[D3DRS_SPECULARENABLE] != 0;
    vs.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    vs.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
    vs.colorVertex = rs[D3DRS_COLORVERTEX] != 0;
    vs.diffuseSrc = int(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
    vs.specularSrc = int(rs[D3DRS_SPECULARMATERIALSOURCE]);
    vs.ambientSrc = int(rs[D3DRS_AMBIENTMATERIALSOURCE]);
    vs.emissiveSrc = int(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
    float amb[4];
    ColourOf(rs[D3DRS_AMBIENT], amb);
    std::memcpy(vs.ambient, amb, sizeof vs.ambient);
    vs.material = st.material;

    const M4 view = FromD3D(st.view);
    vs.wv = Mul(FromD3D(st.world), view);
    vs.wvp = Mul(vs.wv, FromD3D(st.projection));
    NormalMatrix(vs.wv, vs.normalM);

    // Lights are converted only when they will be used; with lighting off the list stays empty and
    // enabledLights is not read.
    vs.lights.clear();
    if (vs.lighting)
    {
        for (UINT i = 0; i < st.enabledLightCount; ++i)
        {
            const D3DLIGHT8& l = st.enabledLights[i];
            ViewLight        v;
            v.type = int(l.Type);
            const float* d = &l.Diffuse.r;
            const float* s = &l.Specular.r;
            const float* a = &l.Ambient.r;
            for (int k = 0; k < 3; ++k)
            {
                v.diffuse[k] = d[k];
                v.specular[k] = s[k];
                v.ambient[k] = a[k];
            }
            // A position takes w = 1 to pick up the view translation, a direction w = 0 to be
            // rotated only. Lights are already given in world space, so the view matrix alone
            // applies, not world x view.
            const float p[4] = {l.Position.x, l.Position.y, l.Position.z, 1.f};
            const float q[4] = {l.Direction.x, l.Direction.y, l.Direction.z, 0.f};
            float       pv[4], dv[4];
            Transform4(p, view, pv);
            Transform4(q, view, dv);
            std::memcpy(v.pos, pv, sizeof v.pos);
            std::memcpy(v.dir, dv, sizeof v.dir);
            // The view matrix may scale, and the caller's direction need not be unit length; the
            // dot products in Light() are cosines only after this.
            Normalize3(v.dir);
            v.range = l.Range;
            v.falloff = l.Falloff;
            v.att0 = l.Attenuation0;
            v.att1 = l.Attenuation1;
            v.att2 = l.Attenuation2;
            // Theta and Phi are full cone angles, while the angle tested in Light() is measured
            // from the axis, hence the halves.
            v.cosTheta = std::cos(l.Theta * 0.5f);
            v.cosPhi = std::cos(l.Phi * 0.5f);
            vs.lights.push_back(v);
        }
    }

    // Table fog takes precedence: when a table mode is set, no factor is computed per vertex and
    // the slot carries the specular alpha instead.
    vs.vertexFog = rs[D3DRS_FOGENABLE] && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE &&
                   rs[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE && !vs.fvf.rhw;
    vs.fogMode = int(rs[D3DRS_FOGVERTEXMODE]);
    // Float-valued render states are stored as the bit pattern of a float in a DWORD; a numeric
    // conversion would give a wrong value.
    vs.fogStart = BitsFloat(rs[D3DRS_FOGSTART]);
    vs.fogEnd = BitsFloat(rs[D3DRS_FOGEND]);
    vs.fogDensity = BitsFloat(rs[D3DRS_FOGDENSITY]);
    vs.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;

    for (int s = 0; s < kStages; ++s)
    {
        StageCoords& c = vs.tc[s];
        // Stages the pixel side doesn't sample get no coordinates, which saves the work and
        // matches the attribute slots that Draw() lists.
        c.used = s < pipe.stageCount && pipe.sampled[s];
        if (!c.used)
            continue;
        const DWORD tci = st.textureStates[s][D3DTSS_TEXCOORDINDEX];
        // The low word is the coordinate set, the high word the generation mode. The two are
        // independent, so a generated stage ignores its set number.
        c.set = int(tci & 0xFFFF);
        c.gen = tci & 0xFFFF0000u;
        const DWORD ttff = st.textureStates[s][D3DTSS_TEXTURETRANSFORMFLAGS];
        // The count shares its word with the PROJECTED flag, which lies above the low byte.
        // Limiting it to 4 keeps the index count - 1 within the four outputs of the transform.
        // Projection without a transform is ignored, since there would be no chosen output to
        // divide by.
        c.count = int(ttff & 0xFF) > 4 ? 4 : int(ttff & 0xFF);
        c.projected = (ttff & D3DTTFF_PROJECTED) && c.count != 0;
        c.m = FromD3D(st.textureTransform[s]);
    }

    vs.points = points;
    vs.pointScale = rs[D3DRS_POINTSCALEENABLE] && !vs.fvf.rhw;
    vs.pointSize = BitsFloat(rs[D3DRS_POINTSIZE]);
    vs.pointMin = BitsFloat(rs[D3DRS_POINTSIZE_MIN]);
    vs.pointMax = BitsFloat(rs[D3DRS_POINTSIZE_MAX]);
    vs.scaleA = BitsFloat(rs[D3DRS_POINTSCALE_A]);
    vs.scaleB = BitsFloat(rs[D3DRS_POINTSCALE_B]);
    vs.scaleC = BitsFloat(rs[D3DRS_POINTSCALE_C]);

    vs.vpX = float(st.viewport.X);
    vs.vpY = float(st.viewport.Y);
    vs.vpW = float(st.viewport.Width);
    vs.vpH = float(st.viewport.Height);
    vs.minZ = st.viewport.MinZ;
    vs.maxZ = st.viewport.MaxZ;
    // Guard band: geometry may reach this far past the viewport before it is really clipped.
    const float guard = 8192.f;
    // For rhw vertices, pos holds x*w and y*w, so the limits compared with w are plain pixel
    // positions: the scissor widened by the guard on each side.
    if (vs.fvf.rhw)
    {
        vs.clip.gxMin = float(pipe.clipX0) - guard;
        vs.clip.gxMax = float(pipe.clipX1) + guard;
        vs.clip.gyMin = float(pipe.clipY0) - guard;
        vs.clip.gyMax = float(pipe.clipY1) + guard;
        vs.clip.clipZ = false; // pre-transformed vertices are not clipped in depth
    }
    else
    {
        // In clip space the viewport spans -1..1, so a pixel is 2 / width wide. At width 640 the
        // right limit is 1 + 16384 / 640 = 26.6, which maps to pixel (26.6 + 1) * 320 = 8832, that
        // is 640 + 8192. An empty viewport counts as one pixel here to avoid dividing by zero.
        const float w = vs.vpW > 0 ? vs.vpW : 1.f, h = vs.vpH > 0 ? vs.vpH : 1.f;
        vs.clip.gxMin = -1.f - 2.f * guard / w;
        vs.clip.gxMax = 1.f + 2.f * guard / w;
        vs.clip.gyMin = -1.f - 2.f * guard / h;
        vs.clip.gyMax = 1.f + 2.f * guard / h;
        vs.clip.clipZ = rs[D3DRS_CLIPPING] != 0;
    }
}

// ---- Per-vertex work ------------------------------------------------------------------------
inline float ReadF(const BYTE* p)
{
    // Copied rather than read through a cast pointer, because the caller's stride may leave
    // elements unaligned.
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
inline DWORD ReadD(const BYTE* p)
{
    DWORD d;
    std::memcpy(&d, p, 4);
    return d;
}

// Lights one vertex in view space. P is the position and N the normal; 'vd' and 'vsp' are the
// vertex colours, null when the format lacks them. Ambient, diffuse and specular light are summed
// apart over all lights, then multiplied by the material and clamped once at the end, so bright
// lights may add up past 1 on the way.
void Light(const VertexStage& vs, const float P[3], const float N[3], const float* vd,
           const float* vsp, float outD[4], float outS[4])
{
    // Picks a material colour: the vertex colour only if COLORVERTEX is on, the source state names
    // it and the vertex has it; otherwise the material's own. Reading four floats from &mat.r
    // relies on r, g, b, a lying next to each other.
    auto source = [&](int src, const D3DCOLORVALUE& mat, float out[4])
    {
        const float* c = &mat.r;
        if (vs.colorVertex && src == D3DMCS_COLOR1 && vd)
            c = vd;
        else if (vs.colorVertex && src == D3DMCS_COLOR2 && vsp)
            c = vsp;
        for (int k = 0; k < 4; ++k)
            out[k] = c[k];
    };
    float Cd[4], Ca[4], Cs[4], Ce[4];
    source(vs.diffuseSrc, vs.material.Diffuse, Cd);
    source(vs.ambientSrc, vs.material.Ambient, Ca);
    source(vs.specularSrc, vs.material.Specular, Cs);
    source(vs.emissiveSrc, vs.material.Emissive, Ce);

    float amb[3] = {vs.ambient[0], vs.ambient[1], vs.ambient[2]};
    float dif[3] = {0, 0, 0}, spe[3] = {0, 0, 0};
    // Without a local viewer the eye counts as infinitely far away. View space looks along +z, so
    // the direction back to it is (0, 0, -1) for each vertex.
    float toEye[3] = {0.f, 0.f, -1.f};
    if (vs.localViewer)
    {
        toEye[0] = -P[0];
        toEye[1] = -P[1];
        toEye[2] = -P[2];
        Normalize3(toEye);
    }
    for (const ViewLight& l : vs.lights)
    {
        float L[3], atten = 1.f, spot = 1.f;
        if (l.type == D3DLIGHT_DIRECTIONAL)
        {
            L[0] = -l.dir[0];
            L[1] = -l.dir[1];
            L[2] = -l.dir[2];
        }
        else
        {
            L[0] = l.pos[0] - P[0];
            L[1] = l.pos[1] - P[1];
            L[2] = l.pos[2] - P[2];
            const float d = std::sqrt(Dot3(L, L));
            // Beyond its range a light adds nothing, its ambient part included; at exactly the
            // range it still counts. Directional lights never come here and have neither range nor
            // attenuation.
            if (d > l.range)
                continue;
            // A vertex exactly at the light keeps L at zero. Its N.L is then 0, so it can receive
            // ambient light but no diffuse or specular.
            if (d > 0.f)
            {
                L[0] /= d;
                L[1] /= d;
                L[2] /= d;
            }
            const float den = l.att0 + l.att1 * d + l.att2 * d * d;
            // With all attenuation factors 0 the divisor is 0; the light then shines at full
            // strength instead of becoming infinite.
            atten = den > 0.f ? 1.f / den : 1.f;
            if (l.type == D3DLIGHT_SPOT)
            {
                // Cosine of the angle between the light's axis and the ray from the light to the
                // vertex; larger means nearer the axis.
                const float rho = -Dot3(L, l.dir);
                if (rho <= l.cosPhi)
                    spot = 0.f;
                else if (rho <= l.cosTheta)
                {
                    // Reached only with cosPhi < rho <= cosTheta, so the divisor is positive even
                    // when both cones are equal, a case the earlier tests settle. Example: Theta
                    // 60 and Phi 120 degrees give cosines 0.866 and 0.5; rho 0.683 gives t = 0.5,
                    // and a falloff of 2 gives 0.25.
                    const float t = (rho - l.cosPhi) / (l.cosTheta - l.cosPhi);
                    spot = l.falloff == 1.f ? t : std::pow(t, l.falloff);
                }
            }
        }
        const float k = atten * spot;
        if (k <= 0.f)
            continue;
        // Added before the N.L test, so a light's ambient part also reaches surfaces turned away
        // from it.
        for (int c = 0; c < 3; ++c)
            amb[c] += l.ambient[c] * k;
        const float ndl = Dot3(N, L);
        if (ndl <= 0.f)
            continue;
        for (int c = 0; c < 3; ++c)
            dif[c] += l.diffuse[c] * ndl * k;
        // A power of 0 would make pow() answer 1 for any angle and put a full highlight on every
        // lit vertex, so it counts as no highlight.
        if (vs.specular && vs.material.Power > 0.f)
        {
            // Half-way vector between the directions to the light and to the eye; the highlight
            // peaks where the normal points along it.
            float H[3] = {L[0] + toEye[0], L[1] + toEye[1], L[2] + toEye[2]};
            Normalize3(H);
            const float ndh = Dot3(N, H);
            if (ndh > 0.f)
            {
                const float p = std::pow(ndh, vs.material.Power) * k;
                for (int c = 0; c < 3; ++c)
                    spe[c] += l.specular[c] * p;
            }
        }
    }
    for (int c = 0; c < 3; ++c)
    {
        outD[c] = Clamp01(Ce[c] + Ca[c] * amb[c] + Cd[c] * dif[c]);
        outS[c] = Clamp01(Cs[c] * spe[c]);
    }
    // Lights don't change alpha: it comes straight from the chosen diffuse source.
    outD[3] = Clamp01(Cd[3]);
    outS[3] = Clamp01(Cs[3]);
}

// Answers 1 for no fog and 0 for full fog. Linear fog from 10 to 20 at distance 12.5 gives (20 -
// 12.5) / 10 = 0.75. Equal start and end would divide by zero, so they act as a step at that
// distance. An unknown mode means no fog.
float FogFactor(int mode, float d, float start, float end, float density)
{
    switch (mode)
    {
    case D3DFOG_LINEAR:
        if (end == start)
            return d < end ? 1.f : 0.f;
        return Clamp01((end - d) / (end - start));
    case D3DFOG_EXP:
        return Clamp01(std::exp(-density * d));
    case D3DFOG_EXP2:
        return Clamp01(std::exp(-(density * d) * (density * d)));
    default:
        return 1.f;
    }
}

// Turns one vertex record into a Vertex with clip position, outcode, screen position and the
// attributes. 'out' is a reused cache slot: members that don't apply to the draw, such as psize
// outside point lists or the slots of unused stages, keep old contents and must not be read.
void ProcessVertex(const VertexStage& vs, const BYTE* p, Vertex& out)
{
    const Fvf&  f = vs.fvf;
    const float x = ReadF(p), y = ReadF(p + 4), z = ReadF(p + 8);
    float       Pv[3] = {0, 0, 0}, Nv[3] = {0, 0, 0};
    if (f.rhw)
    {
        const float rhw = ReadF(p + 12);
        // Zero, negative, NaN or infinite rhw has no usable w. The early return leaves the rest of
        // 'out' stale, which is harmless because each draw path drops a primitive with a
        // kClipInvalid corner.
        if (!(rhw > 0.f) || !std::isfinite(rhw))
        {
            out.outcode = kClipInvalid;
            return;
        }
        // Multiplying by w rebuilds homogeneous coordinates, so the same clipper serves both kinds
        // of vertex. The screen values are kept as given, sparing unclipped vertices a round trip
        // through w.
        const float w = 1.f / rhw;
        out.pos[0] = x * w;
        out.pos[1] = y * w;
        out.pos[2] = z * w;
        out.pos[3] = w;
        out.outcode = Outcode(out.pos, vs.clip);
        out.scr[0] = x;
        out.scr[1] = y;
        out.scr[2] = z;
        out.scr[3] = rhw;
    }
    else
    {
        const float in[4] = {x, y, z, 1.f};
        float       view[4];
        Transform4(in, vs.wv, view);
        Pv[0] = view[0];
        Pv[1] = view[1];
        Pv[2] = view[2];
        Transform4(in, vs.wvp, out.pos);
        out.outcode = Outcode(out.pos, vs.clip);
        // Guards the division. With w at or below 0, scr stays unset; the outcode is then nonzero
        // and ToScreen recomputes from pos after clipping.
        if (out.pos[3] > 0.f)
        {
            const float q = 1.f / out.pos[3];
            // Clip -1..1 maps to the viewport with y flipped, as clip y points up and rows count
            // down. In a 640 x 480 viewport at 0, 0 the clip centre lands on 320, 240. ToScreen
            // repeats these formulas for clipped vertices; the two must agree, or neighbouring
            // clipped and unclipped triangles would not meet.
            out.scr[0] = vs.vpX + (out.pos[0] * q + 1.f) * vs.vpW * 0.5f;
            out.scr[1] = vs.vpY + (1.f - out.pos[1] * q) * vs.vpH * 0.5f;
            out.scr[2] = vs.minZ + out.pos[2] * q * (vs.maxZ - vs.minZ);
            out.scr[3] = q;
        }
        if (f.normal >= 0)
        {
            const float n[3] = {ReadF(p + f.normal), ReadF(p + f.normal + 4),
                                ReadF(p + f.normal + 8)};
            for (int j = 0; j < 3; ++j)
                Nv[j] = n[0] * vs.normalM[0][j] + n[1] * vs.normalM[1][j] + n[2] * vs.normalM[2][j];
            if (vs.normalize)
                Normalize3(Nv);
        }
    }

    // Colours.
    float vd[4] = {1, 1, 1, 1}, vsp[4] = {0, 0, 0, 0};
    if (f.diffuse >= 0)
        ColourOf(ReadD(p + f.diffuse), vd);
    if (f.specular >= 0)
        ColourOf(ReadD(p + f.specular), vsp);
    float D[4], S[4];
    if (vs.lighting)
        Light(vs, Pv, Nv, f.diffuse >= 0 ? vd : nullptr, f.specular >= 0 ? vsp : nullptr, D, S);
    else
    {
        std::memcpy(D, vd, sizeof D);
        std::memcpy(S, vsp, sizeof S);
    }
    // Colours go to byte units, the scale the pixel stage expects. Only three specular channels
    // are written, since the fourth slot belongs to the fog factor below.
    for (int k = 0; k < 4; ++k)
        out.attr[kAttrDiffuse + k] = D[k] * 255.f;
    for (int k = 0; k < 3; ++k)
        out.attr[kAttrSpecular + k] = S[k] * 255.f;

    // Fog factor: computed per vertex, or the vertex's own specular alpha.
    if (vs.vertexFog)
    {
        // Range fog uses the true distance from the eye, plain fog the view-space depth. At view
        // position (3, 0, 4) these are 5 and 4.
        const float d = vs.rangeFog ? std::sqrt(Dot3(Pv, Pv)) : Pv[2];
        out.attr[kAttrFog] =
            FogFactor(vs.fogMode, d, vs.fogStart, vs.fogEnd, vs.fogDensity) * 255.f;
    }
    else
        out.attr[kAttrFog] = f.specular >= 0 ? vsp[3] * 255.f : 255.f;

    // Texture coordinates per stage.
    for (int s = 0; s < kStages; ++s)
    {
        const StageCoords& c = vs.tc[s];
        if (!c.used)
            continue;
        // What a stage reads when its coordinate set is missing: 0, 0, with a 1 in third place so
        // that row 2 of a texture matrix still applies as a translation.
        float in[4] = {0.f, 0.f, 1.f, 0.f};
        switch (c.gen)
        {
        case D3DTSS_TCI_CAMERASPACENORMAL:
            in[0] = Nv[0];
            in[1] = Nv[1];
            in[2] = Nv[2];
            in[3] = 1.f;
            break;
        case D3DTSS_TCI_CAMERASPACEPOSITION:
            in[0] = Pv[0];
            in[1] = Pv[1];
            in[2] = Pv[2];
            in[3] = 1.f;
            break;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR:
        {
            // Direction from the eye to the vertex, the reverse of toEye in Light(). The
            // reflection is E - 2(E.N)N: for E = (0, 0, 1) and N = (0, 0, -1) it gives (0, 0, -1),
            // straight back to the eye.
            float E[3] = {0.f, 0.f, 1.f};
            if (vs.localViewer)
            {
                E[0] = Pv[0];
                E[1] = Pv[1];
                E[2] = Pv[2];
                Normalize3(E);
            }
            const float en = 2.f * Dot3(E, Nv);
            in[0] = E[0] - en * Nv[0];
            in[1] = E[1] - en * Nv[1];
            in[2] = E[2] - en * Nv[2];
            in[3] = 1.f;
            break;
        }
        default:
            if (c.set < f.texCount)
            {
                const int   dim = f.texDim[c.set];
                const BYTE* t = p + f.tex[c.set];
                // The default 1 in third place must go before the copy. A two-float set then
                // becomes (u, v, 1, 0), so row 2 of the texture matrix translates; a three-float
                // set becomes (u, v, w, 1) and row 3 does.
                in[2] = 0.f;
                for (int k = 0; k < dim; ++k)
                    in[k] = ReadF(t + 4 * k);
                if (dim < 4)
                    in[dim] = 1.f; // the coordinate after the last one reads as 1
            }
            else
            {
                in[0] = in[1] = 0.f;
            }
            break;
        }
        // Without projection q is 1. With it, the last counted output is the divisor, so count 3
        // takes o[2]. The division waits for the pixel stage, because u / q does not vary linearly
        // between the corners.
        float u = in[0], v = in[1], q = 1.f;
        if (c.count)
        {
            float o[4];
            Transform4(in, c.m, o);
            u = o[0];
            v = o[1];
            if (c.projected)
                q = o[c.count - 1];
        }
        out.attr[kAttrTex + 3 * s] = u;
        out.attr[kAttrTex + 3 * s + 1] = v;
        out.attr[kAttrTex + 3 * s + 2] = q;
    }

    if (vs.points)
    {
        // A size in the vertex overrides the render state. With scaling on, the size is a fraction
        // of the viewport height at distance de: height 480, size 0.5, A = B = 0, C = 1 and
        // distance 10 give 480 * 0.5 * 0.1 = 24 pixels.
        float size = f.psize >= 0 ? ReadF(p + f.psize) : vs.pointSize;
        if (vs.pointScale)
        {
            const float de = std::sqrt(Dot3(Pv, Pv));
            const float den = vs.scaleA + vs.scaleB * de + vs.scaleC * de * de;
            size = den > 0.f ? vs.vpH * size * std::sqrt(1.f / den) : size;
        }
        // The minimum is applied last and so wins if it exceeds the maximum. NaN passes both
        // comparisons unchanged and is turned into 0 below, which DrawPointAt doesn't draw.
        size = size > vs.pointMax ? vs.pointMax : size;
        size = size < vs.pointMin ? vs.pointMin : size;
        out.psize = std::isfinite(size) ? (size > 4096.f ? 4096.f : size) : 0.f;
    }
}

// ---- Assembly -------------------------------------------------------------------------------
struct VertexCache
{
    // Direct-mapped: vertex v can live only in slot v & 255, so the size must stay a power of two.
    // Vertices 5 and 261 share slot 5 and evict each other.
    static constexpr int kSize = 256;
    uint32_t             key[kSize];
    bool                 valid[kSize];
    Vertex               v[kSize];
};

// State of one Draw() call, handed through assembly. 'cache' and 'seg' point to per-thread storage
// that the context doesn't own; 'readable' is the byte size of the vertex data, vertexCount *
// stride.
struct Context
{
    const DrawState* state;
    const DrawCall*  call;
    PixelPipe        pipe;
    VertexStage      vs;
    int              attrCount;
    int              attrSlots[kMaxAttr];
    int              cull, fill;
    bool             flat, lastPixel, sprite;
    uint64_t         readable;
    VertexCache*     cache;
    Segment*         seg;
};

// The draw's i-th vertex number, checked against the readable vertices.
bool VertexIndex(const Context& c, UINT i, uint32_t& out)
{
    const DrawCall& call = *c.call;
    int64_t         v;
    if (call.indexSize)
    {
        // Widened to 64 bits so that startIndex + i can't wrap round and pass the bounds test.
        const uint64_t k = uint64_t(call.startIndex) + i;
        if (k >= call.indexCount || !call.indices)
            return false;
        if (call.indexSize == 2)
        {
            uint16_t x;
            std::memcpy(&x, static_cast<const BYTE*>(call.indices) + k * 2, 2);
            // baseVertex may be negative, so the sum is signed and 64 bits wide: base -5 with
            // index 3 gives -2, which is rejected below.
            v = int64_t(call.baseVertex) + x;
        }
        else
        {
            uint32_t x;
            std::memcpy(&x, static_cast<const BYTE*>(call.indices) + k * 4, 4);
            v = int64_t(call.baseVertex) + x;
        }
    }
    else
        v = int64_t(call.firstVertex) + i;
    if (v < 0 || v >= int64_t(call.vertexCount))
        return false;
    // The whole record must lie in the readable bytes, not just its start. A false answer makes
    // the caller skip this primitive and go on with the next.
    if (uint64_t(v) * call.stride + uint64_t(c.vs.fvf.size) > c.readable)
        return false;
    out = uint32_t(v);
    return true;
}

// Processes a vertex unless its result is still cached. The pointer is good only until the next
// Fetch, which may overwrite the slot; callers needing several vertices copy them.
const Vertex* Fetch(Context& c, uint32_t v)
{
    const int    slot = int(v & (VertexCache::kSize - 1));
    VertexCache& cache = *c.cache;
    if (!cache.valid[slot] || cache.key[slot] != v)
    {
        ProcessVertex(c.vs, c.call->vertices + size_t(v) * c.call->stride, cache.v[slot]);
        cache.key[slot] = v;
        cache.valid[slot] = true;
    }
    return &cache.v[slot];
}

// Gives the pixel position of a vertex. Unclipped ones use scr from ProcessVertex; after clipping,
// pos has changed or is newly made, so the position is derived again. The result borrows v.attr,
// so 'v' must outlive it.
ScreenVertex ToScreen(const Context& c, const Vertex& v, bool clipped)
{
    ScreenVertex s;
    if (!clipped)
    {
        s.x = v.scr[0];
        s.y = v.scr[1];
        s.z = v.scr[2];
        s.q = v.scr[3];
    }
    else
    {
        // The floor keeps 1 / w finite for corners cut right at the w plane.
        const float w = v.pos[3] > 1e-9f ? v.pos[3] : 1e-9f;
        const float q = 1.f / w;
        if (c.vs.fvf.rhw)
        {
            s.x = v.pos[0] * q;
            s.y = v.pos[1] * q;
            s.z = v.pos[2] * q;
        }
        else
        {
            s.x = c.vs.vpX + (v.pos[0] * q + 1.f) * c.vs.vpW * 0.5f;
            s.y = c.vs.vpY + (1.f - v.pos[1] * q) * c.vs.vpH * 0.5f;
            s.z = c.vs.minZ + v.pos[2] * q * (c.vs.maxZ - c.vs.minZ);
        }
        s.q = q;
    }
    s.attr = v.attr;
    return s;
}

// Draws a square of side 'size' around the centre as two triangles sharing the diagonal 0-2; the
// top-left rule gives pixels on that diagonal to just one of them. Size 1 at (10, 10) spans 9.5 to
// 10.5 and covers exactly pixel (10, 10). A size that is zero, negative or NaN draws nothing.
void DrawPointAt(Context& c, const ScreenVertex& centre, float size)
{
    if (!(size > 0.f))
        return;
    const float        h = size * 0.5f;
    Vertex             corner[4];
    ScreenVertex       sv[4];
    static const float kU[4] = {0.f, 1.f, 1.f, 0.f}, kV[4] = {0.f, 0.f, 1.f, 1.f};
    for (int k = 0; k < 4; ++k)
    {
        std::memcpy(corner[k].attr, centre.attr, sizeof corner[k].attr);
        // Sprites spread the whole texture over the square, replacing the coordinates in each
        // stage; other points keep the vertex's own at all four corners. q = 1 makes a projected
        // stage's division harmless.
        if (c.sprite)
            for (int s = 0; s < kStages; ++s)
            {
                corner[k].attr[kAttrTex + 3 * s] = kU[k];
                corner[k].attr[kAttrTex + 3 * s + 1] = kV[k];
                corner[k].attr[kAttrTex + 3 * s + 2] = 1.f;
            }
        sv[k].x = centre.x + (kU[k] > 0.f ? h : -h);
        sv[k].y = centre.y + (kV[k] > 0.f ? h : -h);
        sv[k].z = centre.z;
        sv[k].q = centre.q;
        sv[k].attr = corner[k].attr;
    }
    RasterTriangle(c.pipe, sv[0], sv[1], sv[2], c.attrCount, c.attrSlots, false, *c.seg);
    RasterTriangle(c.pipe, sv[0], sv[2], sv[3], c.attrCount, c.attrSlots, false, *c.seg);
}

void DrawPoint(Context& c, const Vertex& v)
{
    // A point lives or dies with its centre; its square is cut by the scissor.
    if (v.outcode != 0)
        return;
    DrawPointAt(c, ToScreen(c, v, false), v.psize);
}

void DrawLine(Context& c, const Vertex& a0, const Vertex& b0)
{
    if ((a0.outcode | b0.outcode) & kClipInvalid)
        return;
    // Both ends lie outside the same plane, so no part of the line can be visible.
    if (a0.outcode & b0.outcode)
        return;
    // Clipping moves the ends in place, and b0 may refer to a cache slot that later primitives
    // reuse, so work goes on with copies.
    Vertex a = a0, b = b0;
    // Seven floats are four diffuse and three specular; the eighth is the fog factor, which must
    // still vary along the line. This precedes clipping so that cut ends get the flat colour too.
    if (c.flat)
        std::memcpy(b.attr + kAttrDiffuse, a.attr + kAttrDiffuse, 7 * sizeof(float));
    bool clipped = false;
    if (a.outcode | b.outcode)
    {
        if (!ClipSegment(a, b, a.outcode | b.outcode, c.attrCount, c.attrSlots, c.vs.clip))
            return;
        clipped = true;
    }
    const ScreenVertex sa = ToScreen(c, a, clipped), sb = ToScreen(c, b, clipped);
    RasterLine(c.pipe, sa, sb, c.attrCount, c.attrSlots, c.lastPixel, *c.seg);
}

// Culls and draws a convex polygon of n corners, a triangle or what clipping left of one. Culling
// waits until here because the winding is known only in screen space.
void DrawPolygon(Context& c, const ScreenVertex* sv, int n)
{
    // Winding from the polygon's signed area in pixels (y down): positive is clockwise.
    double area = 0;
    for (int i = 0; i < n; ++i)
    {
        // The sum is twice the signed area, but only its sign matters. Corners (0,0), (1,0), (1,1)
        // give +1, which is clockwise on screen.
        const ScreenVertex& p = sv[i];
        const ScreenVertex& q = sv[(i + 1) % n];
        area += double(p.x) * q.y - double(q.x) * p.y;
    }
    if (area == 0)
        return;
    if ((c.cull == D3DCULL_CW && area > 0) || (c.cull == D3DCULL_CCW && area < 0))
        return;
    if (c.fill == D3DFILL_POINT)
    {
        for (int i = 0; i < n; ++i)
            DrawPointAt(c, sv[i], 1.f);
        return;
    }
    if (c.fill == D3DFILL_WIREFRAME)
    {
        // Each edge leaves out its last pixel, because the next edge begins there; blended corners
        // would otherwise be drawn twice.
        for (int i = 0; i < n; ++i)
            RasterLine(c.pipe, sv[i], sv[(i + 1) % n], c.attrCount, c.attrSlots, false, *c.seg);
        return;
    }
    // Fan from corner 0, which is valid because the polygon is convex. Four corners give 0-1-2 and
    // 0-2-3.
    for (int i = 1; i + 1 < n; ++i)
        RasterTriangle(c.pipe, sv[0], sv[i], sv[i + 1], c.attrCount, c.attrSlots, false, *c.seg);
}

// Rejects, flat-shades, clips and maps one triangle. 'provoking' points to the corner whose
// colours flat shading uses.
void DrawTriangle(Context& c, const Vertex* v0, const Vertex* v1, const Vertex* v2,
                  const Vertex* provoking)
{
    const uint32_t any = v0->outcode | v1->outcode | v2->outcode;
    if (any & kClipInvalid)
        return;
    // A bit common to all three corners means the triangle lies wholly outside that plane.
    if (v0->outcode & v1->outcode & v2->outcode)
        return;
    // Must live as long as the function, as v0 to v2 may point into it and the screen vertices
    // point at their attributes.
    Vertex local[3];
    if (c.flat)
    {
        // Flat shading: every corner takes the first vertex's colours (fog stays interpolated).
        const Vertex* src[3] = {v0, v1, v2};
        for (int k = 0; k < 3; ++k)
        {
            local[k] = *src[k];
            std::memcpy(local[k].attr + kAttrDiffuse, provoking->attr + kAttrDiffuse,
                        7 * sizeof(float));
        }
        v0 = &local[0];
        v1 = &local[1];
        v2 = &local[2];
    }
    if (any == 0)
    {
        const ScreenVertex sv[3] = {ToScreen(c, *v0, false), ToScreen(c, *v1, false),
                                    ToScreen(c, *v2, false)};
        DrawPolygon(c, sv, 3);
        return;
    }
    Vertex              poly[kMaxClipVerts];
    const Vertex* const in[3] = {v0, v1, v2};
    // Only planes some corner is outside of are clipped. A convex polygon gains at most one corner
    // per plane, so three corners and seven planes stay within kMaxClipVerts.
    const int           n = ClipPolygon(in, any, c.attrCount, c.attrSlots, c.vs.clip, poly);
    if (n < 3)
        return;
    ScreenVertex sv[kMaxClipVerts];
    for (int k = 0; k < n; ++k)
        sv[k] = ToScreen(c, poly[k], true);
    DrawPolygon(c, sv, n);
}

// Kept off the stack, as the cache alone takes about 43 KB, and held per thread so that draws on
// different threads don't share slots.
thread_local VertexCache t_cache;
thread_local Segment     t_segment;

} // namespace

void Draw(const DrawState& state, const DrawCall& call)
{
    if (!state.renderStates || !state.textureStates || !call.vertices || call.primitiveCount == 0)
        return;
    Context c;
    // A stride below the record size would make records overlap and the last one run past the
    // data. The format is decoded first because SetUp and VertexIndex depend on it.
    if (!DecodeFvf(state.fvf, c.vs.fvf) || call.stride < UINT(c.vs.fvf.size))
        return;
    const bool   points = call.primitive == D3DPT_POINTLIST;
    const DWORD* rs = state.renderStates;
    c.sprite = points && rs[D3DRS_POINTSPRITEENABLE];
    // Must come before SetUp, which reads the pipe's stages and scissor. False means no pixel
    // could change, so no vertex is processed.
    if (!BuildPixelPipe(state, c.pipe, c.sprite))
        return;
    c.state = &state;
    c.call = &call;
    SetUp(state, c.pipe, points, c.vs);
    c.cull = int(rs[D3DRS_CULLMODE]);
    c.fill = int(rs[D3DRS_FILLMODE]);
    c.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    c.lastPixel = rs[D3DRS_LASTPIXEL] != 0;
    c.readable = uint64_t(call.vertexCount) * call.stride;

    // Attribute slots the pixel side reads (clipping and the planes work on these only).
    c.attrCount = 0;
    // The list holds at most 4 + 4 + 3 * 8 = 32 slots, exactly kMaxAttr. The specular group
    // includes the fog factor as its fourth slot.
    if (c.pipe.needDiffuse)
        for (int k = 0; k < 4; ++k)
            c.attrSlots[c.attrCount++] = kAttrDiffuse + k;
    if (c.pipe.needSpecular)
        for (int k = 0; k < 4; ++k)
            c.attrSlots[c.attrCount++] = kAttrSpecular + k;
    for (int s = 0; s < c.pipe.stageCount; ++s)
        if (c.pipe.sampled[s])
            for (int k = 0; k < 3; ++k)
                c.attrSlots[c.attrCount++] = kAttrTex + 3 * s + k;

    c.cache = &t_cache;
    c.seg = &t_segment;
    // Keys are bare vertex numbers, so entries from an earlier draw with other buffers or states
    // would look like hits. Clearing the valid flags is enough; the vertices may stay.
    std::memset(c.cache->valid, 0, sizeof c.cache->valid);

    const UINT n = call.primitiveCount;
    uint32_t   i0, i1, i2;
    switch (call.primitive)
    {
    case D3DPT_POINTLIST:
        for (UINT p = 0; p < n; ++p)
            if (VertexIndex(c, p, i0))
                DrawPoint(c, *Fetch(c, i0));
        break;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP:
        for (UINT p = 0; p < n; ++p)
        {
            const UINT a = call.primitive == D3DPT_LINELIST ? 2 * p : p;
            if (!VertexIndex(c, a, i0) || !VertexIndex(c, a + 1, i1))
                continue;
            // Copied because fetching the second end may evict the first from the same slot.
            const Vertex va = *Fetch(c, i0);
            DrawLine(c, va, *Fetch(c, i1));
        }
        break;
    case D3DPT_TRIANGLELIST:
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        for (UINT p = 0; p < n; ++p)
        {
            UINT a, b, d, prov;
            if (call.primitive == D3DPT_TRIANGLELIST)
            {
                a = 3 * p;
                b = a + 1;
                d = a + 2;
                prov = a;
            }
            else if (call.primitive == D3DPT_TRIANGLESTRIP)
            {
                // Every other triangle of a strip runs the other way round.
                a = (p & 1) ? p + 1 : p;
                // Triangle 1 uses vertices 2, 1, 3, so its winding matches triangle 0 and culling
                // treats the strip alike. The provoking vertex stays p, which is corner b in odd
                // triangles.
                b = (p & 1) ? p : p + 1;
                d = p + 2;
                prov = p;
            }
            else
            {
                // Each fan triangle starts at vertex 0, yet its flat colour comes from p + 1;
                // vertex 0 would give the whole fan one colour.
                a = 0;
                b = p + 1;
                d = p + 2;
                prov = p + 1;
            }
            if (!VertexIndex(c, a, i0) || !VertexIndex(c, b, i1) || !VertexIndex(c, d, i2))
                continue;
            // Translates the provoking position into a vertex number. If two corners share a
            // number, either copy serves, since their contents are equal.
            uint32_t ip = prov == a ? i0 : prov == b ? i1 : i2;
            // Copies: the cache may evict one corner while fetching another.
            Vertex tri[4];
            tri[0] = *Fetch(c, i0);
            tri[1] = *Fetch(c, i1);
            tri[2] = *Fetch(c, i2);
            const Vertex* pv = ip == i0 ? &tri[0] : ip == i1 ? &tri[1] : &tri[2];
            DrawTriangle(c, &tri[0], &tri[1], &tri[2], pv);
        }
        break;
    default:
        break;
    }
}

} // namespace raster
} // namespace qp
