// The rasteriser behind the Direct3D 8 device, end to end: the engine's vertex formats and
// state set-ups drawn through the device's calls and checked in the back and front buffers.
#include "qd3dtest.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// Draws small scenes through the Direct3D 8 device and compares single pixels with values worked
// out by hand, covering texel placement, depth, point sprites, blending, lighting, clearing and
// 16-bit rounding. A test sets its states and vertex format, calls Begin to clear and open the
// scene, draws, and calls End to close and present it before reading pixels. The vertex structures
// are read by the device as raw memory, so each must match the format code passed to
// SetVertexShader and its size is the stride. The projections share one 90 degree view, which
// keeps the expected pixel positions simple.
DWORD F2D(float f)
{
    DWORD d;
    // Copies the bits, not the value: SetRenderState takes a DWORD even for states that hold a
    // float, so 1.0f has to arrive as its bit pattern.
    std::memcpy(&d, &f, 4);
    return d;
}

// Position, rhw, colour and texture coordinates, 28 bytes. Direct3D fixes the order of the parts,
// so members must not be rearranged or padded.
struct FontVertex // 0x144
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

// As the font's vertex but without rhw, so these 24 bytes go through the world, view and
// projection matrices.
struct LevelVertex // 0x142
{
    float x, y, z;
    DWORD colour;
    float u, v;
};

// The point size follows the position and precedes the colour, as the format code demands; 20
// bytes in all.
struct ParticleVertex // 0x62
{
    float x, y, z, size;
    DWORD colour;
};

// A normal takes the place of the colour, which leaves the colour to lighting; 32 bytes.
struct WorldTextVertex // 0x112
{
    float x, y, z, nx, ny, nz, u, v;
};

D3DMATRIX Identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.f;
    return m;
}

// A left-handed projection with fovy in radians. _34 copies the eye depth into w, and depth runs
// from 0 at zn to 1 at zf. For the tests' 90 degrees and 4:3, ys is 1 and _11 is 0.75, so one unit
// at depth z covers 240 / z pixels both ways.
D3DMATRIX Perspective(float fovy, float aspect, float zn, float zf)
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    const float ys = 1.f / std::tan(fovy / 2);
    m._11 = ys / aspect;
    m._22 = ys;
    m._33 = zf / (zf - zn);
    m._34 = 1.f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

class RasterDevice : public qtest::D3DTest
{
protected:
    // Clears depth to 1, the farthest value, along with the colour, so nothing from an earlier
    // scene hides the new one. Being ASSERTs in a helper, failures here end only the helper.
    void Begin(D3DCOLOR clear = 0xFF000000)
    {
        ASSERT_EQ(D3D_OK,
                  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.f, 0));
        ASSERT_EQ(D3D_OK, Device()->BeginScene());
    }
    // Presenting is what brings the picture to the front buffer. Several tests read the back
    // buffer after this, so they rely on its content surviving Present.
    void End()
    {
        ASSERT_EQ(D3D_OK, Device()->EndScene());
        ASSERT_EQ(D3D_OK, Device()->Present(nullptr, nullptr, nullptr, nullptr));
    }
    // Takes w * h ARGB values, row by row, and returns a texture the caller must release, or null
    // if creation failed. Formats other than A4R4G4B4 are written as 32-bit texels, so only those
    // fit the second branch.
    IDirect3DTexture8* MakeTexture(UINT w, UINT h, D3DFORMAT format,
                                   const std::vector<uint32_t>& argb)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(D3D_OK, Device()->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t));
        if (!t)
            return nullptr;
        D3DLOCKED_RECT r;
        EXPECT_EQ(D3D_OK, t->LockRect(0, &r, nullptr, 0));
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
            {
                const uint32_t c = argb[y * w + x];
                // Rows are found through Pitch, which may be larger than the width of a row in
                // bytes.
                BYTE*          p = static_cast<BYTE*>(r.pBits) + y * r.Pitch;
                if (format == D3DFMT_A4R4G4B4)
                {
                    // Keeps the upper four bits of each channel: 0xFF8040C0 becomes 0xF84C.
                    const uint16_t v = uint16_t(((c >> 28) << 12) | (((c >> 20) & 15) << 8) |
                                                (((c >> 12) & 15) << 4) | ((c >> 4) & 15));
                    std::memcpy(p + 2 * x, &v, 2);
                }
                else
                    std::memcpy(p + 4 * x, &c, 4);
            }
        t->UnlockRect(0);
        return t;
    }
};

