// The rasteriser's pipeline on memory the test owns: coverage and the fill convention, depth,
// culling, clipping, texturing and filtering, blending, alpha test, fog, lighting, points and
// lines, checked by reading pixels back.
#include "raster_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace rtest;

namespace
{

// ---- Coverage --------------------------------------------------------------------------------

TEST(RasterCoverage, PixelCentresOnTopAndLeftEdgesAreInside)
{
    // Pre-transformed vertices put pixel centres on whole coordinates, so a rectangle covers the
    // integers in [x0, x1) by [y0, y1). In the third case 2.25 to 5.75 holds columns 3, 4 and 5,
    // and 1.75 to 3.25 holds rows 2 and 3.
    struct Case
    {
        float x0, y0, x1, y1;
        // The last case gives an inverted range, px0 = 1 and px1 = 0. No x is both at least 1 and
        // at most 0, so nothing counts as inside.
        int   px0, py0, px1, py1; // covered pixels, inclusive
    } cases[] = {
        {-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 3, 3}, // edges between pixel centres
        {0.f, 0.f, 4.f, 4.f, 0, 0, 3, 3}, // centres on the left/top edges count, right/bottom not
        {2.25f, 1.75f, 5.75f, 3.25f, 3, 2, 5, 3}, // fractional edges
        {10.f, 10.f, 10.f, 20.f, 1, 1, 0, 0},     // zero width: nothing
    };
    for (const Case& c : cases)
    {
        Scene s(16, 16);
        s.rs[D3DRS_ZENABLE] = FALSE;
        // The rectangle is two triangles, so a gap along their shared diagonal fails here as well.
        // Opaque white cannot show a pixel drawn twice; the additive test below does that.
        s.Draw(D3DPT_TRIANGLELIST, 2, Quad(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF), kFvfTL);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
            {
                const bool inside =
                    int(x) >= c.px0 && int(x) <= c.px1 && int(y) >= c.py0 && int(y) <= c.py1;
                // Pixels outside the range are compared too, so coverage that spills over an edge
                // fails as surely as coverage that is missing.
                EXPECT_EQ(s.Pixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u)
                    << "rect " << c.x0 << "," << c.y0 << " pixel " << x << "," << y;
            }
    }
}

// Adding one per coverage shows any pixel covered twice (or missed) by triangles that share
// edges, whatever the edges' directions.
TEST(RasterCoverage, TrianglesSharingEdgesCoverEachPixelOnce)
{
    Scene s(40, 40);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
    s.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
    // ONE with ONE makes each draw add its colour to the target. One coverage leaves 0x01010101,
    // two would leave 0x02020202, and an untouched pixel stays 0.
    s.rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    s.rs[D3DRS_DESTBLEND] = D3DBLEND_ONE;
    // With stage 0 disabled the vertex colour reaches the blender unchanged, so the step per
    // coverage is exactly one in each channel.
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    // The sums are compared with all four channels, so alpha has to start at 0 as well; an opaque
    // black target would break the comparison below.
    s.ClearAll(0, 1.f, 0);
    // A fan of 12 triangles around an off-grid centre, rim on a circle through odd positions.
    const float           cx = 19.3f, cy = 20.1f;
    std::vector<TLColour> v;
    // The hub is the first vertex, which all triangles of a fan share.
    v.push_back({cx, cy, 0.5f, 1.f, 0x01010101});
    // Twelve triangles need the hub and 13 rim points. Point 12 lies a full turn after point 0 and
    // closes the fan, up to float rounding of the angle.
    for (int i = 0; i <= 12; ++i)
    {
        // The offset of 0.1 radians turns the spokes, which are 30 degrees apart, away from the
        // exact horizontal and vertical.
        const float a = float(i) * 6.2831853f / 12.f + 0.1f;
        v.push_back({cx + 15.7f * std::cos(a), cy + 14.9f * std::sin(a), 0.5f, 1.f, 0x01010101});
    }
    s.Draw(D3DPT_TRIANGLEFAN, 12, v, kFvfTLColour);
    int covered = 0;
    for (UINT y = 0; y < 40; ++y)
        for (UINT x = 0; x < 40; ++x)
        {
            const D3DCOLOR p = s.Pixel(x, y);
            // Zero is accepted here because the rim's exact pixels are not worked out. This check
            // finds double coverage; large holes are left to the count after the loop.
            EXPECT_TRUE(p == 0 || p == 0x01010101u) << x << "," << y << " " << std::hex << p;
            covered += p != 0;
        }
    // The twelve-sided rim with radii 15.7 and 14.9 encloses 12 / 2 * sin(30 degrees) * 15.7 *
    // 14.9, about 702 pixels, so 600 leaves room for the edges.
    EXPECT_GT(covered, 600); // the fan is drawn at all (about pi * 15 * 15 pixels)

    // The same with a grid of quads made of strips: shared horizontal and vertical edges.
    Scene g(32, 32);
    g.rs[D3DRS_ZENABLE] = FALSE;
    g.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
    g.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
    g.rs[D3DRS_SRCBLEND] = g.rs[D3DRS_DESTBLEND] = D3DBLEND_ONE;
    g.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    g.ClearAll(0, 1.f, 0);
    for (int row = 0; row < 4; ++row)
    {
        std::vector<TLColour> strip;
        // Five columns of two vertices make ten vertices, and a strip of ten vertices holds the
        // eight triangles drawn below.
        for (int col = 0; col <= 4; ++col)
        {
            // Columns are 7.25 apart and rows 7.5, starting at fractions, so the shared edges fall
            // at differing distances from the pixel centres.
            const float x = 1.3f + col * 7.25f, y = 0.6f + row * 7.5f;
            strip.push_back({x, y, 0.5f, 1.f, 0x01010101});
            strip.push_back({x, y + 7.5f, 0.5f, 1.f, 0x01010101});
        }
        g.Draw(D3DPT_TRIANGLESTRIP, 8, strip, kFvfTLColour);
    }
    for (UINT y = 0; y < 32; ++y)
        for (UINT x = 0; x < 32; ++x)
        {
            // The grid spans x from 1.3 to 1.3 + 4 * 7.25 = 30.3 and y from 0.6 to 0.6 + 4 * 7.5 =
            // 30.6, which holds centres 2..30 and 1..30. With the region known exactly, a missed
            // pixel fails here as well as a doubled one.
            const bool inside = x >= 2 && x <= 30 && y >= 1 && y <= 30;
            EXPECT_EQ(g.Pixel(x, y), inside ? 0x01010101u : 0u) << x << "," << y;
        }
}

// Draws a quad far larger than the 16x16 target and expects colour inside the viewport rectangle
// alone, so it checks clipping against the viewport and against the target's edges together.
TEST(RasterCoverage, ViewportScissorsEverything)
{
    Scene s(16, 16);
    // The fields are X, Y, width, height and the depth range. Pre-transformed vertices are not
    // moved by the viewport, so here it acts purely as a clip rectangle.
    s.st.viewport = {4, 5, 6, 3, 0.f, 1.f};
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-100.f, -100.f, 100.f, 100.f, 0xFFFFFFFF), kFvfTL);
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 16; ++x)
        {
            // X 4 with width 6 gives columns 4..9, and Y 5 with height 3 gives rows 5..7; the far
            // sides are exclusive.
            const bool inside = x >= 4 && x < 10 && y >= 5 && y < 8;
            EXPECT_EQ(s.Pixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
}

// Splits the 8x8 target into two triangles of opposite winding and different colour, then reads
// one pixel from each half to see which of them survived the cull mode.
TEST(RasterCoverage, CullModes)
{
    struct Case
    {
        // The mode names the winding that is thrown away: D3DCULL_CW drops the clockwise triangle
        // and keeps the other one.
        DWORD cull;
        bool  clockwiseDrawn, counterClockwiseDrawn;
    } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const Case& c : cases)
    {
        Scene s(8, 8);
        s.rs[D3DRS_CULLMODE] = c.cull;
        // Clockwise on screen (y grows downwards): top-left, top-right, bottom-left.
        const std::vector<TLColour> cw = {
            {0, 0, 0.5f, 1, 0xFFFF0000}, {8, 0, 0.5f, 1, 0xFFFF0000}, {0, 8, 0.5f, 1, 0xFFFF0000}};
        // From the first vertex the edges are (0, -8) and (-8, 0), with cross product -64. The
        // triangle above has (8, 0) and (0, 8), giving +64, so the two windings are opposite.
        const std::vector<TLColour> ccw = {
            {8, 8, 0.5f, 1, 0xFF00FF00}, {8, 0, 0.5f, 1, 0xFF00FF00}, {0, 8, 0.5f, 1, 0xFF00FF00}};
        s.Draw(D3DPT_TRIANGLELIST, 1, cw, kFvfTLColour);
        s.Draw(D3DPT_TRIANGLELIST, 1, ccw, kFvfTLColour);
        // Pixel (1, 1) lies only in the upper left triangle and (6, 6) only in the lower right
        // one, so each read answers for a single draw.
        EXPECT_EQ(s.Pixel(1, 1), c.clockwiseDrawn ? 0xFFFF0000u : 0xFF000000u) << c.cull;
        EXPECT_EQ(s.Pixel(6, 6), c.counterClockwiseDrawn ? 0xFF00FF00u : 0xFF000000u) << c.cull;
    }
}

// Every other triangle of a strip runs the other way round: culling must not drop it.
TEST(RasterCoverage, StripsKeepTheirWindingForCulling)
{
    Scene                 s(8, 8);
    // Vertices 0, 1, 2 run clockwise (cross product 64), but 1, 2, 3 taken in plain order run the
    // other way (-64). The rasteriser has to swap the odd triangle's winding before the cull test,
    // or half of the square would stay black.
    std::vector<TLColour> v = {{0, 8, 0.5f, 1, 0xFFFFFFFF},
                               {0, 0, 0.5f, 1, 0xFFFFFFFF},
                               {8, 8, 0.5f, 1, 0xFFFFFFFF},
                               {8, 0, 0.5f, 1, 0xFFFFFFFF}};
    s.Draw(D3DPT_TRIANGLESTRIP, 2, v, kFvfTLColour);
    // The two triangles together cover the whole 8x8 target, so a dropped one would leave
    // background pixels to be counted.
    EXPECT_EQ(s.CountNot(0xFFFFFFFF), 0);
}

// ---- Depth and stencil -----------------------------------------------------------------------

TEST(RasterDepth, NearerSurfaceWinsWhateverTheOrder)
{
    // Order 0 draws the near quad first and needs the far one rejected; order 1 draws it last and
    // needs it to overwrite. Both must end in the same picture and the same stored depth.
    for (int order = 0; order < 2; ++order)
    {
        Scene      s(8, 8);
        const auto nearQuad = Quad(0, 0, 8, 8, 0xFF0000FF, 0.25f);
        const auto farQuad = Quad(0, 0, 8, 8, 0xFFFF0000, 0.75f);
        if (order == 0)
        {
            s.Draw(D3DPT_TRIANGLELIST, 2, nearQuad, kFvfTL);
            s.Draw(D3DPT_TRIANGLELIST, 2, farQuad, kFvfTL);
        }
        else
        {
            s.Draw(D3DPT_TRIANGLELIST, 2, farQuad, kFvfTL);
            s.Draw(D3DPT_TRIANGLELIST, 2, nearQuad, kFvfTL);
        }
        EXPECT_EQ(s.CountNot(0xFF0000FF), 0) << order;
        // The 16-bit buffer stores depth rounded to the nearest step: 0.25 * 65535 = 16383.75
        // becomes 16384. Order 0 also shows that the rejected far quad did not write its own
        // depth.
        EXPECT_EQ(s.depth.Raw(3, 3), uint32_t(std::lround(0.25 * 65535))) << order;
    }
}

