// qD3DFont's drawing and measuring: the frame of each draw from the trace, the batches of 50
// screen and 43 world glyphs, line feeds and skipped bytes, the vertices of the three placement
// rules (also on a shrunk texture), GetTextDimensions, every state of the blocks back after
// each draw, the lock failures, and white text in the front buffer texel for pixel.
#include "test_d3dfont_shared.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using fonttest::DrawnTriangles;
using fonttest::FontProbe;
using fonttest::FontTest;
using fonttest::Short;
using fonttest::SmallTextureFontTest;
using fonttest::Traced;

// The font's methods take a char* they could write to, so the text is copied into one static
// string. The pointer holds only until the next call, which overwrites the copy: use one Text per
// draw and keep no result. An empty text gives a pointer to its terminator.
char* Text(const std::string& s)
{
    static std::string keep;
    keep = s;
    return &keep[0];
}

// The first n records of the font's vertex buffer: what the last batch wrote.
template <class Vertex>
std::vector<Vertex> Written(const FontProbe& font, size_t n)
{
    // The count n is in vertices, six per glyph, so 18 reads back three glyphs. Size 0 locks the
    // whole buffer. Later batches write from the start of the buffer again, so callers keep their
    // texts well below one batch.
    BYTE* p = nullptr;
    EXPECT_EQ(D3D_OK, font.VertexBuffer()->Lock(0, 0, &p, D3DLOCK_READONLY));
    std::vector<Vertex> out((const Vertex*)p, (const Vertex*)p + n);
    font.VertexBuffer()->Unlock();
    return out;
}

// Names the three drawing calls, so that one table of cases can run each of them through the same
// checks.
enum class Draw
{
    Pixel,
    Viewport,
    World
};

// Position, scale and colour are fixed here and only text and flags vary, for tests that look at
// the calls and states and not at the placement. The final return is reached only by a value
// outside the enumeration.
bool RunDraw(FontProbe& font, Draw d, const std::string& text, unsigned long flags = 0)
{
    switch (d)
    {
    case Draw::Pixel:
        return font.DrawTextA(3, 4, 0xFFFFFFFF, Text(text), flags);
    case Draw::Viewport:
        // The argument count picks the overload: x and y as viewport fractions, then z, the two
        // scales and the colour.
        return font.DrawTextA(-0.5f, 0.5f, 0.25f, 0.1f, 0.1f, 0xFF00FF00, Text(text), flags);
    case Draw::World:
        return font.Draw3DText(Text(text), flags);
    }
    return false;
}

using DrawTest = FontTest;

// ---- The frame of a draw -----------------------------------------------------------------

