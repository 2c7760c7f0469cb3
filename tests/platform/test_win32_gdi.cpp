// GDI on FreeType: MulDiv's rounding, memory DCs and their settings, 32-bit DIB sections with
// real memory, object selection and deletion, face mapping and styles, GDI's height rules,
// extents and ascent, the pixels ExtTextOutA puts into the DIB (alignment, opaque and clipped
// rectangles, code page 1252), window DCs, and the injected failures.
#include "qtestutil.h"

#include "test_win32_gdi_dib.h"
#include "win32/fontface.h"

#include <platctl.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Adds a leak check to every test here. The live object count taken when the fixture is built must
// be reached again in TearDown, which runs after the test body's locals, Canvas included, are
// destroyed. A test that creates an object therefore has to delete it before it ends, on every
// path.
class GdiTest : public qtest::TempDirTest
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(m_liveBefore, platctl::LiveGdiObjects()) << "GDI objects left alive";
        qtest::TempDirTest::TearDown();
    }
    // Initialised at construction, before the test body can create anything. Tests also use it as
    // the base for counts of their own.
    int m_liveBefore = platctl::LiveGdiObjects();
};

// A memory DC with a 32-bit DIB section selected, white text on black by default.
struct Canvas
{
    HDC      dc = nullptr;
    // Created and deleted by the canvas. It stays selected in dc except where a test swaps it out.
    HBITMAP  bitmap = nullptr;
    // The DC's own placeholder bitmap, kept so that the destructor can put it back before deleting
    // ours.
    HGDIOBJ  oldBitmap = nullptr;
    HFONT    font = nullptr;
    // What the DC held before the first UseFont, null until then. Later fonts do not overwrite it.
    HGDIOBJ  oldFont = nullptr;
    // Points into the DIB section's memory, so it is valid only as long as bitmap lives and is not
    // freed by itself.
    uint32_t* bits = nullptr;
    int      width, height;
    bool     topDown;

    // A new DC starts with black text on white, so the colours are set the other way round: an
    // untouched or cleared DIB is all zero, which then equals the background and lets any nonzero
    // pixel count as drawn. Nothing is asserted here; a test that cares about creation checks
    // bitmap and bits itself.
    Canvas(int w, int h, bool topDownRows = true) : width(w), height(h), topDown(topDownRows)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info = Dib32Info(w, h, topDown);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = (uint32_t*)p;
        oldBitmap = SelectObject(dc, bitmap);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
    }
    // Order matters: the old font and bitmap go back into the DC first, so that ours are no longer
    // selected when they are deleted. A test that deletes the font itself must set font to null,
    // or it would be deleted twice.
    ~Canvas()
    {
        if (oldFont)
            SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
        DeleteObject(bitmap);
        if (font)
            DeleteObject(font);
    }
    // May be called repeatedly on one canvas. The new font is selected before the previous one is
    // deleted, so the DC does not lose its font in between. A failed creation returns from here
    // early and leaves the former font in use.
    void UseFont(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
                 DWORD quality = ANTIALIASED_QUALITY)
    {
        HFONT f = CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, VARIABLE_PITCH, face);
        ASSERT_NE(nullptr, f) << face;
        HGDIOBJ old = SelectObject(dc, f);
        // Only the first call stores what it replaced. On later calls old is our own previous
        // font, which is deleted just below.
        if (!oldFont)
            oldFont = old;
        if (font)
            DeleteObject(font);
        font = f;
    }
    // Pixel (x, y) counted from the top, whichever way the rows lie in memory.
    uint32_t At(int x, int y) const
    {
        // Bottom-up memory starts with the picture's last row: at height 30, y = 0 reads memory
        // row 29 and y = 29 reads row 0. x and y are not range checked. Rows of 32-bit pixels need
        // no padding, so the stride is simply width.
        return bits[(size_t)(topDown ? y : height - 1 - y) * width + x];
    }
    SIZE Extent(const std::string& s) const
    {
        // Starts at -1 so that a call which fails to fill it cannot be taken for an empty extent
        // of 0.
        SIZE size = {-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, s.data(), (int)s.size(), &size));
        return size;
    }
    TEXTMETRICA Metrics() const
    {
        TEXTMETRICA tm;
        EXPECT_TRUE(GetTextMetricsA(dc, &tm));
        return tm;
    }
    // The bounding box of the pixels that differ from the background colour.
    RECT Ink(uint32_t background = 0) const
    {
        // Starts inside out, and stays so when no pixel differs: left > right then means nothing
        // was drawn. Right and bottom are exclusive, as in any RECT, hence the x + 1 and y + 1
        // below. The top byte of a pixel is masked off, so background must be given with a zero
        // top byte.
        RECT r = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((At(x, y) & 0xFFFFFF) != background)
                {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    // Writes the memory directly, without GDI. One value goes everywhere, so the row order does
    // not matter.
    void Clear(uint32_t value = 0) { std::fill(bits, bits + (size_t)width * height, value); }
    // Rows come out from the picture's top through At, so canvases of opposite row order can be
    // compared directly.
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(At(x, y));
        return out;
    }
};