// Runs each compare function against a buffer cleared to 0.5 in six depth formats, first looking
// at the colour and then, with depth writes off, proving that the stored value did not move.
TEST(RasterDepth, CompareFunctionsAndWriteEnable)
{
    // The cases at exactly 0.5 need Clear and the triangle's interpolated depth to arrive at the
    // same stored value in each format. One step of difference would turn EQUAL into a miss and
    // let LESS or GREATER through.
    struct Case
    {
        DWORD func;
        float z; // against a stored 0.5
        bool  drawn;
    } cases[] = {
        {D3DCMP_NEVER, 0.25f, false},        {D3DCMP_LESS, 0.25f, true},
        {D3DCMP_LESS, 0.5f, false},          {D3DCMP_EQUAL, 0.5f, true},
        {D3DCMP_EQUAL, 0.25f, false},        {D3DCMP_LESSEQUAL, 0.5f, true},
        {D3DCMP_LESSEQUAL, 0.75f, false},    {D3DCMP_GREATER, 0.75f, true},
        {D3DCMP_GREATER, 0.5f, false},       {D3DCMP_NOTEQUAL, 0.25f, true},
        {D3DCMP_NOTEQUAL, 0.5f, false},      {D3DCMP_GREATEREQUAL, 0.5f, true},
        {D3DCMP_GREATEREQUAL, 0.25f, false}, {D3DCMP_ALWAYS, 0.75f, true},
    };
    const D3DFORMAT formats[] = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                                 D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
    for (D3DFORMAT f : formats)
        for (const Case& c : cases)
        {
            Scene s(4, 4, D3DFMT_A8R8G8B8, f);
            s.ClearAll(0xFF000000, 0.5f, 0);
            s.rs[D3DRS_ZFUNC] = c.func;
            s.Draw(D3DPT_TRIANGLELIST, 2, Quad(0, 0, 4, 4, 0xFFFFFFFF, c.z), kFvfTL);
            EXPECT_EQ(s.Pixel(1, 1), c.drawn ? 0xFFFFFFFFu : 0xFF000000u)
                << f << " func " << c.func;
            // With writes off the stored depth stays: an EQUAL draw at 0.5 still passes.
            Scene t(4, 4, D3DFMT_A8R8G8B8, f);
            // A second scene is needed because the first draw above has already changed the stored
            // depth wherever its test passed.
            t.ClearAll(0xFF000000, 0.5f, 0);
            t.rs[D3DRS_ZFUNC] = c.func;
            t.rs[D3DRS_ZWRITEENABLE] = FALSE;
            t.Draw(D3DPT_TRIANGLELIST, 2, Quad(0, 0, 4, 4, 0xFFFFFFFF, c.z), kFvfTL);
            // The green quad passes only where the buffer still holds 0.5. Take LESS at 0.25: the
            // white quad is drawn, and had it stored 0.25 the EQUAL test would fail and white
            // would remain.
            t.rs[D3DRS_ZFUNC] = D3DCMP_EQUAL;
            t.Draw(D3DPT_TRIANGLELIST, 2, Quad(0, 0, 4, 4, 0xFF00FF00, 0.5f), kFvfTL);
            EXPECT_EQ(t.Pixel(2, 2), 0xFF00FF00u) << f << " func " << c.func;
        }
}

// Uses the usual two passes of stencil masking: the first marks the left half without touching
// colour or depth, the second draws over the full target and lets the mark decide. The render
// states carry over from one pass to the next.
TEST(RasterDepth, StencilTestAndOperations)
{
    // D24S8 keeps the stencil in the low 8 bits and depth in the upper 24, which is why the reads
    // below use & 0xFF and >> 8.
    Scene s(4, 4, D3DFMT_A8R8G8B8, D3DFMT_D24S8);
    s.ClearAll(0xFF000000, 1.f, 0);
    // Pass 1: write stencil 5 where the left half is drawn, without colour.
    s.rs[D3DRS_STENCILENABLE] = TRUE;
    // ALWAYS lets the stencil test pass whatever is stored, so REPLACE writes the reference value
    // 5 wherever the depth test passes too.
    s.rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    s.rs[D3DRS_STENCILREF] = 5;
    s.rs[D3DRS_STENCILPASS] = D3DSTENCILOP_REPLACE;
    s.rs[D3DRS_COLORWRITEENABLE] = 0;
    s.rs[D3DRS_ZWRITEENABLE] = FALSE;
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(0, 0, 2, 4, 0xFFFFFFFF), kFvfTL);
    EXPECT_EQ(s.depth.Raw(0, 0) & 0xFF, 5u);
    EXPECT_EQ(s.depth.Raw(3, 0) & 0xFF, 0u);
    // The buffer was cleared to depth 1, which is 0xFFFFFF in 24 bits. A smaller value would mean
    // the quad wrote its own depth in spite of ZWRITEENABLE being off.
    EXPECT_EQ(s.depth.Raw(0, 0) >> 8, 0xFFFFFFu); // depth kept
    EXPECT_EQ(s.CountNot(0xFF000000), 0);
    // Pass 2: draw everywhere, only where the stencil equals 5; count up where it fails.
    s.rs[D3DRS_COLORWRITEENABLE] = 0xF;
    // The reference value is still 5 from the first pass, so the test passes in columns 0 and 1
    // and fails in columns 2 and 3.
    s.rs[D3DRS_STENCILFUNC] = D3DCMP_EQUAL;
    s.rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    // Where the test fails the stored 0 is counted up to 1, although no colour is written there.
    // Where it passes, KEEP leaves the 5 alone.
    s.rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_INCRSAT;
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(0, 0, 4, 4, 0xFF00FF00), kFvfTL);
    EXPECT_EQ(s.Pixel(1, 2), 0xFF00FF00u);
    EXPECT_EQ(s.Pixel(3, 2), 0xFF000000u);
    EXPECT_EQ(s.depth.Raw(3, 2) & 0xFF, 1u);
    EXPECT_EQ(s.depth.Raw(1, 2) & 0xFF, 5u);
}

// ---- Textures --------------------------------------------------------------------------------

D3DCOLOR TexelColour(UINT x, UINT y)
{
    // Red grows with x and green with y, so each texel of a texture up to 16x16 has its own colour
    // and a shifted or swapped lookup is noticed. Texel (1, 2) gives 19, 37 and (1 ^ 2) * 8 = 24,
    // which is 0xFF132518. At 15 the channels reach 243 and 245 and still fit their bytes.
    return 0xFF000000 | (x * 16 + 3) << 16 | (y * 16 + 5) << 8 | ((x ^ y) * 8);
}

TEST(RasterTexture, HalfPixelShiftMapsTexelsToPixels)
{
    // As the font draws: pre-transformed quads at x - 0.5, y - 0.5, point filtering.
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5};
    for (D3DFORMAT f : formats)
    {
        Scene s(24, 24);
        s.rs[D3DRS_ZENABLE] = FALSE;
        TextureData& t = s.Texture(0);
        t.AddLevel(f, 16, 16);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
                t.Level(0).Set(x, y, TexelColour(x, y));
        // SELECTARG1 passes the texture colour on without the vertex colour, so pixels can be
        // compared with texels directly.
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
        // The quad runs from 3.5 to 19.5 in x, so the centre of pixel 4 gets u = 0.5 / 16, the
        // middle of texel 0. Without the half pixel it would sample the border between two texels,
        // where rounding decides.
        s.Draw(D3DPT_TRIANGLELIST, 2, Quad(4 - 0.5f, 3 - 0.5f, 20 - 0.5f, 19 - 0.5f, 0xFFFFFFFF),
               kFvfTL);
        // Pixels are compared with what the texture reads back and not with TexelColour, because
        // A4R4G4B4 and R5G6B5 keep rounded channels.
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
                ASSERT_EQ(s.Pixel(x + 4, y + 3), t.Level(0).Get(x, y))
                    << f << " texel " << x << "," << y;
        // Columns 3 and 20 are the neighbours just outside the edges at 3.5 and 19.5, so the
        // sprite grew on neither side.
        EXPECT_EQ(s.Pixel(3, 3), 0xFF000000u);
        EXPECT_EQ(s.Pixel(20, 3), 0xFF000000u);
    }
}

TEST(RasterTexture, FontStatesBlendGlyphCoverage)
{
    // A4R4G4B4 white glyph texels with 4-bit coverage, modulated by the vertex colour,
    // alpha-tested at 8 and blended over the target (the font's draw block).
    Scene s(8, 2);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
    s.rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    s.rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
    s.rs[D3DRS_ALPHATESTENABLE] = TRUE;
    // A coverage of 1 out of 15 becomes alpha 17 and passes, while coverage 0 gives alpha 0 and is
    // dropped. With these texels the threshold separates empty from non-empty.
    s.rs[D3DRS_ALPHAREF] = 8;
    s.rs[D3DRS_ALPHAFUNC] = D3DCMP_GREATEREQUAL;
    s.ts[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    s.ts[0][D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
    s.ts[0][D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
    TextureData& t = s.Texture(0);
    t.AddLevel(D3DFMT_A4R4G4B4, 8, 1);
    // The top four bits are the coverage and the low twelve are white. Texel 1 is white with no
    // coverage, so it shows that alpha decides and not the colour.
    const uint16_t coverage[8] = {0x0000, 0x0FFF, 0x1FFF, 0x7FFF, 0x8FFF, 0xFFFF, 0xFFFF, 0x0000};
    // The raw 16-bit values are copied into the level, so the test fixes the stored bits itself
    // and does not depend on colour conversion.
    std::memcpy(t.Level(0).bytes.data(), coverage, sizeof coverage);
    s.ClearAll(0xFF000000, 1.f, 0);
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFF8000), kFvfTL);
    // Each entry is the vertex colour scaled by coverage / 15 over black. Coverage 7 is alpha 119,
    // so red is 119 (0x77) and green 128 * 119 / 255, about 60 (0x3C).
    const D3DCOLOR expect[8] = {0xFF000000, 0xFF000000, 0xFF110800, 0xFF773C00,
                                0xFF884400, 0xFFFF8000, 0xFFFF8000, 0xFF000000};
    for (UINT x = 0; x < 8; ++x)
    {
        const D3DCOLOR p = s.Pixel(x, 0);
        // Alpha is left out of the comparison because blending changes it as well: at coverage 8
        // it ends near 0.53 * 0.53 + 0.47 = 0.75 of full, not at the 0xFF in the table.
        for (int sh = 0; sh < 24; sh += 8)
            EXPECT_NEAR(Channel(p, sh), Channel(expect[x], sh), 1) << x << " " << std::hex << p;
    }
}

TEST(RasterTexture, LinearFilterMidwayBetweenTexels)
{
    Scene s(4, 1);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    // Both filters are set to linear, so the result does not depend on whether the footprint
    // counts as magnified or minified.
    s.ts[0][D3DTSS_MAGFILTER] = s.ts[0][D3DTSS_MINFILTER] = D3DTEXF_LINEAR;
    // CLAMP matters at the ends. Pixel 0 sits a quarter texel before the first centre, and with
    // wrapping it would take a quarter of the white texel from the other side.
    s.ts[0][D3DTSS_ADDRESSU] = s.ts[0][D3DTSS_ADDRESSV] = D3DTADDRESS_CLAMP;
    TextureData& t = s.Texture(0);
    t.AddLevel(D3DFMT_X8R8G8B8, 2, 1);
    t.Level(0).Set(0, 0, 0xFF000000);
    t.Level(0).Set(1, 0, 0xFFFFFFFF);
    // Pixel centres 0..3 at u = 1/8, 3/8, 5/8, 7/8: texel positions 0.25 .. 1.75 minus the half.
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF), kFvfTL);
    EXPECT_EQ(s.Pixel(0, 0), 0xFF000000u);           // clamped below the first centre
    // Sampling position is u * 2 - 0.5: 3/8 gives 0.25 and a value of 64, 5/8 gives 0.75 and 191.
    EXPECT_NEAR(Channel(s.Pixel(1, 0), 16), 64, 1);  // a quarter of the way
    EXPECT_NEAR(Channel(s.Pixel(2, 0), 16), 191, 1); // three quarters
    EXPECT_EQ(s.Pixel(3, 0), 0xFFFFFFFFu);
    // Exactly midway: the quad puts pixel 0's centre on u = 0.5.
    Scene m(1, 1);
    m.rs[D3DRS_ZENABLE] = FALSE;
    // Copies the stage states of the first scene, filters and addressing included. The texture is
    // not part of them and has to be built again.
    std::memcpy(m.ts, s.ts, sizeof m.ts);
    m.Texture(0).AddLevel(D3DFMT_X8R8G8B8, 2, 1);
    m.Texture(0).Level(0).Set(0, 0, 0xFF000000);
    m.Texture(0).Level(0).Set(1, 0, 0xFFFFFFFF);
    // Both u values are 0.5, so u is constant over the quad and the sample falls midway between
    // the two texel centres: half of black and white is 127.5.
    m.Draw(D3DPT_TRIANGLELIST, 2,
           Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFF, 0.5f, 0.5f, 0.f, 0.5f, 1.f), kFvfTL);
    EXPECT_NEAR(Channel(m.Pixel(0, 0), 0), 128, 1);
}

