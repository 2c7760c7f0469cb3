// qD3DFont's glyph texture and device resources: the texture size rule and its shrinking on a
// small device, the packing of the glyphs against GDI's extents, the A4R4G4B4 texels against
// GDI's pixels, the two recorded state blocks, Invalidate and Restore around a device reset,
// the failures of each step, and ownership across repeated calls and assignment.
#include "test_d3dfont_shared.h"

#include "qexporttest.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
using fonttest::Traced;
using fonttest::FontProbe;
using fonttest::FontTest;
using fonttest::GdiReference;
using fonttest::Short;
using fonttest::SmallTextureFontTest;
using restest::ExpectLog;
using restest::ExpectNoReports;
using restest::ExpectReports;
using restest::Report;

// The first CreateTexture of a trace: "width, height, levels, usage, format, pool, ...".
std::string CreateTextureArgs(const std::vector<platctl::D3DCallRecord>& trace)
{
    for (const platctl::D3DCallRecord& r : trace)
        if (Short(r.method) == "CreateTexture")
            return r.args;
    return std::string();
}

TEST_F(FontTest, TextureSizeFollowsThePointHeight)
{
    struct Case
    {
        unsigned long points, size;
    };
    const Case cases[] = {{8, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        FontProbe font;
        const auto trace = Traced([&] { EXPECT_TRUE(font.Init(Face(), c.points, 0)); });
        EXPECT_EQ(c.size, font.TextureWidth());
        EXPECT_EQ(c.size, font.TextureHeight());
        EXPECT_EQ(1.0f, font.GlyphScale());
        const std::string n = std::to_string(c.size);
        // One level, no usage, A4R4G4B4 (26) in the managed pool (1).
        EXPECT_EQ(0u, CreateTextureArgs(trace).find(n + ", " + n + ", 1, 0x0, 26, 1, "))
            << CreateTextureArgs(trace);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(D3D_OK, font.Texture()->GetLevelDesc(0, &desc));
        EXPECT_EQ(D3DFMT_A4R4G4B4, desc.Format);
        EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
        EXPECT_EQ(1u, font.Texture()->GetLevelCount());
    }
    ExpectNoReports();
}

TEST_F(SmallTextureFontTest, ATextureTooLargeForTheDeviceShrinksWithItsFont)
{
    FontProbe font;
    ASSERT_TRUE(font.Init(Face(), 50, 0));
    EXPECT_EQ(512u, font.TextureWidth());
    EXPECT_EQ(512u, font.TextureHeight());
    EXPECT_EQ(0.5f, font.GlyphScale());
    // The GDI font is made at half the screen's 96 dots per inch: 50 points at 48 dpi.
    GdiReference half("Arial", 50, 0, 0.5f), full("Arial", 50, 0);
    EXPECT_EQ(half.Extent('W').cx, std::lround(font.TexelWidth('W')));
    EXPECT_EQ(half.Extent('W').cy, std::lround(font.TexelHeight('W')));
    EXPECT_LT(half.Extent('W').cy, full.Extent('W').cy);
    // Sizes within the limit are untouched.
    FontProbe small;
    ASSERT_TRUE(small.Init(Face(), 40, 0));
    EXPECT_EQ(512u, small.TextureWidth());
    EXPECT_EQ(1.0f, small.GlyphScale());
}

// Nothing keeps the rows inside a shrunk texture: the glyphs below its edge are lost and their
// rectangles reach past v = 1, and Init still answers true.
TEST_F(SmallTextureFontTest, RowsPastTheBottomEdgeLoseTheirGlyphs)
{
    FontProbe font;
    ASSERT_TRUE(font.Init(Face(), 150, 0));
    EXPECT_EQ(512u, font.TextureWidth());
    EXPECT_EQ(0.5f, font.GlyphScale());
    EXPECT_GT(font.Rect('~')[3], 1.0f);
    EXPECT_LE(font.Rect(' ')[3], 1.0f);
    for (WORD t : font.Texels())
        ASSERT_TRUE(t == 0 || (t & 0x0FFF) == 0x0FFF) << std::hex << t;
    ExpectNoReports();
}

// The packing replayed with GDI's own extents: the space at 0,0, each glyph one texel right of
// the one before, a new row cy + 1 lower when the next glyph would not fit with its gap.
TEST_F(FontTest, GlyphsArePackedInRowsWithOneTexelGaps)
{
    struct Case
    {
        const char*   face;
        unsigned long points, flags;
    };
    const Case cases[] = {{"Arial", 12, 0},           {"Times New Roman", 20, qFONT_ITALIC},
                          {"Courier New", 30, 0},     {"Verdana", 41, qFONT_BOLD},
                          {"Arial", 16, qFONT_BOLD | qFONT_ITALIC}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
        FontProbe font;
        ASSERT_TRUE(font.Init(const_cast<char*>(c.face), c.points, c.flags));
        GdiReference gdi(c.face, c.points, c.flags);
        const float  W = (float)font.TextureWidth(), H = (float)font.TextureHeight();
        unsigned     x = 0, y = 0, rows = 1;
        for (int code = 32; code <= 126; ++code)
        {
            const SIZE s = gdi.Extent((char)code);
            if (x + s.cx + 1 > font.TextureWidth())
            {
                x = 0;
                y += s.cy + 1;
                ++rows;
            }
            const float* r = font.Rect(code);
            ASSERT_EQ(x / W, r[0]) << "code " << code;
            ASSERT_EQ(y / H, r[1]) << "code " << code;
            ASSERT_EQ((x + s.cx) / W, r[2]) << "code " << code;
            ASSERT_EQ((y + s.cy) / H, r[3]) << "code " << code;
            x += s.cx + 1;
        }
        EXPECT_GT(rows, 1u) << "the case should break rows";
        EXPECT_LE(y / H + font.Rect(126)[3] - font.Rect(126)[1], 1.0f) << "all rows fit";
        EXPECT_EQ(0.0f, font.Rect(' ')[0]);
        EXPECT_EQ(0.0f, font.Rect(' ')[1]);
        EXPECT_EQ(font.Rect(' ')[2] + 1.0f / W, font.Rect('!')[0]);
    }
}

// Every texel is 0 or white with the blue channel's coverage as 4-bit alpha; the DIB the font
// drew into is rebuilt with the same GDI calls at the glyphs' places.
TEST_F(FontTest, TexelsAreWhiteWithTheGlyphCoverageInSixteenths)
{
    FontProbe font;
    ASSERT_TRUE(font.Init(Face(), 18, 0));
    const std::vector<WORD> texels = font.Texels();
    const unsigned long     W = font.TextureWidth(), H = font.TextureHeight();
    ASSERT_EQ(size_t(W * H), texels.size());

    GdiReference gdi("Arial", 18, 0);
    BITMAPINFO   info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), (LONG)W, -(LONG)H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void*   bits = nullptr;
    HBITMAP dib = CreateDIBSection(gdi.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bits);
    SelectObject(gdi.dc, dib);
    SetTextColor(gdi.dc, 0xFFFFFF);
    SetBkColor(gdi.dc, 0);
    for (int code = 32; code <= 126; ++code)
    {
        const char c = (char)code;
        ExtTextOutA(gdi.dc, (int)std::lround(font.TexelLeft(code)),
                    (int)std::lround(font.TexelTop(code)), ETO_OPAQUE, nullptr, &c, 1, nullptr);
    }
    const DWORD* pixels = (const DWORD*)bits;
    int          covered = 0, partial = 0;
    for (size_t i = 0; i < texels.size(); ++i)
    {
        const WORD a = WORD((pixels[i] & 0xFF) >> 4);
        ASSERT_EQ(a ? WORD(a * 0x1000 + 0x0FFF) : WORD(0), texels[i]) << "texel " << i % W << ", " << i / W;
        covered += a != 0;
        partial += a != 0 && a != 15;
    }
    EXPECT_GT(covered, 500);
    EXPECT_GT(partial, 100) << "anti-aliased edges";
    DeleteObject(dib); // the DC draws with it until it goes
}