// ---- MulDiv -------------------------------------------------------------------------------------

TEST_F(GdiTest, MulDivRoundsHalvesAwayFromZeroAndAnswersMinusOneForNoResult)
{
    struct Case
    {
        int a, b, c, expected;
    };
    // 10 * 96 / 72 is 13.33 and gives 13, while 7 * 3 / 2 is 10.5 and gives 11, or -11 when the
    // signs make it negative. 2 / 3 rounds up to 1 and 1 / 3 down to 0. Note that -1 is both the
    // answer for no result, as for a zero divisor, and an ordinary quotient, as for -2 * 1 / 3.
    const Case cases[] = {
        {12, 96, 72, 16},           {10, 96, 72, 13},           {50, 48, 72, 33},
        {7, 3, 2, 11},              {-7, 3, 2, -11},            {7, -3, 2, -11},
        {7, 3, -2, -11},            {-7, -3, -2, -11},          {1, 1, 3, 0},
        {2, 1, 3, 1},               {-2, 1, 3, -1},             {5, 1, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the product does not overflow
        {INT_MAX, 2, 1, -1},                  // the quotient does
        {0, 5, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, MulDiv(c.a, c.b, c.c)) << c.a << " * " << c.b << " / " << c.c;
}

// ---- Device contexts -------------------------------------------------------------------------

TEST_F(GdiTest, MemoryDCAnswersScreenCapsAndKeepsItsSettings)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    // Exactly one more: the placeholder bitmap inside the DC is not counted.
    EXPECT_EQ(m_liveBefore + 1, platctl::LiveGdiObjects());
    EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSY));
    EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSX));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetDeviceCaps(dc, HORZRES));
    EXPECT_EQ(32, GetDeviceCaps(dc, BITSPIXEL));

    // Each setter answers the previous value, so the settings are set twice: the first call shows
    // the default, the second shows that the first was kept.
    EXPECT_EQ(MM_TEXT, SetMapMode(dc, MM_TEXT));
    // 0 is the failure answer here, since it is no valid mapping mode.
    EXPECT_EQ(0, SetMapMode(dc, 2)) << "scaled mapping modes are not offered";
    EXPECT_EQ(0x000000u, SetTextColor(dc, RGB(1, 2, 3))); // black text on white by default
    EXPECT_EQ(RGB(1, 2, 3), SetTextColor(dc, 0));
    EXPECT_EQ(0xFFFFFFu, SetBkColor(dc, RGB(4, 5, 6)));
    EXPECT_EQ(RGB(4, 5, 6), SetBkColor(dc, 0));
    EXPECT_EQ(UINT(TA_TOP | TA_LEFT), SetTextAlign(dc, TA_BASELINE | TA_CENTER));
    EXPECT_EQ(UINT(TA_BASELINE | TA_CENTER), SetTextAlign(dc, 0));

    // A compatible DC of a memory DC is one more memory DC.
    HDC second = CreateCompatibleDC(dc);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(m_liveBefore, platctl::LiveGdiObjects());

    // The handle is gone: everything refuses it.
    EXPECT_FALSE(DeleteDC(dc));
    // Each function has its own failure value: 0 for the caps and the mapping mode, CLR_INVALID
    // for the colours, GDI_ERROR for the alignment. They have to differ from anything a live DC
    // could answer.
    EXPECT_EQ(0, GetDeviceCaps(dc, LOGPIXELSY));
    EXPECT_EQ(0, SetMapMode(dc, MM_TEXT));
    EXPECT_EQ(CLR_INVALID, SetTextColor(dc, 0));
    EXPECT_EQ(CLR_INVALID, SetBkColor(dc, 0));
    EXPECT_EQ((UINT)GDI_ERROR, SetTextAlign(dc, 0));
    EXPECT_EQ(nullptr, CreateCompatibleDC(dc));
}