TEST(RasterTexture, AddressModes)
{
    // A 2x1 texture red | green over u from -1 to 2, point filtering: four texels a side.
    struct Case
    {
        DWORD    mode;
        D3DCOLOR expect[12];
    };
    // R, G and B stand for texel 0, texel 1 and the border colour in the table below, which lists
    // the result of each mode for the 12 pixels from left to right.
    const D3DCOLOR R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
    const Case     cases[] = {
            {D3DTADDRESS_WRAP, {R, R, G, G, R, R, G, G, R, R, G, G}},
            {D3DTADDRESS_MIRROR, {G, G, R, R, R, R, G, G, G, G, R, R}},
            {D3DTADDRESS_CLAMP, {R, R, R, R, R, R, G, G, G, G, G, G}},
            {D3DTADDRESS_BORDER, {B, B, B, B, R, R, G, G, B, B, B, B}},
    };
    for (const Case& c : cases)
    {
        Scene s(12, 1);
        s.rs[D3DRS_ZENABLE] = FALSE;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
        s.ts[0][D3DTSS_ADDRESSU] = c.mode;
        // The border colour is set for each mode, so blue appearing in a mode other than BORDER
        // would show up as a mismatch.
        s.ts[0][D3DTSS_BORDERCOLOR] = B;
        s.Texture(0).AddLevel(D3DFMT_A8R8G8B8, 2, 1);
        s.Texture(0).Level(0).Set(0, 0, R);
        s.Texture(0).Level(0).Set(1, 0, G);
        // Pixel x samples u = -1 + (x + 0.5) / 4, which makes two pixels per texel. Pixel 2 gets u
        // = -0.375, texel -1: green when wrapped, red when mirrored or clamped, and blue with the
        // border.
        s.Draw(D3DPT_TRIANGLELIST, 2,
               Quad(-0.5f, -0.5f, 11.5f, 0.5f, 0xFFFFFFFF, 0.5f, -1.f, 0.f, 2.f, 1.f), kFvfTL);
        for (UINT x = 0; x < 12; ++x)
            EXPECT_EQ(s.Pixel(x, 0), c.expect[x]) << "mode " << c.mode << " pixel " << x;
    }
}

TEST(RasterTexture, MipLevelFollowsTheFootprint)
{
    // Level 0 red 8x8, level 1 green 4x4, level 2 blue 2x2; a quad of 4x4 pixels shows level 1.
    struct Case
    {
        // The level is log2 of texels per pixel. Size 4 puts 8 texels on 4 pixels, 2 each, so
        // level 1; size 2 gives 4 each, so level 2. Size 16 gives half a texel and log2 = -1,
        // which has to be held at level 0 even with a linear mip filter.
        float    size; // pixels for the whole texture
        // D3DTEXF_NONE turns mipmapping off, so the same quad that shows green with POINT must
        // show the red base level.
        DWORD    mipFilter;
        D3DCOLOR expect;
    } cases[] = {{8.f, D3DTEXF_POINT, 0xFFFF0000},
                 {4.f, D3DTEXF_POINT, 0xFF00FF00},
                 {2.f, D3DTEXF_POINT, 0xFF0000FF},
                 {4.f, D3DTEXF_NONE, 0xFFFF0000},
                 {16.f, D3DTEXF_LINEAR, 0xFFFF0000}};
    for (const Case& c : cases)
    {
        Scene s(16, 16);
        s.rs[D3DRS_ZENABLE] = FALSE;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
        s.ts[0][D3DTSS_MIPFILTER] = c.mipFilter;
        // Each level has a single colour, so one pixel tells which level was sampled, whatever
        // texel it hit.
        const D3DCOLOR colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (UINT l = 0; l < 3; ++l)
        {
            // The sizes are 8, 4 and 2; AddLevel has to be called from the largest level down,
            // because Level(l) is then addressed by its place in the chain.
            const UINT size = 8 >> l;
            s.Texture(0).AddLevel(D3DFMT_A8R8G8B8, size, size);
            for (UINT y = 0; y < size; ++y)
                for (UINT x = 0; x < size; ++x)
                    s.Texture(0).Level(l).Set(x, y, colours[l]);
        }
        s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f, 0xFFFFFFFF),
               kFvfTL);
        EXPECT_EQ(s.Pixel(0, 0), c.expect) << c.size << " " << c.mipFilter;
    }
}

TEST(RasterTexture, BlockFormatsDecodeOnSampling)
{
    // DXT1 block: colour 0 = pure red, colour 1 = pure blue, rows of codes 0,1,2,3.
    Scene s(4, 4);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    TextureData& t = s.Texture(0);
    t.AddLevel(D3DFMT_DXT1, 4, 4);
    // The end points are little-endian R5G6B5: 0xF800 and 0x001F. The first being the larger
    // selects the four-colour mode, where codes 2 and 3 are mixtures by thirds; in the other order
    // code 3 would be transparent black. Each of the last four bytes is one row, such as 0x55 for
    // four times code 1.
    const BYTE block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    std::memcpy(t.Level(0).bytes.data(), block, 8);
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF), kFvfTL);
    EXPECT_EQ(s.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(s.Pixel(0, 1), 0xFF0000FFu);
    // Code 2 is (2 * red + blue) / 3, so red is 170 (0xAA) and blue 85 (0x55); code 3 has the
    // weights swapped.
    EXPECT_EQ(s.Pixel(0, 2), 0xFFAA0055u); // two thirds red
    EXPECT_EQ(s.Pixel(0, 3), 0xFF5500AAu);

    // DXT5 alpha: end points 255 and 0, eight-value ramp; colour white.
    Surface d(D3DFMT_DXT5, 4, 4);
    // The first end point being larger than the second selects the eight-value ramp. The remaining
    // bytes start at zero, which leaves the colour indices on the first colour.
    BYTE    b5[16] = {255, 0};
    // Alpha codes: texel 0 -> 0 (255), texel 1 -> 1 (0), texel 2 -> 2 (6/7 of 255), texel 3 -> 7.
    const uint64_t codes = 0 | (1u << 3) | (2u << 6) | (7u << 9);
    for (int k = 0; k < 6; ++k)
        b5[2 + k] = BYTE(codes >> (8 * k));
    b5[8] = b5[9] = b5[10] = b5[11] = 0xFF; // both colours white
    std::memcpy(d.bytes.data(), b5, 16);
    EXPECT_EQ(d.Get(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(d.Get(1, 0), 0x00FFFFFFu);
    // 255 * 6 / 7 is 218.6 and rounds to 219; code 7 is the last step of the ramp, 255 / 7 = 36.4,
    // which rounds to 36.
    EXPECT_EQ(d.Get(2, 0) >> 24, 219u);
    EXPECT_EQ(d.Get(3, 0) >> 24, 36u);
}

// ---- Texture stages ---------------------------------------------------------------------------

TEST(RasterStages, Operations)
{
    // Texture 0x80 40 C0 20 (a r g b) against diffuse 0xFF 80 80 FF.
    const D3DCOLOR tex = 0x8040C020, dif = 0xFF8080FF;
    // Results are clamped at both ends. MODULATE4X in green is 192 * 128 / 255 * 4 = 385, held at
    // 0xFF, and SUBTRACT in green is 128 - 192, held at 0. ADDSIGNED takes away one half: blue is
    // 32 + 255 - 127.5, about 0x9F.
    struct Case
    {
        DWORD    op;
        // SUBTRACT is the case where the order counts: arg1 is the diffuse colour and arg2 the
        // texture, so the result is diffuse minus texture.
        DWORD    arg1, arg2;
        // BLENDTEXTUREALPHA weights arg1 by the texture's alpha, about one half: red is (64 + 128)
        // / 2 = 0x60. BLENDDIFFUSEALPHA uses the vertex's alpha of 0xFF, so arg1 comes through
        // whole.
        D3DCOLOR expectRgb;
    } cases[] = {
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x40C020},
        {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x8080FF},
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x206020},
        {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x40C040},
        {D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x80FF80},
        {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xC0FFFF},
        {D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x40C09F},
        {D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, 0x4000DF},
        {D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x60A090},
        {D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x40C020},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0xBF3FDF},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0x808080},
        {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x123456},
    };
    for (const Case& c : cases)
    {
        Scene s(2, 2);
        s.rs[D3DRS_ZENABLE] = FALSE;
        s.rs[D3DRS_TEXTUREFACTOR] = 0xFF123456;
        s.ts[0][D3DTSS_COLOROP] = c.op;
        s.ts[0][D3DTSS_COLORARG1] = c.arg1;
        s.ts[0][D3DTSS_COLORARG2] = c.arg2;
        // A single texel makes the result independent of coordinates and filtering, so a mismatch
        // points at the stage operation.
        s.Texture(0).AddLevel(D3DFMT_A8R8G8B8, 1, 1);
        s.Texture(0).Level(0).Set(0, 0, tex);
        s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, dif), kFvfTL);
        const D3DCOLOR p = s.Pixel(1, 1);
        for (int sh = 0; sh < 24; sh += 8)
            EXPECT_NEAR(Channel(p, sh), Channel(c.expectRgb, sh), 1)
                << "op " << c.op << " channel " << sh << " got " << std::hex << p;
        EXPECT_EQ(p >> 24, 0x80u) << c.op; // alpha: the texture's (default ALPHAOP)
    }
}

