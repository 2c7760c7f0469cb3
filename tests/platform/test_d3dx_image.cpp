// The D3DX image decoders without a device: every supported variant of every format decodes to
// the exact pixels written by the test's own encoders (JPEG within a tolerance), and cut or
// damaged files answer D3DXERR_INVALIDDATA without reading outside the buffer.
#include "imagedecode.h"
#include "dxt.h"
#include "imagewriters.h"

#include <d3dx8.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace imgw;

namespace
{

// Builds the value lowest byte first, so the host's byte order doesn't matter: 36 00 00 00 gives
// 54. The caller must supply four readable bytes.
uint32_t Le32(const uint8_t* p)
{
    // The top byte is widened to uint32_t before the shift, because as a plain int a value of 0x80
    // or more would be shifted into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// Without limits a null pointer goes through, which selects the decoder's defaults; the SizeLimits
// tests rely on both forms. A null name means that the content alone has to identify the format.
HRESULT Decode(const Bytes& file, qpx::Image& img, const char* name = nullptr,
               const qpx::DecodeLimits* limits = nullptr)
{
    return qpx::DecodeImage(file.data(), file.size(), name, img, limits);
}

// Compares level 0 with the picture; reports the first few differing pixels.
::testing::AssertionResult SamePixels(const qpx::Image& img, const Picture& want, int tolerance = 0)
{
    // This has to come before levels[0] is touched, since a failed decode leaves the vector empty.
    if (img.levels.empty())
        return ::testing::AssertionFailure() << "no levels";
    const qpx::ImageLevel& l = img.levels[0];
    if (img.width != want.w || img.height != want.h || l.width != want.w || l.height != want.h)
        return ::testing::AssertionFailure()
               << "size " << img.width << "x" << img.height << ", want " << want.w << "x" << want.h;
    // The loop below indexes with y * want.w + x, so the level must hold exactly w * h pixels
    // without row padding before any are read.
    if (l.pixels.size() != want.px.size())
        return ::testing::AssertionFailure() << "pixel count " << l.pixels.size();
    // Counts all differing pixels, although only the first four are written into the message.
    int  bad = 0;
    auto f = ::testing::AssertionFailure();
    for (uint32_t y = 0; y < want.h; ++y)
        for (uint32_t x = 0; x < want.w; ++x)
        {
            uint32_t got = l.pixels[size_t(y) * want.w + x], exp = want.At(x, y);
            bool     ok = true;
            // Steps through the four 8-bit channels, alpha included at shift 24, so a wrong alpha
            // fails the comparison just like a wrong colour.
            for (int s = 0; s < 32; s += 8)
            {
                int d = int((got >> s) & 255) - int((exp >> s) & 255);
                // Tests both signs of the difference. With the default tolerance of 0 this means
                // equality; with 6, a channel of 100 accepts 94 to 106.
                ok &= d <= tolerance && -d <= tolerance;
            }
            // The counter moves only for a bad pixel, because && skips bad++ when ok is true.
            if (!ok && bad++ < 4)
                f << "(" << x << "," << y << ") got 0x" << std::hex << got << " want 0x" << exp
                  << std::dec << "; ";
        }
    if (bad)
        return f << bad << " pixels differ";
    return ::testing::AssertionSuccess();
}

// Every prefix shorter than `mustFailBelow` bytes is a truncated file.
void ExpectAllPrefixesFail(const Bytes& file, size_t mustFailBelow, const char* name = nullptr)
{
    // Starts at the empty file, where cut.data() may be null, so the decoder must cope with a zero
    // size first. The bound is exclusive: a prefix of exactly mustFailBelow bytes is not tried
    // here.
    for (size_t n = 0; n < mustFailBelow; ++n)
    {
        // A copy of exactly n bytes, so the sanitizer sees any read past the end.
        Bytes      cut(file.begin(), file.begin() + n);
        qpx::Image img;
        HRESULT    hr = qpx::DecodeImage(cut.data(), cut.size(), name, img);
        // An ASSERT in a helper returns from the helper only. One bad prefix therefore ends this
        // file's loop, while the calling test goes on with the next file.
        ASSERT_EQ(D3DXERR_INVALIDDATA, hr) << "prefix of " << n << " of " << file.size();
        ASSERT_TRUE(img.levels.empty());
    }
}

} // namespace

// ---- BMP ---------------------------------------------------------------------------------------

struct BmpCase
{
    // Becomes the suffix of the test's name through the generator lambda, so it must be unique
    // within the table and hold only letters, digits and underscores.
    const char*        name;
    int                bits;
    bool               topDown;
    BmpOptions::Header header;
    // The number stored in the BMP header: 0 plain, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields
    // with alpha.
    uint32_t           compression;
    // Order is red, green, blue, alpha. A zero alpha mask means that the file carries no alpha,
    // and the image must then come back opaque.
    uint32_t           masks[4];
    bool               expectAlpha;
};

// Has no members of its own; the fixture exists so that TEST_P and the table below share one
// parameter type.
class BmpDecode : public ::testing::TestWithParam<BmpCase>
{
};

// Round trip: a picture that the chosen variant can hold without loss is written with the case's
// options, decoded, and compared with zero tolerance. The work lies in choosing the picture, since
// any rounding by the format would look like a decoder error.
TEST_P(BmpDecode, GivesBackThePixelsWritten)
{
    const BmpCase& c = GetParam();
    BmpOptions     o;
    o.bits = c.bits;
    o.topDown = c.topDown;
    o.header = c.header;
    o.compression = c.compression;
    memcpy(o.masks, c.masks, sizeof(o.masks));
    o.unusedByte = 0x5A; // must not show up as alpha

    // 11 pixels wide: rows of every depth need padding, and 1-bit rows span two bytes.
    Picture pic;
    if (c.bits <= 8)
    {
        // The palette is filled to the full range of the index: 2, 16 or 256 entries for 1, 4 or 8
        // bits.
        o.palette = Palette(1u << c.bits, false);
        pic = PalettePicture(11, 3, o.palette);
    }
    else if (c.bits == 16)
    {
        // Channels of 0 or 255 are exact in every field width; every other pixel see-through.
        pic = PalettePicture(11, 3, Palette(8, true));
        // The flag sits in the loop condition, so the loop does nothing for variants without
        // alpha. Otherwise pixels 0, 2, 4 and so on lose their alpha but keep their colour, which
        // shows that the decoder does not blacken or premultiply transparent pixels.
        for (size_t i = 0; c.expectAlpha && i < pic.px.size(); i += 2)
            pic.px[i] &= 0x00FFFFFFu;
    }
    else
        pic = RichPicture(11, 3, c.expectAlpha);

    qpx::Image img;
    ASSERT_EQ(S_OK, Decode(WriteBmp(pic, o), img));
    EXPECT_EQ(qpx::FileFormat::Bmp, img.fileFormat);
    EXPECT_EQ(0u, img.blockFormat);
    EXPECT_EQ(c.expectAlpha, img.hasAlpha);
    // Where the variant carries no alpha, the expectation is the opaque form of the picture,
    // because the source's alpha cannot survive in the file.
    EXPECT_TRUE(SamePixels(img, c.expectAlpha ? pic : pic.Opaque()));
}

// Bits32 and Bits32V5 use compression 0 and no masks, so their fourth byte, filled with
// unusedByte, must be ignored. Bits32FieldsSwapped and Bits32V5Alpha move the channels to unusual
// places, which catches a decoder that assumes the common order instead of reading the masks.
INSTANTIATE_TEST_SUITE_P(
    Variants, BmpDecode,
    ::testing::Values(
        BmpCase{"Bits1", 1, false, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits1TopDown", 1, true, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits4", 4, false, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits4TopDown", 4, true, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits8", 8, false, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits8TopDown", 8, true, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits8CoreHeader", 8, false, BmpOptions::Core, 0, {}, false},
        BmpCase{"Bits8Rle", 8, false, BmpOptions::Info, 1, {}, false},
        BmpCase{"Bits4Rle", 4, false, BmpOptions::Info, 2, {}, false},
        BmpCase{"Bits16", 16, false, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits16TopDown", 16, true, BmpOptions::Info, 0, {}, false},
        BmpCase{
            "Bits16Fields565", 16, false, BmpOptions::Info, 3, {0xF800, 0x07E0, 0x001F, 0}, false},
        BmpCase{"Bits16Fields4444",
                16,
                true,
                BmpOptions::V3,
                3,
                {0x0F00, 0x00F0, 0x000F, 0xF000},
                true},
        BmpCase{"Bits24", 24, false, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits24TopDown", 24, true, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits24CoreHeader", 24, false, BmpOptions::Core, 0, {}, false},
        BmpCase{"Bits32", 32, false, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits32TopDown", 32, true, BmpOptions::Info, 0, {}, false},
        BmpCase{"Bits32V5", 32, false, BmpOptions::V5, 0, {}, false},
        BmpCase{"Bits32FieldsNoAlpha",
                32,
                false,
                BmpOptions::Info,
                3,
                {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
                false},
        BmpCase{"Bits32FieldsSwapped",
                32,
                false,
                BmpOptions::Info,
                3,
                {0x000000FF, 0x0000FF00, 0x00FF0000, 0},
                false},
        BmpCase{"Bits32AlphaFields",
                32,
                true,
                BmpOptions::Info,
                6,
                {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                true},
        BmpCase{"Bits32V5Alpha",
                32,
                true,
                BmpOptions::V5,
                3,
                {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
                true},
        BmpCase{"Bits32V5NoAlphaMask",
                32,
                false,
                BmpOptions::V5,
                3,
                {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
                false}),
    [](const ::testing::TestParamInfo<BmpCase>& i) { return std::string(i.param.name); });

TEST(BmpDecodeDetails, PaletteEntriesBeyondTheTableAreBlackAndRleGapsStayBlack)
{
    // 8-bit image with a two-entry palette whose pixels use index 200; then an RLE8 stream that
    // jumps over pixels with a delta and ends a line early.
    BmpOptions o;
    o.bits = 8;
    o.palette = {0xFF102030, 0xFF405060};
    Picture pic;
    pic.w = 3;
    pic.h = 1;
    pic.px = {0xFF102030, 0xFF405060, 0xFF102030};
    Bytes f = WriteBmp(pic, o);
    // The only row takes the last four bytes of the file, three indices and one byte of padding,
    // so size - 4 + 2 is the third index. Index 200 lies far beyond the two colours supplied.
    f[f.size() - 4 + 2] = 200; // third pixel: index past the palette (row padded to 4 bytes)
    qpx::Image img;
    ASSERT_EQ(S_OK, Decode(f, img));
    Picture want = pic;
    // The expected result for a missing palette entry is opaque black, not transparent black.
    want.px[2] = 0xFF000000;
    EXPECT_TRUE(SamePixels(img, want));

    // The same options and palette are used again, now as RLE8.
    o.compression = 1;
    Picture big;
    big.w = 4;
    big.h = 2;
    big.px = std::vector<uint32_t>(8, 0xFF405060);
    // The writer supplies a valid RLE header and palette for a 4x2 picture; its own pixel stream
    // is thrown away just below.
    Bytes rle = WriteBmp(big, o);
    // Replace the pixel stream: bottom row "run of 1, delta (2,1)", top row "run of 1, EOB".
    // Bottom row: one pixel of index 1, then a delta of (1,1) to x=2 of the top row, one pixel
    // of index 0 there, end of bitmap.
    rle.resize(Le32(rle.data() + 10));
    // Read in pairs: 1,1 is a run of one pixel with index 1 at x=0; 0,2 followed by 1,1 moves one
    // right and one up, from x=1 to x=2; 1,0 is a run of one pixel with index 0; 0,1 ends the
    // bitmap.
    for (uint8_t v : {1, 1, 0, 2, 1, 1, 1, 0, 0, 1})
        rle.push_back(v);
    ASSERT_EQ(S_OK, Decode(rle, img));
    // Copied for its size only. RLE streams start at the bottom row, so the first pixel of the
    // stream turns up as the fifth one here.
    Picture gaps = big;
    gaps.px = {0xFF000000, 0xFF000000, 0xFF102030, 0xFF000000,  // top row
               0xFF405060, 0xFF000000, 0xFF000000, 0xFF000000}; // bottom row
    EXPECT_TRUE(SamePixels(img, gaps));
}

// ---- TGA ---------------------------------------------------------------------------------------

struct TgaCase
{
    const char* name;
    // 1 is colour-mapped, 2 true colour and 3 grey. Run-length coding is chosen apart from this by
    // the rle flag.
    int         type;
    bool        rle;
    int         bits;
    bool        topDown;
    bool        rightToLeft;
    // Number of alpha bits that the descriptor declares. It decides the outcome for 16-bit pixels:
    // with 1 the top bit is alpha, with 0 the same layout must decode as opaque.
    int         alphaBits;
    // Size of one colour-map entry in bits, 0 in the cases without a map.
    int         mapEntryBits;
    bool        expectAlpha;
};

class TgaDecode : public ::testing::TestWithParam<TgaCase>
{
};

// Same round trip as for BMP: the picture is restricted to what the pixel depth can store exactly,
// then written, decoded and compared without tolerance.
TEST_P(TgaDecode, GivesBackThePixelsWritten)
{
    const TgaCase& c = GetParam();
    TgaOptions     o;
    o.type = c.type;
    o.rle = c.rle;
    o.bits = c.bits;
    o.topDown = c.topDown;
    o.rightToLeft = c.rightToLeft;
    o.alphaBits = c.alphaBits;
    o.mapEntryBits = c.mapEntryBits;
    // A non-empty id moves the colour map and the pixels back by five bytes, so a decoder that
    // assumes data directly after the 18-byte header would read the wrong pixels.
    o.id = "quarn";

    Picture pic;
    if (c.type == 1)
    {
        // 300 colours do not fit an 8-bit index, which makes the 16-bit case use indices above
        // 255. Map entries below 24 bits get the palette whose colours survive narrow channels.
        o.palette = Palette(c.bits == 8 ? 40 : 300, c.mapEntryBits < 24);
        // Only a 32-bit map can store alpha. Even entries get i * 5, so entry 2 has alpha 10 and
        // entry 38 has 190; with 40 entries the value stays within a byte.
        for (size_t i = 0; c.mapEntryBits == 32 && i < o.palette.size(); i += 2)
            o.palette[i] = (o.palette[i] & 0x00FFFFFFu) | uint32_t(i * 5) << 24;
        o.mapFirst = 5; // indices in the file are offset by the first entry
        pic = PalettePicture(7, 5, o.palette);
    }
    else if (c.type == 3)
        pic = GreyPicture(7, 5, c.bits == 16);
    else if (c.bits <= 16)
    {
        pic = PalettePicture(7, 5, Palette(8, true));
        // Clears the alpha of pixels 0, 3, 6 and so on, leaving both values of the alpha bit in
        // the picture. Without alpha bits the loop does not run.
        for (size_t i = 0; c.alphaBits && i < pic.px.size(); i += 3)
            pic.px[i] &= 0x00FFFFFFu;
    }
    else
        pic = RichPicture(7, 5, c.bits == 32);
    // Pixels 3 to 15 become equal. In a 7-pixel-wide picture that run covers the end of row 0, all
    // of row 1 and the first two pixels of row 2. Copying a pixel that is already present keeps a
    // mapped picture within its palette.
    if (c.rle)
    {
        // Long runs, some across row ends, beside raw stretches.
        for (uint32_t i = 4; i < 16; ++i)
            pic.px[i] = pic.px[3];
    }

    qpx::Image img;
    // The .tga name is passed because the format has no signature at the start of the file;
    // TgaRecognition covers the cases where the name is missing.
    ASSERT_EQ(S_OK, Decode(WriteTga(pic, o), img, "x.tga"));
    EXPECT_EQ(qpx::FileFormat::Tga, img.fileFormat);
    EXPECT_EQ(c.expectAlpha, img.hasAlpha);
    EXPECT_TRUE(SamePixels(img, c.expectAlpha ? pic : pic.Opaque()));
}

// The two direction flags are varied separately and together, so a mix-up of row order and column
// order cannot cancel out. Rle16AlphaBit combines both flags with run-length coding and a one-bit
// alpha.
INSTANTIATE_TEST_SUITE_P(
    Variants, TgaDecode,
    ::testing::Values(TgaCase{"True24BottomUp", 2, false, 24, false, false, 0, 0, false},
                      TgaCase{"True24TopDown", 2, false, 24, true, false, 0, 0, false},
                      TgaCase{"True24RightToLeft", 2, false, 24, false, true, 0, 0, false},
                      TgaCase{"True32Alpha", 2, false, 32, true, false, 8, 0, true},
                      TgaCase{"True32AlphaBottomUp", 2, false, 32, false, false, 8, 0, true},
                      TgaCase{"True16AlphaBit", 2, false, 16, false, false, 1, 0, true},
                      TgaCase{"True16NoAlpha", 2, false, 16, true, false, 0, 0, false},
                      TgaCase{"True15", 2, false, 15, false, false, 0, 0, false},
                      TgaCase{"Rle24", 2, true, 24, false, false, 0, 0, false},
                      TgaCase{"Rle32AlphaTopDown", 2, true, 32, true, false, 8, 0, true},
                      TgaCase{"Rle16AlphaBit", 2, true, 16, true, true, 1, 0, true},
                      TgaCase{"Mapped8Map24", 1, false, 8, false, false, 0, 24, false},
                      TgaCase{"Mapped8Map32", 1, false, 8, true, false, 8, 32, true},
                      TgaCase{"Mapped16Map16", 1, false, 16, false, false, 0, 16, false},
                      TgaCase{"MappedRle", 1, true, 8, false, false, 0, 24, false},
                      TgaCase{"Grey8", 3, false, 8, false, false, 0, 0, false},
                      TgaCase{"Grey16WithAlpha", 3, false, 16, true, false, 8, 0, true},
                      TgaCase{"GreyRle", 3, true, 8, true, false, 0, 0, false}),
    [](const ::testing::TestParamInfo<TgaCase>& i) { return std::string(i.param.name); });

// Works on one small file and flips only its descriptor byte, so a change in the result can come
// only from that byte or from the name.
TEST(TgaRecognition, HeaderAloneOrTheNameDecides)
{
    // A descriptor with reserved bits set is still a TGA file when the name says so.
    Bytes f = WriteTga(RichPicture(3, 2, false), TgaOptions());
    // Byte 17 is the last byte of the TGA header. Its two top bits make the header look doubtful,
    // and without a .tga name the decoder must refuse the file.
    f[17] |= 0xC0;
    qpx::Image img;
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(f, img, "picture.bin"));
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(f, img, nullptr));
    // Checks three things at once: the extension is matched without regard to case, a backslash
    // path is accepted, and the dot in the directory name is not taken for the start of the
    // extension.
    EXPECT_EQ(S_OK, Decode(f, img, "dir.d\\PICTURE.TGA"));
    // Clears exactly the two bits set above, after which the header is convincing enough with no
    // name or with an unrelated one.
    f[17] &= 0x3F;
    EXPECT_EQ(S_OK, Decode(f, img, nullptr));
    EXPECT_EQ(S_OK, Decode(f, img, "name.without"));

    // The content wins over the name: a PNG called .tga is a PNG.
    ASSERT_EQ(S_OK, Decode(WritePng(RichPicture(3, 2, false), PngOptions()), img, "a.tga"));
    EXPECT_EQ(qpx::FileFormat::Png, img.fileFormat);
}

// ---- PPM ---------------------------------------------------------------------------------------

struct PpmCase
{
    const char* name;
    bool        binary;
    bool        grey;
    // Largest sample value in the file. Above 255 a binary file uses two bytes per sample, so
    // 65535 also exercises the wide layout.
    uint32_t    maxval;
    bool        comments;
};

class PpmDecode : public ::testing::TestWithParam<PpmCase>
{
};

// Writes and compares without tolerance, so the colours are first rounded to levels that the
// file's maximum can express.
TEST_P(PpmDecode, GivesBackThePixelsWritten)
{
    const PpmCase& c = GetParam();
    // Filled by position: the order of the values must match the order of the fields in
    // PpmOptions, and swapping two of the flags would still compile.
    PpmOptions     o{c.binary, c.grey, c.maxval, c.comments};
    // Sample values exact at the file's maximum: multiples of 255/maxval for small ranges.
    Picture pic = c.grey ? GreyPicture(6, 4, false) : RichPicture(6, 4, false);
    if (c.maxval < 255)
    {
        // Exact only when maxval divides 255, as 15 and 51 do. For 15 the step is 17: a channel of
        // 200 becomes 187, is stored as 11, and 11 * 255 / 15 gives 187 again. A new case below
        // 255 needs a divisor of 255 too.
        const uint32_t step = 255 / c.maxval;
        for (auto& px : pic.px)
            px = Argb(255, R(px) / step * step, G(px) / step * step, B(px) / step * step);
        // A grey file holds one sample per pixel, so the picture expected back must have three
        // equal channels.
        if (c.grey)
        {
            for (auto& px : pic.px)
                px = Argb(255, R(px), R(px), R(px));
        }
    }
    qpx::Image img;
    ASSERT_EQ(S_OK, Decode(WritePpm(pic, o), img));
    EXPECT_EQ(qpx::FileFormat::Ppm, img.fileFormat);
    EXPECT_FALSE(img.hasAlpha);
    EXPECT_TRUE(SamePixels(img, pic));
}

// Covers binary and text, colour and grey, narrow and wide samples. P6Max15 and P2 are the two
// cases that go through the rounding in the test body.
INSTANTIATE_TEST_SUITE_P(Variants, PpmDecode,
                         ::testing::Values(PpmCase{"P6", true, false, 255, false},
                                           PpmCase{"P6Comments", true, false, 255, true},
                                           PpmCase{"P6Wide", true, false, 65535, false},
                                           PpmCase{"P6Max15", true, false, 15, false},
                                           PpmCase{"P3", false, false, 255, false},
                                           PpmCase{"P3Comments", false, false, 255, true},
                                           PpmCase{"P3Wide", false, false, 65535, true},
                                           PpmCase{"P5", true, true, 255, false},
                                           PpmCase{"P2", false, true, 51, true}),
                         [](const ::testing::TestParamInfo<PpmCase>& i)
                         { return std::string(i.param.name); });

// The maximum is a hard bound, not something to clamp to: one sample above it makes the whole file
// invalid, in binary and in text form.
TEST(PpmDecodeDetails, SamplesAboveTheMaximumAreInvalid)
{
    Picture    pic = RichPicture(2, 2, false);
    qpx::Image img;
    Bytes      p6 = WritePpm(pic, PpmOptions{true, false, 255, false});
    // "P6\n2 2\n255\n" -> say 100 instead; the blue samples (100..139) are then too large.
    Bytes bad = p6;
    // In "P6\n2 2\n255\n" the digits of the maximum sit at positions 7 to 9. The replacement has
    // the same length, so the pixel data stays where it was.
    bad[7] = '1', bad[8] = '0', bad[9] = '0';
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(bad, img));
    // One pixel whose second sample is 101 with a maximum of 100, the smallest possible excess.
    std::string p3 = "P3 1 1 100 50 101 0\n";
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(Bytes(p3.begin(), p3.end()), img));
    // The same file with the sample exactly at the maximum must load, which fixes the bound as
    // inclusive.
    std::string ok = "P3 1 1 100 50 100 0\n";
    ASSERT_EQ(S_OK, Decode(Bytes(ok.begin(), ok.end()), img));
    // Scaling rounds to nearest: 50 * 255 / 100 is 127.5 and becomes 128, and 100 of 100 becomes
    // 255.
    EXPECT_EQ(Argb(255, 128, 255, 0), img.levels[0].pixels[0]);
}

// ---- PNG ---------------------------------------------------------------------------------------

struct PngCase
{
    const char* name;
    int         colourType;
    int         depth;
    bool        interlace;
    bool        alpha;
};

class PngDecode : public ::testing::TestWithParam<PngCase>
{
};

// The picture is compared as it was made, not through Opaque(), so the generators must already
// return opaque pixels when the case has no alpha.
TEST_P(PngDecode, GivesBackThePixelsWritten)
{
    const PngCase& c = GetParam();
    PngOptions     o;
    o.colourType = c.colourType;
    o.depth = c.depth;
    o.interlace = c.interlace;
    Picture pic;
    if (c.colourType == PNG_COLOR_TYPE_PALETTE)
    {
        o.palette = Palette(20, false);
        // Gives entries 0, 3, 6 and so on the alpha i * 10, from 0 up to 180 for entry 18, while
        // the others stay opaque. With 20 entries the product fits a byte.
        for (size_t i = 0; c.alpha && i < o.palette.size(); i += 3)
            o.palette[i] = (o.palette[i] & 0x00FFFFFFu) | (uint32_t(i * 10) << 24);
        pic = PalettePicture(9, 7, o.palette);
    }
    else if (c.colourType == PNG_COLOR_TYPE_GRAY || c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        pic = GreyPicture(9, 7, c.alpha);
    else
        pic = RichPicture(9, 7, c.alpha);

    qpx::Image img;
    ASSERT_EQ(S_OK, Decode(WritePng(pic, o), img));
    EXPECT_EQ(qpx::FileFormat::Png, img.fileFormat);
    EXPECT_EQ(c.alpha, img.hasAlpha);
    EXPECT_TRUE(SamePixels(img, pic));
}

// The 16-bit cases must come back as the original 8-bit values without any tolerance. Interlaced
// files are included for RGBA, 16-bit and palette images, because their pixels arrive in several
// passes.
INSTANTIATE_TEST_SUITE_P(
    Variants, PngDecode,
    ::testing::Values(PngCase{"Rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
                      PngCase{"Rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
                      PngCase{"RgbaInterlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, true},
                      PngCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
                      PngCase{"Rgba16Interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, true},
                      PngCase{"Grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
                      PngCase{"GreyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true},
                      PngCase{"Palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
                      PngCase{"PaletteTransparency", PNG_COLOR_TYPE_PALETTE, 8, true, true}),
    [](const ::testing::TestParamInfo<PngCase>& i) { return std::string(i.param.name); });

// ---- JPEG --------------------------------------------------------------------------------------

TEST(JpegDecode, FlatAreasKeepTheirColours)
{
    // Four 16x16 quadrants of flat colour; away from the edges a good JPEG is nearly exact.
    const uint32_t quad[4] = {Argb(255, 200, 30, 40), Argb(255, 20, 180, 90),
                              Argb(255, 60, 70, 220), Argb(255, 240, 240, 240)};
    Picture        pic;
    pic.w = pic.h = 32;
    pic.px.resize(32 * 32);
    // The quadrant number is row * 2 + column: x=5, y=20 gives 1 * 2 + 0 = 2, the blue one.
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            pic.At(x, y) = quad[(y / 16) * 2 + x / 16];

    struct Case
    {
        const char* name;
        bool        grey;
        bool        progressive;
    } cases[] = {{"colour", false, false}, {"grey", true, false}, {"progressive", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Picture want = pic;
        if (c.grey)
        {
            // The red channel serves as the grey level, which gives the quadrants 200, 20, 60 and
            // 240, far enough apart to notice swapped areas.
            for (auto& px : want.px)
                px = Argb(255, R(px), R(px), R(px));
        }
        qpx::Image img;
        ASSERT_EQ(S_OK, Decode(WriteJpeg(want, 95, c.grey, c.progressive), img));
        EXPECT_EQ(qpx::FileFormat::Jpeg, img.fileFormat);
        EXPECT_FALSE(img.hasAlpha);
        // Both sizes are asserted because got.At() below reads up to (24,24) on the assumption of
        // 32x32 pixels.
        ASSERT_EQ(32u, img.width);
        ASSERT_EQ(32u, img.height);
        Picture got;
        got.w = got.h = 32;
        // Copied through iterators into a Picture, so that At() can be used on the decoded pixels
        // as well.
        got.px.assign(img.levels[0].pixels.begin(), img.levels[0].pixels.end());
        for (uint32_t q = 0; q < 4; ++q)
        {
            // Centres of the quadrants: (8,8), (24,8), (8,24) and (24,24), each well away from the
            // colour edges where JPEG ringing would exceed the tolerance.
            const uint32_t cx = (q % 2) * 16 + 8, cy = (q / 2) * 16 + 8;
            const uint32_t g = got.At(cx, cy), w = want.At(cx, cy);
            // Alpha is required to be exactly 255; the allowance of 6 applies to the lossy colour
            // channels only.
            EXPECT_EQ(255u, A(g));
            EXPECT_NEAR(int(R(w)), int(R(g)), 6) << "quadrant " << q;
            EXPECT_NEAR(int(G(w)), int(G(g)), 6) << "quadrant " << q;
            EXPECT_NEAR(int(B(w)), int(B(g)), 6) << "quadrant " << q;
        }
    }
}

// ---- DDS ---------------------------------------------------------------------------------------

TEST(DdsDecode, BlockFilesKeepTheirBlocksAndLevels)
{
    struct Case
    {
        const char* name;
        uint32_t    fourcc;
        uint32_t    w, h, levels;
        bool        mipFlag;
        // Differs from levels only where the header does not announce mip levels; the decoder must
        // then return the top level and ignore the rest of the data.
        uint32_t    expectLevels;
    } cases[] = {
        {"dxt1 full chain", kDXT1, 8, 4, 4, true, 4},
        {"dxt3 one level", kDXT3, 8, 8, 1, true, 1},
        {"dxt5 two levels", kDXT5, 12, 4, 2, true, 2},
        {"dxt5 odd size", kDXT5, 5, 3, 3, true, 3},
        // Without the mip-map count flag the count field is not trusted.
        {"dxt1 count without flag", kDXT1, 8, 8, 3, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Bytes per 4x4 block: 8 for DXT1, 16 for DXT3 and DXT5.
        const uint32_t     bb = c.fourcc == kDXT1 ? 8 : 16;
        std::vector<Bytes> levels;
        for (uint32_t i = 0, w = c.w, h = c.h; i < c.levels; ++i)
        {
            // Sizes are rounded up to whole blocks. The 5x3 DXT5 case needs 2x1 blocks, 32 bytes,
            // for level 0, then one block of 16 bytes each for the 2x1 and 1x1 levels.
            Bytes l(((w + 3) / 4) * ((h + 3) / 4) * bb);
            // The pattern depends on the level as well as on the position, so levels that are
            // swapped or read from a wrong offset do not compare equal.
            for (size_t k = 0; k < l.size(); ++k)
                l[k] = uint8_t(k * 7 + i * 31 + 1);
            levels.push_back(l);
            // Each side stops at 1 while the other goes on halving: 8x4, 4x2, 2x1, 1x1.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
        DdsOptions o;
        o.fourcc = c.fourcc;
        o.mipFlag = c.mipFlag;
        qpx::Image img;
        ASSERT_EQ(S_OK, Decode(WriteDds(c.w, c.h, levels, o), img));
        EXPECT_EQ(qpx::FileFormat::Dds, img.fileFormat);
        EXPECT_EQ(c.fourcc, img.blockFormat);
        EXPECT_EQ(c.w, img.width);
        EXPECT_EQ(c.h, img.height);
        // Must be an ASSERT, since the loop below indexes img.levels up to this count.
        ASSERT_EQ(c.expectLevels, img.levels.size());
        for (uint32_t i = 0, w = c.w, h = c.h; i < c.expectLevels; ++i)
        {
            EXPECT_EQ(w, img.levels[i].width);
            EXPECT_EQ(h, img.levels[i].height);
            // The blocks have to arrive byte for byte. The decoder passes compressed data on and
            // leaves the pixels empty, so unpacking is a separate call to DecodeDxt.
            EXPECT_EQ(levels[i], std::vector<uint8_t>(img.levels[i].blocks.begin(),
                                                      img.levels[i].blocks.end()));
            EXPECT_TRUE(img.levels[i].pixels.empty());
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
}

// For DXT1 the alpha flag depends on the contents: it is set only if a texel inside the picture is
// a hole. DXT3 reports alpha by format.
TEST(DdsDecode, Dxt1AlphaOnlyWhenABlockHasAHole)
{
    // A four-colour block (c0 > c1) uses index 3 as a colour; a three-colour block as a hole.
    qpx::Image img;
    DdsOptions o;
    o.fourcc = kDXT1;
    Bytes opaque, holed;
    // c0 is the larger end point, so index 3, used here by all texels, is an opaque blend of both
    // colours.
    PutColourBlock(opaque, 0xF800, 0x001F, 0xFFFFFFFF);
    // The end points are swapped, which selects three-colour mode; the value 3 sets only the
    // lowest two index bits, so texel (0,0) alone is a hole.
    PutColourBlock(holed, 0x001F, 0xF800, 0x00000003);
    ASSERT_EQ(S_OK, Decode(WriteDds(4, 4, {opaque}, o), img));
    EXPECT_FALSE(img.hasAlpha);
    ASSERT_EQ(S_OK, Decode(WriteDds(4, 4, {holed}, o), img));
    EXPECT_TRUE(img.hasAlpha);
    // A hole in the padding of a 2x2 picture's block is no hole in the picture: texel (3,3).
    Bytes padded;
    // Texel n uses index bits 2n and 2n+1. The two top bits belong to texel 15, that is (3,3),
    // which a 2x2 picture does not cover and a 4x4 picture does.
    PutColourBlock(padded, 0x001F, 0xF800, 0xC0000000);
    ASSERT_EQ(S_OK, Decode(WriteDds(2, 2, {padded}, o), img));
    EXPECT_FALSE(img.hasAlpha);
    ASSERT_EQ(S_OK, Decode(WriteDds(4, 4, {padded}, o), img));
    EXPECT_TRUE(img.hasAlpha);
    o.fourcc = kDXT3;
    // Each 4-bit alpha is 15, fully opaque, and still the flag is expected to be set: DXT3 is not
    // searched for transparent texels.
    Bytes b3(16, 0xFF);
    ASSERT_EQ(S_OK, Decode(WriteDds(4, 4, {b3}, o), img));
    EXPECT_TRUE(img.hasAlpha);
}

struct DdsPixelCase
{
    const char* name;
    uint32_t    bits;
    // In this table the lowest bit is set in exactly the cases that expect alpha, and those are
    // also the ones with a non-zero fourth mask. Keep the two in step when adding a case.
    uint32_t    pfFlags;
    uint32_t    masks[4];
    bool        safeColours; // fewer than 8 bits per channel
    bool        grey;
    bool        expectAlpha;
};

class DdsPixelDecode : public ::testing::TestWithParam<DdsPixelCase>
{
};

// Builds three uncompressed levels with different contents and checks each of them, so an error in
// the offset of a later level is found even when level 0 is right.
TEST_P(DdsPixelDecode, GivesBackThePixelsOfEveryLevel)
{
    const DdsPixelCase& c = GetParam();
    DdsOptions          o;
    o.bits = c.bits;
    o.pfFlags = c.pfFlags;
    memcpy(o.masks, c.masks, sizeof(o.masks));
    std::vector<Picture> pics;
    std::vector<Bytes>   data;
    // The levels are 6x3, 3x1 and 1x1, where halving rounds down and stops at 1.
    for (uint32_t i = 0, w = 6, h = 3; i < 3; ++i)
    {
        // safeColours is tested first, because narrow channels can hold only the extreme values;
        // grey comes next, since a luminance file cannot return three different channels.
        Picture p = c.safeColours ? PalettePicture(w, h, Palette(8, true))
                    : c.grey      ? GreyPicture(w, h, c.expectAlpha)
                                  : RichPicture(w, h, c.expectAlpha);
        // For A1R5G5B5, clears the alpha of alternate pixels, as one bit can express only 0 or
        // 255.
        if (c.safeColours && c.expectAlpha)
            for (size_t k = 0; k < p.px.size(); k += 2)
                p.px[k] &= 0x00FFFFFFu;
        pics.push_back(p);
        data.push_back(PackPixels(p, c.bits, c.masks));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    qpx::Image img;
    ASSERT_EQ(S_OK, Decode(WriteDds(6, 3, data, o), img));
    EXPECT_EQ(0u, img.blockFormat);
    EXPECT_EQ(c.expectAlpha, img.hasAlpha);
    ASSERT_EQ(3u, img.levels.size());
    // SamePixels looks at level 0 only, so each level is wrapped in a one-level image of its own
    // size before it is compared.
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        qpx::Image one;
        one.width = img.levels[i].width;
        one.height = img.levels[i].height;
        one.levels = {img.levels[i]};
        Picture want = c.expectAlpha ? pics[i] : pics[i].Opaque();
        EXPECT_TRUE(SamePixels(one, want));
    }
}

// A8R8G8B8 and A8B8G8R8 differ only in the red and blue masks, which proves that the channels are
// placed by mask. L8 and A8L8 give a single mask, and its value must be spread over red, green and
// blue.
INSTANTIATE_TEST_SUITE_P(
    Variants, DdsPixelDecode,
    ::testing::Values(
        DdsPixelCase{
            "A8R8G8B8", 32, 0x41, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false, false, true},
        DdsPixelCase{"X8R8G8B8", 32, 0x40, {0xFF0000, 0xFF00, 0xFF, 0}, false, false, false},
        DdsPixelCase{
            "A8B8G8R8", 32, 0x41, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, false, false, true},
        DdsPixelCase{"R8G8B8", 24, 0x40, {0xFF0000, 0xFF00, 0xFF, 0}, false, false, false},
        DdsPixelCase{"R5G6B5", 16, 0x40, {0xF800, 0x07E0, 0x001F, 0}, true, false, false},
        DdsPixelCase{"A1R5G5B5", 16, 0x41, {0x7C00, 0x03E0, 0x001F, 0x8000}, true, false, true},
        DdsPixelCase{"L8", 8, 0x20000, {0xFF, 0, 0, 0}, false, true, false},
        DdsPixelCase{"A8L8", 16, 0x20001, {0xFF, 0, 0, 0xFF00}, false, true, true}),
    [](const ::testing::TestParamInfo<DdsPixelCase>& i) { return std::string(i.param.name); });

// ---- DXT codec ---------------------------------------------------------------------------------

TEST(DxtCodec, DecodesEndPointsInterpolationAndAlpha)
{
    // Red and blue end points; indices 0,1,2,3 along the first row.
    Bytes b1;
    // 0xE4 is 11 10 01 00 in binary, and the lowest pair belongs to texel 0, hence the indices 0,
    // 1, 2, 3. The other twelve texels have index 0, which is why px[15] is checked for red.
    PutColourBlock(b1, 0xF800, 0x001F, 0xE4);
    uint32_t px[16];
    qpx::DecodeDxt(kDXT1, b1.data(), 4, 4, px, 4);
    EXPECT_EQ(0xFFFF0000u, px[0]);
    EXPECT_EQ(0xFF0000FFu, px[1]);
    // Index 2 is (2 * c0 + c1) / 3, so red is 510 / 3 = 170 and blue 255 / 3 = 85; index 3 has the
    // weights reversed.
    EXPECT_EQ(Argb(255, 170, 0, 85), px[2]); // two thirds red
    EXPECT_EQ(Argb(255, 85, 0, 170), px[3]);
    EXPECT_EQ(0xFFFF0000u, px[15]);

    // Three-colour mode: the middle and the hole.
    Bytes b2;
    // With c0 below c1, index 2 is the mean of both, 255 / 2 cut down to 127, and index 3 is zero
    // in all four channels, not just in alpha.
    PutColourBlock(b2, 0x001F, 0xF800, 0xE4);
    qpx::DecodeDxt(kDXT1, b2.data(), 4, 4, px, 4);
    EXPECT_EQ(Argb(255, 127, 0, 127), px[2]);
    EXPECT_EQ(0u, px[3]);

    // DXT3: explicit 4-bit alpha, texel 0 lowest nibble; colours always four-colour.
    Bytes b3;
    // Read from the lowest nibble, the first four alphas are A, 5, 0 and F. Each is multiplied by
    // 17 to fill a byte: 0xAA, 0x55, 0x00, 0xFF.
    Put32(b3, 0x0000F05A);
    Put32(b3, 0);
    // This end point order would mean three-colour mode in DXT1. Here index 3 must still be (c0 +
    // 2 * c1) / 3, that is red 170 and blue 85.
    PutColourBlock(b3, 0x001F, 0xF800, 0xE4);
    qpx::DecodeDxt(kDXT3, b3.data(), 4, 4, px, 4);
    EXPECT_EQ(0xAAu, A(px[0]));
    EXPECT_EQ(0x55u, A(px[1]));
    EXPECT_EQ(0x00u, A(px[2]));
    EXPECT_EQ(0xFFu, A(px[3]));
    EXPECT_EQ(Argb(0xFF, 170, 0, 85), px[3]); // no hole in DXT3

    // DXT5: eight-step (a0 > a1) and six-step (a0 <= a1, with 0 and 255) alpha.
    struct
    {
        // Results are rounded to nearest. For 255/0, index 2 is 6 * 255 / 7 = 218.6, so 219, and
        // index 7 is 255 / 7 = 36.4, so 36. For 0/255, index 2 is 255 / 5 = 51 and index 5 is 4 *
        // 255 / 5 = 204, while 6 and 7 are fixed at 0 and 255.
        uint8_t  a0, a1;
        uint32_t index;
        uint32_t want;
    } alpha[] = {{255, 0, 0, 255}, {255, 0, 1, 0},   {255, 0, 2, 219}, {255, 0, 7, 36},
                 {0, 255, 2, 51},  {0, 255, 5, 204}, {0, 255, 6, 0},   {0, 255, 7, 255}};
    for (auto& a : alpha)
    {
        // The two end points are followed by six bytes of 3-bit indices. Texel 0 uses the lowest
        // three bits of the first one, so the index can be stored as it is, and only px[0] is of
        // interest.
        Bytes b5 = {a.a0, a.a1, uint8_t(a.index), 0, 0, 0, 0, 0};
        PutColourBlock(b5, 0, 0, 0);
        qpx::DecodeDxt(kDXT5, b5.data(), 4, 4, px, 4);
        EXPECT_EQ(a.want, A(px[0])) << int(a.a0) << "/" << int(a.a1) << " index " << a.index;
    }
}

TEST(DxtCodec, EncodingTwoColourPicturesIsLossless)
{
    // 5x6: partial edge blocks; colours exact in 5-6-5, alphas exact in each scheme.
    const uint32_t c0 = 0xFFFF0000, c1 = 0xFF00FF00;
    // The alphas fit each format: DXT1 has only opaque or hole, 0x11 and 0xEE are multiples of 17
    // and so exact in four bits, and 40 and 200 can be the two DXT5 end points.
    struct Case
    {
        uint32_t fourcc;
        uint32_t a0, a1;
    } cases[] = {{kDXT1, 255, 255}, {kDXT1, 255, 0}, {kDXT3, 0x11, 0xEE}, {kDXT5, 40, 200}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fourcc);
        Picture pic;
        pic.w = 5;
        pic.h = 6;
        for (uint32_t i = 0; i < 30; ++i)
        {
            // True for pixels 0, 3, 6 and so on. As the width of 5 is no multiple of 3, the
            // pattern shifts from row to row and the blocks see both colours mixed.
            bool first = (i * 7) % 3 == 0;
            pic.px.push_back(((first ? c0 : c1) & 0xFFFFFF) | ((first ? c.a0 : c.a1) << 24));
        }
        // The colour of a hole is lost in DXT1, so those pixels are set to zero before encoding;
        // otherwise the comparison would ask for a green that the format cannot keep.
        if (c.fourcc == kDXT1 && c.a1 == 0)
        {
            for (auto& p : pic.px)
                p = A(p) == 0 ? 0 : p; // a hole decodes as transparent black
        }
        Bytes blocks(qpx::DxtLevelBytes(c.fourcc, 5, 6));
        // 5x6 pixels take 2x2 blocks, so the level has 32 bytes in DXT1 and 64 in the other two
        // formats.
        EXPECT_EQ((c.fourcc == kDXT1 ? 8u : 16u) * 4, blocks.size());
        qpx::EncodeDxt(c.fourcc, pic.px.data(), 5, 6, 5, blocks.data());
        std::vector<uint32_t> back(30);
        qpx::DecodeDxt(c.fourcc, blocks.data(), 5, 6, back.data(), 5);
        EXPECT_EQ(pic.px, back);
    }
}

TEST(DxtCodec, EncodingKeepsGradientsClose)
{
    // A ramp in every channel: each block's colours lie on a line, as in most mip levels.
    Picture pic;
    pic.w = pic.h = 8;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
        {
            // v reaches at most 7 * 16 + 7 * 4 = 140. The channels then stay between 0 and 200 and
            // alpha between 185 and 255, so none of the unsigned expressions below wraps.
            uint32_t v = x * 16 + y * 4;
            pic.px.push_back(Argb(255 - v / 2, v, 40 + v, 200 - v)); // alpha stays above holes
        }
    for (uint32_t fourcc : {kDXT1, kDXT3, kDXT5})
    {
        SCOPED_TRACE(fourcc);
        Bytes blocks(qpx::DxtLevelBytes(fourcc, 8, 8));
        qpx::EncodeDxt(fourcc, pic.px.data(), 8, 8, 8, blocks.data());
        std::vector<uint32_t> back(64);
        qpx::DecodeDxt(fourcc, blocks.data(), 8, 8, back.data(), 8);
        for (size_t i = 0; i < 64; ++i)
        {
            // Stops before shift 24: the colour channels are checked for all three formats, alpha
            // only below.
            for (int s = 0; s < 24; s += 8)
            {
                EXPECT_NEAR(int((pic.px[i] >> s) & 255), int((back[i] >> s) & 255), 16) << i;
            }
            // DXT1 has no graded alpha, so the ramp in that channel can be compared only for DXT3
            // and DXT5.
            if (fourcc != kDXT1)
            {
                EXPECT_NEAR(int(A(pic.px[i])), int(A(back[i])), 16) << i;
            }
        }
    }
}

// ---- Damaged files -----------------------------------------------------------------------------

namespace
{

struct ValidFile
{
    std::string name;
    Bytes       bytes;
    // Counts bytes at the end of the file. The prefix of size - slack bytes must load and any
    // shorter one must fail, so the number has to be exact in both directions.
    size_t      slack; // trailing bytes a decoder may do without (row padding, end markers)
    // File name passed to the decoder, null where the content is enough. The TGA files carry one
    // so that their prefixes are still treated as TGA.
    const char* hint;
};

// Returns the offset of the 0xFF byte of the first match. It is a plain byte search that does not
// follow the segment lengths.
size_t FindMarker(const Bytes& f, uint8_t marker)
{
    // Written as i + 1 < size because size - 1 would wrap round for an empty file.
    for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == marker)
            return i;
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and 0 returned, and the caller carries on.
    ADD_FAILURE() << "marker not found";
    return 0;
}

// One or more valid files of every format, the variants whose reading differs most.
std::vector<ValidFile> ValidFiles()
{
    std::vector<ValidFile> v;
    Picture                rich = RichPicture(11, 3, true);
    auto                   pal16 = Palette(16, false);
    BmpOptions             b24;
    v.push_back({"bmp24", WriteBmp(rich, b24), 3, nullptr}); // 33-byte rows padded to 36
    BmpOptions b4;
    b4.bits = 4;
    b4.palette = pal16;
    // Eleven 4-bit indices fill 6 bytes and the row is padded to 8, which leaves 2 bytes of slack.
    v.push_back({"bmp4", WriteBmp(PalettePicture(11, 3, pal16), b4), 2, nullptr});
    BmpOptions rle;
    rle.bits = 8;
    rle.compression = 1;
    rle.palette = pal16;
    v.push_back({"bmprle8", WriteBmp(PalettePicture(11, 3, pal16), rle), 2, nullptr}); // end mark
    BmpOptions v5;
    v5.bits = 32;
    v5.header = BmpOptions::V5;
    v5.compression = 3;
    uint32_t m[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    memcpy(v5.masks, m, sizeof(m));
    // Rows of 32-bit pixels need no padding, so no byte may be missing.
    v.push_back({"bmpv5", WriteBmp(rich, v5), 0, nullptr});

    TgaOptions t32;
    t32.bits = 32;
    t32.alphaBits = 8;
    t32.id = "id";
    v.push_back({"tga32", WriteTga(rich, t32), 0, "a.tga"});
    TgaOptions trle = t32;
    trle.rle = true;
    Picture runs = rich;
    // Pixels 1 to 8 become equal, a run of eight with differing pixels around it, so cuts fall
    // inside both kinds of packet.
    for (int i = 2; i < 9; ++i)
        runs.px[i] = runs.px[1];
    v.push_back({"tgarle", WriteTga(runs, trle), 0, "a.tga"});
    TgaOptions tmap;
    tmap.type = 1;
    tmap.bits = 8;
    tmap.palette = pal16;
    v.push_back({"tgamap", WriteTga(PalettePicture(11, 3, pal16), tmap), 0, "a.tga"});

    v.push_back({"p6", WritePpm(rich, PpmOptions{true, false, 255, true}), 0, nullptr});
    // A maximum above 255 gives two bytes per sample, so a cut can also split a single sample.
    v.push_back({"p6wide", WritePpm(rich, PpmOptions{true, false, 1000, false}), 0, nullptr});
    Bytes  p3 = WritePpm(rich, PpmOptions{false, false, 255, true});
    // After the loop, end is the position of the last number's first digit. A number cut short is
    // still a number, so that one digit is enough for a complete file. If the file ends in "170"
    // and a line feed, the slack is 3: the 7, the 0 and the line feed.
    size_t end = p3.size() - 1; // skip the final line feed, then the last number's digits
    while (end > 0 && p3[end - 1] >= '0' && p3[end - 1] <= '9')
        --end;
    v.push_back({"p3", p3, p3.size() - end - 1, nullptr});

    PngOptions prgba;
    prgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // No slack: a PNG whose pixels are complete but whose closing chunk is cut still counts as
    // truncated.
    v.push_back({"png", WritePng(rich, prgba), 0, nullptr});
    PngOptions pi = prgba;
    pi.interlace = true;
    pi.depth = 16;
    v.push_back({"pnginterlaced", WritePng(rich, pi), 0, nullptr});

    // 20x12 is no multiple of the 8x8 block size in either direction, so there are partial blocks
    // at the edges. A missing end-of-image marker counts as truncation.
    v.push_back({"jpeg", WriteJpeg(RichPicture(20, 12, false), 90, false), 0, nullptr});
    v.push_back(
        {"jpegprogressive", WriteJpeg(RichPicture(20, 12, false), 90, false, true), 0, nullptr});

    DdsOptions dxt;
    dxt.fourcc = kDXT5;
    // Three levels of 8x4, 4x2 and 2x1 pixels take 2, 1 and 1 blocks of 16 bytes, which is where
    // the 32, 16 and 16 come from.
    v.push_back({"dds", WriteDds(8, 4, {Bytes(32, 0x33), Bytes(16, 0x44), Bytes(16, 0x55)}, dxt), 0,
                 nullptr});
    DdsOptions rgb;
    rgb.bits = 24;
    uint32_t m24[4] = {0xFF0000, 0xFF00, 0xFF, 0};
    v.push_back({"dds24", WriteDds(3, 2, {PackPixels(RichPicture(3, 2, false), 24, m24)}, rgb), 0,
                 nullptr});
    return v;
}

} // namespace

// Checks from both sides: the whole file and the file without its slack must load, then all
// shorter prefixes must fail. The first two keep the third from passing on a file that was never
// valid.
TEST(DamagedFiles, EveryTruncationIsInvalidData)
{
    for (const ValidFile& f : ValidFiles())
    {
        SCOPED_TRACE(f.name);
        qpx::Image img;
        ASSERT_EQ(S_OK, Decode(f.bytes, img, f.hint)) << "the whole file must load";
        // Without its optional tail the file still loads; any shorter prefix is truncated.
        Bytes tail(f.bytes.begin(), f.bytes.end() - f.slack);
        // Confirms that the slack is not too large. Where it is 0 this repeats the load of the
        // whole file.
        ASSERT_EQ(S_OK, Decode(tail, img, f.hint));
        ExpectAllPrefixesFail(f.bytes, f.bytes.size() - f.slack, f.hint);
    }
}

// Each entry names a valid file and changes a few bytes of a copy, so the failure can be put down
// to that one change.
TEST(DamagedFiles, BrokenHeadersAndDataAreInvalidData)
{
    struct Damage
    {
        const char*                 file;
        const char*                 what;
        std::function<void(Bytes&)> apply;
    };
    // Both helpers return a function that runs long after they have returned, so position and
    // value must be captured by copy.
    auto         set8 = [](size_t at, uint8_t v) { return [=](Bytes& b) { b[at] = v; }; };
    auto         set32 = [](size_t at, uint32_t v) { return [=](Bytes& b) { Set32(b, at, v); }; };
    // BMP offsets count from the start of the file: 10 data offset, 14 header size, 18 width, 22
    // height, 28 bit count, 30 compression. 0xFFFFFFF5 is a width of -11, and 0xFFFFFFFD a height
    // of -3, which means top-down rows and is not allowed with RLE. DDS offsets are written as 4 +
    // n, the 4 being the magic number before the header.
    const Damage damages[] = {
        {"bmp24", "bit count 7", set8(28, 7)},
        {"bmp24", "embedded JPEG", set32(30, 4)},
        {"bmp24", "bit fields on 24 bits", set32(30, 3)},
        {"bmp24", "zero width", set32(18, 0)},
        {"bmp24", "zero height", set32(22, 0)},
        {"bmp24", "negative width", set32(18, 0xFFFFFFF5u)},
        {"bmp24", "unknown header size", set32(14, 20)},
        {"bmp24", "data offset past the end", set32(10, 100000)},
        {"bmp24", "huge width", set32(18, 0x7FFFFFFF)},
        {"bmprle8", "top-down RLE", set32(22, 0xFFFFFFFDu)},
        {"bmp4", "palette count past the end",
         [](Bytes& b)
         {
             // Declares 16 palette entries, 64 bytes, while the resize below leaves only 30 bytes
             // after the 14 and 40 bytes of headers.
             Set32(b, 46, 16);
             Set32(b, 10, 0);
             b.resize(14 + 40 + 30);
         }},
        {"tga32", "bit count 13", set8(16, 13)},
        {"tga32", "image type 5", set8(2, 5)},
        {"tgamap", "colour-map entry size 7", set8(7, 7)},
        {"tgamap", "mapped with 24-bit indices", set8(16, 24)},
        {"tga32", "zero width", [](Bytes& b) { b[12] = b[13] = 0; }},
        {"p6", "maximum 0",
         [](Bytes& b)
         {
             std::string h = "P6 11 3 0\n";
             std::copy(h.begin(), h.end(), b.begin());
         }},
        {"p6", "maximum 70000",
         [](Bytes& b)
         {
             // The six bytes added are one pixel of two-byte samples, so the file is long enough
             // and the maximum above 65535 is its only error.
             std::string h = "P6 1 1 70000\n";
             b.assign(h.begin(), h.end());
             b.resize(b.size() + 6, 0);
         }},
        {"p6", "no separator after the maximum",
         [](Bytes& b)
         {
             // A single whitespace character must stand between the maximum and the binary
             // samples; here the byte 'x' takes its place.
             std::string h = "P6 1 1 255";
             b.assign(h.begin(), h.end());
             b.insert(b.end(), {'x', 1, 2});
         }},
        {"p3", "letters among the samples", [](Bytes& b) { b[b.size() / 2] = 'z'; }},
        {"p3", "a letter after the last sample", [](Bytes& b) { b.back() = 'z'; }},
        {"p3", "negative sample",
         [](Bytes& b)
         {
             // The line ends properly and has three samples, leaving the minus sign as the only
             // error.
             std::string t = "P3 1 1 255 -1 0 0\n";
             b.assign(t.begin(), t.end());
         }},
        {"png", "header checksum", [](Bytes& b) { b[20] ^= 1; }},
        {"png", "image data checksum", [](Bytes& b) { b[b.size() - 20] ^= 0x40; }},
        {"png", "signature", set8(4, 'X')},
        {"jpeg", "frame of zero lines",
         [](Bytes& b)
         {
             // From the 0xFF of the frame marker, 2 and 3 hold the segment length, 4 the sample
             // precision, 5 and 6 the height, and 9 the number of components. The entries below
             // use the same offsets.
             size_t sof = FindMarker(b, 0xC0);
             b[sof + 5] = b[sof + 6] = 0;
         }},
        {"jpeg", "frame of 7 components", [](Bytes& b) { b[FindMarker(b, 0xC0) + 9] = 7; }},
        {"jpeg", "12-bit samples", [](Bytes& b) { b[FindMarker(b, 0xC0) + 4] = 13; }},
        {"jpeg", "end of image before the scan",
         [](Bytes& b) { b[FindMarker(b, 0xDA) + 1] = 0xD9; }},
        {"jpeg", "scan data replaced by a marker",
         [](Bytes& b)
         {
             size_t sos = FindMarker(b, 0xDA);
             // The segment length is stored high byte first and counts its own two bytes, so sos +
             // 2 + len is the first byte of the compressed scan.
             size_t len = (size_t(b[sos + 2]) << 8) | b[sos + 3];
             b[sos + 2 + len] = 0xFF;
             b[sos + 3 + len] = 0xD0;
         }},
        {"dds", "header size", set32(4, 100)},
        {"dds", "pixel format size", set32(4 + 72, 0)},
        {"dds", "unknown FourCC", set32(4 + 80, 0x39545844)},
        {"dds", "cube map", set32(4 + 108, 0x200 | 0xFC00)},
        {"dds", "volume", set32(4 + 108, 0x200000)},
        {"dds", "zero width", set32(4 + 12, 0)},
        {"dds", "neither blocks nor masks", set32(4 + 76, 0)},
        {"dds24", "12-bit pixels", set32(4 + 84, 12)},
        {"dds", "more levels than the data", set32(4 + 24, 5)},
    };
    // Built once and kept constant; each damage works on its own copy, so the entries cannot
    // affect one another.
    const auto files = ValidFiles();
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(std::string(d.file) + ": " + d.what);
        auto it = std::find_if(files.begin(), files.end(),
                               [&](const ValidFile& f) { return f.name == d.file; });
        // Catches a misspelt file name in the table before the iterator is dereferenced.
        ASSERT_NE(files.end(), it);
        Bytes bytes = it->bytes;
        d.apply(bytes);
        qpx::Image img;
        EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(bytes, img, it->hint));
        // A failed decode must leave no partial result: neither levels nor the size already read
        // from the header.
        EXPECT_TRUE(img.levels.empty());
        EXPECT_EQ(0u, img.width);
    }
}

TEST(DamagedFiles, NothingOrNoiseIsInvalidData)
{
    qpx::Image img;
    EXPECT_EQ(D3DXERR_INVALIDDATA, qpx::DecodeImage(nullptr, 0, nullptr, img));
    // A null pointer with a non-zero size must be refused before anything is read, even though the
    // .tga name invites the weakest recognition.
    EXPECT_EQ(D3DXERR_INVALIDDATA, qpx::DecodeImage(nullptr, 100, "a.tga", img));
    Bytes noise(300);
    // A fixed formula instead of random numbers, so the test sees the same bytes on each run.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + 17);
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(noise, img, "noise.bmp"));
    std::string text = "just some text, not a picture\n";
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(Bytes(text.begin(), text.end()), img));
}

// ---- Size limits -------------------------------------------------------------------------------

TEST(SizeLimits, EveryFormatChecksSidesAndPixelCountBeforeDecoding)
{
    // At most 16 pixels per side and 100 pixels in total.
    const qpx::DecodeLimits lim{16, 100};
    struct Size
    {
        uint32_t w, h;
        // 16x6 and 10x10 are accepted, the latter with exactly 100 pixels, so both limits are
        // inclusive. 17x1 and 1x17 break only the side limit, 11x10 with 110 pixels only the
        // total, which shows that the two checks work independently.
        bool     ok;
    } sizes[] = {{16, 6, true}, {10, 10, true}, {17, 1, false}, {1, 17, false}, {11, 10, false}};
    using Writer = std::function<Bytes(const Picture&)>;
    const std::pair<const char*, Writer> writers[] = {
        {"bmp", [](const Picture& p) { return WriteBmp(p, BmpOptions()); }},
        {"tga", [](const Picture& p) { return WriteTga(p, TgaOptions()); }},
        {"ppm", [](const Picture& p) { return WritePpm(p, PpmOptions()); }},
        {"png", [](const Picture& p) { return WritePng(p, PngOptions()); }},
        {"jpeg", [](const Picture& p) { return WriteJpeg(p, 80, false); }},
        {"dds",
         [](const Picture& p)
         {
             static const uint32_t m[4] = {0xFF0000, 0xFF00, 0xFF, 0};
             DdsOptions            o;
             o.bits = 24;
             return WriteDds(p.w, p.h, {PackPixels(p, 24, m)}, o);
         }},
    };
    for (const auto& w : writers)
    {
        for (const Size& s : sizes)
        {
            SCOPED_TRACE(std::string(w.first) + " " + std::to_string(s.w) + "x" +
                         std::to_string(s.h));
            qpx::Image img;
            // The name f.tga goes with all formats: the TGA file may need it, and the others must
            // be recognised by content in spite of it.
            HRESULT    hr = Decode(w.second(RichPicture(s.w, s.h, false)), img, "f.tga", &lim);
            EXPECT_EQ(s.ok ? S_OK : D3DXERR_INVALIDDATA, hr);
        }
    }
}

// Passes no limits, so it pins the built-in side limit: 16384 is the last width accepted and 16385
// the first refused.
TEST(SizeLimits, DefaultsAllowSixteenThousandPerSide)
{
    qpx::Image img;
    EXPECT_EQ(S_OK, Decode(WritePng(RichPicture(16384, 1, false), PngOptions()), img));
    EXPECT_EQ(D3DXERR_INVALIDDATA,
              Decode(WritePng(RichPicture(16385, 1, false), PngOptions()), img));
    // A header that claims a huge picture is refused before anything large is allocated.
    std::string p6 = "P6 16384 16384 255\n";
    // Both sides are at the accepted maximum, so the side check cannot be what refuses this file.
    EXPECT_EQ(D3DXERR_INVALIDDATA, Decode(Bytes(p6.begin(), p6.end()), img));
}

// ---- Decoding into a target --------------------------------------------------------------------

namespace
{

// Memory with a padded pitch, and a record of what the decoder told it.
class RecordingTarget : public qpx::ImageTarget
{
public:
    // Accept hands out memory, Decline returns S_OK with a null row pointer, and Fail returns an
    // error. To the decoder these mean: write here, keep the pixels yourself, and give up.
    enum Mode
    {
        Accept,
        Decline,
        Fail
    };
    explicit RecordingTarget(Mode m) : mode(m) {}

    // Records the announced size and alpha before looking at the mode, so a test can inspect them
    // in all three modes. The memory stays owned by this object and must outlive the decode.
    HRESULT Begin(uint32_t w, uint32_t h, bool a, uint32_t*& rows, size_t& pitchBytes) override
    {
        begun = true;
        width = w;
        height = h;
        alpha = a;
        // Cleared before either early return, because the null pointer is how Decline tells the
        // decoder that there is no target memory.
        rows = nullptr;
        if (mode == Fail)
            return E_OUTOFMEMORY;
        if (mode == Decline)
            return S_OK;
        // Counted in pixels, three more than the width, so a decoder that ignores the pitch puts
        // the second row in the wrong place. pitchBytes is the same distance in bytes: a width of
        // 9 gives 12 pixels, 48 bytes.
        pitch = w + 3;
        // The fill value makes rows that were not written, and writes into the padding, visible
        // afterwards.
        mem.assign(size_t(pitch) * h, 0xDEADBEEF);
        rows = mem.data();
        pitchBytes = pitch * 4;
        return S_OK;
    }
    void RowsDone(uint32_t done) override
    {
        // The number of finished rows must grow with each call. A repeated or smaller count clears
        // the flag, and nothing sets it again.
        if (done <= lastDone)
            ordered = false;
        lastDone = done;
    }
    // Copies the rows without their padding. Call it only after an accepted Begin, since mem is
    // empty otherwise and the iterators would point outside it.
    Picture Got() const
    {
        Picture p;
        p.w = width;
        p.h = height;
        for (uint32_t y = 0; y < height; ++y)
            p.px.insert(p.px.end(), mem.begin() + y * pitch, mem.begin() + y * pitch + width);
        return p;
    }

    Mode                  mode;
    bool                  begun = false, alpha = false, ordered = true;
    uint32_t              width = 0, height = 0, pitch = 0, lastDone = 0;
    std::vector<uint32_t> mem;
};

} // namespace

TEST(DecodeIntoTarget, RowsGoToTheTargetInOrderWhenTheFormatAllowsIt)
{
    const Picture rich = RichPicture(9, 6, true);
    PngOptions    rgba;
    rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    PngOptions interlaced = rgba;
    interlaced.interlace = true;
    struct Case
    {
        const char* name;
        Bytes       file;
        // True where the rows are expected in the target; false where the decoder must keep to its
        // own pixel buffer and not call Begin at all.
        bool        direct;
    } cases[] = {
        {"png", WritePng(rich, rgba), true},
        {"png rgb", WritePng(rich, PngOptions()), true},
        {"jpeg", WriteJpeg(rich, 90, false), true},
        {"interlaced png", WritePng(rich, interlaced), false},
        {"bmp", WriteBmp(rich, BmpOptions()), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An ordinary decode of the same file is the reference, not the source picture, so the
        // lossy JPEG can be compared exactly too.
        qpx::Image plain;
        ASSERT_EQ(S_OK, Decode(c.file, plain));
        Picture want;
        want.w = plain.width;
        want.h = plain.height;
        want.px.assign(plain.levels[0].pixels.begin(), plain.levels[0].pixels.end());

        RecordingTarget t(RecordingTarget::Accept);
        qpx::Image      img;
        ASSERT_EQ(S_OK, qpx::DecodeImage(c.file.data(), c.file.size(), nullptr, img, nullptr, &t));
        EXPECT_EQ(c.direct, img.inTarget);
        EXPECT_EQ(c.direct, t.begun);
        if (!c.direct)
        {
            // An unused target must not change anything: the pixels are in the image as usual, and
            // the checks on the target are skipped.
            EXPECT_TRUE(SamePixels(img, want));
            continue;
        }
        // The level still exists, but its pixel vector is empty, because the pixels were written
        // once, straight into the target.
        EXPECT_TRUE(img.levels[0].pixels.empty());
        EXPECT_EQ(9u, t.width);
        EXPECT_EQ(6u, t.height);
        EXPECT_EQ(plain.hasAlpha, t.alpha);
        EXPECT_TRUE(t.ordered);
        // The last report must cover the full height, or a caller that acts on finished rows would
        // miss the end of the picture.
        EXPECT_EQ(6u, t.lastDone);
        EXPECT_EQ(want.px, t.Got().px);
        // With a width of 9 and a pitch of 12, columns 9 to 11 are padding; column 10 is sampled
        // in each row.
        for (uint32_t y = 0; y < 6; ++y) // the padding stays untouched
            EXPECT_EQ(0xDEADBEEFu, t.mem[y * t.pitch + 10]);
    }
}

TEST(DecodeIntoTarget, DeclinedFailedAndDamagedDecodes)
{
    const Bytes png = WritePng(RichPicture(9, 6, false), PngOptions());
    // Shared by the steps below, so each decode also has to clear what the previous one left
    // behind.
    qpx::Image  img;

    RecordingTarget decline(RecordingTarget::Decline);
    ASSERT_EQ(S_OK, qpx::DecodeImage(png.data(), png.size(), nullptr, img, nullptr, &decline));
    EXPECT_FALSE(img.inTarget);
    // After a refusal the decoder falls back to its own buffer, 9 * 6 = 54 pixels, and the call
    // still succeeds.
    EXPECT_EQ(54u, img.levels[0].pixels.size());

    RecordingTarget fail(RecordingTarget::Fail);
    // The target's own error code must reach the caller unchanged, not turned into
    // D3DXERR_INVALIDDATA.
    EXPECT_EQ(E_OUTOFMEMORY,
              qpx::DecodeImage(png.data(), png.size(), nullptr, img, nullptr, &fail));
    EXPECT_TRUE(img.levels.empty());

    for (const Bytes& f : {png, WriteJpeg(RichPicture(16, 16, false), 90, false)})
    {
        // Keeps the first three quarters of the file, so the headers are likely to be read before
        // the data runs out.
        Bytes           cut(f.begin(), f.begin() + f.size() * 3 / 4);
        RecordingTarget t(RecordingTarget::Accept);
        EXPECT_EQ(D3DXERR_INVALIDDATA,
                  qpx::DecodeImage(cut.data(), cut.size(), nullptr, img, nullptr, &t));
        EXPECT_TRUE(img.levels.empty());
        // Rows may already have been written when the error shows up, so the flag must not claim
        // that the target holds a picture.
        EXPECT_FALSE(img.inTarget);
        // Rows reported before the failure, if any, must still have come in rising order.
        EXPECT_TRUE(t.ordered);
    }
}
