// Pixel formats of the rasteriser: rounded writes and reads of every colour format, rectangle
// conversion with clipping, Clear's depth and stencil layouts, and draws into each target format.
#include "raster_scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rtest;

namespace
{

TEST(RasterFormats, WritesRoundToTheNearestValue)
{
    struct Case
    {
        D3DFORMAT format;
        D3DCOLOR  in;
        uint32_t  raw;      // stored bits
        D3DCOLOR  readBack; // as A8R8G8B8
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0x12345678, 0x12345678, 0x12345678},
        {D3DFMT_X8R8G8B8, 0x12345678, 0xFF345678, 0xFF345678},
        {D3DFMT_R8G8B8, 0x12345678, 0x345678, 0xFF345678},
        // 0x84 = 132 -> 16.05 of 31 -> 16; 0x42 = 66 -> 16.3 of 63 -> 16; 0x0F = 15 -> 1.8 -> 2
        {D3DFMT_R5G6B5, 0xFF84420F, (16u << 11) | (16u << 5) | 2u, 0xFF844110},
        {D3DFMT_R5G6B5, 0xFF040404, 0x0020, 0xFF000400},   // 4 -> 0.49 of 31: down; of 63: up
        {D3DFMT_R5G6B5, 0xFF050505, 0x0821, 0xFF080408},   // 5 -> 0.61: up; green 5 -> 1.24 -> 1
        {D3DFMT_X1R5G5B5, 0x00FF0000, 0xFC00, 0xFFFF0000}, // the unused bit is written as 1
        {D3DFMT_A1R5G5B5, 0x7FFFFFFF, 0x7FFF, 0x00FFFFFF}, // alpha 127 of 255 -> 0
        {D3DFMT_A1R5G5B5, 0x80FFFFFF, 0xFFFF, 0xFFFFFFFF}, // alpha 128 -> 1
        {D3DFMT_A4R4G4B4, 0x88440877, (8u << 12) | (4u << 8) | (0u << 4) | 7u, 0x88440077},
        {D3DFMT_A4R4G4B4, 0x09FFFFFF, 0x1FFF, 0x11FFFFFF}, // 9 of 255 -> 0.53 of 15 -> 1
        {D3DFMT_X4R4G4B4, 0x00112233, 0xF123, 0xFF112233},
        {D3DFMT_L8, 0xFF808080, 0x80, 0xFF808080},
        {D3DFMT_A8, 0x7F123456, 0x7F, 0x7F000000},
    };
    for (const Case& c : cases)
    {
        Surface s(c.format, 3, 2);
        s.Set(1, 1, c.in);
        EXPECT_EQ(s.Raw(1, 1), c.raw) << c.format << " " << std::hex << c.in;
        EXPECT_EQ(s.Get(1, 1), c.readBack) << c.format << " " << std::hex << c.in;
        EXPECT_EQ(s.Raw(0, 1), 0u) << c.format; // neighbours untouched
        EXPECT_EQ(s.Raw(2, 1), 0u) << c.format;
        EXPECT_EQ(s.Raw(1, 0), 0u) << c.format;
    }
}