TEST_F(GdiTest, DibSectionsHaveZeroedWritableMemoryInEitherRowOrder)
{
    // The sign of the header's height chooses the row order, and both must give memory of the same
    // size and content.
    for (bool topDown : {true, false})
    {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        Canvas c(37, 11, topDown);
        ASSERT_NE(nullptr, c.bitmap);
        ASSERT_NE(nullptr, c.bits);
        for (int i = 0; i < 37 * 11; ++i)
            ASSERT_EQ(0u, c.bits[i]);
        // Index 406 of 407 pixels. Together with the loop above it shows that the whole width
        // times height is there.
        c.bits[37 * 11 - 1] = 0x12345678; // the last pixel is ours to write
        EXPECT_EQ(0x12345678u, c.bits[37 * 11 - 1]);
    }
}

TEST_F(GdiTest, DibSectionsOtherThan32BitUncompressedAreRefused)
{
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case
    {
        const char* name;
        LONG        width, height;
        WORD        planes, bits;
        DWORD       compression;
        bool        section;
        UINT        usage;
    };
    // Each row starts from a valid 8 by 8, one plane, 32-bit BI_RGB request and breaks one
    // condition, so a refusal can be put down to that condition. The exception in shape is the
    // last: 65536 by 65536 pixels of 4 bytes are 16 GiB, and the pixel count alone, 2^32, would
    // wrap to 0 in 32 bits. Its negative height asks for top-down rows and is not itself the
    // reason.
    const Case cases[] = {
        {"24 bits", 8, 8, 1, 24, BI_RGB, false, DIB_RGB_COLORS},
        {"bit fields", 8, 8, 1, 32, 3, false, DIB_RGB_COLORS},
        {"zero width", 0, 8, 1, 32, BI_RGB, false, DIB_RGB_COLORS},
        {"zero height", 8, 0, 1, 32, BI_RGB, false, DIB_RGB_COLORS},
        {"two planes", 8, 8, 2, 32, BI_RGB, false, DIB_RGB_COLORS},
        {"a file mapping", 8, 8, 1, 32, BI_RGB, true, DIB_RGB_COLORS},
        {"palette indices", 8, 8, 1, 32, BI_RGB, false, 1},
        {"too large", 1 << 16, -(1 << 16), 1, 32, BI_RGB, false, DIB_RGB_COLORS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BITMAPINFO info;
        std::memset(&info, 0, sizeof(info));
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = c.width;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biPlanes = c.planes;
        info.bmiHeader.biBitCount = c.bits;
        info.bmiHeader.biCompression = c.compression;
        // Anything but null will do: the check below then proves that the refused call reset the
        // pointer.
        void* bits = (void*)&info;
        SetLastError(0);
        // For the file mapping row the address of info merely serves as a handle that is not null.
        EXPECT_EQ(nullptr, CreateDIBSection(dc, &info, c.usage, &bits,
                                            c.section ? (HANDLE)&info : nullptr, 0));
        EXPECT_EQ(nullptr, bits);
        EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    }
    void* bits = nullptr;
    // A missing header is refused as well. Only the answer is checked here, not the error code.
    EXPECT_EQ(nullptr, CreateDIBSection(dc, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0));
    DeleteDC(dc);
}

TEST_F(GdiTest, SelectObjectAnswersWhatItReplacesAndABitmapServesOneDCAtATime)
{
    Canvas  a(16, 16);
    HDC     other = CreateCompatibleDC(nullptr);
    // The canvas selected this bitmap in its constructor, so a second DC must be refused and keep
    // what it has.
    HGDIOBJ placeholder = SelectObject(other, a.bitmap);
    EXPECT_EQ(nullptr, placeholder) << "the bitmap is selected into the canvas's DC";
    // Once the canvas lets it go, the other DC takes it, and hands back its placeholder.
    EXPECT_EQ((HGDIOBJ)a.bitmap, SelectObject(a.dc, a.oldBitmap));
    placeholder = SelectObject(other, a.bitmap);
    ASSERT_NE(nullptr, placeholder);
    // Putting the placeholder back makes the second DC release the canvas's bitmap, which the
    // canvas can then select again.
    EXPECT_EQ((HGDIOBJ)a.bitmap, SelectObject(other, placeholder));
    EXPECT_EQ(a.oldBitmap, placeholder) << "every new memory DC holds the same 1 by 1 bitmap";
    // Restores the state the Canvas destructor starts from.
    SelectObject(a.dc, a.bitmap);

    // Fonts: the first selection answers the stock system font.
    HFONT   f = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(other, f);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), old);
    // Selecting another font also frees f from the DC, so the deletion below takes effect at once.
    EXPECT_EQ((HGDIOBJ)f, SelectObject(other, GetStockObject(DEFAULT_GUI_FONT)));
    // A DC is not an object to select, nor is a deleted object.
    EXPECT_EQ(nullptr, SelectObject(other, (HGDIOBJ)a.dc));
    EXPECT_TRUE(DeleteObject(f));
    // Selecting and deleting a dead handle both fail. The second deletion answers FALSE, unlike
    // the one for a stock object below, which answers TRUE but deletes nothing.
    EXPECT_EQ(nullptr, SelectObject(other, f));
    EXPECT_FALSE(DeleteObject(f));
    EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT))) << "stock objects stay";
    // Proof that the stock font survived: it can still be selected.
    EXPECT_NE(nullptr, SelectObject(other, GetStockObject(SYSTEM_FONT)));
    DeleteDC(other);
}

