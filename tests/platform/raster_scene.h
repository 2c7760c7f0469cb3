// Test scaffolding for the rasteriser suites: a scene that owns a render target, a depth
// buffer, textures and the Direct3D 8 default states, and draws straight through
// qp::raster::Draw without a device. Probes read pixels back as A8R8G8B8.
#ifndef QP_TEST_RASTER_SCENE_H
#define QP_TEST_RASTER_SCENE_H

#include "d3d8/raster/raster.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace rtest
{

// Float render states travel in DWORD slots as raw bit patterns, so the bytes are copied and not
// converted: F2D(1.f) gives 0x3F800000, whereas a cast would give 1. memcpy does this without
// breaking the aliasing rules.
inline DWORD F2D(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// Size of one pixel for the linear formats. The default of 4 takes in the 32-bit formats, but also
// the block formats and D3DFMT_UNKNOWN, for which the answer means nothing; Surface::Reset
// therefore sorts out DXT before it asks.
inline UINT BytesPerPixel(D3DFORMAT f)
{
    switch (f)
    {
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_A8L8:
    case D3DFMT_A8R3G3B2:
        return 2;
    case D3DFMT_L8:
    case D3DFMT_A8:
    case D3DFMT_R3G3B2:
    case D3DFMT_A4L4:
        return 1;
    default:
        return 4;
    }
}

// Memory of one surface; block formats get rows of 4x4 blocks.
struct Surface
{
    std::vector<BYTE>      bytes;
    // Points into the heap storage of bytes. A copied Surface would go on addressing the memory of
    // the one it was copied from, which is why TextureData holds its surfaces through pointers.
    qp::d3d::SurfaceMemory mem = {D3DFMT_UNKNOWN, 0, 0, 0, nullptr};

    Surface() = default;
    Surface(D3DFORMAT format, UINT w, UINT h) { Reset(format, w, h); }
    void Reset(D3DFORMAT format, UINT w, UINT h)
    {
        UINT pitch, rows;
        if (format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
            format == D3DFMT_DXT4 || format == D3DFMT_DXT5)
        {
            // Sizes round up to whole blocks, 8 bytes each for DXT1 and 16 for the others. A 5x5
            // DXT1 surface has (5 + 3) / 4 = 2 blocks per row, so a pitch of 16, and 2 rows: 32
            // bytes in all.
            pitch = (w + 3) / 4 * (format == D3DFMT_DXT1 ? 8 : 16);
            rows = (h + 3) / 4;
        }
        else
        {
            // A few spare bytes per row, so that a kernel writing past a row would show.
            pitch = w * BytesPerPixel(format) + 8;
            rows = h;
        }
        // Resetting an already used surface zeroes its contents and may move the storage, so mem
        // has to be rebuilt afterwards.
        bytes.assign(size_t(pitch) * rows, 0);
        mem = {format, w, h, pitch, bytes.data()};
    }
    D3DCOLOR Get(UINT x, UINT y) const { return qp::raster::ReadPixel(mem, x, y); }
    void     Set(UINT x, UINT y, D3DCOLOR c) { qp::raster::WritePixel(mem, x, y, c); }
    // Reads the stored bits without converting them to A8R8G8B8, as needed for depth values or
    // exact 16-bit results. On a little-endian machine a narrow pixel lands in the low bits of v
    // and the rest stay zero. Coordinates are not checked, and block formats have no per-pixel
    // bytes to read this way.
    uint32_t Raw(UINT x, UINT y) const
    {
        uint32_t v = 0;
        std::memcpy(&v,
                    bytes.data() + size_t(y) * mem.pitch + size_t(x) * BytesPerPixel(mem.format),
                    BytesPerPixel(mem.format));
        return v;
    }
};

// A mip chain in three layers: levels owns the pixels, mems is the contiguous array of
// descriptions that the rasteriser takes, and tex points at that array.
struct TextureData
{
    std::vector<std::unique_ptr<Surface>> levels;
    std::vector<qp::d3d::SurfaceMemory>   mems;
    qp::raster::Texture                   tex = {0, nullptr};

    // Appends one level, so callers go from the largest level downwards and give each size
    // themselves. The descriptions are gathered afresh because push_back may move the array, and
    // tex is set last so that it points at the final one. A level that is Reset later would leave
    // its entry in mems stale.
    void AddLevel(D3DFORMAT f, UINT w, UINT h)
    {
        levels.push_back(std::make_unique<Surface>(f, w, h));
        mems.clear();
        for (auto& l : levels)
            mems.push_back(l->mem);
        tex = {UINT(mems.size()), mems.data()};
    }
    // The reference survives later AddLevel calls, since growing the vector moves the pointers and
    // not the surfaces.
    Surface& Level(size_t i) { return *levels[i]; }
};

inline D3DMATRIX Identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.f;
    return m;
}

// Left-handed perspective projection as D3DX builds it.
inline D3DMATRIX PerspectiveFovLH(float fovy, float aspect, float zn, float zf)
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    const float ys = 1.f / std::tan(fovy / 2), xs = ys / aspect;
    m._11 = xs;
    m._22 = ys;
    // Depth runs from 0 at zn to 1 at zf after the divide by w, which _34 sets to the view-space
    // z. With zn = 1 and zf = 2, _33 is 2 and _43 is -2: z = 1 gives 0 / 1 = 0 and z = 2 gives 2 /
    // 2 = 1. The planes must differ, or the division is by zero.
    m._33 = zf / (zf - zn);
    m._34 = 1.f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

// Tests change rs, ts, lights, textures and the matrices in st directly between draws; each draw
// passes through Prepare, which hooks the current values into st.
struct Scene
{
    // Indexed by the numeric D3DRENDERSTATETYPE; ts below is indexed by stage and then by
    // D3DTEXTURESTAGESTATETYPE.
    DWORD                  rs[256];
    DWORD                  ts[8][32];
    Surface                target, depth;
    TextureData            textures[8];
    // Each light in this list counts as enabled. To switch one off, a test takes it out.
    std::vector<D3DLIGHT8> lights;
    qp::raster::DrawState  st;

    Scene(UINT w, UINT h, D3DFORMAT colour = D3DFMT_A8R8G8B8, D3DFORMAT depthFormat = D3DFMT_D16)
        : target(colour, w, h)
    {
        // For D3DFMT_UNKNOWN the depth surface keeps its null memory, and the next call starts
        // with z-buffering off to match.
        if (depthFormat != D3DFMT_UNKNOWN)
            depth.Reset(depthFormat, w, h);
        SetDefaults(depthFormat != D3DFMT_UNKNOWN);
        std::memset(&st, 0, sizeof st);
        st.world = st.view = st.projection = Identity();
        for (auto& m : st.textureTransform)
            m = Identity();
        // Has to be set before ClearAll, which hands this viewport to the rasteriser's Clear.
        st.viewport = {0, 0, w, h, 0.f, 1.f};
        ClearAll(0xFF000000, 1.f, 0);
    }

    void SetDefaults(bool haveDepth)
    {
        // Zeroing first covers the states whose default is 0, such as D3DFOG_NONE, D3DMCS_MATERIAL
        // and the FALSE switches; the lines below set the ones that differ.
        std::memset(rs, 0, sizeof rs);
        rs[D3DRS_ZENABLE] = haveDepth ? D3DZB_TRUE : D3DZB_FALSE;
        rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
        rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
        rs[D3DRS_ZWRITEENABLE] = TRUE;
        rs[D3DRS_LASTPIXEL] = TRUE;
        rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
        rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
        rs[D3DRS_CULLMODE] = D3DCULL_CCW;
        rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
        rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
        rs[D3DRS_FOGEND] = F2D(1.f);
        rs[D3DRS_FOGDENSITY] = F2D(1.f);
        rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
        rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
        rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
        rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
        rs[D3DRS_CLIPPING] = TRUE;
        rs[D3DRS_LIGHTING] = TRUE;
        rs[D3DRS_COLORVERTEX] = TRUE;
        rs[D3DRS_LOCALVIEWER] = TRUE;
        rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
        rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
        rs[D3DRS_POINTSIZE] = F2D(1.f);
        rs[D3DRS_POINTSCALE_A] = F2D(1.f);
        rs[D3DRS_POINTSIZE_MAX] = F2D(64.f);
        rs[D3DRS_COLORWRITEENABLE] = 0xF;
        rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
        std::memset(ts, 0, sizeof ts);
        for (int s = 0; s < 8; ++s)
        {
            // Stage 0 multiplies the texture with the current colour, which at the first stage is
            // the diffuse colour. Stage 1 being disabled ends the cascade there, so a test of
            // multitexturing must set its operations itself.
            ts[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
            ts[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
            ts[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
            ts[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
            ts[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
            ts[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
            ts[s][D3DTSS_TEXCOORDINDEX] = DWORD(s);
            ts[s][D3DTSS_ADDRESSU] = ts[s][D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
            ts[s][D3DTSS_MAGFILTER] = ts[s][D3DTSS_MINFILTER] = D3DTEXF_POINT;
            ts[s][D3DTSS_MIPFILTER] = D3DTEXF_NONE;
            ts[s][D3DTSS_COLORARG0] = ts[s][D3DTSS_ALPHAARG0] = ts[s][D3DTSS_RESULTARG] =
                D3DTA_CURRENT;
        }
    }

    void ClearAll(D3DCOLOR c, float z, DWORD stencil)
    {
        // Goes straight to the rasteriser with all three flags, also when the scene has no depth
        // or stencil, so none of a device's flag checks apply here. A test that has narrowed the
        // viewport clears just that part.
        qp::raster::Clear(target.mem, depth.mem, st.viewport, 0, nullptr,
                          D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, c, z, stencil);
    }

    TextureData& Texture(int stage) { return textures[stage]; }

    // Runs before each draw because the pointers may have moved since the last one: adding a light
    // can reallocate lights, and a stage may have gained its first texture level. A stage without
    // levels is passed as null, meaning no texture.
    void Prepare(DWORD fvf)
    {
        st.renderStates = rs;
        st.textureStates = ts;
        for (int s = 0; s < 8; ++s)
            st.textures[s] = textures[s].levels.empty() ? nullptr : &textures[s].tex;
        st.enabledLights = lights.data();
        st.enabledLightCount = UINT(lights.size());
        st.fvf = fvf;
        st.target = target.mem;
        st.depth = depth.mem;
    }

    // Hands the vertices over as raw bytes, so V must match the layout fvf describes with no
    // padding; TLVertex is 16 + 4 + 8 = 28 bytes. The primitive count is the caller's and is not
    // checked against v: two listed triangles need six vertices.
    template <typename V>
    void Draw(D3DPRIMITIVETYPE type, UINT primitives, const std::vector<V>& v, DWORD fvf)
    {
        Prepare(fvf);
        // Zeroed so that the index fields stay null and 0, which marks the call as not indexed.
        qp::raster::DrawCall call = {};
        call.primitive = type;
        call.primitiveCount = primitives;
        call.vertices = reinterpret_cast<const BYTE*>(v.data());
        call.stride = sizeof(V);
        call.vertexCount = UINT(v.size());
        qp::raster::Draw(st, call);
    }

    template <typename V>
    void DrawIndexed(D3DPRIMITIVETYPE type, UINT primitives, const std::vector<V>& v,
                     const std::vector<uint16_t>& idx, DWORD fvf, INT baseVertex = 0)
    {
        Prepare(fvf);
        qp::raster::DrawCall call = {};
        call.primitive = type;
        call.primitiveCount = primitives;
        call.vertices = reinterpret_cast<const BYTE*>(v.data());
        call.stride = sizeof(V);
        call.vertexCount = UINT(v.size());
        call.indices = idx.data();
        // Bytes per index, tied to the uint16_t element type of idx.
        call.indexSize = 2;
        call.indexCount = UINT(idx.size());
        call.baseVertex = baseVertex;
        qp::raster::Draw(st, call);
    }

    D3DCOLOR Pixel(UINT x, UINT y) const { return target.Get(x, y); }
    // Pixels of the target that differ from the given colour.
    int CountNot(D3DCOLOR c) const
    {
        int n = 0;
        for (UINT y = 0; y < target.mem.height; ++y)
            for (UINT x = 0; x < target.mem.width; ++x)
                n += target.Get(x, y) != c;
        return n;
    }
};

// Vertex layouts used by the engine.
struct TLVertex // 0x144: XYZRHW | DIFFUSE | TEX1
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
constexpr DWORD kFvfTL = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct TLColour // XYZRHW | DIFFUSE
{
    float x, y, z, rhw;
    DWORD colour;
};
constexpr DWORD kFvfTLColour = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct ColourVertex // 0x142: XYZ | DIFFUSE | TEX1
{
    float x, y, z;
    DWORD colour;
    float u, v;
};
constexpr DWORD kFvfColour = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct LitVertex // 0x112: XYZ | NORMAL | TEX1
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kFvfLit = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The FVF fixes the order of the components, so the size has to sit between the position and the
// colour.
struct PointVertex // 0x62: XYZ | PSIZE | DIFFUSE
{
    float x, y, z;
    float size;
    DWORD colour;
};
constexpr DWORD kFvfPoint = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

// Screen-space rectangle as two triangles, clockwise on screen (drawn with CCW culling).
inline std::vector<TLVertex> Quad(float x0, float y0, float x1, float y1, DWORD colour,
                                  float z = 0.5f, float u0 = 0, float v0 = 0, float u1 = 1,
                                  float v1 = 1)
{
    // With y pointing down, bottom left, top left, bottom right runs clockwise, and so does top
    // right, bottom right, top left. Changing the order of either triangle would make the default
    // culling drop it. Draw it as a triangle list of 2 primitives; an rhw of 1 keeps the texture
    // mapping free of perspective.
    return {{x0, y1, z, 1, colour, u0, v1}, {x0, y0, z, 1, colour, u0, v0},
            {x1, y1, z, 1, colour, u1, v1}, {x1, y0, z, 1, colour, u1, v0},
            {x1, y1, z, 1, colour, u1, v1}, {x0, y0, z, 1, colour, u0, v0}};
}

// Shifts are 24 for alpha, 16 for red, 8 for green and 0 for blue: Channel(0xFF804020, 8) is 0x40,
// or 64. The result is signed, so that the difference of two channels can go below zero.
inline int Channel(D3DCOLOR c, int shift)
{
    return int((c >> shift) & 255);
}

} // namespace rtest

#endif