// Covers the chain of stages: the second one working on the first one's result, a disabled stage 0
// ending the chain, and a stage without a texture.
TEST(RasterStages, SecondStageAndDisabledStages)
{
    Scene s(2, 2);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG2; // diffuse
    s.ts[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;   // * texture of stage 1
    s.ts[1][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    // CURRENT is the result of the stage before, here the diffuse colour chosen by stage 0.
    s.ts[1][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    // Stage 1 takes coordinate set 1 by default, but these vertices carry just one pair, so it is
    // pointed at set 0.
    s.ts[1][D3DTSS_TEXCOORDINDEX] = 0;
    s.Texture(1).AddLevel(D3DFMT_X8R8G8B8, 1, 1);
    s.Texture(1).Level(0).Set(0, 0, 0xFF808080);
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFF00FF), kFvfTL);
    // Magenta times one half: 255 * 128 / 255 = 128 in red and blue, and green stays 0. Alpha is
    // masked off because this check is about colour.
    EXPECT_EQ(s.Pixel(0, 0) & 0xFFFFFF, 0x800080u);
    // Stage 0 disabled: the diffuse colour alone, whatever stage 1 says.
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    // Stage 1 still has its MODULATE and its grey texture. If it ran in spite of stage 0 being
    // disabled, green would come out as 0x80 and not 0xFF.
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFF00FF00), kFvfTL);
    EXPECT_EQ(s.Pixel(0, 0), 0xFF00FF00u);
    // No texture bound: the texture reads as opaque white, so MODULATE shows the diffuse colour.
    Scene n(2, 2);
    n.rs[D3DRS_ZENABLE] = FALSE;
    // With MODULATE on alpha as well, the vertex's alpha of 0x80 must survive multiplication by
    // the missing texture's alpha of one.
    n.ts[0][D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
    n.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0x80336699), kFvfTL);
    EXPECT_EQ(n.Pixel(1, 1), 0x80336699u);
}

// ---- Blending and alpha test -------------------------------------------------------------------

double FactorValue(DWORD f, const double s[4], const double d[4], int ch)
{
    // Gives a blend factor in plain floating point for one channel, as a reference the
    // rasteriser's integer results can be held against. s and d are r, g, b, a in 0..1, and ch is
    // an index into them.
    switch (f)
    {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 1;
    case D3DBLEND_SRCCOLOR:
        return s[ch];
    case D3DBLEND_INVSRCCOLOR:
        return 1 - s[ch];
    case D3DBLEND_SRCALPHA:
        return s[3];
    case D3DBLEND_INVSRCALPHA:
        return 1 - s[3];
    case D3DBLEND_DESTALPHA:
        return d[3];
    case D3DBLEND_INVDESTALPHA:
        return 1 - d[3];
    case D3DBLEND_DESTCOLOR:
        return d[ch];
    case D3DBLEND_INVDESTCOLOR:
        return 1 - d[ch];
    case D3DBLEND_SRCALPHASAT:
        // SRCALPHASAT is the one factor with its own rule for alpha: 1 there, and min(source
        // alpha, 1 - destination alpha) for colour. With the values used below that is min(96, 95)
        // / 255.
        return ch == 3 ? 1 : std::min(s[3], 1 - d[3]);
    }
    // The loop below runs from ZERO to SRCALPHASAT, and each value in that range has a case above,
    // so this is not reached from it.
    return -1;
}

TEST(RasterBlend, EveryFactorPairAgainstTheFormula)
{
    // The channels are unequal within and between the two colours, so mixing up source and
    // destination, or colour and alpha, changes the result.
    const D3DCOLOR src = 0x60C04010, dst = 0xA02080F0;
    double         s[4], d[4]; // r g b a in 0..1
    for (int k = 0; k < 3; ++k)
    {
        // The shift is 16, 8 and 0 for k = 0, 1 and 2, which turns the packed a, r, g, b order
        // into r, g, b; alpha is filled in after the loop.
        s[k] = ((src >> (16 - 8 * k)) & 255) / 255.0;
        d[k] = ((dst >> (16 - 8 * k)) & 255) / 255.0;
    }
    s[3] = (src >> 24) / 255.0;
    d[3] = (dst >> 24) / 255.0;
    for (DWORD sf = D3DBLEND_ZERO; sf <= D3DBLEND_SRCALPHASAT; ++sf)
        for (DWORD df = D3DBLEND_ZERO; df <= D3DBLEND_SRCALPHASAT; ++df)
        {
            Scene sc(2, 2);
            sc.rs[D3DRS_ZENABLE] = FALSE;
            sc.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
            sc.rs[D3DRS_SRCBLEND] = sf;
            sc.rs[D3DRS_DESTBLEND] = df;
            sc.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
            // The clear puts the destination colour in place, alpha included, which the DESTALPHA
            // factors need.
            sc.ClearAll(dst, 1.f, 0);
            sc.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, src), kFvfTL);
            const D3DCOLOR p = sc.Pixel(0, 0);
            for (int ch = 0; ch < 4; ++ch)
            {
                // Factors and colours are never negative, so only the upper end needs a clamp.
                // SRCALPHA with INVSRCALPHA in red is 192 * 0.376 + 32 * 0.624, about 92.
                const double e = std::min(1.0, s[ch] * FactorValue(sf, s, d, ch) +
                                                   d[ch] * FactorValue(df, s, d, ch));
                const int    shift = ch == 3 ? 24 : 16 - 8 * ch;
                // The tolerance allows one step of integer rounding, with a little extra for
                // floating point error in the reference.
                EXPECT_NEAR(Channel(p, shift), e * 255, 1.01)
                    << "src " << sf << " dst " << df << " ch " << ch;
            }
        }
    // BOTHSRCALPHA stands for SRCALPHA / INVSRCALPHA together.
    Scene b(2, 2);
    b.rs[D3DRS_ZENABLE] = FALSE;
    b.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
    b.rs[D3DRS_SRCBLEND] = D3DBLEND_BOTHSRCALPHA;
    b.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    b.ClearAll(0xFF000000, 1.f, 0);
    b.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0x80FFFFFF), kFvfTL);
    // White with alpha 0x80 over black gives 255 * 128 / 255 = 128.
    EXPECT_NEAR(Channel(b.Pixel(0, 0), 16), 128, 1);
}

TEST(RasterBlend, ColourWriteMask)
{
    Scene s(2, 2);
    s.rs[D3DRS_ZENABLE] = FALSE;
    // Blending is not enabled, so written channels are replaced outright: red and alpha come from
    // 0xAABBCCDD and give 0xAABB, green and blue keep the 0x3344 of the clear.
    s.rs[D3DRS_COLORWRITEENABLE] = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    s.ClearAll(0x11223344, 1.f, 0);
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xAABBCCDD), kFvfTL);
    EXPECT_EQ(s.Pixel(0, 0), 0xAABB3344u);
}

// Tests alpha 0x80 against references just below, at and just above it, and watches the depth
// buffer as well as the colour, because a rejected pixel must leave neither.
TEST(RasterBlend, AlphaTestFunctions)
{
    struct Case
    {
        DWORD func;
        // The reference is compared as alpha func ref. LESS at 0x81 passes since 0x80 is smaller,
        // while LESS at 0x80 fails on equality.
        DWORD ref;
        bool  drawn; // for alpha 0x80
    } cases[] = {{D3DCMP_NEVER, 0, false},           {D3DCMP_LESS, 0x81, true},
                 {D3DCMP_LESS, 0x80, false},         {D3DCMP_EQUAL, 0x80, true},
                 {D3DCMP_EQUAL, 0x7F, false},        {D3DCMP_LESSEQUAL, 0x80, true},
                 {D3DCMP_GREATER, 0x7F, true},       {D3DCMP_GREATER, 0x80, false},
                 {D3DCMP_NOTEQUAL, 0x80, false},     {D3DCMP_GREATEREQUAL, 0x80, true},
                 {D3DCMP_GREATEREQUAL, 0x81, false}, {D3DCMP_ALWAYS, 0xFF, true}};
    for (const Case& c : cases)
    {
        Scene s(2, 2);
        s.rs[D3DRS_ALPHATESTENABLE] = TRUE;
        s.rs[D3DRS_ALPHAFUNC] = c.func;
        s.rs[D3DRS_ALPHAREF] = c.ref;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        // Depth 0.25 differs from the cleared 1, so the depth read shows whether the pixel was
        // written: 16384 if it was drawn and 0xFFFF if the alpha test stopped it.
        s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0x80FFFFFF, 0.25f), kFvfTL);
        EXPECT_EQ(s.Pixel(0, 0), c.drawn ? 0x80FFFFFFu : 0xFF000000u) << c.func << " ref " << c.ref;
        // A pixel that fails the alpha test leaves the depth buffer alone.
        EXPECT_EQ(s.depth.Raw(0, 0), c.drawn ? uint32_t(std::lround(0.25 * 65535)) : 0xFFFFu)
            << c.func;
    }
}

// ---- Fog ------------------------------------------------------------------------------------

TEST(RasterFog, TableFogAtStartAndEnd)
{
    struct Case
    {
        DWORD mode;
        float z;
        // Linear fog keeps (end - z) / (end - start) of the object: at 0.5 that is 0.3 / 0.6, or
        // 128. With density 1, EXP gives e^-0.5 = 0.607, or 155, and EXP2 gives e^-0.25 = 0.779,
        // or 199. Depths outside start..end are held at 255 and 0.
        int   expectRed; // object red 255 -> fog colour blue
    } cases[] = {{D3DFOG_LINEAR, 0.2f, 255}, {D3DFOG_LINEAR, 0.8f, 0},  {D3DFOG_LINEAR, 0.5f, 128},
                 {D3DFOG_LINEAR, 0.1f, 255}, {D3DFOG_LINEAR, 0.95f, 0}, {D3DFOG_EXP, 0.5f, 155},
                 {D3DFOG_EXP2, 0.5f, 199}};
    for (const Case& c : cases)
    {
        Scene s(2, 2);
        s.rs[D3DRS_FOGENABLE] = TRUE;
        s.rs[D3DRS_FOGTABLEMODE] = c.mode;
        // Render states are DWORDs, so Direct3D takes these float settings as the bit pattern of
        // the float and not as a converted integer.
        s.rs[D3DRS_FOGSTART] = F2D(0.2f);
        s.rs[D3DRS_FOGEND] = F2D(0.8f);
        s.rs[D3DRS_FOGDENSITY] = F2D(1.f);
        s.rs[D3DRS_FOGCOLOR] = 0xFF0000FF;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFF0000, c.z), kFvfTL);
        const D3DCOLOR p = s.Pixel(1, 1);
        EXPECT_NEAR(Channel(p, 16), c.expectRed, 1) << c.mode << " z " << c.z;
        // The fog colour is pure blue and the object pure red, so what red loses blue must gain,
        // and the two add up to 255.
        EXPECT_NEAR(Channel(p, 0), 255 - c.expectRed, 1) << c.mode << " z " << c.z;
    }
}