TEST_F(GdiTest, AFontDeletedWhileSelectedStillDrawsUntilReplaced)
{
    Canvas c(64, 32);
    c.UseFont("Arial", -16);
    // Deleted behind the canvas's back while its DC still has it selected.
    DeleteObject(c.font);
    // Keeps ~Canvas from deleting the handle again. The destructor still selects oldFont, which
    // replaces the deleted font, and the fixture's count then shows whether it was really
    // released.
    c.font = nullptr;
    EXPECT_TRUE(ExtTextOutA(c.dc, 2, 2, 0, nullptr, "Ab", 2, nullptr));
    const RECT ink = c.Ink();
    EXPECT_LT(ink.left, ink.right);
    // Measuring, too, must go on with the deleted font.
    SIZE s = c.Extent("Ab");
    EXPECT_GT(s.cx, 10);
}

// ---- Faces, styles and heights ---------------------------------------------------------------

TEST_F(GdiTest, WindowsFacesMapToTheirMetricCompatibleStandIns)
{
    struct Case
    {
        const char* windows;
        const char* installed;
    };
    // Asks the matcher directly, without a DC. The expected names are real font families, so these
    // fonts must be installed where the test runs.
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Verdana", "DejaVu Sans"},
        {"arial", "Liberation Sans"}, // face names have no case
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.installed, qp::font::MatchFamily(c.windows, false, false)) << c.windows;
    // An unknown face still draws, with some installed face.
    EXPECT_FALSE(qp::font::MatchFamily("No Such Face At All", false, false).empty());
}

TEST_F(GdiTest, BoldAndItalicPickTheMatchingStyleFile)
{
    struct Case
    {
        int         weight;
        bool        italic;
        const char* file;
    };
    // The file is looked up as a part of the path. The dot after "Bold" matters: without it,
    // "LiberationSans-BoldItalic" would match the bold row too.
    const Case cases[] = {
        {FW_NORMAL, false, "LiberationSans-Regular"},
        {FW_BOLD, false, "LiberationSans-Bold."},
        {FW_NORMAL, true, "LiberationSans-Italic"},
        {FW_BOLD, true, "LiberationSans-BoldItalic"},
    };
    for (const Case& c : cases)
    {
        auto f = qp::font::Font::Open(qp::font::FontSpec{"Arial", -20, c.weight, c.italic, true});
        ASSERT_NE(nullptr, f);
        EXPECT_NE(std::string::npos, f->File().find(c.file)) << f->File();
        EXPECT_EQ(c.weight >= FW_BOLD, f->Bold());
        EXPECT_EQ(c.italic, f->Italic());
    }
    // Through GDI: bold text is wider, an italic face reports itself, fixed pitch is fixed.
    Canvas c(8, 8);
    // Only measuring follows, so the canvas can be far smaller than the text.
    c.UseFont("Arial", -20);
    const LONG regular = c.Extent("Hello World").cx;
    // The counterpart of the Courier New check at the end: in a proportional face i and W differ
    // in width, in a fixed pitch face they do not.
    EXPECT_NE(c.Extent("iiii").cx, c.Extent("WWWW").cx);
    c.UseFont("Arial", -20, FW_BOLD);
    EXPECT_GT(c.Extent("Hello World").cx, regular);
    EXPECT_EQ(FW_BOLD, c.Metrics().tmWeight);
    c.UseFont("Arial", -20, FW_NORMAL, true);
    EXPECT_EQ(1, c.Metrics().tmItalic);
    c.UseFont("Courier New", -20);
    EXPECT_EQ(c.Extent("iiii").cx, c.Extent("WWWW").cx);
}