// The texture font's screen text: A4R4G4B4 glyphs on pre-transformed quads shifted by half a
// pixel, point filtered, alpha tested and blended: the glyph's texels land on pixels one to one.
TEST_F(RasterDevice, FontQuadsMapGlyphTexelsToPixels)
{
    std::vector<uint32_t> glyph(16 * 16, 0);
    // Diagonal stripes: every third texel is opaque white, so a shift by one pixel in either
    // direction would put wrong colours all over the quad.
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 16; ++x)
            glyph[y * 16 + x] = ((x + y) % 3 == 0) ? 0xFFFFFFFF : 0x00000000;
    IDirect3DTexture8* tex = MakeTexture(16, 16, D3DFMT_A4R4G4B4, glyph);
    ASSERT_NE(tex, nullptr);
    IDirect3DDevice8* d = Device();
    d->SetTexture(0, tex);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Fully transparent texels have alpha 0 and fail the test against 8; the opaque ones have 255
    // and pass.
    d->SetRenderState(D3DRS_ALPHAREF, 8);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Anticlockwise triangles are dropped, so both triangles below are wound clockwise on screen.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // White texels times the vertex colour give that colour, so the stripes come out yellow.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    const float      x = 100, y = 50, w = 16, h = 16;
    const DWORD      c = 0xFFFFFF00;
    // Pixel centres lie on whole coordinates in Direct3D 8. The quad from 99.5 to 115.5 holds the
    // centres 100 to 115, and at pixel 100 u is 0.5 / 16, the middle of the first texel. Without
    // the half pixel shift the samples would fall on texel borders.
    const FontVertex v[6] = {
        {x - 0.5f, y + h - 0.5f, 0.9f, 1, c, 0, 1},     {x - 0.5f, y - 0.5f, 0.9f, 1, c, 0, 0},
        {x + w - 0.5f, y + h - 0.5f, 0.9f, 1, c, 1, 1}, {x + w - 0.5f, y - 0.5f, 0.9f, 1, c, 1, 0},
        {x + w - 0.5f, y + h - 0.5f, 0.9f, 1, c, 1, 1}, {x - 0.5f, y - 0.5f, 0.9f, 1, c, 0, 0}};
    // A grey background tells a skipped texel from one wrongly drawn as black.
    Begin(0xFF202020);
    ASSERT_EQ(D3D_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(FontVertex)));
    End();
    for (UINT j = 0; j < 16; ++j)
        for (UINT i = 0; i < 16; ++i)
        {
            const D3DCOLOR expect = ((i + j) % 3 == 0) ? 0xFFFFFF00 : 0xFF202020;
            ASSERT_EQ(FrontBufferPixel(100 + i, 50 + j), expect) << i << "," << j;
        }
    // The columns just left and right of the quad must be untouched, which pins its width to
    // exactly 16 pixels.
    EXPECT_EQ(FrontBufferPixel(99, 50), 0xFF202020u);
    EXPECT_EQ(FrontBufferPixel(116, 50), 0xFF202020u);
    // The device holds its own reference to a bound texture, so it is unbound before the test
    // gives up its own.
    d->SetTexture(0, nullptr);
    tex->Release();
}

// The level's polygons: 0x142 vertices through DrawIndexedPrimitiveUP with world, view and
// projection; the nearer polygon hides the farther one whatever the order.
TEST_F(RasterDevice, LevelPolygonsAreDepthSorted)
{
    IDirect3DDevice8* d = Device();
    D3DMATRIX         proj = Perspective(1.5707963f, 640.f / 480.f, 1.f, 1000.f), id = Identity();
    d->SetTransform(D3DTS_PROJECTION, &proj);
    d->SetTransform(D3DTS_VIEW, &id);
    d->SetTransform(D3DTS_WORLD, &id);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // In stage 0 the second argument defaults to the current colour, which is the vertex colour
    // there, so no texture is needed.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    auto quad = [](float z, DWORD c)
    {
        return std::vector<LevelVertex>{
            {-5, -5, z, c, 0, 0}, {-5, 5, z, c, 0, 0}, {5, 5, z, c, 0, 0}, {5, -5, z, c, 0, 0}};
    };
    const WORD idx[6] = {0, 1, 2, 0, 2, 3};
    // Half the side is 5 units, or 240 * 5 / z pixels: 120 for the red quad at depth 10 and 60 for
    // the blue one at 20, which therefore lies wholly behind the red.
    const auto nearQ = quad(10.f, 0xFFFF0000), farQ = quad(20.f, 0xFF0000FF);
    Begin();
    ASSERT_EQ(D3D_OK, d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16,
                                                nearQ.data(), sizeof(LevelVertex)));
    // The far quad is drawn second, so without the depth test blue would overwrite the centre.
    ASSERT_EQ(D3D_OK, d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16,
                                                farQ.data(), sizeof(LevelVertex)));
    End();
    EXPECT_EQ(BackBufferPixel(320, 240), 0xFFFF0000u);
    // The far quad is smaller on screen: visible where the near one is not? No: it is behind.
    EXPECT_EQ(BackBufferPixel(5, 5), 0xFF000000u);
    // At eye depth 10 the near quad spans +-5 units: 120 pixels up and down from the centre.
    EXPECT_EQ(BackBufferPixel(320, 240 - 118), 0xFFFF0000u);
    EXPECT_EQ(BackBufferPixel(320, 240 - 123), 0xFF000000u);
}