TEST(RasterFog, VertexFogByEyeDistanceAndRange)
{
    // A camera-facing quad at eye depth 10 with fog from 5 to 15: half fogged. With range fog
    // the corner pixels (further away) are fogged more than the centre.
    for (int range = 0; range < 2; ++range)
    {
        Scene s(32, 32);
        // A field of view of 90 degrees at aspect 1 shows x and y from -10 to 10 at depth 10,
        // which is exactly the size of the grid built below.
        s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
        s.rs[D3DRS_LIGHTING] = FALSE;
        s.rs[D3DRS_FOGENABLE] = TRUE;
        s.rs[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
        s.rs[D3DRS_RANGEFOGENABLE] = DWORD(range);
        s.rs[D3DRS_FOGSTART] = F2D(5.f);
        s.rs[D3DRS_FOGEND] = F2D(15.f);
        // White fog over black vertices makes a colour channel a direct measure of the fog amount.
        s.rs[D3DRS_FOGCOLOR] = 0xFFFFFFFF;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        // A grid of 8x8 cells so that vertex fog has vertices to vary over.
        std::vector<ColourVertex> v;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i)
            {
                const float x0 = -10 + i * 2.5f, x1 = x0 + 2.5f, y0 = 10 - j * 2.5f, y1 = y0 - 2.5f;
                // Both triangles run clockwise on screen (bottom left, top left, bottom right,
                // then top right, bottom right, top left), the winding that D3DCULL_CCW keeps.
                const ColourVertex q[6] = {
                    {x0, y1, 10, 0xFF000000, 0, 0}, {x0, y0, 10, 0xFF000000, 0, 0},
                    {x1, y1, 10, 0xFF000000, 0, 0}, {x1, y0, 10, 0xFF000000, 0, 0},
                    {x1, y1, 10, 0xFF000000, 0, 0}, {x0, y0, 10, 0xFF000000, 0, 0}};
                v.insert(v.end(), q, q + 6);
            }
        s.Draw(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v, kFvfColour);
        // Pixel (16, 16) is on the optical axis, where depth and distance are both 10. Pixel (1,
        // 1) is close to the grid's corner vertex, whose distance is sqrt(300), about 17.3.
        const int centre = Channel(s.Pixel(16, 16), 16), corner = Channel(s.Pixel(1, 1), 16);
        if (range == 0)
        {
            // The depth is 10 all over the wall, and (15 - 10) / (15 - 5) leaves half of the
            // black, so both pixels read about 128.
            EXPECT_NEAR(centre, 128, 2);
            EXPECT_NEAR(corner, 128, 2);
        }
        else
        {
            EXPECT_NEAR(centre, 130, 4);
            // The corner vertex lies beyond the fog end of 15 and is fully white, so with distance
            // measured from the eye the corner is much brighter than the centre.
            EXPECT_GT(corner, centre + 30);
        }
    }
}

// ---- Lighting ------------------------------------------------------------------------------