TEST_F(GdiTest, HeightsFollowGdiNegativeForCharacterPositiveForCell)
{
    Canvas c(8, 8);
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Verdana"})
    {
        // A negative height asks for the character height, which is the cell without its internal
        // leading: for -16, a cell of 18 must report a leading of 2. A positive height asks for
        // the whole cell, so 16 must give tmHeight 16 and smaller characters.
        for (int h : {-8, -11, -16, -33, -67, 9, 16, 40})
        {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(h));
            c.UseFont(face, h);
            const TEXTMETRICA tm = c.Metrics();
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
            if (h < 0)
                EXPECT_EQ(-h, tm.tmHeight - tm.tmInternalLeading) << "the character height";
            else
                EXPECT_EQ(h, tm.tmHeight) << "the cell height";
            // Measured text is exactly one cell high.
            EXPECT_EQ(tm.tmHeight, c.Extent("Mg").cy);
            // Text without characters has no width but keeps the height of the line.
            EXPECT_EQ(tm.tmHeight, c.Extent("").cy);
            EXPECT_EQ(0, c.Extent("").cx);
        }
    }
    // Arial at 16 pixels per em: Windows' cell is 18 or 19 pixels with an ascent of 15.
    c.UseFont("Arial", -16);
    const TEXTMETRICA tm = c.Metrics();
    // Ranges rather than exact values, because the rounding of the face's metrics may differ by a
    // pixel.
    EXPECT_GE(tm.tmAscent, 14);
    EXPECT_LE(tm.tmAscent, 15);
    EXPECT_GE(tm.tmHeight, 17);
    EXPECT_LE(tm.tmHeight, 19);
}

TEST_F(GdiTest, ExtentsAddUpTheCharactersAdvances)
{
    Canvas c(8, 8);
    c.UseFont("Times New Roman", -24);
    // The sum can match only if every advance is a whole number of pixels and no pair is kerned.
    // Text drawn in pieces relies on the same rule, as in the TA_UPDATECP check further down.
    LONG sum = 0;
    for (char ch : std::string("Quarn 4D!"))
        sum += c.Extent(std::string(1, ch)).cx;
    EXPECT_EQ(sum, c.Extent("Quarn 4D!").cx);
    // A count shorter than the string measures its start only.
    SIZE part;
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "Quarn 4D!", 5, &part));
    EXPECT_EQ(c.Extent("Quarn").cx, part.cx);
    // A null result pointer and a negative count are refused, not measured as empty.
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc, "x", 1, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc, "x", -1, &part));
}

// ---- Pixels ----------------------------------------------------------------------------------