TEST_F(FontTest, InitStoresItsArgumentsAndStyleFlagsChooseTheFace)
{
    FontProbe plain, bolditalic, extra;
    ASSERT_TRUE(plain.Init(Face(), 16, 0));
    ASSERT_TRUE(bolditalic.Init(Face(), 16, qFONT_BOLD | qFONT_ITALIC));
    ASSERT_TRUE(extra.Init(Face(), 16, 4 | 0x100));
    EXPECT_STREQ("Arial", plain.FaceName());
    EXPECT_EQ(16ul, plain.PointSize());
    EXPECT_EQ(0x104ul, extra.CreateFlags()) << "other bits are stored";
    GdiReference bi("Arial", 16, qFONT_BOLD | qFONT_ITALIC);
    for (int code : {'W', 'm', 'a'})
        EXPECT_EQ(bi.Extent((char)code).cx, std::lround(bolditalic.TexelWidth(code)));
    EXPECT_GT(bolditalic.TexelWidth('m'), plain.TexelWidth('m'));
    // Flags beyond bold and italic change nothing.
    EXPECT_EQ(0, std::memcmp(plain.Rect(32), extra.Rect(32), sizeof(float) * 4 * 95));
    EXPECT_EQ(plain.Texels(), extra.Texels());
}

TEST_F(FontTest, ALongFaceNameIsCutTo79Characters)
{
    std::string name = "Arial" + std::string(120, 'x');
    FontProbe   font;
    font.Init(&name[0], 12, 0); // whatever face stands in for it
    EXPECT_EQ(79u, std::strlen(font.FaceName()));
    EXPECT_EQ(name.substr(0, 79), font.FaceName());
}