TEST_F(DrawTest, EachDrawCapturesSetsLocksDrawsAndReappliesInOrder)
{
    FontProbe font;
    Ready(font);
    // The tokens become part of the expected call strings, so they are read after Ready and stay
    // valid only while the font is not restored again.
    const std::string save = std::to_string(font.SaveBlock()), draw = std::to_string(font.DrawBlock());
    struct Case
    {
        const char*              name;
        Draw                     draw;
        unsigned long            flags;
        std::vector<std::string> calls; // short method and arguments
    };
    // The address is printed with %p so that it can be compared as text with the stream argument
    // in the trace.
    const std::string vb = [&] {
        char s[40];
        std::snprintf(s, sizeof(s), "%p", (void*)font.VertexBuffer());
        return std::string(s);
    }();
    // The third argument is the address of a local pointer inside the draw, which the test cannot
    // know, so the expected text stops before it. The flags after it are checked separately below.
    const std::string lock = "IDirect3DVertexBuffer8::Lock 0, 0, ";
    // "AB" is two glyphs of two triangles each, hence the 4 in every DrawPrimitive. The filter and
    // cull overrides must follow ApplyStateBlock, because the draw block itself sets point filters
    // and cull mode 3 and would overwrite them. On pixel text qFONT_NOCULL and qFONT_CENTER add no
    // call.
    const Case        cases[] = {
        {"pixel text", Draw::Pixel, 0,
         {"CaptureStateBlock " + save, "ApplyStateBlock " + draw, "SetVertexShader", "SetStreamSource 0, " + vb + ", 28",
          lock, "IDirect3DVertexBuffer8::Unlock ", "DrawPrimitive D3DPT_TRIANGLELIST, 0, 4",
          "ApplyStateBlock " + save}},
        {"pixel text, linear", Draw::Pixel, qFONT_LINEAR | qFONT_NOCULL | qFONT_CENTER,
         {"CaptureStateBlock " + save, "ApplyStateBlock " + draw, "SetVertexShader", "SetStreamSource 0, " + vb + ", 28",
          "SetTextureStageState 0, D3DTSS_MINFILTER, 2", "SetTextureStageState 0, D3DTSS_MAGFILTER, 2",
          lock, "IDirect3DVertexBuffer8::Unlock ", "DrawPrimitive D3DPT_TRIANGLELIST, 0, 4",
          "ApplyStateBlock " + save}},
        {"viewport text", Draw::Viewport, 0,
         {"CaptureStateBlock " + save, "ApplyStateBlock " + draw, "SetVertexShader", "SetStreamSource 0, " + vb + ", 28",
          "GetViewport", lock, "IDirect3DVertexBuffer8::Unlock ",
          "DrawPrimitive D3DPT_TRIANGLELIST, 0, 4", "ApplyStateBlock " + save}},
        {"world text", Draw::World, 0,
         {"CaptureStateBlock " + save, "ApplyStateBlock " + draw, "SetVertexShader", "SetStreamSource 0, " + vb + ", 32",
          lock, "IDirect3DVertexBuffer8::Unlock ", "DrawPrimitive D3DPT_TRIANGLELIST, 0, 4",
          "ApplyStateBlock " + save}},
        {"world text, centred, both sides, linear", Draw::World, qFONT_CENTER | qFONT_NOCULL | qFONT_LINEAR,
         {"CaptureStateBlock " + save, "ApplyStateBlock " + draw, "SetVertexShader", "SetStreamSource 0, " + vb + ", 32",
          "SetTextureStageState 0, D3DTSS_MINFILTER, 2", "SetTextureStageState 0, D3DTSS_MAGFILTER, 2",
          "SetRenderState D3DRS_CULLMODE, 1", lock, "IDirect3DVertexBuffer8::Unlock ",
          "DrawPrimitive D3DPT_TRIANGLELIST, 0, 4", "ApplyStateBlock " + save}},
    };
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto trace = Traced([&] { EXPECT_TRUE(RunDraw(font, c.draw, "AB", c.flags)); });
        // Equal lengths rule out extra calls and keep the index into c.calls below in range.
        ASSERT_EQ(c.calls.size(), trace.size());
        for (size_t i = 0; i < trace.size(); ++i)
        {
            const std::string got = Short(trace[i].method) + " " + trace[i].args;
            // Position 0 means that the recorded call begins with the expected text, so a case may
            // leave out trailing arguments it cannot predict.
            EXPECT_EQ(0u, got.find(c.calls[i])) << got;
            EXPECT_EQ(D3D_OK, trace[i].result) << got;
        }
        // The lock discards; the vertex format is the layout's.
        for (const auto& r : trace)
        {
            if (r.method == "IDirect3DVertexBuffer8::Lock")
            {
                // The flags are the last argument and ", 0x2000" is eight characters long. 0x2000
                // is D3DLOCK_DISCARD, which lets the driver hand out fresh memory while earlier
                // batches are still being drawn.
                EXPECT_EQ(", 0x2000", r.args.substr(r.args.size() - 8)) << r.args;
            }
            if (Short(r.method) == "SetVertexShader")
            {
                // 0x112 is position, normal and one texture coordinate pair, 32 bytes in all.
                // 0x144 is transformed position, diffuse colour and one pair, 28 bytes. These
                // match the strides given to SetStreamSource.
                EXPECT_NE(std::string::npos, r.args.find(c.draw == Draw::World ? "112" : "144")) << r.args;
            }
        }
    }
    ASSERT_EQ(D3D_OK, dev->EndScene());
}