TEST_F(GdiTest, TextLandsInItsCellAntiAliasedWithItsBaselineAtTheAscent)
{
    Canvas c(120, 60);
    c.UseFont("Arial", -24);
    const SIZE        cell = c.Extent("HO");
    const TEXTMETRICA tm = c.Metrics();
    c.Clear(0x00336699); // something for the cell fill to cover
    // With the default alignment (10, 7) is the cell's top left corner. The cell then covers
    // columns 10 to 10 + cx - 1 and rows 7 to 7 + cy - 1; the checks below take a pixel just
    // outside each side and two opposite corners inside.
    ASSERT_TRUE(ExtTextOutA(c.dc, 10, 7, 0, nullptr, "HO", 2, nullptr));

    // The cell takes the background, the pixels around it keep what they had.
    EXPECT_EQ(0x00336699u, c.At(9, 7));
    EXPECT_EQ(0x00336699u, c.At(10, 6));
    EXPECT_EQ(0x00336699u, c.At(10 + cell.cx, 7 + cell.cy - 1));
    EXPECT_EQ(0x00336699u, c.At(10, 7 + cell.cy));
    EXPECT_EQ(0u, c.At(10, 7));
    EXPECT_EQ(0u, c.At(10 + cell.cx - 1, 7 + cell.cy - 1));

    // The ink lies inside the cell, and H and O sit on the baseline.
    const RECT ink = c.Ink(0x00336699);
    // The black cell fill differs from 0x336699 as well, so this box is that of everything
    // painted, not of the letter shapes alone.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + cell.cx);
    // The ascent counts the rows above the baseline, so a letter standing on it has its last ink
    // in row baseline - 1.
    const int baseline = 7 + tm.tmAscent;
    int       lastInkRow = -1;
    int       partial = 0;
    for (int y = 7; y < 7 + cell.cy; ++y)
        for (int x = 10; x < 10 + cell.cx; ++x)
        {
            const uint32_t p = c.At(x, y);
            // The cell's fill is 0, so inside the cell any other value belongs to a letter.
            if (p)
            {
                lastInkRow = std::max(lastInkRow, y);
                // White on black: grey levels, the same in every channel.
                EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
                EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
                // Adds one for each pixel that is neither black nor full white.
                partial += (p & 0xFF) != 0xFF;
            }
        }
    EXPECT_NEAR(baseline - 1, lastInkRow, 1) << "the O may dip below the baseline by a pixel";
    EXPECT_GT(partial, 4) << "the edges of the O are anti-aliased";
    // The H's stems are solid white somewhere in the middle of the cap height.
    int solid = 0;
    // A row six pixels above the baseline crosses both stems of the H. Two solid pixels for each
    // stem make the four asked for; the sides of the O may add more.
    for (int x = 10; x < 10 + cell.cx; ++x)
        solid += c.At(x, baseline - 6) == 0x00FFFFFFu;
    EXPECT_GE(solid, 4);

    // Without anti-aliasing there is only black and white.
    c.UseFont("Arial", -24, FW_NORMAL, false, NONANTIALIASED_QUALITY);
    // The earlier fill and its grey edges have to go first, since the loop below looks at the
    // whole canvas and not just the cell.
    c.Clear();
    ExtTextOutA(c.dc, 10, 7, 0, nullptr, "HO", 2, nullptr);
    for (uint32_t p : c.Pixels())
        ASSERT_TRUE(p == 0 || p == 0x00FFFFFFu) << std::hex << p;
}

TEST_F(GdiTest, ColoursBlendBetweenBackgroundAndTextInTheDibsChannelOrder)
{
    Canvas c(60, 40);
    c.UseFont("Arial", -24);
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 0, 255));
    // At (0, 0) the cell's corner lies outside the round O, so the pixel there is pure background.
    ExtTextOutA(c.dc, 0, 0, 0, nullptr, "O", 1, nullptr);
    // COLORREF is 0x00BBGGRR, a DIB pixel 0x00RRGGBB: red text on blue.
    EXPECT_EQ(0x000000FFu, c.At(0, 0));
    bool red = false, mixed = false;
    for (uint32_t p : c.Pixels())
    {
        red = red || p == 0x00FF0000u;
        const uint32_t r = (p >> 16) & 0xFF, b = p & 0xFF;
        // An edge pixel shares 255 between the two colours: at a coverage of 100 red is 100 and
        // blue is 155. Rounding each channel may move the sum by one, hence 254 to 256. Green is
        // in neither colour and must stay 0.
        mixed = mixed || (r > 0 && b > 0 && ((p >> 8) & 0xFF) == 0 && r + b >= 254 && r + b <= 256);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(mixed) << "edge pixels are a blend of the two colours";
}

TEST_F(GdiTest, BottomUpSectionsHoldTheSamePictureInFlippedRows)
{
    Canvas down(50, 30, true), up(50, 30, false);
    down.UseFont("Verdana", -18);
    up.UseFont("Verdana", -18);
    ExtTextOutA(down.dc, 3, 4, 0, nullptr, "Kg", 2, nullptr);
    ExtTextOutA(up.dc, 3, 4, 0, nullptr, "Kg", 2, nullptr);
    // Pixels reads both from the top, so equal vectors mean the same picture whatever the memory
    // order.
    EXPECT_EQ(down.Pixels(), up.Pixels());
    // Memory row 0 of the bottom-up section is the picture's last row: no text there.
    EXPECT_EQ(down.At(10, 29), up.bits[10]);
    // Picture row 10 is memory row 19 of the bottom-up section, index 19 * 50 + 10 = 960.
    EXPECT_EQ(down.At(10, 10), up.bits[(size_t)(30 - 1 - 10) * 50 + 10]);
}