TEST_F(FontTest, Code127IsAnEmptyGlyphAtTheSpacesPlace)
{
    FontProbe font;
    ASSERT_TRUE(font.Init(Face(), 12, 0));
    const float* del = font.Rect(127);
    const float* space = font.Rect(32);
    EXPECT_EQ(space[0], del[0]);
    EXPECT_EQ(space[0], del[2]) << "zero width";
    EXPECT_EQ(space[1], del[1]);
    EXPECT_EQ(space[3], del[3]);
    SIZE with = {}, without = {};
    ASSERT_TRUE(font.GetTextDimensions(const_cast<char*>("ab\x7f" "c"), &with));
    ASSERT_TRUE(font.GetTextDimensions(const_cast<char*>("abc"), &without));
    EXPECT_EQ(without.cx, with.cx);
}

// ---- The state blocks ---------------------------------------------------------------------

TEST_F(FontTest, RestoreMakesTheBufferAndRecordsTheThirtyStatesTwice)
{
    FontProbe font;
    ASSERT_TRUE(font.Init(Face(), 12, 0));
    const auto trace = Traced([&] { EXPECT_TRUE(font.Restore()); });

    std::vector<std::string> block = {
        "SetRenderState D3DRS_ALPHABLENDENABLE, 1",
        "SetRenderState D3DRS_SRCBLEND, 5",
        "SetRenderState D3DRS_DESTBLEND, 6",
        "SetRenderState D3DRS_ALPHATESTENABLE, 1",
        "SetRenderState D3DRS_ALPHAREF, 8",
        "SetRenderState D3DRS_ALPHAFUNC, 7",
        "SetRenderState D3DRS_FILLMODE, 3",
        "SetRenderState D3DRS_CULLMODE, 3",
        "SetRenderState D3DRS_ZENABLE, 0",
        "SetRenderState D3DRS_STENCILENABLE, 0",
        "SetRenderState D3DRS_CLIPPING, 1",
        "SetRenderState D3DRS_EDGEANTIALIAS, 0",
        "SetRenderState D3DRS_CLIPPLANEENABLE, 0",
        "SetRenderState D3DRS_VERTEXBLEND, 0",
        "SetRenderState D3DRS_INDEXEDVERTEXBLENDENABLE, 0",
        "SetRenderState D3DRS_FOGENABLE, 0",
        "SetTextureStageState 0, D3DTSS_COLOROP, 4",
        "SetTextureStageState 0, D3DTSS_COLORARG1, 2",
        "SetTextureStageState 0, D3DTSS_COLORARG2, 0",
        "SetTextureStageState 0, D3DTSS_ALPHAOP, 4",
        "SetTextureStageState 0, D3DTSS_ALPHAARG1, 2",
        "SetTextureStageState 0, D3DTSS_ALPHAARG2, 0",
        "SetTextureStageState 0, D3DTSS_MINFILTER, 1",
        "SetTextureStageState 0, D3DTSS_MAGFILTER, 1",
        "SetTextureStageState 0, D3DTSS_MIPFILTER, 0",
        "SetTextureStageState 0, D3DTSS_TEXCOORDINDEX, 0",
        "SetTextureStageState 0, D3DTSS_TEXTURETRANSFORMFLAGS, 0",
        "SetTextureStageState 1, D3DTSS_COLOROP, 1",
        "SetTextureStageState 1, D3DTSS_ALPHAOP, 1",
    };
    char texture[64];
    std::snprintf(texture, sizeof(texture), "SetTexture 0, %p", (void*)font.Texture());
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i)
    {
        expected.push_back("BeginStateBlock ");
        expected.push_back(texture);
        expected.insert(expected.end(), block.begin(), block.end());
        expected.push_back("EndStateBlock");
    }
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ("CreateVertexBuffer", Short(trace[0].method));
    // 8400 bytes, write-only and dynamic, no vertex format, the default pool (0).
    EXPECT_EQ(0u, trace[0].args.find("8400, 0x208, 0x0, 0, ")) << trace[0].args;
    std::vector<std::string> got;
    for (size_t i = 1; i < trace.size(); ++i)
    {
        std::string line = Short(trace[i].method);
        if (line != "EndStateBlock")
            line += " " + trace[i].args;
        got.push_back(line);
        EXPECT_EQ(D3D_OK, trace[i].result) << line;
    }
    EXPECT_EQ(expected, got);
    EXPECT_NE(0u, font.SaveBlock());
    EXPECT_NE(0u, font.DrawBlock());
    EXPECT_NE(font.SaveBlock(), font.DrawBlock());
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(D3D_OK, font.VertexBuffer()->GetDesc(&desc));
    EXPECT_EQ(8400u, desc.Size);
    EXPECT_EQ(D3DPOOL_DEFAULT, desc.Pool);
    ExpectNoReports();
}