// Particles: the particle system's point sprites from a vertex buffer, scaled by distance and
// blended by their own colour.
TEST_F(RasterDevice, ParticleSpritesScaleWithDistance)
{
    IDirect3DDevice8* d = Device();
    D3DMATRIX         proj = Perspective(1.5707963f, 640.f / 480.f, 1.f, 1000.f), id = Identity();
    d->SetTransform(D3DTS_PROJECTION, &proj);
    d->SetTransform(D3DTS_VIEW, &id);
    d->SetTransform(D3DTS_WORLD, &id);
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(D3D_OK, d->CreateVertexBuffer(2 * sizeof(ParticleVertex),
                                            D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS | D3DUSAGE_DYNAMIC,
                                            D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE,
                                            D3DPOOL_DEFAULT, &vb));
    BYTE* data = nullptr;
    // A size of 0 locks the whole buffer. NOOVERWRITE promises not to touch data still being
    // drawn, which holds because nothing has been drawn from it yet.
    ASSERT_EQ(D3D_OK, vb->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE));
    const ParticleVertex pts[2] = {{0.f, 0.f, 10.f, 0.5f, 0xFFFF8040},
                                   {0.f, -4.f, 20.f, 0.5f, 0xFFFF8040}};
    std::memcpy(data, pts, sizeof pts);
    vb->Unlock();
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    // With scaling on, the size in pixels is viewport height * size / sqrt(A + B * d + C * d * d).
    // A = B = 0 and C = 1 reduce that to height * size / d.
    d->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    d->SetRenderState(D3DRS_POINTSIZE_MIN, F2D(0.f));
    d->SetRenderState(D3DRS_POINTSCALE_A, F2D(0.f));
    d->SetRenderState(D3DRS_POINTSCALE_B, F2D(0.f));
    d->SetRenderState(D3DRS_POINTSCALE_C, F2D(1.f));
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Particles are still tested against the depth buffer but do not write to it, so they cannot
    // hide one another.
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d->SetStreamSource(0, vb, sizeof(ParticleVertex));
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE);
    Begin();
    ASSERT_EQ(D3D_OK, d->DrawPrimitive(D3DPT_POINTLIST, 0, 2));
    End();
    // Viewport height 480 * size 0.5 / eye distance: 24 pixels for the near one at 10, about
    // 11.8 for the far one (distance sqrt(4 * 4 + 20 * 20), centred on row 240 + 0.2 * 240).
    auto width = [&](UINT row)
    {
        // Counts lit pixels in columns 280 to 359. Both sprites are centred on column 320 and
        // narrower than that span, so the count is the width of the sprite on the row.
        int n = 0;
        for (UINT x = 280; x < 360; ++x)
            n += BackBufferPixel(x, row) != 0xFF000000u;
        return n;
    };
    EXPECT_EQ(width(240), 24);
    // The left edge is 320 - 12 = 308. Green 0x80 blended by itself over black gives 0x40, and
    // blue 0x40 gives 0x10.
    EXPECT_EQ(BackBufferPixel(308, 240), 0xFFFF4010u);
    EXPECT_EQ(BackBufferPixel(307, 240), 0xFF000000u);
    // Depth alone would give 12 pixels; the true distance gives 11.77. One pixel is allowed
    // because the count is whole.
    EXPECT_NEAR(width(288), 240.f / std::sqrt(416.f), 1.f);
    // SRCCOLOR / INVSRCCOLOR over black: red 255 * 255 / 255, green 128 * 128 / 255.
    const D3DCOLOR p = BackBufferPixel(320, 240);
    EXPECT_EQ((p >> 16) & 255, 255u);
    EXPECT_NEAR(int((p >> 8) & 255), 64, 1);
    d->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

