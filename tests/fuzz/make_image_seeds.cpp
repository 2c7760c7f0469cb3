// Writes the seed files of fuzz_image (tests/fuzz/seeds/fuzz_image/): one small valid file per
// format variant, made with the test suites' own image writers. Not part of the build; run by
// hand when the decoders learn a new variant:
//   g++ -std=c++17 -Itests/platform tests/fuzz/make_image_seeds.cpp -lpng -ljpeg -o /tmp/seeds
//   /tmp/seeds tests/fuzz/seeds/fuzz_image
#include "imagewriters.h"

#include <cstdio>

using namespace imgw;

namespace
{

// A path that cannot be opened is reported and skipped, and the calls after it still run. The
// directory itself is not created here.
void Save(const std::string& dir, const std::string& name, const Bytes& b)
{
    const std::string path = dir + "/" + name;
    FILE*             f = fopen(path.c_str(), "wb");
    if (!f)
    {
        perror(path.c_str());
        return;
    }
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // An odd width makes row padding matter: 7 pixels of 24 bits are 21 bytes, stored by WriteBmp
    // as 24.
    const Picture     rich = RichPicture(7, 5, true);
    const auto        pal16 = Palette(16, false);
    // Built from the same palette the writers get, so that IndexOf finds each pixel's own entry.
    const Picture     palp = PalettePicture(7, 5, pal16);

    // One options object serves the four palette files below; a field keeps its value until it is
    // set again.
    BmpOptions b;
    b.bits = 1;
    b.palette = Palette(2, false);
    // Nine pixels at one bit each spill into a second byte, and the row is then padded to four.
    Save(dir, "bits1.bmp", WriteBmp(PalettePicture(9, 3, b.palette), b));
    b.bits = 4;
    b.palette = pal16;
    b.compression = 2;
    Save(dir, "rle4.bmp", WriteBmp(palp, b));
    b.bits = 8;
    b.compression = 1;
    Save(dir, "rle8.bmp", WriteBmp(palp, b));
    // The core header has no compression field, so the rows must go back to plain indices before
    // it is chosen.
    b.compression = 0;
    b.header = BmpOptions::Core;
    Save(dir, "core8.bmp", WriteBmp(palp, b));
    BmpOptions b16;
    b16.bits = 16;
    b16.compression = 3;
    // The zero alpha mask makes PackMasks leave alpha out; with the 40-byte header the first three
    // masks follow as 12 extra bytes.
    const uint32_t m565[4] = {0xF800, 0x07E0, 0x001F, 0};
    memcpy(b16.masks, m565, sizeof(m565));
    Save(dir, "fields565.bmp", WriteBmp(rich, b16));
    BmpOptions b24;
    b24.topDown = true;
    Save(dir, "topdown24.bmp", WriteBmp(rich, b24));
    BmpOptions b32;
    b32.bits = 32;
    b32.header = BmpOptions::V5;
    b32.compression = 3;
    // The fourth mask keeps the alpha of the picture, and the V5 header holds all four masks
    // itself.
    const uint32_t m8[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    memcpy(b32.masks, m8, sizeof(m8));
    Save(dir, "v5alpha.bmp", WriteBmp(rich, b32));

    TgaOptions t;
    t.bits = 16;
    t.alphaBits = 1;
    Save(dir, "true16.tga", WriteTga(rich, t));
    t.bits = 32;
    t.alphaBits = 8;
    t.rle = true;
    t.topDown = true;
    Picture runs = rich;
    // Pixels 2 to 11 become equal, a run of ten that crosses the end of the 7-pixel first row.
    // Top-down order keeps them adjacent in the file.
    for (int i = 3; i < 12; ++i)
        runs.px[i] = runs.px[2];
    Save(dir, "rle32.tga", WriteTga(runs, t));
    TgaOptions tm;
    tm.type = 1;
    tm.bits = 8;
    tm.palette = pal16;
    tm.rle = true;
    // No two neighbouring indices are equal in this picture, so its 35 pixels form one raw packet
    // with the header byte 34.
    Save(dir, "mappedrle.tga", WriteTga(palp, tm));
    TgaOptions tg;
    tg.type = 3;
    tg.bits = 8;
    // These four bytes lie between the header and the pixels, so a decoder has to skip them by the
    // length in the header.
    tg.id = "grey";
    Save(dir, "grey.tga", WriteTga(GreyPicture(7, 5, false), tg));

    Save(dir, "p3.ppm", WritePpm(rich, PpmOptions{false, false, 255, true}));
    Save(dir, "p6.ppm", WritePpm(rich, PpmOptions{true, false, 255, false}));
    // A maximum above 255 takes two bytes per sample, high byte first.
    Save(dir, "p6wide.ppm", WritePpm(rich, PpmOptions{true, false, 65535, true}));
    Save(dir, "p5.pgm", WritePpm(rich, PpmOptions{true, true, 255, false}));

    PngOptions p;
    Save(dir, "rgb.png", WritePng(rich, p));
    p.colourType = PNG_COLOR_TYPE_PALETTE;
    p.palette = pal16;
    // Lowers one entry's alpha from 255 to 127, which makes WritePng add a tRNS chunk.
    p.palette[3] &= 0x7FFFFFFF;
    Picture palpng = PalettePicture(7, 5, p.palette);
    Save(dir, "palette.png", WritePng(palpng, p));
    PngOptions pi;
    pi.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    pi.depth = 16;
    pi.interlace = true;
    Save(dir, "interlaced16.png", WritePng(rich, pi));
    PngOptions pg;
    pg.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    Save(dir, "greyalpha.png", WritePng(GreyPicture(7, 5, true), pg));

    Save(dir, "colour.jpg", WriteJpeg(RichPicture(16, 8, false), 75, false));
    Save(dir, "grey.jpg", WriteJpeg(GreyPicture(8, 8, false), 75, true));
    Save(dir, "progressive.jpg", WriteJpeg(RichPicture(16, 16, false), 60, false, true));

    for (uint32_t fourcc : {kDXT1, kDXT3, kDXT5})
    {
        DdsOptions o;
        o.fourcc = fourcc;
        const uint32_t     bb = fourcc == kDXT1 ? 8 : 16;
        std::vector<Bytes> levels;
        // Sizes run 8, 4, 2, 1. Levels smaller than a block still take a whole one, so DXT1 gives
        // 32, 8, 8 and 8 bytes.
        for (uint32_t i = 0, w = 8, h = 8; i < 4; ++i)
        {
            Bytes l(((w + 3) / 4) * ((h + 3) / 4) * bb);
            for (size_t k = 0; k < l.size(); ++k)
                l[k] = uint8_t(k * 37 + i);
            levels.push_back(l);
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        char name[16];
        // The top byte of the code is its last character, so the files are named dxt1, dxt3 and
        // dxt5.
        snprintf(name, sizeof(name), "dxt%c.dds", char(fourcc >> 24));
        Save(dir, name, WriteDds(8, 8, levels, o));
    }
    DdsOptions argb;
    argb.pfFlags = 0x41;
    // Each level is a picture of its own, not a reduction of the one above, so a level that is
    // filtered instead of read can be told apart.
    Save(dir, "a8r8g8b8.dds",
         WriteDds(4, 2,
                  {PackPixels(RichPicture(4, 2, true), 32, argb.masks),
                   PackPixels(RichPicture(2, 1, true), 32, argb.masks),
                   PackPixels(RichPicture(1, 1, true), 32, argb.masks)},
                  argb));
    DdsOptions rgb565;
    rgb565.bits = 16;
    uint32_t m[4] = {0xF800, 0x07E0, 0x001F, 0};
    memcpy(rgb565.masks, m, sizeof(m));
    Save(dir, "r5g6b5.dds", WriteDds(5, 3, {PackPixels(RichPicture(5, 3, false), 16, m)}, rgb565));
    DdsOptions lum;
    lum.bits = 8;
    lum.pfFlags = 0x20000;
    // Grey pixels have equal channels, so packing red alone into one byte keeps the whole value.
    uint32_t ml[4] = {0xFF, 0, 0, 0};
    memcpy(lum.masks, ml, sizeof(ml));
    Save(dir, "l8.dds", WriteDds(6, 2, {PackPixels(GreyPicture(6, 2, false), 8, ml)}, lum));
    return 0;
}