// ---- Reset, Invalidate, Shutdown ---------------------------------------------------------

TEST_F(FontTest, DeviceResetIsRefusedUntilInvalidateAndTheFontDrawsAfterRestore)
{
    FontProbe font;
    Ready(font);
    // A frame of text first: the draw leaves the font's buffer on stream 0.
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_TRUE(font.DrawTextA(10, 10, 0xFFFFFFFF, const_cast<char*>("MMMM"), 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    D3DPRESENT_PARAMETERS params = PresentParams(Config());
    platctl::LoseDevice();
    platctl::RestoreDevice();
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Reset(&params)) << "the font's buffer is in the default pool";
    EXPECT_TRUE(font.Invalidate());
    EXPECT_EQ(nullptr, font.VertexBuffer());
    EXPECT_EQ(0u, font.SaveBlock());
    params = PresentParams(Config());
    ASSERT_EQ(D3D_OK, dev->Reset(&params));
    ASSERT_TRUE(font.Restore());
    // The managed glyph texture came through; the new blocks record it.
    ASSERT_NE(nullptr, font.Texture());
    EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_TRUE(font.DrawTextA(10, 10, 0xFFFFFFFF, const_cast<char*>("MMMM"), 0));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    int lit = 0;
    for (D3DCOLOR c : BackBufferPixels())
        lit += (c & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 20);
}

TEST_F(FontTest, InvalidateAndShutdownAreSafeToRepeatAndWithoutADevice)
{
    FontProbe font;
    Ready(font);
    EXPECT_TRUE(font.Invalidate());
    EXPECT_TRUE(Traced([&] { EXPECT_TRUE(font.Invalidate()); }).empty()) << "nothing left to do";
    EXPECT_TRUE(font.Shutdown());
    EXPECT_EQ(nullptr, font.Texture());
    EXPECT_TRUE(font.Shutdown());

    // With the device gone: the buffer goes, the tokens are cleared, no block is deleted.
    FontProbe late;
    Ready(late);
    pDev = nullptr;
    const auto trace = Traced([&] { EXPECT_TRUE(late.Invalidate()); });
    pDev = dev;
    for (const platctl::D3DCallRecord& r : trace)
        EXPECT_NE("DeleteStateBlock", Short(r.method));
    EXPECT_EQ(nullptr, late.VertexBuffer());
    EXPECT_EQ(0u, late.SaveBlock());
    EXPECT_EQ(0u, late.DrawBlock());

    // A font that never did anything calls nothing on the device when it goes.
    EXPECT_TRUE(Traced([] { FontProbe idle; }).empty());
}

// ---- Failures -------------------------------------------------------------------------------

TEST_F(FontTest, CreateTextureFailureStopsInitBeforeAnyGdiObject)
{
    FontProbe font;
    platctl::FailCall("IDirect3DDevice8::CreateTexture", E_OUTOFMEMORY);
    EXPECT_FALSE(font.Init(Face(), 30, qFONT_BOLD));
    EXPECT_EQ(E_OUTOFMEMORY, font.Result());
    EXPECT_EQ(nullptr, font.Texture());
    EXPECT_STREQ("Arial", font.FaceName());
    EXPECT_EQ(30ul, font.PointSize());
    EXPECT_EQ(ULONG(qFONT_BOLD), font.CreateFlags());
    EXPECT_EQ(512ul, font.TextureWidth());
    EXPECT_EQ(1.0f, font.GlyphScale());
    EXPECT_EQ(0, platctl::CallCount("CreateCompatibleDC"));
    ExpectReports({{restest::CodeName(E_OUTOFMEMORY), "qD3DFont::Init -> CreateTexture failed\n"}});
}

TEST_F(FontTest, GdiAndTextureLockFailuresCleanUpAndAnswerFalse)
{
    struct Case
    {
        const char* function;
        const char* log;
    };
    const Case cases[] = {
        {"CreateCompatibleDC", "qD3DFont::Init -> CreateCompatibleDC failed\n"},
        {"CreateDIBSection", "qD3DFont::Init -> CreateDIBSection failed\n"},
        {"CreateFontA", "qD3DFont::Init -> hFon == NULL\n"},
        // The texture cannot take the glyphs: locking textures reports nothing.
        {"IDirect3DTexture8::LockRect", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        qtest::WriteFile("debug.txt", "");
        const int gdi = platctl::LiveGdiObjects();
        const int d3d = platctl::LiveD3DObjects();
        FontProbe font;
        platctl::FailCall(c.function, E_FAIL);
        EXPECT_FALSE(font.Init(Face(), 12, 0));
        EXPECT_EQ(gdi, platctl::LiveGdiObjects()) << "every GDI object made was deleted";
        // The texture exists without glyphs until Shutdown releases it.
        ASSERT_NE(nullptr, font.Texture());
        EXPECT_EQ(d3d + 1, platctl::LiveD3DObjects());
        font.Shutdown();
        EXPECT_EQ(d3d, platctl::LiveD3DObjects());
        ExpectLog(c.log);
        platctl::ClearFailures();
    }
}

TEST_F(FontTest, CreateVertexBufferFailureRecordsNoStateBlock)
{
    FontProbe font;
    ASSERT_TRUE(font.Init(Face(), 12, 0));
    platctl::FailCall("IDirect3DDevice8::CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
    const auto trace = Traced([&] { EXPECT_FALSE(font.Restore()); });
    ASSERT_EQ(1u, trace.size());
    EXPECT_EQ("CreateVertexBuffer", Short(trace[0].method));
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, font.Result());
    EXPECT_EQ(nullptr, font.VertexBuffer());
    EXPECT_EQ(0u, font.SaveBlock());
    // Unrestored, the font does not draw.
    EXPECT_TRUE(Traced([&] { EXPECT_FALSE(font.DrawTextA(0, 0, 0xFFFFFFFF, const_cast<char*>("x"), 0)); })
                    .empty());
    ExpectReports({{restest::CodeName(D3DERR_OUTOFVIDEOMEMORY),
                    "qD3DFont::Restore() -> CreateVertexBuffer failed"}});
}

TEST_F(FontTest, InitWithoutADeviceAnswersFalse)
{
    pDev = nullptr;
    FontProbe font;
    EXPECT_FALSE(font.Init(Face(), 12, 0));
    EXPECT_FALSE(font.Restore());
    pDev = dev;
    ExpectNoReports();
}

// ---- Ownership --------------------------------------------------------------------------------

TEST_F(FontTest, RepeatedInitAndRestoreReleaseWhatTheyHeld)
{
    const int before = platctl::LiveD3DObjects();
    FontProbe font;
    Ready(font);
    EXPECT_EQ(before + 2, platctl::LiveD3DObjects()); // texture and vertex buffer
    ASSERT_TRUE(font.Init(Face(), 14, 0));
    // The first texture is released; the recorded blocks hold it until Restore replaces them.
    EXPECT_EQ(before + 3, platctl::LiveD3DObjects());
    const DWORD oldSave = font.SaveBlock(), oldDraw = font.DrawBlock();
    const auto  trace = Traced([&] { ASSERT_TRUE(font.Restore()); });
    EXPECT_EQ(before + 2, platctl::LiveD3DObjects());
    // The old blocks are deleted before the new ones are recorded.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ("DeleteStateBlock", Short(trace[0].method));
    EXPECT_EQ(std::to_string(oldSave), trace[0].args);
    EXPECT_EQ("DeleteStateBlock", Short(trace[1].method));
    EXPECT_EQ(std::to_string(oldDraw), trace[1].args);
    EXPECT_EQ("CreateVertexBuffer", Short(trace[2].method));
}

TEST_F(FontTest, AssignmentTakesItsOwnReferencesButNoStateBlocks)
{
    const int before = platctl::LiveD3DObjects();
    {
        FontProbe a;
        Ready(a);
        FontProbe b;
        Ready(b); // what b held goes when it is assigned to
        EXPECT_EQ(before + 4, platctl::LiveD3DObjects());
        b = a;
        EXPECT_EQ(before + 2, platctl::LiveD3DObjects());
        EXPECT_EQ(a.Texture(), b.Texture());
        EXPECT_EQ(a.VertexBuffer(), b.VertexBuffer());
        EXPECT_EQ(0, std::memcmp(a.Rect(32), b.Rect(32), sizeof(float) * 4 * 96));
        EXPECT_EQ(0u, b.SaveBlock());
        EXPECT_EQ(0u, b.DrawBlock());
        // The copy draws only after its own Restore.
        EXPECT_FALSE(b.DrawTextA(0, 0, 0xFFFFFFFF, const_cast<char*>("x"), 0));
        // a lets go: the copy keeps texture and buffer alive.
        a.Invalidate();
        a.Shutdown();
        EXPECT_EQ(before + 2, platctl::LiveD3DObjects());
        ASSERT_TRUE(b.Restore()); // releases the shared buffer, makes its own
        EXPECT_EQ(before + 2, platctl::LiveD3DObjects());
        ASSERT_EQ(D3D_OK, dev->BeginScene());
        EXPECT_TRUE(b.DrawTextA(0, 0, 0xFFFFFFFF, const_cast<char*>("x"), 0));
        ASSERT_EQ(D3D_OK, dev->EndScene());
        FontProbe& same = b;
        b = same; // assignment to itself is harmless
        EXPECT_EQ(before + 2, platctl::LiveD3DObjects());
        // The draw leaves its buffer on stream 0, as every font draw does.
        dev->SetStreamSource(0, nullptr, 0);
    }
    EXPECT_EQ(before, platctl::LiveD3DObjects()) << "each font released exactly once";
}

TEST(FontExports, TheFontsInterfaceAndNoHelperIsExported)
{
    const std::set<std::string> all = exporttest::ExportedNames();
    exporttest::ExpectSameNames(
        {
            "qD3DFont::qD3DFont()",
            "qD3DFont::~qD3DFont()",
            "qD3DFont::operator=(qD3DFont const&)",
            "qD3DFont::Init(char*, unsigned long, unsigned long)",
            "qD3DFont::Restore()",
            "qD3DFont::Invalidate()",
            "qD3DFont::Shutdown()",
            "qD3DFont::DrawTextA(float, float, unsigned long, char*, unsigned long)",
            "qD3DFont::DrawTextA(float, float, float, float, float, unsigned long, char*, unsigned "
            "long)",
            "qD3DFont::Draw3DText(char*, unsigned long)",
            "qD3DFont::GetTextDimensions(char*, tagSIZE*)",
        },
        exporttest::NamesMentioning(all, "qD3DFont"));
    exporttest::ExpectSameNames(
        {
            "SScreenFontVertex::SScreenFontVertex()",
            "SScreenFontVertex::SScreenFontVertex(SScreenFontVertex const&)",
            "SScreenFontVertex::operator=(SScreenFontVertex const&)",
            "SWorldFontVertex::SWorldFontVertex()",
            "SWorldFontVertex::SWorldFontVertex(SWorldFontVertex const&)",
            "SWorldFontVertex::operator=(SWorldFontVertex const&)",
        },
        exporttest::NamesMentioning(all, "FontVertex"));
    exporttest::ExpectNoNameContains(all, {"MakeScreenFontVertex", "MakeWorldFontVertex",
                                           "RecordFontStates", "DrawBatches"});
}

} // namespace