// The limits follow from the buffer's 8400 bytes and six vertices per glyph. Screen vertices of 28
// bytes give 300 vertices, exactly 50 glyphs. World vertices of 32 bytes give 262, which is 43
// whole glyphs using 258 vertices.
TEST_F(DrawTest, BatchesHoldFiftyScreenGlyphsOrFortyThreeWorldGlyphs)
{
    FontProbe font;
    Ready(font);
    // Control codes other than the line feed, and bytes from 0x80 up. The latter are negative
    // where char is signed, so they also exercise the range check on that side.
    const std::string skipped = "\t\r\x01\x1f\x80\xa0\xff";
    // Built to 126 bytes: 50 letters, 20 line feeds (two after every fifth letter) and 56 skipped
    // bytes (seven after every seventh letter). It must still fill exactly one batch, so a count
    // of bytes instead of glyphs would show.
    std::string       fiftyWithBreaks;
    for (int i = 0; i < 50; ++i)
        fiftyWithBreaks += std::string(1, char('A' + i % 26)) + (i % 5 == 0 ? "\n\n" : "") +
                           (i % 7 == 0 ? skipped : "");
    struct Case
    {
        const char*           name;
        Draw                  draw;
        std::string           text;
        // One entry per DrawPrimitive, in order, at two triangles per glyph.
        std::vector<unsigned> triangles;
        int                   locks; // the first, and one after each full batch
    };
    // A batch is drawn as soon as it is full and the buffer is locked again at once. So 50 glyphs
    // need two locks but one draw, the second lock ending with nothing to draw, and 100 glyphs
    // need three locks. A text without glyphs still locks once and draws nothing.
    const Case cases[] = {
        {"50 pixel glyphs", Draw::Pixel, std::string(50, 'x'), {100}, 2},
        {"51 pixel glyphs", Draw::Pixel, std::string(51, 'x'), {100, 2}, 2},
        {"100 pixel glyphs", Draw::Pixel, std::string(100, 'x'), {100, 100}, 3},
        {"51 viewport glyphs", Draw::Viewport, std::string(51, 'x'), {100, 2}, 2},
        {"43 world glyphs", Draw::World, std::string(43, 'x'), {86}, 2},
        {"44 world glyphs", Draw::World, std::string(44, 'x'), {86, 2}, 2},
        {"line feeds and skipped bytes take no room", Draw::Pixel, fiftyWithBreaks, {100}, 2},
        {"spaces and code 127 are glyphs", Draw::World, std::string(40, ' ') + "\x7f\x7f\x7f" + "x", {86, 2}, 2},
        {"an empty text draws nothing", Draw::Pixel, "", {}, 1},
        {"only line feeds", Draw::World, "\n\n\n", {}, 1},
    };
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counters run on across the cases, so each case is measured as a difference from
        // here.
        const int  locks = platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock");
        const int  unlocks = platctl::D3DCallCount("IDirect3DVertexBuffer8::Unlock");
        const auto trace = Traced([&] { EXPECT_TRUE(RunDraw(font, c.draw, c.text)); });
        EXPECT_EQ(c.triangles, DrawnTriangles(trace));
        EXPECT_EQ(c.locks, platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock") - locks);
        // As many unlocks as locks: the buffer has to be unlocked even when the last batch is
        // empty, or the next draw would find it still locked.
        EXPECT_EQ(c.locks, platctl::D3DCallCount("IDirect3DVertexBuffer8::Unlock") - unlocks);
        // Even an empty text goes through the capture and the final apply, so the trace has a last
        // call in every case.
        EXPECT_EQ("ApplyStateBlock", Short(trace.back().method));
    }
    ASSERT_EQ(D3D_OK, dev->EndScene());
}

// ---- Placement ------------------------------------------------------------------------------

// Six screen vertices of a glyph with its top-left at the pen (x, y), w by h pixels.
void ExpectScreenGlyph(const SScreenFontVertex* v, const FontProbe& font, int code, float x,
                       float y, float w, float h, float z, DWORD colour)
{
    // A glyph's rectangle is left, top, right, bottom in texture coordinates, so r[0] and r[2] are
    // u and r[1] and r[3] are v.
    const float* r = font.Rect(code);
    struct Corner
    {
        float x, y, u, v;
    };
    // The order is bottom-left, top-left, bottom-right, then top-right, bottom-right, top-left.
    // Both triangles run clockwise on the screen, which the recorded cull mode 3
    // (counter-clockwise faces are dropped) lets through.
    const Corner corners[6] = {{x, y + h, r[0], r[3]},     {x, y, r[0], r[1]},
                               {x + w, y + h, r[2], r[3]}, {x + w, y, r[2], r[1]},
                               {x + w, y + h, r[2], r[3]}, {x, y, r[0], r[1]}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("code " + std::to_string(code) + " vertex " + std::to_string(i + 1));
        // Direct3D 8 puts pixel centres on whole coordinates, so a quad must move half a pixel up
        // and left for texels to fall on pixels. A pen at 10.5, 20 is therefore written as 10,
        // 19.5. Positions are computed and get a tolerance, while texture coordinates must match
        // exactly.
        EXPECT_NEAR(corners[i].x - 0.5f, v[i].x, 1e-3f);
        EXPECT_NEAR(corners[i].y - 0.5f, v[i].y, 1e-3f);
        EXPECT_EQ(z, v[i].z);
        EXPECT_EQ(1.0f, v[i].rhw);
        EXPECT_EQ(colour, v[i].colour);
        EXPECT_EQ(corners[i].u, v[i].u);
        EXPECT_EQ(corners[i].v, v[i].v);
    }
}