TEST_F(GdiTest, AlignmentMovesTheCellAroundTheReferencePoint)
{
    Canvas ref(100, 50);
    ref.UseFont("Arial", -20);
    const SIZE        cell = ref.Extent("Tj");
    const TEXTMETRICA tm = ref.Metrics();
    ExtTextOutA(ref.dc, 30, 10, 0, nullptr, "Tj", 2, nullptr);
    // The reference picture, drawn with the default top left alignment at (30, 10).
    const std::vector<uint32_t> expected = ref.Pixels();
    struct Case
    {
        const char* name;
        UINT        align;
        int         x, y;
    };
    // Each reference point is moved by just as much as its alignment moves the cell back, so all
    // rows must reproduce the reference picture. TA_LEFT and TA_TOP are 0, so naming one axis
    // leaves the other at its default.
    const Case cases[] = {
        {"baseline", TA_BASELINE, 30, 10 + tm.tmAscent},
        {"bottom", TA_BOTTOM, 30, 10 + tm.tmHeight},
        {"right", TA_RIGHT, 30 + cell.cx, 10},
        {"centre", TA_CENTER, 30 + cell.cx / 2, 10},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ref.Clear();
        SetTextAlign(ref.dc, k.align);
        ExtTextOutA(ref.dc, k.x, k.y, 0, nullptr, "Tj", 2, nullptr);
        // For a width of 15, cx / 2 is 7 while the true half is 7.5, so the cell may land a pixel
        // to the side. The call is still made, only the comparison is left out.
        if (k.align == TA_CENTER && cell.cx % 2)
            continue; // an odd width cannot centre on a whole pixel
        EXPECT_EQ(expected, ref.Pixels());
    }
    // Updating the current position: two calls write one run of text.
    ref.Clear();
    // In this mode the coordinates passed are ignored, which the 99s are there to show. Drawing
    // starts at the current position, (0, 0) as the earlier calls did not move it, and each call
    // moves it on by the text's width, so the j follows the T.
    SetTextAlign(ref.dc, TA_UPDATECP);
    ExtTextOutA(ref.dc, 99, 99, 0, nullptr, "T", 1, nullptr);
    ExtTextOutA(ref.dc, 99, 99, 0, nullptr, "j", 1, nullptr);
    Canvas once(100, 50);
    once.UseFont("Arial", -20);
    ExtTextOutA(once.dc, 0, 0, 0, nullptr, "Tj", 2, nullptr);
    EXPECT_EQ(once.Pixels(), ref.Pixels());
}

TEST_F(GdiTest, OpaqueRectanglesFillAndClippedOnesCut)
{
    Canvas c(80, 40);
    c.UseFont("Arial", -24);
    SetBkColor(c.dc, RGB(0, 0, 0x80));
    // Placed well away from the W at the origin, so only the rectangle's fill can colour it. Right
    // and bottom are exclusive: column 69 and row 34 are the last ones filled.
    RECT r = {50, 20, 70, 35};
    ExtTextOutA(c.dc, 0, 0, ETO_OPAQUE, &r, "W", 1, nullptr);
    EXPECT_EQ(0x80u, c.At(50, 20));
    EXPECT_EQ(0x80u, c.At(69, 34));
    EXPECT_EQ(0u, c.At(70, 34));
    // Without a rectangle ETO_OPAQUE fills just the cell, as text always does.
    c.Clear();
    ExtTextOutA(c.dc, 0, 0, ETO_OPAQUE, nullptr, "W", 1, nullptr);
    const SIZE cell = c.Extent("W");
    // The cell's last row is filled and the row after it is not.
    EXPECT_EQ(0x80u, c.At(0, cell.cy - 1));
    EXPECT_EQ(0u, c.At(0, cell.cy));

    // Clipped: nothing outside the rectangle changes.
    c.Clear();
    // Cuts the W in half, so an ignored clip would leave pixels to the right of it.
    RECT clip = {0, 0, cell.cx / 2, cell.cy};
    ExtTextOutA(c.dc, 0, 0, ETO_CLIPPED, &clip, "W", 1, nullptr);
    const RECT ink = c.Ink();
    // The cell's blue fill counts as ink against 0, so the limit holds for the fill and not only
    // for the letter.
    EXPECT_LE(ink.right, clip.right);
    // Text off the bitmap's edges is cut, not written past the memory.
    ExtTextOutA(c.dc, -30, -20, 0, nullptr, "WWWWWWWW", 8, nullptr);
    // The two calls run over all four edges between them. They have no check of their own: a write
    // outside the DIB's memory would show only as a crash or in a memory checker.
    ExtTextOutA(c.dc, 70, 30, 0, nullptr, "WWWWWWWW", 8, nullptr);
}