std::vector<LitVertex> Sphere(float r, int rings, int segments)
{
    // Builds a triangle list, rings * segments * 6 vertices, with no sharing between cells. The
    // lambda turns a grid position into a point on the sphere; the unit direction from the centre
    // serves as the normal.
    std::vector<LitVertex> out;
    auto                   at = [&](int i, int j)
    {
        // th runs from 0 at the top pole to pi at the bottom one, ph once around the y axis.
        // Segment number segments is a full turn and meets segment 0 up to float rounding.
        const float th = 3.14159265f * float(i) / float(rings);
        const float ph = 6.2831853f * float(j) / float(segments);
        const float nx = std::sin(th) * std::cos(ph), ny = std::cos(th),
                    nz = std::sin(th) * std::sin(ph);
        return LitVertex{r * nx, r * ny, r * nz, nx, ny, nz, 0, 0};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
        {
            const LitVertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // Next to the poles two of a cell's four corners coincide, so one of its two triangles
            // has no area and draws nothing.
            out.insert(out.end(), {a, c, b, a, d, c});
        }
    return out;
}

// Finds the brightest pixel of a lit sphere and compares its place with the projection of the
// surface point that faces the light, so a wrong sign in the direction, the normal or the screen's
// y axis moves the highlight away.
TEST(RasterLighting, LitSphereIsBrightestWhereItFacesTheLight)
{
    struct Case
    {
        float        dx, dy, dz; // light direction (world = view: camera at the origin looking +z)
        D3DLIGHTTYPE type;
    } cases[] = {{0.f, 0.f, 1.f, D3DLIGHT_DIRECTIONAL},   // from behind the camera
                 {-1.f, 0.f, 1.f, D3DLIGHT_DIRECTIONAL},  // from the right
                 {0.f, -1.f, 1.f, D3DLIGHT_DIRECTIONAL}}; // from above
    for (const Case& c : cases)
    {
        Scene s(64, 64, D3DFMT_X8R8G8B8, D3DFMT_D24S8);
        s.st.projection = PerspectiveFovLH(0.7853982f, 1.f, 1.f, 100.f);
        D3DMATRIX world = Identity();
        // The sphere is built around the origin and moved 10 ahead by the world matrix, so the
        // normals go through the transform as well.
        world._43 = 10.f;
        s.st.world = world;
        // The far side of the sphere is rasterised too with culling off, and the depth test has to
        // keep the near side on top.
        s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        s.st.material = {};
        s.st.material.Diffuse = {1.f, 1.f, 1.f, 1.f};
        D3DLIGHT8 l = {};
        l.Type = c.type;
        l.Diffuse = {1.f, 1.f, 1.f, 1.f};
        // The light direction is scaled to unit length, because the expected point below is found
        // by going one radius against it.
        const float len = std::sqrt(c.dx * c.dx + c.dy * c.dy + c.dz * c.dz);
        l.Direction = {c.dx / len, c.dy / len, c.dz / len};
        s.lights.push_back(l);
        const auto sphere = Sphere(3.f, 24, 48);
        s.Draw(D3DPT_TRIANGLELIST, UINT(sphere.size() / 3), sphere, kFvfLit);
        // Brightest pixel and where the sphere's point facing the light projects.
        int bestX = 0, bestY = 0, best = -1;
        for (UINT y = 0; y < 64; ++y)
            for (UINT x = 0; x < 64; ++x)
            {
                const int v = Channel(s.Pixel(x, y), 8);
                // The strict comparison keeps the first of equally bright pixels, scanning by
                // rows. Starting at -1 makes the first pixel count even if it is black.
                if (v > best)
                {
                    best = v;
                    bestX = int(x);
                    bestY = int(y);
                }
            }
        // The point facing the light lies one radius from the centre against the light's
        // direction. For light from the right that is x = 2.12 and z = 10 - 2.12 = 7.88.
        const float px = -l.Direction.x * 3.f, py = -l.Direction.y * 3.f,
                    pz = 10.f - l.Direction.z * 3.f;
        // Projects that point with half the 45 degree field of view: 2.12 / 7.88 / tan(22.5
        // degrees) = 0.65, times 32 gives column 52.8. Row uses the opposite sign because y grows
        // downwards on screen.
        const float sx = 32.f + px / pz / std::tan(0.3926991f) * 32.f;
        const float sy = 32.f - py / pz / std::tan(0.3926991f) * 32.f;
        EXPECT_GE(best, 250) << c.dx << "," << c.dy;
        // Three pixels of slack cover the flat top of the cosine, where many pixels share the
        // highest value, and the coarseness of per-vertex lighting.
        EXPECT_NEAR(bestX, sx, 3.f) << c.dx << "," << c.dy;
        EXPECT_NEAR(bestY, sy, 3.f) << c.dx << "," << c.dy;
        EXPECT_EQ(s.Pixel(0, 0), 0xFF000000u); // background untouched
    }
}

TEST(RasterLighting, PointLightRangeAttenuationAndSpotCone)
{
    // A flat wall at z = 10 facing the camera; a light 5 in front of its centre. Pixel (16, 16)
    // sits exactly on the wall's middle vertex (lighting is per vertex).
    auto wallPixel = [](const D3DLIGHT8& l, UINT x, UINT y, DWORD ambient = 0)
    {
        Scene s(32, 32);
        s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
        // The ambient argument is 0 by default, so the wall is lit by the light alone unless a
        // call asks for more.
        s.rs[D3DRS_AMBIENT] = ambient;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        s.st.material = {};
        s.st.material.Diffuse = {1.f, 1.f, 1.f, 1.f};
        s.st.material.Ambient = {1.f, 1.f, 1.f, 1.f};
        s.lights.push_back(l);
        std::vector<LitVertex> v;
        // Sixteen cells of 1.25 units leave a vertex at x = 0 and y = 0. With an odd count the
        // centre pixel would be interpolated from vertices off the axis.
        const int              n = 16;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                const float x0 = -10 + i * 20.f / n, x1 = x0 + 20.f / n, y0 = 10 - j * 20.f / n,
                            y1 = y0 - 20.f / n;
                // The normals point back along z towards the camera and the light, so the diffuse
                // term is 1 at the centre and falls off to the sides.
                const LitVertex q[6] = {{x0, y1, 10, 0, 0, -1, 0, 0}, {x0, y0, 10, 0, 0, -1, 0, 0},
                                        {x1, y1, 10, 0, 0, -1, 0, 0}, {x1, y0, 10, 0, 0, -1, 0, 0},
                                        {x1, y1, 10, 0, 0, -1, 0, 0}, {x0, y0, 10, 0, 0, -1, 0, 0}};
                v.insert(v.end(), q, q + 6);
            }
        s.Draw(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v, kFvfLit);
        return Channel(s.Pixel(x, y), 16);
    };
    D3DLIGHT8 point = {};
    point.Type = D3DLIGHT_POINT;
    point.Diffuse = {1.f, 1.f, 1.f, 1.f};
    point.Position = {0.f, 0.f, 5.f};
    point.Range = 100.f;
    point.Attenuation0 = 1.f;
    EXPECT_NEAR(wallPixel(point, 16, 16), 255, 2); // facing, no attenuation
    point.Attenuation0 = 0.f;
    // Only the linear term is left: at distance 5 the factor is 1 / 2.5 = 0.4, which gives 102.
    point.Attenuation1 = 0.5f; // 1 / (0.5 * 5)
    EXPECT_NEAR(wallPixel(point, 16, 16), 255 * 0.4, 3);
    // The centre is 5 away, so a range of 4 cuts the light off there completely, whatever its
    // attenuation.
    point.Range = 4.f; // the wall is out of range
    EXPECT_EQ(wallPixel(point, 16, 16), 0);
    // The global ambient times the material's ambient of 1 does not belong to a light, so its 0x40
    // is left when the light is out of range.
    EXPECT_NEAR(wallPixel(point, 16, 16, 0xFF404040), 0x40, 1); // global ambient still lights

    D3DLIGHT8 spot = {};
    spot.Type = D3DLIGHT_SPOT;
    spot.Diffuse = {1.f, 1.f, 1.f, 1.f};
    spot.Position = {0.f, 0.f, 5.f};
    spot.Direction = {0.f, 0.f, 1.f};
    spot.Range = 100.f;
    spot.Attenuation0 = 1.f;
    // A falloff of 1 makes the intensity between the two cones change linearly with the cosine of
    // the angle.
    spot.Falloff = 1.f;
    spot.Theta = 0.4f; // inner cone: half angle 0.2 rad, about 1 unit on the wall
    spot.Phi = 1.2f;   // outer cone: half angle 0.6 rad, about 3.4 units
    EXPECT_NEAR(wallPixel(spot, 16, 16), 255, 2); // inside the inner cone
    EXPECT_EQ(wallPixel(spot, 16, 4), 0);         // 7.5 units out: dark
    // The pixel is halfway between the wall's vertices at 2.5 and 3.75 units. The first is 0.46
    // radians off the axis, inside the outer cone, and the second 0.64, outside it, so a lit and a
    // dark vertex are mixed.
    const int edge = wallPixel(spot, 16, 11);     // 3.1 units out: in between
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(RasterLighting, UnlitAndLitWithoutNormals)
{
    std::vector<ColourVertex> tri = {
        {-1, -1, 5, 0xFF336699, 0, 0}, {0, 1, 5, 0xFF336699, 0, 0}, {1, -1, 5, 0xFF336699, 0, 0}};
    Scene s(16, 16);
    s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    // With lighting off the vertex colour must arrive unchanged, so the first draw can be compared
    // exactly.
    s.rs[D3DRS_LIGHTING] = FALSE;
    s.Draw(D3DPT_TRIANGLELIST, 1, tri, kFvfColour);
    EXPECT_EQ(s.Pixel(8, 8), 0xFF336699u);
    // Lighting on without normals: only ambient and emissive light the vertex colour.
    s.ClearAll(0xFF000000, 1.f, 0);
    s.rs[D3DRS_LIGHTING] = TRUE;
    s.rs[D3DRS_AMBIENT] = 0xFF808080;
    // The ambient material comes from the vertex colour, so the result is vertex colour times 0x80
    // / 255: 0x33 gives about 26 and 0x99 about 77.
    s.rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_COLOR1;
    D3DLIGHT8 l = {};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {1, 1, 1, 1};
    // The light is white and shines straight at the triangle. Any diffuse contribution without a
    // normal would lift the channels well above half of the vertex colour.
    l.Direction = {0, 0, 1};
    s.lights.push_back(l);
    s.Draw(D3DPT_TRIANGLELIST, 1, tri, kFvfColour);
    const D3DCOLOR p = s.Pixel(8, 8);
    EXPECT_NEAR(Channel(p, 16), 0x33 / 2, 1);
    EXPECT_NEAR(Channel(p, 8), 0x66 / 2, 1);
    EXPECT_NEAR(Channel(p, 0), 0x99 / 2, 1);
}

TEST(RasterLighting, SpecularHighlightAddsWhenEnabled)
{
    for (int enabled = 0; enabled < 2; ++enabled)
    {
        Scene s(33, 33);
        s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
        // SPECULARENABLE is the only difference between the two runs, so the change at the centre
        // comes from the specular term alone.
        s.rs[D3DRS_SPECULARENABLE] = DWORD(enabled);
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        s.st.material = {};
        s.st.material.Diffuse = {0.25f, 0.25f, 0.25f, 1.f};
        s.st.material.Specular = {1.f, 1.f, 1.f, 1.f};
        s.st.material.Power = 20.f;
        D3DLIGHT8 l = {};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = l.Specular = {1, 1, 1, 1};
        // The light shines along the view direction, so at the sphere's centre the normal points
        // both at the light and at the eye, and the highlight has its full strength there.
        l.Direction = {0, 0, 1};
        s.lights.push_back(l);
        const auto sphere = Sphere(3.f, 24, 48);
        D3DMATRIX  world = Identity();
        world._43 = 10.f;
        s.st.world = world;
        s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
        s.Draw(D3DPT_TRIANGLELIST, UINT(sphere.size() / 3), sphere, kFvfLit);
        const int centre = Channel(s.Pixel(16, 16), 0);
        if (enabled)
            EXPECT_GE(centre, 250);
        else
            EXPECT_NEAR(centre, 64, 2);
    }
}

// ---- Points and lines ------------------------------------------------------------------------

TEST(RasterPoints, SpriteSizeAndPosition)
{
    struct Case
    {
        float cx, cy, size;
        // A point covers its centre plus and minus half the size under the same edge rule as
        // triangles: 20 with size 8 is [16, 24), so 16..23, and 10.5 with size 5 is [8, 13), so
        // 8..12.
        int   x0, y0, x1, y1; // covered, inclusive
    } cases[] = {{20.f, 20.f, 8.f, 16, 16, 23, 23},
                 {10.5f, 10.5f, 5.f, 8, 8, 12, 12},
                 {3.f, 4.f, 1.f, 3, 4, 3, 4}};
    for (const Case& c : cases)
    {
        Scene s(32, 32);
        s.rs[D3DRS_ZENABLE] = FALSE;
        s.rs[D3DRS_POINTSPRITEENABLE] = TRUE;
        s.rs[D3DRS_POINTSIZE] = F2D(c.size);
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        s.Draw(D3DPT_POINTLIST, 1, std::vector<TLColour>{{c.cx, c.cy, 0.5f, 1.f, 0xFFFFFFFF}},
               kFvfTLColour);
        for (UINT y = 0; y < 32; ++y)
            for (UINT x = 0; x < 32; ++x)
            {
                const bool inside =
                    int(x) >= c.x0 && int(x) <= c.x1 && int(y) >= c.y0 && int(y) <= c.y1;
                EXPECT_EQ(s.Pixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u)
                    << c.size << " at " << x << "," << y;
            }
    }
}

TEST(RasterPoints, SpriteTextureSpansTheSquare)
{
    Scene s(16, 16);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.rs[D3DRS_POINTSPRITEENABLE] = TRUE;
    // A sprite of 4 pixels over a 4x4 texture shows each texel once. Around (8, 8) it starts at 8
    // - 2 = 6, the offset used in the comparison.
    s.rs[D3DRS_POINTSIZE] = F2D(4.f);
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    s.Texture(0).AddLevel(D3DFMT_A8R8G8B8, 4, 4);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            s.Texture(0).Level(0).Set(x, y, TexelColour(x, y));
    s.Draw(D3DPT_POINTLIST, 1, std::vector<TLColour>{{8.f, 8.f, 0.5f, 1.f, 0xFFFFFFFF}},
           kFvfTLColour);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(s.Pixel(6 + x, 6 + y), TexelColour(x, y)) << x << "," << y;
}

TEST(RasterPoints, ScaledByDistanceAsTheParticlesSetIt)
{
    // A = B = 0, C = 1: size in pixels = viewport height * size / eye distance.
    struct Case
    {
        float dist, size;
        // Worked from the formula above with the 80 pixel viewport: 80 * 0.5 / 10 = 4, 80 * 0.5 /
        // 20 = 2 and 80 * 1 / 10 = 8.
        int   pixels;
    } cases[] = {{10.f, 0.5f, 4}, {20.f, 0.5f, 2}, {10.f, 1.f, 8}};
    for (const Case& c : cases)
    {
        Scene s(80, 80);
        s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
        s.rs[D3DRS_LIGHTING] = FALSE;
        s.rs[D3DRS_ZENABLE] = FALSE;
        s.rs[D3DRS_POINTSPRITEENABLE] = TRUE;
        s.rs[D3DRS_POINTSCALEENABLE] = TRUE;
        s.rs[D3DRS_POINTSCALE_A] = F2D(0.f);
        s.rs[D3DRS_POINTSCALE_B] = F2D(0.f);
        s.rs[D3DRS_POINTSCALE_C] = F2D(1.f);
        // A lower limit of 0 keeps the minimum size from raising the scaled one.
        s.rs[D3DRS_POINTSIZE_MIN] = F2D(0.f);
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        // The size travels in the vertex here, so D3DRS_POINTSIZE is left alone. The point is on
        // the optical axis and lands on (40, 40).
        s.Draw(D3DPT_POINTLIST, 1, std::vector<PointVertex>{{0.f, 0.f, c.dist, c.size, 0xFFFFFFFF}},
               kFvfPoint);
        // Counts columns lit in either of the two middle rows, each column once, so the number is
        // the sprite's width.
        int width = 0;
        for (UINT x = 0; x < 80; ++x)
            width += s.Pixel(x, 40) == 0xFFFFFFFFu || s.Pixel(x, 39) == 0xFFFFFFFFu;
        EXPECT_EQ(width, c.pixels) << c.dist << " " << c.size;
        // The top left pixel is half the size before the centre: for 4 pixels that is (38, 38),
        // which shows that the sprite is centred.
        EXPECT_EQ(s.Pixel(40 - c.pixels / 2, 40 - c.pixels / 2), 0xFFFFFFFFu);
    }
}

TEST(RasterLines, ListsAndStripsStepAlongTheMajorAxis)
{
    Scene s(16, 16);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    // With LASTPIXEL off the end point is left out, so the line from 2 to 9 covers columns 2..8,
    // seven pixels.
    s.rs[D3DRS_LASTPIXEL] = FALSE;
    const std::vector<TLColour> h = {{2.f, 3.f, 0.5f, 1.f, 0xFFFFFFFF},
                                     {9.f, 3.f, 0.5f, 1.f, 0xFFFFFFFF}};
    s.Draw(D3DPT_LINELIST, 1, h, kFvfTLColour);
    for (UINT x = 0; x < 16; ++x)
        EXPECT_EQ(s.Pixel(x, 3), (x >= 2 && x < 9) ? 0xFFFFFFFFu : 0xFF000000u) << x;
    EXPECT_EQ(s.CountNot(0xFF000000), 7);
    // A diagonal strip with the last pixel: one pixel per row.
    Scene d(16, 16);
    d.rs[D3DRS_ZENABLE] = FALSE;
    d.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    const std::vector<TLColour> strip = {{1.f, 1.f, 0.5f, 1.f, 0xFFFFFFFF},
                                         {5.f, 5.f, 0.5f, 1.f, 0xFFFFFFFF},
                                         {5.f, 12.f, 0.5f, 1.f, 0xFFFFFFFF}};
    d.Draw(D3DPT_LINESTRIP, 2, strip, kFvfTLColour);
    for (UINT k = 1; k <= 5; ++k)
        EXPECT_EQ(d.Pixel(k, k), 0xFFFFFFFFu) << k;
    for (UINT y = 5; y <= 12; ++y)
        EXPECT_EQ(d.Pixel(5, y), 0xFFFFFFFFu) << y;
    // Five pixels on the diagonal and eight down the column share the corner (5, 5), which makes
    // 12 distinct pixels and shows that nothing else was touched.
    EXPECT_EQ(d.CountNot(0xFF000000), 12);
}

TEST(RasterFill, WireframeAndPointModes)
{
    Scene s(16, 16);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    s.rs[D3DRS_FILLMODE] = D3DFILL_WIREFRAME;
    s.Draw(D3DPT_TRIANGLELIST, 2, Quad(2, 2, 12, 12, 0xFFFFFFFF), kFvfTL);
    EXPECT_EQ(s.Pixel(7, 2), 0xFFFFFFFFu); // top edge
    EXPECT_EQ(s.Pixel(2, 7), 0xFFFFFFFFu); // left edge
    // (7, 7) is the centre of the square from 2 to 12, so it is on the diagonal whichever way the
    // square is split.
    EXPECT_EQ(s.Pixel(7, 7), 0xFFFFFFFFu); // the shared diagonal
    EXPECT_EQ(s.Pixel(9, 4), 0xFF000000u); // inside stays empty
    Scene p(16, 16);
    p.rs[D3DRS_ZENABLE] = FALSE;
    p.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    p.rs[D3DRS_FILLMODE] = D3DFILL_POINT;
    p.Draw(D3DPT_TRIANGLELIST, 1, Quad(2, 2, 12, 12, 0xFFFFFFFF), kFvfTL);
    // One triangle in point mode leaves just its three corners.
    EXPECT_EQ(p.CountNot(0xFF000000), 3);
    // The lower corner sits at y = 12, so the pixel directly above it must stay empty; an edge
    // drawn by mistake would pass through here.
    EXPECT_EQ(p.Pixel(2, 12 - 1), 0xFF000000u);
}

TEST(RasterShading, FlatTakesTheFirstVertexColour)
{
    Scene s(16, 16);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    const std::vector<TLColour> tri = {
        {0, 0, 0.5f, 1, 0xFFFF0000}, {16, 0, 0.5f, 1, 0xFF00FF00}, {0, 16, 0.5f, 1, 0xFF0000FF}};
    s.Draw(D3DPT_TRIANGLELIST, 1, tri, kFvfTLColour);
    // Pixel (7, 1) is nearer the green corner and (1, 7) nearer the blue one, so under
    // interpolation they cannot be equal.
    EXPECT_NE(s.Pixel(7, 1), s.Pixel(1, 7)); // Gouraud: colours vary
    s.rs[D3DRS_SHADEMODE] = D3DSHADE_FLAT;
    // With depth testing off the second draw simply replaces the first one's pixels, so no clear
    // is needed in between.
    s.Draw(D3DPT_TRIANGLELIST, 1, tri, kFvfTLColour);
    EXPECT_EQ(s.Pixel(7, 1), 0xFFFF0000u);
    EXPECT_EQ(s.Pixel(1, 7), 0xFFFF0000u);
}

// ---- Vertex formats ----------------------------------------------------------------------------

// Vertices written field by field in the documented order (position, blend weights, normal,
// point size, diffuse, specular, texture sets), with a stride longer than the format: the
// colour and the texture coordinates must be read from the right places.
TEST(RasterVertexFormats, LayoutsFollowTheFvfOrder)
{
    const DWORD fvfs[] = {0x142,
                          0x144,
                          0x112,
                          0x102,
                          0x152,
                          0x042,
                          0x044,
                          D3DFVF_XYZB1 | D3DFVF_DIFFUSE,
                          D3DFVF_XYZB3 | D3DFVF_NORMAL | D3DFVF_TEX1,
                          D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                              D3DFVF_TEX2,
                          D3DFVF_XYZRHW | D3DFVF_SPECULAR | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE3(0) |
                              D3DFVF_TEXCOORDSIZE1(1)};
    for (DWORD fvf : fvfs)
    {
        const bool rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
        // The position codes with blend weights follow XYZRHW in steps of 2, so XYZB1 (6) gives (6
        // - 4) / 2 = 1 and XYZB3 (10) gives 3.
        const int  weights = rhw || (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ
                                 ? 0
                                 : int(((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZRHW) / 2);
        const int  sets = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
        const bool diffuse = (fvf & D3DFVF_DIFFUSE) != 0;
        // Corners: clip space for XYZ (identity transforms), pixels for XYZRHW.
        const float        corners[3][2] = {{-1.f, -1.f}, {-1.f, 3.f}, {3.f, -1.f}};
        std::vector<float> data;
        // The longest format here takes 11 floats, so a reader that steps by the format's own size
        // and not by the stride lands in the padding.
        const size_t       stride = 24; // floats: longer than any format here
        for (const auto& c : corners)
        {
            std::vector<float> v;
            auto               push = [&](float f) { v.push_back(f); };
            auto               pushBits = [&](DWORD d)
            {
                // The colour's bits are copied into a float unchanged. A conversion would store
                // the number's value and lose the packed channels.
                float f;
                std::memcpy(&f, &d, 4);
                v.push_back(f);
            };
            if (rhw)
            {
                // Maps the clip space corners to pixels of the 8x8 target with the half-pixel
                // shift: x -1 becomes -0.5 and 3 becomes 15.5. Both kinds of vertex describe the
                // same oversized triangle, which covers the target.
                push((c[0] + 1.f) * 4.f - 0.5f);
                push((1.f - c[1]) * 4.f - 0.5f);
                push(0.5f);
                push(1.f);
            }
            else
            {
                push(c[0]);
                push(c[1]);
                push(0.5f);
            }
            // Weights, normal and point size get values that would be far off as a colour or a
            // coordinate, so reading a field at the wrong offset changes the result.
            for (int w = 0; w < weights; ++w)
                push(123.f);
            if (fvf & D3DFVF_NORMAL)
                for (int k = 0; k < 3; ++k)
                    push(-7.f);
            if (fvf & D3DFVF_PSIZE)
                push(99.f);
            if (diffuse)
                pushBits(0xFF808080);
            // The specular colour is zero, so it adds nothing, but taking it for the diffuse
            // colour would turn the pixel black.
            if (fvf & D3DFVF_SPECULAR)
                pushBits(0x00000000);
            for (int set = 0; set < sets; ++set)
            {
                // Each texture set has a two-bit size code from bit 16 upwards: 0 means two
                // floats, 1 three, 2 four and 3 one. The table turns the code into the number of
                // floats to write.
                static const int kDims[4] = {2, 3, 4, 1};
                const int        dim = kDims[(fvf >> (16 + 2 * set)) & 3];
                // The last set points at the green texel, the others at the red one.
                const float u = set == sets - 1 ? 0.75f : 0.25f;
                push(u);
                for (int k = 1; k < dim; ++k)
                    push(0.5f);
            }
            // Pads the vertex to the full stride with -1, so the next vertex starts 24 floats
            // further on.
            v.resize(stride, -1.f);
            data.insert(data.end(), v.begin(), v.end());
        }
        Scene sc(8, 8);
        sc.rs[D3DRS_ZENABLE] = FALSE;
        sc.rs[D3DRS_LIGHTING] = FALSE;
        sc.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
        sc.ts[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
        sc.ts[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
        // The stage is pointed at the last set, so the sizes of the sets before it have to be
        // added up correctly to find it.
        sc.ts[0][D3DTSS_TEXCOORDINDEX] = DWORD(sets > 0 ? sets - 1 : 0);
        if (sets > 0)
        {
            sc.Texture(0).AddLevel(D3DFMT_X8R8G8B8, 2, 1);
            sc.Texture(0).Level(0).Set(0, 0, 0xFFFF0000);
            sc.Texture(0).Level(0).Set(1, 0, 0xFF00FF00);
        }
        // The scene's state has to be prepared for this format before the call is built, because
        // Draw reads it from sc.st.
        sc.Prepare(fvf);
        qp::raster::DrawCall call = {};
        call.primitive = D3DPT_TRIANGLELIST;
        call.primitiveCount = 1;
        // The call only points at the vertices, so data must stay alive and unchanged until Draw
        // returns. The stride below is in bytes, hence 24 * 4 = 96.
        call.vertices = reinterpret_cast<const BYTE*>(data.data());
        call.stride = UINT(stride * 4);
        call.vertexCount = 3;
        qp::raster::Draw(sc.st, call);
        const D3DCOLOR texel = sets > 0 ? 0xFF00FF00 : 0xFFFFFFFF;
        const D3DCOLOR colour = diffuse ? 0xFF808080 : 0xFFFFFFFF;
        D3DCOLOR       expect = 0xFF000000;
        // Multiplies the channels with rounding to the nearest: (255 * 128 + 127) / 255 = 128, so
        // green with a grey vertex gives 0xFF008000.
        for (int sh = 0; sh < 24; sh += 8)
            expect |= ((((texel >> sh) & 255) * ((colour >> sh) & 255) + 127) / 255) << sh;
        EXPECT_EQ(sc.Pixel(2, 5), expect) << std::hex << fvf;
    }
}

// ---- Transform and clipping -------------------------------------------------------------------

TEST(RasterClip, TriangleCrossingTheNearPlaneIsCut)
{
    // A floor from behind the camera to far ahead: the part behind the near plane is cut away,
    // the rest fills the lower half of the view.
    for (DWORD clipping = 0; clipping < 2; ++clipping)
    {
        Scene s(32, 32);
        // With a 90 degree view the floor at y = -1 appears on row 16 + 16 / z, which approaches
        // the horizon at row 16 from below as z grows.
        s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
        s.rs[D3DRS_LIGHTING] = FALSE;
        s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
        s.rs[D3DRS_CLIPPING] = clipping;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        const std::vector<ColourVertex> floor = {{-50, -1, -5, 0xFF00FF00, 0, 0},
                                                 {50, -1, -5, 0xFF00FF00, 0, 0},
                                                 {0, -1, 50, 0xFF00FF00, 0, 0}};
        s.Draw(D3DPT_TRIANGLELIST, 1, floor, kFvfColour);
        if (clipping)
        {
            // Row 31 shows the floor at z = 16 / 15, just past the near plane, and row 17 at z =
            // 16. Without the cut the vertices behind the camera would project to the wrong side.
            EXPECT_EQ(s.Pixel(16, 31), 0xFF00FF00u);
            EXPECT_EQ(s.Pixel(16, 17), 0xFF00FF00u);
            EXPECT_EQ(s.Pixel(16, 14), 0xFF000000u); // above the horizon
        }
        // Without clipping the draw must simply stay inside the target (checked by ASan).
    }
    // Entirely behind the camera or beyond the far plane: nothing.
    Scene s(16, 16);
    s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
    s.rs[D3DRS_LIGHTING] = FALSE;
    s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    s.Draw(D3DPT_TRIANGLELIST, 1,
           std::vector<ColourVertex>{
               {-1, -1, -5, ~0u, 0, 0}, {1, -1, -5, ~0u, 0, 0}, {0, 1, -5, ~0u, 0, 0}},
           kFvfColour);
    s.Draw(D3DPT_TRIANGLELIST, 1,
           std::vector<ColourVertex>{
               {-1, -1, 200, ~0u, 0, 0}, {1, -1, 200, ~0u, 0, 0}, {0, 1, 200, ~0u, 0, 0}},
           kFvfColour);
    // The first triangle is at z = -5, behind the near plane at 1, and the second at 200, past the
    // far plane at 100. Both are white, so any pixel of them would be counted.
    EXPECT_EQ(s.CountNot(0xFF000000), 0);
}

TEST(RasterClip, PerspectiveCorrectTextureAcrossADepthRamp)
{
    // A floor quad textured with 2 texels along its depth: the boundary between them (u = 0.5,
    // half way in eye space) appears where the projection puts the middle, not half way down.
    Scene s(64, 64);
    s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
    s.rs[D3DRS_LIGHTING] = FALSE;
    s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    s.Texture(0).AddLevel(D3DFMT_X8R8G8B8, 1, 2);
    s.Texture(0).Level(0).Set(0, 0, 0xFFFF0000);
    s.Texture(0).Level(0).Set(0, 1, 0xFF0000FF);
    // Floor at y = -2 from z = 2 (v = 1, near) to z = 6 (v = 0, far): middle at z = 4.
    const std::vector<ColourVertex> q = {{-20, -2, 2, ~0u, 0, 1}, {-20, -2, 6, ~0u, 0, 0},
                                         {20, -2, 2, ~0u, 0, 1},  {20, -2, 6, ~0u, 0, 0},
                                         {20, -2, 2, ~0u, 0, 1},  {-20, -2, 6, ~0u, 0, 0}};
    // The x range is wide enough to cover column 32 at each depth, so the column below crosses the
    // far edge and the texel boundary.
    s.Draw(D3DPT_TRIANGLELIST, 2, q, kFvfColour);
    // Screen rows: y_ndc = -2 / z, row = 32 + 32 * 2 / z - 0.5: far edge ~42.2, middle 47.5,
    // near 63.5.
    EXPECT_EQ(s.Pixel(32, 45), 0xFFFF0000u);
    // Interpolating linearly on screen would put the boundary midway between rows 42 and 63, near
    // 53, and row 50 would still be red. Blue here needs the division by depth.
    EXPECT_EQ(s.Pixel(32, 50), 0xFF0000FFu);
    EXPECT_EQ(s.Pixel(32, 40), 0xFF000000u);
}

TEST(RasterClip, ViewportDepthRange)
{
    // A 32-bit depth buffer makes the quantisation step negligible beside the tolerance of 1e-4
    // used below.
    Scene s(8, 8, D3DFMT_A8R8G8B8, D3DFMT_D32);
    s.st.viewport.MinZ = 0.5f;
    s.st.viewport.MaxZ = 0.75f;
    s.st.projection = PerspectiveFovLH(1.5707963f, 1.f, 1.f, 100.f);
    s.rs[D3DRS_LIGHTING] = FALSE;
    s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    // At the far plane depth 1 maps to MaxZ; at eye distance 1 (near) to MinZ.
    s.Draw(D3DPT_TRIANGLELIST, 1,
           std::vector<ColourVertex>{{-500, -500, 99.999f, ~0u, 0, 0},
                                     {0, 500, 99.999f, ~0u, 0, 0},
                                     {500, -500, 99.999f, ~0u, 0, 0}},
           kFvfColour);
    // The triangle is a hair before the far plane, so its depth is almost 1 and maps to 0.5 + 0.25
    // * 1 = 0.75. The divisor is the largest 32-bit value.
    EXPECT_NEAR(double(s.depth.Raw(4, 4)) / 4294967295.0, 0.75, 1e-4);
}

// ---- Kernel paths
// ---------------------------------------------------------------------------------

// Common screen-space states take a fused kernel, the others the staged one. A second pass of
// the same geometry must find exactly the depth the first wrote, whichever kernels drew them
// (multipass effects test EQUAL), and both must agree on the colour.
TEST(RasterPaths, FusedAndStagedKernelsAgree)
{
    const D3DFORMAT depths[] = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8};
    const D3DFORMAT targets[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    for (D3DFORMAT df : depths)
        for (D3DFORMAT tf : targets)
            for (int mode = 0; mode < 4; ++mode)
            {
                // The four modes combine two switches: bit 0 picks linear filtering, and modes 2
                // and 3 add perspective.
                const int  filter = mode & 1;
                const bool persp = mode >= 2; // 1/w differs at the corners
                Scene      s(150, 70, tf, df);
                s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
                s.ts[0][D3DTSS_MAGFILTER] = s.ts[0][D3DTSS_MINFILTER] =
                    filter ? D3DTEXF_LINEAR : D3DTEXF_POINT;
                s.Texture(0).AddLevel(D3DFMT_A8R8G8B8, 8, 8);
                for (UINT y = 0; y < 8; ++y)
                    for (UINT x = 0; x < 8; ++x)
                        s.Texture(0).Level(0).Set(x, y, TexelColour(x, y) & 0x7FFFFFFF);
                // A sloped, Gouraud-shaded, textured triangle (fused kernel).
                const float                 q1 = persp ? 0.35f : 1.f, q2 = persp ? 0.7f : 1.f;
                // Slanted edges at fractional positions, a different depth and colour at each
                // corner, and coordinates that run below 0 and above 1 make any difference in
                // interpolation between the kernels visible.
                const std::vector<TLVertex> tri = {
                    {3.3f, 2.1f, 0.1f, 1, 0xFFFF0000, -0.3f, 0.2f},
                    {147.2f, 20.7f, 0.9f, q1, 0xFF00FF00, 2.7f, 0.4f},
                    {40.6f, 68.4f, 0.5f, q2, 0xFF0000FF, 0.5f, 3.1f}};
                s.Draw(D3DPT_TRIANGLELIST, 1, tri, kFvfTL);
                // The copy has to be taken before the clear below, which wipes the target. Depth
                // is not among the cleared flags and stays as the first pass wrote it.
                const std::vector<BYTE> fused = s.target.bytes;
                // Again over the depth just written, testing EQUAL, through the staged kernels
                // (an alpha test that always passes sends the draw there).
                qp::raster::Clear(s.target.mem, s.depth.mem, s.st.viewport, 0, nullptr,
                                  D3DCLEAR_TARGET, 0xFF000000, 0, 0);
                // From here a pixel appears only if the second kernel computes exactly the stored
                // depth; being one step off leaves the clear colour.
                s.rs[D3DRS_ZFUNC] = D3DCMP_EQUAL;
                s.rs[D3DRS_ALPHATESTENABLE] = TRUE;
                s.rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
                s.Draw(D3DPT_TRIANGLELIST, 1, tri, kFvfTL);
                // Every pixel of the first pass passes EQUAL in the second; colours agree but
                // where a pixel centre sits right on a texel boundary under point filtering.
                int drawn = 0, missed = 0, off = 0;
                for (UINT y = 0; y < 70; ++y)
                    for (UINT x = 0; x < 150; ++x)
                    {
                        const size_t o = size_t(y) * s.target.mem.pitch + x * 4;
                        uint32_t     a, b;
                        std::memcpy(&a, fused.data() + o, 4);
                        std::memcpy(&b, s.target.bytes.data() + o, 4);
                        // The clear colour marks pixels that the first pass did not cover, and the
                        // second pass is judged by the same mark: a pixel still holding it failed
                        // the EQUAL test.
                        if (a == 0xFF000000u)
                            continue; // not covered
                        ++drawn;
                        missed += b == 0xFF000000u;
                        bool differs = false;
                        // Channels may differ by one step of rounding before a pixel counts as
                        // different.
                        for (int sh = 0; sh < 32; sh += 8)
                            differs |= std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 1;
                        off += differs;
                    }
                // The triangle's area is about 4420 pixels, so a draw that comes out largely empty
                // cannot pass. Under point filtering without perspective the colour check then
                // allows drawn / 500, about 8 pixels.
                EXPECT_GT(drawn, 3000) << df << " " << tf << " " << mode;
                EXPECT_EQ(missed, 0) << df << " " << tf << " " << mode;
                // Under perspective both kernels compute the very same coordinates.
                EXPECT_LE(off, filter || persp ? 0 : drawn / 500) << df << " " << tf << " " << mode;
            }
}

// ---- Robustness --------------------------------------------------------------------------------

TEST(RasterRobustness, IndicesAndVerticesOutsideTheCallAreDropped)
{
    Scene s(8, 8);
    s.rs[D3DRS_ZENABLE] = FALSE;
    s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
    const auto                  q = Quad(0, 0, 8, 8, 0xFFFFFFFF);
    // Keeps four of the quad's six vertices, so indices 0 to 3 are valid and the 9 below is out of
    // range.
    const std::vector<TLVertex> v(q.begin(), q.begin() + 4);
    // Second triangle refers to vertex 9, which does not exist; a third to a negative one.
    s.DrawIndexed(D3DPT_TRIANGLELIST, 3, v, std::vector<uint16_t>{0, 1, 2, 3, 9, 1, 0, 1, 2},
                  kFvfTL, 0);
    // Vertices 0, 1 and 2 make the lower left half of the square. (6, 1) is in the upper right
    // half, which stays black because the triangle with index 9 is dropped as a whole.
    EXPECT_EQ(s.Pixel(1, 6), 0xFFFFFFFFu); // first triangle drawn
    EXPECT_EQ(s.Pixel(6, 1), 0xFF000000u); // the broken one not
    // The base of -2 turns the indices into -2, -1 and 0, so two of them point before the first
    // vertex. A strip of 100 triangles, as in the next call, would need 102 indices and gets 3.
    s.DrawIndexed(D3DPT_TRIANGLELIST, 1, v, std::vector<uint16_t>{0, 1, 2}, kFvfTL, -2);
    // More primitives than the indices hold: the missing ones are dropped.
    s.DrawIndexed(D3DPT_TRIANGLESTRIP, 100, v, std::vector<uint16_t>{0, 1, 2}, kFvfTL, 0);
    // Non-finite coordinates are dropped too.
    std::vector<TLVertex> bad = v;
    bad[0].x = std::nanf("");
    // Vertex 1 belongs to both triangles of the strip, so the rhw of 0 reaches each of them, while
    // the NaN is in the first one only.
    bad[1].rhw = 0.f;
    s.Draw(D3DPT_TRIANGLESTRIP, 2, bad, kFvfTL);
    // The calls after the pixel checks have no expected picture; they pass by returning without a
    // bad memory access.
    SUCCEED();
}

TEST(RasterRobustness, KernelBuildsGiveIdenticalPixels)
{
    // A busy scene (texture, blending, fog, depth, Gouraud and perspective) through the
    // baseline and the AVX2 kernels: the bytes must match.
    auto render = [](int path)
    {
        // The path is a setting of the rasteriser and not of a scene, so it is chosen before
        // anything is drawn and reset at the end of the lambda.
        qp::raster::SetVectorPath(path);
        Scene s(96, 64, D3DFMT_R5G6B5, D3DFMT_D24S8);
        s.st.projection = PerspectiveFovLH(1.2f, 1.5f, 1.f, 100.f);
        s.rs[D3DRS_LIGHTING] = FALSE;
        s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
        s.rs[D3DRS_FOGENABLE] = TRUE;
        s.rs[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
        s.rs[D3DRS_FOGSTART] = F2D(3.f);
        s.rs[D3DRS_FOGEND] = F2D(30.f);
        s.rs[D3DRS_FOGCOLOR] = 0xFF8090A0;
        s.ts[0][D3DTSS_MAGFILTER] = s.ts[0][D3DTSS_MINFILTER] = D3DTEXF_LINEAR;
        s.ts[0][D3DTSS_MIPFILTER] = D3DTEXF_LINEAR;
        // Levels of 16, 8, 4 and 2 texels with differing contents let the linear mip filter blend
        // between two images over the depth of the floor.
        for (UINT l = 0; l < 4; ++l)
        {
            const UINT size = 16 >> l;
            s.Texture(0).AddLevel(D3DFMT_A8R8G8B8, size, size);
            for (UINT y = 0; y < size; ++y)
                for (UINT x = 0; x < size; ++x)
                    s.Texture(0).Level(l).Set(x, y, TexelColour(x + l, y * 3));
        }
        std::vector<ColourVertex> v = {
            {-30, -2, 2, 0xFFFF8040, 0, 0}, {-30, -2, 60, 0xFF4080FF, 0, 12},
            {30, -2, 2, 0xFF80FF40, 8, 0},  {30, -2, 60, 0xFFFFFFFF, 8, 12},
            {30, -2, 2, 0xFF80FF40, 8, 0},  {-30, -2, 60, 0xFF4080FF, 0, 12},
            {-3, -3, 8, 0x80FF0000, 0, 0},  {0, 4, 12, 0x8000FF00, 1, 0},
            {3, -3, 5, 0x800000FF, 0, 1}};
        // The count of 2 uses the first six vertices, the floor. The last three are drawn on their
        // own afterwards, with blending on.
        s.Draw(D3DPT_TRIANGLELIST, 2, v, kFvfColour);
        s.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
        s.rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
        s.rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
        // The half-transparent triangle has a different depth at each corner and is blended over
        // the floor already in the target, so the order of the two draws matters.
        std::vector<ColourVertex> t(v.begin() + 6, v.end());
        s.Draw(D3DPT_TRIANGLELIST, 1, t, kFvfColour);
        std::vector<BYTE> bytes = s.target.bytes;
        // Screen-space quads take the fused kernel: bilinear, Gouraud, blended, 32-bit target.
        Scene f(96, 64, D3DFMT_X8R8G8B8, D3DFMT_D16);
        f.ts[0][D3DTSS_MAGFILTER] = f.ts[0][D3DTSS_MINFILTER] = D3DTEXF_LINEAR;
        f.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
        f.rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
        f.rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
        f.Texture(0).AddLevel(D3DFMT_A8R8G8B8, 16, 16);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
                f.Texture(0).Level(0).Set(x, y, TexelColour(x, y * 2) ^ (x << 27));
        auto q = Quad(3.3f, 2.7f, 90.1f, 60.4f, 0x80FFFFFF, 0.3f, -0.7f, 0.2f, 2.9f, 3.3f);
        // Two vertices get their own colour and alpha, which makes both colour and blend weight
        // vary across the quad.
        q[0].colour = 0xFFFF0000;
        q[3].colour = 0x4000FF00;
        f.Draw(D3DPT_TRIANGLELIST, 2, q, kFvfTL);
        // The two targets are joined into one buffer, the 16-bit scene first, so a single
        // comparison covers both kernels.
        bytes.insert(bytes.end(), f.target.bytes.begin(), f.target.bytes.end());
        // Path 0 is put back before returning, so that the forced choice does not carry over into
        // tests that run later.
        qp::raster::SetVectorPath(0);
        return bytes;
    };
    const auto a = render(1), b = render(2);
    // The comparison is exact, without a tolerance: the two builds have to round each step alike,
    // padding and unused bits included.
    EXPECT_EQ(a, b);
    int lit = 0;
    for (size_t i = 0; i < a.size(); i += 2)
        lit += a[i] != 0 || a[i + 1] != 0;
    EXPECT_GT(lit, 1000);
}

} // namespace