TEST_F(DrawTest, PixelTextSitsAtThePenTexelForPixelAndLineFeedsStepOneLine)
{
    FontProbe font;
    Ready(font, 14);
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    // The two line feeds put B two lines below A and back at the starting x. The tab neither draws
    // nor moves the pen, so C begins where B ends. The trailing 0x80 adds no vertices.
    ASSERT_TRUE(font.DrawTextA(10.5f, 20.0f, 0x80FF8040, Text("A\n\nB\tC\x80"), 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    const auto  v = Written<SScreenFontVertex>(font, 18);
    const float L = font.LineTexels();
    ExpectScreenGlyph(&v[0], font, 'A', 10.5f, 20.0f, font.TexelWidth('A'), font.TexelHeight('A'),
                      0.9f, 0x80FF8040);
    ExpectScreenGlyph(&v[6], font, 'B', 10.5f, 20.0f + 2 * L, font.TexelWidth('B'),
                      font.TexelHeight('B'), 0.9f, 0x80FF8040);
    ExpectScreenGlyph(&v[12], font, 'C', 10.5f + font.TexelWidth('B'), 20.0f + 2 * L,
                      font.TexelWidth('C'), font.TexelHeight('C'), 0.9f, 0x80FF8040);
}

TEST_F(SmallTextureFontTest, AShrunkTextureDrawsGlyphsLargerButStepsLinesInTexels)
{
    FontProbe font;
    Ready(font, 50);
    // The factor 2 in the expected sizes below is 1 / 0.5 and holds only for this scale.
    ASSERT_EQ(0.5f, font.GlyphScale());
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_TRUE(font.DrawTextA(0, 0, 0xFFFFFFFF, Text("W\nW"), 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    const auto v = Written<SScreenFontVertex>(font, 12);
    ExpectScreenGlyph(&v[0], font, 'W', 0, 0, 2 * font.TexelWidth('W'), 2 * font.TexelHeight('W'),
                      0.9f, 0xFFFFFFFF);
    // The line step is not multiplied by 2: the second W starts LineTexels below the first
    // although both are drawn at twice their texel size.
    ExpectScreenGlyph(&v[6], font, 'W', 0, font.LineTexels(), 2 * font.TexelWidth('W'),
                      2 * font.TexelHeight('W'), 0.9f, 0xFFFFFFFF);
}

TEST_F(DrawTest, ViewportTextIsPlacedByFractionsAndSizedByTheViewportHeight)
{
    FontProbe font;
    Ready(font, 16);
    // The viewport is set explicitly because the expected pens and the 480 in the formulas below
    // depend on its size.
    D3DVIEWPORT8 vp = {0, 0, 640, 480, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, dev->SetViewport(&vp));
    const float L = font.LineTexels();
    struct Case
    {
        const char* name;
        float       x, y, xScale, yScale;
        float       penX, penY; // pixels
    };
    // The pens follow (x + 1) * 640 / 2 and (y - 1) * 480 / 2. For x = 0 and y = 0 that gives 320
    // and -240. Negative rows are fine here, as the vertices are read from the buffer and not from
    // the screen.
    const Case cases[] = {
        {"top-left corner", -1.0f, 1.0f, 0.1f, 0.05f, 0.0f, 0.0f},
        {"the centre, y grows downward", 0.0f, 0.0f, 0.2f, 0.1f, 320.0f, -240.0f},
        {"y = -1 lies a viewport height above row 0", 1.0f, -1.0f, 0.05f, 0.05f, 640.0f, -480.0f},
    };
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(font.DrawTextA(c.x, c.y, 0.25f, c.xScale, c.yScale, 0xFF0000FF, Text("Hi\nW"), 0));
        const auto  v = Written<SScreenFontVertex>(font, 18);
        // Pixels per texel. Both axes use the viewport's height, so equal scales keep the glyphs'
        // proportions on a viewport that is not square. With yScale 0.05 a line is 24 pixels high,
        // whatever the font's own size.
        const float kx = 480.0f * c.xScale / L, ky = 480.0f * c.yScale / L;
        ExpectScreenGlyph(&v[0], font, 'H', c.penX, c.penY, kx * font.TexelWidth('H'),
                          ky * font.TexelHeight('H'), 0.25f, 0xFF0000FF);
        ExpectScreenGlyph(&v[6], font, 'i', c.penX + kx * font.TexelWidth('H'), c.penY,
                          kx * font.TexelWidth('i'), ky * font.TexelHeight('i'), 0.25f, 0xFF0000FF);
        ExpectScreenGlyph(&v[12], font, 'W', c.penX, c.penY + 480.0f * c.yScale,
                          kx * font.TexelWidth('W'), ky * font.TexelHeight('W'), 0.25f, 0xFF0000FF);
        // A line is yScale viewport heights high.
        EXPECT_NEAR(480.0f * c.yScale, ky * L, 1e-3f);
    }
    // The viewport's offset is not added: the formula uses its size alone.
    D3DVIEWPORT8 offset = {100, 50, 320, 240, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, dev->SetViewport(&offset));
    ASSERT_TRUE(font.DrawTextA(-1.0f, 1.0f, 0.0f, 0.1f, 0.1f, 0, Text("H"), 0));
    // Vertex 1 is the top-left corner. With x = -1 the pen is 0 and the half-pixel shift leaves
    // -0.5; adding the viewport's X of 100 would give 99.5.
    EXPECT_NEAR(-0.5f, Written<SScreenFontVertex>(font, 2)[1].x, 1e-4f);
    ASSERT_EQ(D3D_OK, dev->EndScene());
}

// Six world vertices of a glyph with its bottom-left at (x, y), w by h units.
void ExpectWorldGlyph(const SWorldFontVertex* v, const FontProbe& font, int code, float x, float y,
                      float w, float h)
{
    const float* r = font.Rect(code);
    struct Corner
    {
        float x, y, u, v;
    };
    // Same corner order as on the screen, but y grows upward here: the top edge is y + h and takes
    // the rectangle's top coordinate r[1]. World glyphs get no half-pixel shift.
    const Corner corners[6] = {{x, y, r[0], r[3]},     {x, y + h, r[0], r[1]}, {x + w, y, r[2], r[3]},
                               {x + w, y + h, r[2], r[1]}, {x + w, y, r[2], r[3]}, {x, y + h, r[0], r[1]}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("code " + std::to_string(code) + " vertex " + std::to_string(i + 1));
        EXPECT_NEAR(corners[i].x, v[i].x, 1e-4f);
        EXPECT_NEAR(corners[i].y, v[i].y, 1e-4f);
        EXPECT_EQ(0.0f, v[i].z);
        EXPECT_EQ(0.0f, v[i].nx);
        EXPECT_EQ(0.0f, v[i].ny);
        // The text lies in the plane z = 0 and its normal points to a viewer looking along +z.
        EXPECT_EQ(-1.0f, v[i].nz);
        EXPECT_EQ(corners[i].u, v[i].u);
        EXPECT_EQ(corners[i].v, v[i].v);
    }
}

TEST_F(DrawTest, WorldTextRunsTenTexelsPerUnitWithLinesDownTheYAxis)
{
    FontProbe font;
    Ready(font, 12);
    // All expected world sizes are texels divided by ten, so a line of 20 texels would be 2 units
    // high.
    const float L = font.LineTexels() / 10.0f;
    auto        w = [&](int c) { return font.TexelWidth(c) / 10.0f; };
    auto        h = [&](int c) { return font.TexelHeight(c) / 10.0f; };
    ASSERT_EQ(D3D_OK, dev->BeginScene());

    // Without centring, the origin is the bottom-left of the first line, and the second line's
    // bottom lies one line height below it.
    ASSERT_TRUE(font.Draw3DText(Text("Ab\nc"), 0));
    auto v = Written<SWorldFontVertex>(font, 18);
    ExpectWorldGlyph(&v[0], font, 'A', 0, 0, w('A'), h('A'));
    ExpectWorldGlyph(&v[6], font, 'b', w('A'), 0, w('b'), h('b'));
    ExpectWorldGlyph(&v[12], font, 'c', 0, -L, w('c'), h('c'));

    // Centred: one line about the origin.
    ASSERT_TRUE(font.Draw3DText(Text("Ab"), qFONT_CENTER));
    v = Written<SWorldFontVertex>(font, 12);
    const float width = w('A') + w('b');
    ExpectWorldGlyph(&v[0], font, 'A', -width / 2, -L / 2, w('A'), h('A'));
    // Glyph b owns vertices 6 to 11: v[8] is its bottom-right corner and v[7] its top-left one.
    EXPECT_NEAR(width / 2, v[8].x, 1e-4f) << "the right edge of b";
    EXPECT_NEAR(L / 2, v[7].y, 1e-4f) << "the top of the line";

    // Two lines: centred across, the block below the origin.
    ASSERT_TRUE(font.Draw3DText(Text("Ab\nc"), qFONT_CENTER));
    // The start is minus half the widest line's width and minus half the height of all lines. One
    // line starts at -L / 2, two lines at -2L / 2 = -L, and the second then lies at -2L. The c
    // begins at the same left edge as A: lines are not centred one by one.
    v = Written<SWorldFontVertex>(font, 18);
    ExpectWorldGlyph(&v[0], font, 'A', -width / 2, -L, w('A'), h('A'));
    ExpectWorldGlyph(&v[12], font, 'c', -width / 2, -2 * L, w('c'), h('c'));
    ASSERT_EQ(D3D_OK, dev->EndScene());
}

// ---- Measuring -------------------------------------------------------------------------------

TEST_F(DrawTest, GetTextDimensionsMeasuresTheWidestLineAndEveryLineInTexels)
{
    FontProbe font;
    Ready(font, 12);
    const float L = font.LineTexels();
    // The widths are summed as floats and cut to a whole number once at the end. The cast to
    // unsigned char keeps a byte such as 0x80 from becoming a negative glyph index.
    auto        w = [&](const std::string& s) {
        float sum = 0;
        for (char c : s)
            sum += font.TexelWidth((unsigned char)c);
        return (LONG)sum;
    };
    struct Case
    {
        const char* name;
        std::string text;
        LONG        cx, cy;
    };
    // The height is the number of line feeds plus one, times the line height. An empty text is
    // therefore one line high, and a trailing line feed opens another line without changing the
    // width.
    const Case cases[] = {
        {"two lines", "ab\ncde", std::max(w("ab"), w("cde")), (LONG)(2 * L)},
        {"the first line is wider", "WWW\ni", w("WWW"), (LONG)(2 * L)},
        {"empty", "", 0, (LONG)L},
        {"a trailing line feed", "ab\n", w("ab"), (LONG)(2 * L)},
        {"skipped bytes", "a\tb\x80\xff\r", w("ab"), (LONG)L},
        {"code 127 adds nothing", "a\x7f", w("a"), (LONG)L},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from -1 shows that both members are written, even where the answer is 0.
        SIZE size = {-1, -1};
        EXPECT_TRUE(font.GetTextDimensions(Text(c.text), &size));
        EXPECT_EQ(c.cx, size.cx);
        EXPECT_EQ(c.cy, size.cy);
    }
    // A null text must leave the caller's size as it was, hence the recognisable 7 and 9.
    const auto calls = Traced([&] {
        SIZE size = {7, 9};
        EXPECT_FALSE(font.GetTextDimensions(nullptr, &size));
        EXPECT_EQ(7, size.cx);
        EXPECT_EQ(9, size.cy);
        EXPECT_FALSE(font.GetTextDimensions(Text("x"), nullptr));
    });
    EXPECT_TRUE(calls.empty()) << "measuring calls nothing on the device";
    // One log line for each of the two refused calls, and none from the successful cases above.
    restest::ExpectLog("qD3DFont::GetTextDimensions failed\nqD3DFont::GetTextDimensions failed\n");
}

// ---- States ---------------------------------------------------------------------------------

// What the game has set before a draw: a value other than the font's for each of its states.
struct GameState
{
    // Chooses between a texture stage state and a render state. The stage number that follows is
    // used only for the former.
    bool  stage;
    DWORD number, type, value;
};
// The values also differ from those qFONT_LINEAR and qFONT_NOCULL set, because a value shared with
// the font would hide a state that was not put back. For example, the cull mode is D3DCULL_CW,
// neither the block's 3 nor the flag's 1. A state added to the font's blocks needs a row here.
const GameState kGameStates[] = {
    {false, 0, D3DRS_ALPHABLENDENABLE, FALSE},
    {false, 0, D3DRS_SRCBLEND, D3DBLEND_ONE},
    {false, 0, D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {false, 0, D3DRS_ALPHATESTENABLE, FALSE},
    {false, 0, D3DRS_ALPHAREF, 0x40},
    {false, 0, D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {false, 0, D3DRS_FILLMODE, D3DFILL_WIREFRAME},
    {false, 0, D3DRS_CULLMODE, D3DCULL_CW},
    {false, 0, D3DRS_ZENABLE, D3DZB_TRUE},
    {false, 0, D3DRS_STENCILENABLE, TRUE},
    {false, 0, D3DRS_CLIPPING, FALSE},
    {false, 0, D3DRS_EDGEANTIALIAS, TRUE},
    {false, 0, D3DRS_CLIPPLANEENABLE, 1},
    {false, 0, D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS},
    {false, 0, D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE},
    {false, 0, D3DRS_FOGENABLE, TRUE},
    {true, 0, D3DTSS_COLOROP, D3DTOP_ADD},
    {true, 0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
    {true, 0, D3DTSS_COLORARG2, D3DTA_TEXTURE},
    {true, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {true, 0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
    {true, 0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE},
    {true, 0, D3DTSS_MINFILTER, D3DTEXF_NONE},
    {true, 0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC},
    {true, 0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR},
    {true, 0, D3DTSS_TEXCOORDINDEX, 1},
    {true, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2},
    {true, 1, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {true, 1, D3DTSS_ALPHAOP, D3DTOP_ADD},
};

// A null texture is allowed and leaves stage 0 unbound. A failed ASSERT leaves only this helper,
// not the calling test.
void SetGameStates(IDirect3DTexture8* texture)
{
    ASSERT_EQ(D3D_OK, pDev->SetTexture(0, texture));
    for (const GameState& s : kGameStates)
    {
        if (s.stage)
            ASSERT_EQ(D3D_OK, pDev->SetTextureStageState(s.number, (D3DTEXTURESTAGESTATETYPE)s.type, s.value));
        else
            ASSERT_EQ(D3D_OK, pDev->SetRenderState((D3DRENDERSTATETYPE)s.type, s.value));
    }
}

void ExpectGameStates(IDirect3DTexture8* texture)
{
    IDirect3DBaseTexture8* bound = nullptr;
    ASSERT_EQ(D3D_OK, pDev->GetTexture(0, &bound));
    EXPECT_EQ((IDirect3DBaseTexture8*)texture, bound);
    // GetTexture adds a reference, which must be given back or the texture would outlive its test.
    if (bound)
        bound->Release();
    for (const GameState& s : kGameStates)
    {
        // A value that occurs nowhere in the table, so a getter that writes nothing cannot pass
        // for a restored state.
        DWORD value = 0xDEADBEEF;
        if (s.stage)
            ASSERT_EQ(D3D_OK, pDev->GetTextureStageState(s.number, (D3DTEXTURESTAGESTATETYPE)s.type, &value));
        else
            ASSERT_EQ(D3D_OK, pDev->GetRenderState((D3DRENDERSTATETYPE)s.type, &value));
        EXPECT_EQ(s.value, value) << (s.stage ? "stage state " : "render state ") << s.type;
    }
}

TEST_F(DrawTest, EveryStateOfTheBlocksComesBackAfterEachDraw)
{
    FontProbe font;
    Ready(font);
    IDirect3DTexture8* game = nullptr;
    // A texture of the test's own, so that the game's binding can be told apart from the glyph
    // texture the draw block binds.
    ASSERT_EQ(D3D_OK, dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &game));
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    for (Draw d : {Draw::Pixel, Draw::Viewport, Draw::World})
        for (unsigned long flags : {0ul, (unsigned long)(qFONT_LINEAR | qFONT_NOCULL | qFONT_CENTER)})
        {
            SCOPED_TRACE(std::to_string((int)d) + " flags " + std::to_string(flags));
            // Set again before every draw, so that each of the six combinations starts from the
            // same states and a failure does not carry over to the next.
            SetGameStates(game);
            ASSERT_TRUE(RunDraw(font, d, "Quarn\n4D", flags));
            ExpectGameStates(game);
            // What the blocks do not cover stays as the draw left it.
            DWORD fvf = 0;
            // For a fixed-function format GetVertexShader returns the vertex format code itself.
            ASSERT_EQ(D3D_OK, dev->GetVertexShader(&fvf));
            EXPECT_EQ(d == Draw::World ? 0x112u : 0x144u, fvf);
            IDirect3DVertexBuffer8* stream = nullptr;
            UINT                    stride = 0;
            ASSERT_EQ(D3D_OK, dev->GetStreamSource(0, &stream, &stride));
            EXPECT_EQ(font.VertexBuffer(), stream);
            EXPECT_EQ(d == Draw::World ? 32u : 28u, stride);
            // GetStreamSource adds a reference to the buffer, as GetTexture does to a texture.
            if (stream)
                stream->Release();
        }
    ASSERT_EQ(D3D_OK, dev->EndScene());
    // The device holds references to whatever is bound. Both bindings are cleared before the test
    // drops its texture and the font goes, so that neither object is kept alive by the device.
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, nullptr, 0);
    game->Release();
}

// ---- Failures -------------------------------------------------------------------------------

TEST_F(DrawTest, ADrawWhoseLockFailsStopsRestoresTheStatesAndAnswersFalse)
{
    FontProbe font;
    Ready(font);
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    struct Case
    {
        const char*           name;
        int                   nth; // which lock fails
        std::vector<unsigned> triangles;
    };
    // With 60 glyphs the first batch of 50 is drawn as 100 triangles. When the lock after it
    // fails, the other ten glyphs are not drawn, but what was already drawn stays.
    const Case cases[] = {{"the first lock", 1, {}}, {"the lock after a full batch", 2, {100}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetGameStates(nullptr);
        // The count picks the failing call: 1 fails the lock before any glyph is written, 2 the
        // one that follows the full batch.
        platctl::FailCall("IDirect3DVertexBuffer8::Lock", D3DERR_INVALIDCALL, c.nth);
        const auto trace = Traced([&] { EXPECT_FALSE(RunDraw(font, Draw::Pixel, std::string(60, 'x'))); });
        EXPECT_EQ(c.triangles, DrawnTriangles(trace));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ("ApplyStateBlock", Short(trace.back().method));
        // The last block applied must be the saved one. The draw block is applied through the same
        // method, so the name alone would not prove that the states came back.
        EXPECT_EQ(std::to_string(font.SaveBlock()), trace.back().args);
        ExpectGameStates(nullptr);
        // Clears the injected failure so that it cannot reach the next case or the successful draw
        // after the loop.
        platctl::ClearFailures();
    }
    // The font draws again once the buffer locks.
    EXPECT_TRUE(RunDraw(font, Draw::Pixel, "ok"));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    restest::ExpectNoReports();
}

TEST_F(DrawTest, AFontWithoutItsDeviceResourcesDrawsNothing)
{
    FontProbe font;
    // Init alone makes the glyph texture but neither vertex buffer nor state blocks. A draw must
    // then answer false before its first device call, the capture included.
    ASSERT_TRUE(font.Init(Face(), 12, 0));
    for (Draw d : {Draw::Pixel, Draw::Viewport, Draw::World})
    {
        EXPECT_TRUE(Traced([&] { EXPECT_FALSE(RunDraw(font, d, "x")); }).empty());
    }
    ASSERT_TRUE(font.Restore());
    // Invalidate drops the buffer and blocks again, which brings the font back to refusing while
    // its texture remains.
    font.Invalidate();
    EXPECT_TRUE(Traced([&] { EXPECT_FALSE(RunDraw(font, Draw::World, "x")); }).empty());
}

// ---- Pixels ---------------------------------------------------------------------------------

// White text on black: every pixel of each glyph's box is its texel's alpha times white (the
// texel's coverage, blended over black), texel for pixel; nothing outside the boxes is lit.
TEST_F(DrawTest, WhiteTextOnBlackShowsItsTexelsPixelForPixelInTheFrontBuffer)
{
    FontProbe font;
    Ready(font, 16);
    const std::string text = "Quarn 4D\nfont";
    // A whole-number pen: together with the half-pixel shift, each texel centre then falls exactly
    // on a pixel centre, and the point filter picks that texel alone.
    const int         x0 = 16, y0 = 24;
    // Over black, source-alpha blending of white leaves just alpha times white, so a pixel's
    // brightness can be compared with its texel directly.
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_TRUE(font.DrawTextA((float)x0, (float)y0, 0xFFFFFFFF, Text(text), 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    ASSERT_EQ(D3D_OK, dev->Present(nullptr, nullptr, nullptr, nullptr));

    UINT                        width = 0, height = 0;
    const std::vector<D3DCOLOR> front = FrontBufferPixels(&width, &height);
    const std::vector<WORD>     texels = font.Texels();
    // Marks every pixel that belongs to a glyph's box, so that the loop at the end can require all
    // the others to be black.
    std::vector<bool>           inBox(front.size(), false);
    const int                   W = (int)font.TextureWidth();
    float                       penX = 0, penY = 0;
    int                         lit = 0;
    for (char ch : text)
    {
        if (ch == '\n')
        {
            penX = 0;
            penY += font.LineTexels();
            continue;
        }
        // The rectangles are stored as fractions of the texture; rounding recovers the whole texel
        // positions.
        const int tx = (int)std::lround(font.TexelLeft(ch)), ty = (int)std::lround(font.TexelTop(ch));
        const int gw = (int)std::lround(font.TexelWidth(ch)), gh = (int)std::lround(font.TexelHeight(ch));
        for (int j = 0; j < gh; ++j)
            for (int i = 0; i < gw; ++i)
            {
                const int    px = x0 + (int)penX + i, py = y0 + (int)penY + j;
                const size_t at = (size_t)py * width + px;
                inBox[at] = true;
                // In A4R4G4B4 the alpha is the top four bits, so the shift leaves 0 to 15.
                const int a = texels[(size_t)(ty + j) * W + tx + i] >> 12;
                const D3DCOLOR c = front[at];
                const int      r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                // Four-bit alpha widens to eight bits by a factor of 17: 15 becomes 255 and 8
                // becomes 136. The tolerance of 2 allows for rounding in the blend. The alpha test
                // with reference 8 drops only a = 0, since a = 1 is already 17.
                ASSERT_NEAR(a * 17, r, 2) << "'" << ch << "' texel " << i << "," << j;
                ASSERT_EQ(r, g);
                ASSERT_EQ(r, b);
                lit += a > 0;
            }
        penX += font.TexelWidth(ch);
    }
    // Without this, a blank glyph texture and a black screen would agree at every pixel and the
    // test would pass.
    EXPECT_GT(lit, 100);
    for (size_t i = 0; i < front.size(); ++i)
    {
        if (!inBox[i])
        {
            // Only the colour bits are compared; the top byte of a front buffer pixel is left out.
            ASSERT_EQ(0u, front[i] & 0xFFFFFF) << "pixel " << i % width << "," << i / width;
        }
    }
}

} // namespace