// The 3D text's vertices carry normals only: the device's light and material colour them.
TEST_F(RasterDevice, LightsAndMaterialColourNormalVertices)
{
    IDirect3DDevice8* d = Device();
    D3DMATRIX         proj = Perspective(1.5707963f, 640.f / 480.f, 1.f, 1000.f), id = Identity();
    d->SetTransform(D3DTS_PROJECTION, &proj);
    d->SetTransform(D3DTS_VIEW, &id);
    d->SetTransform(D3DTS_WORLD, &id);
    // Zeroed first, so ambient, specular and emissive add nothing and the diffuse term alone
    // decides the colour.
    D3DMATERIAL8 mat = {};
    mat.Diffuse = {1.f, 0.5f, 0.25f, 1.f};
    d->SetMaterial(&mat);
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.f, 1.f, 1.f, 1.f};
    // The light travels away from the viewer and the normals point back at it, so the cosine is 1
    // and the material's diffuse colour appears at full strength: 255, about 128 and about 64.
    light.Direction = {0.f, 0.f, 1.f};
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    const WorldTextVertex v[3] = {
        {-5, -5, 10, 0, 0, -1, 0, 0}, {0, 5, 10, 0, 0, -1, 0, 0}, {5, -5, 10, 0, 0, -1, 0, 0}};
    Begin();
    ASSERT_EQ(D3D_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(WorldTextVertex)));
    End();
    const D3DCOLOR p = FrontBufferPixel(320, 240);
    EXPECT_EQ((p >> 16) & 255, 255u);
    EXPECT_NEAR(int((p >> 8) & 255), 128, 1);
    EXPECT_NEAR(int(p & 255), 64, 1);
    // Light off: black (no ambient).
    d->LightEnable(0, FALSE);
    Begin();
    ASSERT_EQ(D3D_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(WorldTextVertex)));
    End();
    EXPECT_EQ(FrontBufferPixel(320, 240), 0xFF000000u);
}

TEST_F(RasterDevice, ClearRectanglesStayInsideTheViewport)
{
    IDirect3DDevice8* d = Device();
    // Done before the viewport is narrowed, so that the whole target is black and stray writes
    // show up.
    ASSERT_EQ(D3D_OK, d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.f, 0));
    // Given as corner, width and height: columns 100 to 299 and rows 100 to 199.
    D3DVIEWPORT8 vp = {100, 100, 200, 100, 0.f, 1.f};
    d->SetViewport(&vp);
    // Given as two corners instead, with right and bottom excluded: columns 50 to 249 and rows 150
    // to 399. The part shared with the viewport is 100 to 249 by 150 to 199, whose corners are
    // checked below.
    const D3DRECT r = {50, 150, 250, 400};
    ASSERT_EQ(D3D_OK, d->Clear(1, &r, D3DCLEAR_TARGET, 0xFF00FF00, 1.f, 0));
    EXPECT_EQ(BackBufferPixel(100, 150), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(249, 199), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(99, 150), 0xFF000000u);  // left of the viewport
    EXPECT_EQ(BackBufferPixel(150, 200), 0xFF000000u); // below it
    EXPECT_EQ(BackBufferPixel(150, 149), 0xFF000000u); // above the rectangle
}

// The same fixture on a device with a 16-bit back buffer; the rest of the configuration keeps its
// defaults.
class RasterDevice565 : public RasterDevice
{
protected:
    qtest::D3DDeviceConfig Config() const override
    {
        qtest::D3DDeviceConfig c;
        c.format = D3DFMT_R5G6B5;
        return c;
    }
};

// Colour writes into a 16-bit back buffer round to the nearest representable value.
TEST_F(RasterDevice565, ColourWritesRoundToTheFormat)
{
    IDirect3DDevice8* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Blue is the telling channel: 15 * 31 / 255 is 1.82, which rounds to 2 where cutting off
    // would give 1.
    const DWORD      c = 0xFF84420F; // red 132 -> 16 (of 31), green 66 -> 16 (of 63), blue 15 -> 2
    // A strip over the full 640 by 480 target, moved by half a pixel so that the centres of the
    // first and last rows and columns are inside.
    const FontVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, c, 0, 0},
                             {639.5f, -0.5f, 0.5f, 1, c, 0, 0},
                             {-0.5f, 479.5f, 0.5f, 1, c, 0, 0},
                             {639.5f, 479.5f, 0.5f, 1, c, 0, 0}};
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Begin();
    ASSERT_EQ(D3D_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(FontVertex)));
    End();
    const D3DCOLOR p = BackBufferPixel(10, 10);
    // Reading back widens the stored value to 8 bits; adding half the divisor rounds to nearest.
    // The channels 16, 16 and 2 come back as 132, 65 and 16, so only red returns unchanged.
    EXPECT_EQ((p >> 16) & 255, (16u * 255 + 15) / 31);
    EXPECT_EQ((p >> 8) & 255, (16u * 255 + 31) / 63);
    EXPECT_EQ(p & 255, (2u * 255 + 15) / 31);
    // The last pixel of the front buffer must agree, which shows that the strip reached the far
    // corner and that Present kept the rounded colour.
    EXPECT_EQ(FrontBufferPixel(639, 479), p);
}

} // namespace