// Reading a stored value and writing it back gives the same bits, for every 16-bit value.
TEST(RasterFormats, EverySixteenBitValueSurvivesARoundTrip)
{
    const D3DFORMAT formats[] = {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    for (D3DFORMAT f : formats)
    {
        Surface s(f, 1, 1);
        int     bad = 0;
        for (uint32_t v = 0; v < 65536; ++v)
        {
            const uint16_t raw = uint16_t(v);
            std::memcpy(s.bytes.data(), &raw, 2);
            const D3DCOLOR c = s.Get(0, 0);
            s.Set(0, 0, c);
            bad += s.Raw(0, 0) != v;
        }
        EXPECT_EQ(bad, 0) << f;
    }
}

TEST(RasterFormats, OutsideTheSurfaceNothingHappens)
{
    Surface s(D3DFMT_A8R8G8B8, 2, 2);
    s.Set(2, 0, 0xFFFFFFFF);
    s.Set(0, 5, 0xFFFFFFFF);
    EXPECT_EQ(s.Get(2, 0), 0u);
    for (BYTE b : s.bytes)
        EXPECT_EQ(b, 0);
    // Block formats are written a block at a time by their owners: WritePixel leaves them.
    Surface d(D3DFMT_DXT1, 4, 4);
    d.Set(0, 0, 0xFFFFFFFF);
    for (BYTE b : d.bytes)
        EXPECT_EQ(b, 0);
}

TEST(RasterFormats, ConvertRectConvertsAndClips)
{
    Surface src(D3DFMT_X8R8G8B8, 8, 8);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
            src.Set(x, y, 0xFF000000 | (x * 32) << 16 | (y * 32) << 8 | 0x84);
    Surface dst(D3DFMT_R5G6B5, 6, 6);
    // A rectangle hanging over the source's left and the destination's right edges.
    qp::raster::ConvertRect(src.mem, RECT{-2, 1, 6, 4}, dst.mem, POINT{1, 2});
    for (UINT y = 0; y < 6; ++y)
        for (UINT x = 0; x < 6; ++x)
        {
            // Destination x = 1 + (sx + 2) for source sx >= 0, rows 2..4 from source rows 1..3.
            const int sx = int(x) - 3, sy = int(y) - 1;
            if (sx >= 0 && sy >= 1 && sy <= 3)
            {
                Surface one(D3DFMT_R5G6B5, 1, 1);
                one.Set(0, 0, src.Get(UINT(sx), UINT(sy)));
                EXPECT_EQ(dst.Raw(x, y), one.Raw(0, 0)) << x << "," << y;
            }
            else
                EXPECT_EQ(dst.Raw(x, y), 0u) << x << "," << y;
        }
    // The same format copies bytes; back to 32 bits reads as the rounded values.
    Surface copy(D3DFMT_R5G6B5, 6, 6);
    qp::raster::ConvertRect(dst.mem, RECT{0, 0, 6, 6}, copy.mem, POINT{0, 0});
    EXPECT_EQ(copy.bytes, dst.bytes);
    Surface wide(D3DFMT_A8R8G8B8, 6, 6);
    qp::raster::ConvertRect(dst.mem, RECT{0, 0, 6, 6}, wide.mem, POINT{0, 0});
    EXPECT_EQ(wide.Get(3, 2), dst.Get(3, 2));
    EXPECT_EQ(wide.Get(3, 2) >> 24, 0xFFu);
}

TEST(RasterFormats, ClearKeepsWhatItDoesNotClear)
{
    struct Case
    {
        D3DFORMAT format;
        DWORD     flags;
        float     z;
        DWORD     stencil;
        uint32_t  before, after;
    } cases[] = {
        {D3DFMT_D24S8, D3DCLEAR_ZBUFFER, 0.5f, 0, 0x000000AB, 0x800000AB},
        {D3DFMT_D24S8, D3DCLEAR_STENCIL, 0.f, 0x1CD, 0x12345600, 0x123456CD},
        {D3DFMT_D24X4S4, D3DCLEAR_STENCIL, 0.f, 0xFF, 0x12345600, 0x1234560F},
        {D3DFMT_D15S1, D3DCLEAR_ZBUFFER, 1.f, 0, 0x0001, 0xFFFF},
        {D3DFMT_D15S1, D3DCLEAR_STENCIL, 0.f, 1, 0x1234, 0x1235},
        {D3DFMT_D16, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0.25f, 7, 0xFFFF, 0x4000},
        {D3DFMT_D32, D3DCLEAR_ZBUFFER, 1.f, 0, 0, 0xFFFFFFFF},
        {D3DFMT_D24X8, D3DCLEAR_ZBUFFER, 2.f, 0, 0, 0xFFFFFF00}, // clamped to 1
    };
    for (const Case& c : cases)
    {
        Surface    target(D3DFMT_X8R8G8B8, 4, 4), depth(c.format, 4, 4);
        const UINT bytes = BytesPerPixel(c.format);
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x)
                std::memcpy(depth.bytes.data() + y * depth.mem.pitch + x * bytes, &c.before, bytes);
        const D3DVIEWPORT8 vp = {1, 1, 2, 3, 0.f, 1.f};
        const D3DRECT      r = {0, 0, 2, 2}; // cut to x 1, y 1 by the viewport
        qp::raster::Clear(target.mem, depth.mem, vp, 1, &r, c.flags, 0xFFFFFFFF, c.z, c.stencil);
        EXPECT_EQ(depth.Raw(1, 1), c.after) << c.format << " " << c.flags;
        EXPECT_EQ(depth.Raw(0, 0), c.before & (bytes == 2 ? 0xFFFF : 0xFFFFFFFF)) << c.format;
        EXPECT_EQ(depth.Raw(2, 1), c.before & (bytes == 2 ? 0xFFFF : 0xFFFFFFFF)) << c.format;
        EXPECT_EQ(target.Raw(1, 1), 0u); // no TARGET flag
    }
    // Without rectangles the whole viewport is cleared, and nothing outside it.
    Surface            t(D3DFMT_R5G6B5, 5, 5), none;
    const D3DVIEWPORT8 vp = {1, 2, 3, 2, 0.f, 1.f};
    qp::raster::Clear(t.mem, none.mem, vp, 0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                      0xFFFF0000, 1.f, 0);
    int set = 0;
    for (UINT y = 0; y < 5; ++y)
        for (UINT x = 0; x < 5; ++x)
            set += t.Raw(x, y) == 0xF800;
    EXPECT_EQ(set, 6);
    EXPECT_EQ(t.Raw(1, 2), 0xF800u);
    EXPECT_EQ(t.Raw(3, 3), 0xF800u);
}

TEST(RasterFormats, DrawsIntoEveryTargetFormat)
{
    struct Case
    {
        D3DFORMAT format;
        D3DCOLOR  expect; // read back, for the vertex colour 0x80C06030 over black with blending
    } cases[] = {{D3DFMT_A8R8G8B8, 0x80603018}, {D3DFMT_X8R8G8B8, 0xFF603018},
                 {D3DFMT_R5G6B5, 0xFF633119},   {D3DFMT_X1R5G5B5, 0xFF633119},
                 {D3DFMT_A1R5G5B5, 0xFF633119}, {D3DFMT_A4R4G4B4, 0x88663311},
                 {D3DFMT_R8G8B8, 0xFF603018}};
    for (const Case& c : cases)
    {
        Scene s(20, 4, c.format, D3DFMT_UNKNOWN);
        s.ClearAll(0x80000000, 1.f, 0);
        s.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
        s.rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
        s.rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        s.Draw(D3DPT_TRIANGLELIST, 2, Quad(-0.5f, -0.5f, 19.5f, 3.5f, 0x80C06030), kFvfTL);
        for (UINT x = 0; x < 20; x += 7)
        {
            const D3DCOLOR p = s.Pixel(x, 2);
            for (int sh = 0; sh < 32; sh += 8)
                EXPECT_NEAR(Channel(p, sh), Channel(c.expect, sh), 1)
                    << c.format << " x " << x << " channel " << sh << " " << std::hex << p;
        }
    }
}

} // namespace