TEST_F(GdiTest, TextIsCodePage1252AndSpacingArraysSetTheAdvances)
{
    Canvas c(200, 40);
    c.UseFont("Arial", -20);
    // The euro sign (0x80) and a-umlaut (0xE4) have glyphs of their own, not the missing box.
    const SIZE euro = c.Extent("\x80"), umlaut = c.Extent("\xE4"), a = c.Extent("a");
    EXPECT_GT(euro.cx, 0);
    EXPECT_EQ(a.cx, umlaut.cx) << "a-umlaut is as wide as a in Arial's metrics";
    // The widths are equal, so only the pixels can tell whether the umlaut was drawn or a plain a
    // took its place.
    ExtTextOutA(c.dc, 0, 0, 0, nullptr, "\xE4", 1, nullptr);
    const std::vector<uint32_t> withDots = c.Pixels();
    c.Clear();
    ExtTextOutA(c.dc, 0, 0, 0, nullptr, "a", 1, nullptr);
    EXPECT_NE(withDots, c.Pixels());

    // lpDx: each character at the advance given.
    c.Clear();
    // The origins become 0, 40 and 80. The third entry only sets the advance after the last
    // character and moves no glyph.
    const INT dx[3] = {40, 40, 40};
    ExtTextOutA(c.dc, 0, 0, 0, nullptr, "lll", 3, dx);
    Canvas single(200, 40);
    single.UseFont("Arial", -20);
    // One l drawn where the third should start. Comparing the right edges is enough, since the
    // last l reaches furthest.
    ExtTextOutA(single.dc, 80, 0, 0, nullptr, "l", 1, nullptr);
    const RECT inkAll = c.Ink(), inkOne = single.Ink();
    EXPECT_EQ(inkOne.right, inkAll.right) << "the third l starts 80 pixels in";
}

// ---- Window DCs and failures -----------------------------------------------------------------

TEST_F(GdiTest, WindowDCsMeasureAndAnswerCapsAndGoBackWithReleaseDC)
{
    HWND window = CreateWindowExA(0, "Static", "gdi", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HDC  screen = GetDC(nullptr);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(96, GetDeviceCaps(screen, LOGPIXELSY));
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_NE(nullptr, memory);
    DeleteDC(memory);
    // The refusal must also leave the handle alive, because the ReleaseDC that follows expects to
    // succeed with it.
    EXPECT_FALSE(DeleteDC(screen)) << "window DCs go back through ReleaseDC";
    EXPECT_EQ(1, ReleaseDC(nullptr, screen));
    // Without a window this part is left out and the test rests on the screen DC alone.
    if (window)
    {
        HDC dc = GetDC(window);
        ASSERT_NE(nullptr, dc);
        SIZE s;
        EXPECT_TRUE(GetTextExtentPoint32A(dc, "abc", 3, &s));
        EXPECT_GT(s.cx, 0);
        // For a window only the success of the call is checked, not the pixels.
        EXPECT_TRUE(ExtTextOutA(dc, 0, 0, 0, nullptr, "abc", 3, nullptr));
        EXPECT_EQ(1, ReleaseDC(window, dc));
        DestroyWindow(window);
    }
}

TEST_F(GdiTest, InjectedFailuresMakeTheCreatorsAnswerNull)
{
    // Without a count the failure applies to the next call only, as the second creation shows.
    platctl::FailCall("CreateCompatibleDC", E_FAIL);
    EXPECT_EQ(nullptr, CreateCompatibleDC(nullptr));
    HDC dc = CreateCompatibleDC(nullptr); // only the next call failed
    ASSERT_NE(nullptr, dc);

    BITMAPINFO info = Dib32Info(4, 4, true);
    // Set to something other than null, so that the check shows the failing call cleared it.
    void* bits = &info;
    platctl::FailCall("CreateDIBSection", E_OUTOFMEMORY);
    EXPECT_EQ(nullptr, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    EXPECT_EQ(nullptr, bits);

    // The count of 2 makes the second call fail and lets the first through.
    platctl::FailCall("CreateFontA", E_FAIL, 2);
    HFONT first = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, "Arial");
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(nullptr, CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, "Arial"));
    // The call that failed is counted as well.
    EXPECT_EQ(2, platctl::CallCount("CreateFontA"));
    // Only the first font exists; the failed call left nothing to delete, which the fixture's
    // count confirms.
    DeleteObject(first);
    DeleteDC(dc);
}

} // namespace
