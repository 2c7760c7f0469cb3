// Small image file writers for the D3DX loader's tests: each builds a file of one format and
// variant (bit depth, orientation, compression, alpha) from a picture, so the tests know
// exactly which pixels a decoder must give back. PNG and JPEG go through libpng and libjpeg.
#ifndef QTEST_IMAGEWRITERS_H
#define QTEST_IMAGEWRITERS_H

#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>

#include <string>
#include <vector>

namespace imgw
{

using Bytes = std::vector<uint8_t>;

// Each channel must be within 0 to 255; a larger value would spill into the channel above it.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}
inline uint32_t A(uint32_t c)
{
    return c >> 24;
}
inline uint32_t R(uint32_t c)
{
    return (c >> 16) & 255;
}
inline uint32_t G(uint32_t c)
{
    return (c >> 8) & 255;
}
inline uint32_t B(uint32_t c)
{
    return c & 255;
}

// A picture: A8R8G8B8 words, top row first.
struct Picture
{
    uint32_t              w = 0, h = 0;
    std::vector<uint32_t> px;

    // There is no range check: x must be below w and y below h. The index is computed as size_t so
    // that large pictures do not wrap at 32 bits.
    uint32_t  At(uint32_t x, uint32_t y) const { return px[size_t(y) * w + x]; }
    uint32_t& At(uint32_t x, uint32_t y) { return px[size_t(y) * w + x]; }
    // Works on a copy, giving the picture to expect back from a format that stores no alpha.
    Picture   Opaque() const
    {
        Picture p = *this;
        for (auto& c : p.px)
            c |= 0xFF000000u;
        return p;
    }
};

// Colours whose channels are 0 or 255 survive every bit depth unchanged.
inline uint32_t SafeColour(uint32_t i)
{
    static const uint32_t k[8] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00,
                                  0xFF0000FF, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};
    // Colours repeat after eight entries, so a 16-entry safe palette holds each one twice. IndexOf
    // then answers the lower index, which still decodes to the same colour.
    return k[i % 8];
}

// A rich palette for 8-bit channels.
inline uint32_t RichColour(uint32_t i)
{
    // The multipliers are odd, so no channel value repeats within 256 entries. Entry 1, for
    // example, is red 48, green 96, blue 253.
    return Argb(255, (i * 37 + 11) & 255, (i * 91 + 5) & 255, (i * 53 + 200) & 255);
}

// Index pattern that differs between rows and is not mirror-symmetric, so flipped or
// mirrored decodes show; two-entry palettes get a pattern of their own.
inline uint32_t PatternIndex(uint32_t x, uint32_t y, uint32_t n)
{
    // With two entries the general formula would give 1 for every pixel of an odd row, hiding a
    // mirrored decode there.
    if (n == 2)
        return (x + y) % 3 == 0 ? 1 : 0;
    // The product term makes the step between pixels depend on the row: x=2, y=1 gives 15 of 16
    // entries, while x=1, y=2 gives 19, which wraps to 3.
    return (3 * x + 7 * y + x * y) % n;
}

// Entries are opaque in both kinds; a caller that needs transparency changes the alpha afterwards.
inline std::vector<uint32_t> Palette(uint32_t n, bool safe)
{
    std::vector<uint32_t> p(n);
    for (uint32_t i = 0; i < n; ++i)
        p[i] = safe ? SafeColour(i) : RichColour(i);
    return p;
}

// The palette must not be empty, because PatternIndex takes the remainder by its size.
inline Picture PalettePicture(uint32_t w, uint32_t h, const std::vector<uint32_t>& pal)
{
    Picture p;
    p.w = w;
    p.h = h;
    p.px.resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p.At(x, y) = pal[PatternIndex(x, y, uint32_t(pal.size()))];
    return p;
}

// Every pixel its own colour (and, if wanted, its own alpha): gradients with a little noise,
// so that means of neighbouring texels are not whole numbers by chance.
inline Picture RichPicture(uint32_t w, uint32_t h, bool alpha)
{
    Picture p;
    p.w = w;
    p.h = h;
    p.px.resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            uint32_t i = y * w + x;
            // The product wraps at 32 bits and its top byte serves as repeatable noise, so every
            // run makes the same picture. For i=1 it is 158, and the pixel at x=1, y=0 becomes red
            // 71, green 24, blue 171, with alpha 187 if wanted.
            uint32_t noise = (i * 2654435761u) >> 24;
            p.At(x, y) = Argb(alpha ? (i * 29 + noise) & 255 : 255, (x * 50 + 7 + noise % 16) & 255,
                              (y * 60 + 20 + noise % 7) & 255, (i * 13 + noise) & 255);
        }
    return p;
}

// Red is copied into green and blue while alpha stays, so writers that store grey can take the red
// channel without loss.
inline Picture GreyPicture(uint32_t w, uint32_t h, bool alpha)
{
    Picture p = RichPicture(w, h, alpha);
    for (auto& c : p.px)
        c = Argb(A(c), R(c), R(c), R(c));
    return p;
}

// Keeps the low byte and drops higher bits without notice, so callers must keep values in range.
inline void Put8(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
}
// Low byte first, the order of BMP, TGA and DDS fields: 0x1234 is stored as 34 12.
inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites four bytes in place, low byte first, without growing the buffer; at + 4 must not
// exceed its size.
inline void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Alpha is left out of the comparison, so an entry made translucent still matches. With duplicates
// the first entry wins, and a colour that is not in the palette becomes index 0.
inline uint32_t IndexOf(const std::vector<uint32_t>& pal, uint32_t c)
{
    for (uint32_t i = 0; i < pal.size(); ++i)
        if ((pal[i] | 0xFF000000u) == (c | 0xFF000000u))
            return i;
    return 0;
}

// Packs a colour into bit fields, each channel scaled to its mask's range.
inline uint32_t PackMasks(uint32_t c, const uint32_t masks[4])
{
    // The channels stand in the order of the masks: red, green, blue, alpha.
    const uint32_t ch[4] = {R(c), G(c), B(c), A(c)};
    uint32_t       v = 0;
    for (int i = 0; i < 4; ++i)
    {
        uint32_t m = masks[i];
        // An absent channel contributes no bits. The search for the lowest set bit below would
        // also never end on a zero mask.
        if (!m)
            continue;
        int shift = 0;
        while (!((m >> shift) & 1))
            ++shift;
        // The shifted mask is taken as the channel's largest value, so its bits must be
        // contiguous. The 64-bit type keeps the product below from overflowing for wide masks.
        uint64_t max = m >> shift;
        // Adding 127 rounds to the nearest step. Green 128 under mask 0x07E0 has the maximum 63:
        // (128 * 63 + 127) / 255 is 32, stored as 0x0400.
        v |= uint32_t(((ch[i] * max + 127) / 255) << shift);
    }
    return v;
}

// ---- BMP ---------------------------------------------------------------------------------------
struct BmpOptions
{
    enum Header
    {
        Core, // 12-byte OS/2 header, 3-byte palette entries
        Info, // 40-byte header
        V3,   // 56-byte header with all four masks
        V5,   // 124-byte header
    };
    int                   bits = 24;
    // Honoured for uncompressed rows; the run-length branch of WriteBmp stores rows bottom-up
    // whatever this says.
    bool                  topDown = false;
    Header                header = Info;
    uint32_t              compression = 0; // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS, 6 ALPHABITFIELDS
    // Red, green, blue, alpha. Pixels are packed with them for compression 3 and 6; the V3 and V5
    // headers write them in any case.
    uint32_t              masks[4] = {0, 0, 0, 0};
    // Needed at 1, 4 and 8 bits, and written to the file at any depth if it is not empty.
    std::vector<uint32_t> palette;
    uint8_t               unusedByte = 0; // fourth byte of plain 32-bit pixels
};

// Encodes one row of palette indices, with two pixels to a byte if four is set, and closes it with
// an end-of-line code. In that mode the indices must be below 16.
inline void RleRow(Bytes& out, const std::vector<uint32_t>& idx, bool four, bool absoluteFirst)
{
    size_t x = 0;
    // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and a position jump,
    // so an absolute run needs at least three pixels.
    if (absoluteFirst && idx.size() >= 3)
    {
        // One absolute run of the whole row, padded to a 16-bit boundary.
        const size_t n = idx.size() > 255 ? 255 : idx.size();
        out.push_back(0);
        out.push_back(uint8_t(n));
        Bytes data;
        for (size_t i = 0; i < n; ++i)
        {
            if (four)
            {
                // The even pixel opens a byte in its high half and the odd one joins it below, so
                // indices 1, 2, 3 become 12 30.
                if (i % 2 == 0)
                    data.push_back(uint8_t(idx[i] << 4));
                else
                    data.back() |= uint8_t(idx[i]);
            }
            else
            {
                data.push_back(uint8_t(idx[i]));
            }
        }
        // Seven 8-bit pixels need one pad byte here; seven 4-bit pixels already fill four bytes.
        // The count written above does not include the pad.
        if (data.size() & 1)
            data.push_back(0);
        out.insert(out.end(), data.begin(), data.end());
        x = n;
    }
    // Encodes what the absolute run left over, or the whole row if there was none.
    while (x < idx.size())
    {
        size_t n = 1;
        // The count is a single byte, so longer runs are split at 255. It starts at 1, which keeps
        // it clear of the zero that marks an escape.
        while (x + n < idx.size() && idx[x + n] == idx[x] && n < 255)
            ++n;
        out.push_back(uint8_t(n));
        // A 4-bit run stores its index in both halves of the byte: index 5 becomes 0x55.
        out.push_back(uint8_t(four ? (idx[x] << 4 | idx[x]) : idx[x]));
        x += n;
    }
    out.push_back(0);
    out.push_back(0);
}

// The pixel data is built first, because the headers in front of it hold its size and the file's
// total size.
inline Bytes WriteBmp(const Picture& pic, const BmpOptions& o)
{
    Bytes          b;
    const uint32_t hdrSize = o.header == BmpOptions::Core   ? 12
                             : o.header == BmpOptions::Info ? 40
                             : o.header == BmpOptions::V3   ? 56
                                                            : 124;
    const bool     fields = o.compression == 3 || o.compression == 6;
    const uint32_t entry = o.header == BmpOptions::Core ? 3 : 4;
    Bytes          pix;
    // Rows are padded to a multiple of four bytes: 7 pixels of 24 bits are 168 bits, rounded up to
    // 6 words or 24 bytes.
    const uint32_t stride = (pic.w * o.bits + 31) / 32 * 4;
    if (o.compression == 1 || o.compression == 2)
    {
        for (uint32_t fy = 0; fy < pic.h; ++fy)
        {
            uint32_t              y = pic.h - 1 - fy;
            std::vector<uint32_t> idx;
            for (uint32_t x = 0; x < pic.w; ++x)
                idx.push_back(IndexOf(o.palette, pic.At(x, y)));
            // The first stored row, the bottom one, starts with an absolute run and the others use
            // encoded runs, so one file exercises both forms.
            RleRow(pix, idx, o.compression == 2, fy == 0);
        }
        // The end-of-bitmap code, after the last row's own end-of-line code.
        pix.push_back(0);
        pix.push_back(1);
    }
    else
    {
        for (uint32_t fy = 0; fy < pic.h; ++fy)
        {
            uint32_t y = o.topDown ? fy : pic.h - 1 - fy;
            Bytes    row(stride, 0);
            for (uint32_t x = 0; x < pic.w; ++x)
            {
                uint32_t c = pic.At(x, y);
                switch (o.bits)
                {
                case 1:
                    // The leftmost pixel is the highest bit. The row starts zeroed and is filled
                    // with OR, so the pixels sharing a byte do not disturb each other.
                    row[x / 8] |= uint8_t(IndexOf(o.palette, c) << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] |= uint8_t(IndexOf(o.palette, c) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = uint8_t(IndexOf(o.palette, c));
                    break;
                case 16:
                {
                    // Without a mask field in use, 16-bit BMP pixels are 5-5-5 with the top bit
                    // unused.
                    static const uint32_t m555[4] = {0x7C00, 0x03E0, 0x001F, 0};
                    uint32_t              v = PackMasks(c, fields ? o.masks : m555);
                    row[2 * x] = uint8_t(v);
                    row[2 * x + 1] = uint8_t(v >> 8);
                    break;
                }
                case 24:
                    row[3 * x] = uint8_t(B(c));
                    row[3 * x + 1] = uint8_t(G(c));
                    row[3 * x + 2] = uint8_t(R(c));
                    break;
                case 32:
                {
                    // Without masks the fourth byte carries no alpha; unusedByte lets a test put a
                    // chosen value there.
                    uint32_t v = fields ? PackMasks(c, o.masks)
                                        : ((c & 0xFFFFFFu) | (uint32_t(o.unusedByte) << 24));
                    for (int i = 0; i < 4; ++i)
                        row[4 * x + i] = uint8_t(v >> (8 * i));
                    break;
                }
                }
            }
            pix.insert(pix.end(), row.begin(), row.end());
        }
    }
    // Masks follow the header only for the 40-byte form, since the longer ones contain them.
    // Compression 6 adds the alpha mask, making four.
    const uint32_t extraMasks =
        (o.header == BmpOptions::Info && fields) ? (o.compression == 6 ? 16 : 12) : 0;
    const uint32_t palBytes = uint32_t(o.palette.size()) * entry;
    // Must count everything written ahead of the pixels. A 4-bit file with 16 colours and the
    // 40-byte header gives 14 + 40 + 64 = 118.
    const uint32_t offset = 14 + hdrSize + extraMasks + palBytes;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + uint32_t(pix.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, hdrSize);
    // The core form stops after the bit count: it has 16-bit sizes and no room for a compression
    // code or a negative height.
    if (o.header == BmpOptions::Core)
    {
        Put16(b, pic.w);
        Put16(b, pic.h);
        Put16(b, 1);
        Put16(b, o.bits);
    }
    else
    {
        Put32(b, pic.w);
        // A negative height marks rows stored from the top, so 5 is written as 0xFFFFFFFB.
        Put32(b, o.topDown ? uint32_t(-int32_t(pic.h)) : pic.h);
        Put16(b, 1);
        Put16(b, o.bits);
        Put32(b, o.compression);
        Put32(b, uint32_t(pix.size()));
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, uint32_t(o.palette.size()));
        Put32(b, 0);
        if (hdrSize > 40)
        {
            for (int i = 0; i < 4; ++i)
                Put32(b, o.masks[i]);
            // Zero-fills the rest of the V5 header up to byte 138. With V3 the masks already end
            // exactly at byte 70.
            while (b.size() < 14 + hdrSize)
                b.push_back(0);
        }
        else if (extraMasks)
        {
            for (uint32_t i = 0; i < extraMasks / 4; ++i)
                Put32(b, o.masks[i]);
        }
    }
    for (uint32_t c : o.palette)
    {
        Put8(b, B(c));
        Put8(b, G(c));
        Put8(b, R(c));
        // The fourth palette byte is reserved in BMP, so an entry's alpha is not stored.
        if (entry == 4)
            Put8(b, 0);
    }
    b.insert(b.end(), pix.begin(), pix.end());
    return b;
}

// ---- TGA ---------------------------------------------------------------------------------------
struct TgaOptions
{
    int                   type = 2; // 1 colour-mapped, 2 true-colour, 3 grey
    bool                  rle = false;
    int                   bits = 24;
    bool                  topDown = false;
    bool                  rightToLeft = false;
    // Goes into the descriptor byte alone; TgaPixel writes the alpha of 16-bit and 32-bit pixels
    // whatever this says.
    int                   alphaBits = 0;
    std::vector<uint32_t> palette; // colour map for type 1
    int                   mapEntryBits = 24;
    // Added to every stored index and given in the header. With 10 here, the palette's entry 3 is
    // stored as 13; for 8-bit pixels the sum must stay below 256.
    uint16_t              mapFirst = 0;
    std::string           id; // image id field
};

// Writes one pixel in the file's format. WriteTga calls it for plain pixels, for both packet kinds
// and for the colour map's entries.
inline void TgaPixel(Bytes& b, const TgaOptions& o, uint32_t c)
{
    if (o.type == 1)
    {
        uint32_t i = IndexOf(o.palette, c) + o.mapFirst;
        if (o.bits == 8)
            Put8(b, i);
        else
            Put16(b, i);
        return;
    }
    if (o.type == 3)
    {
        Put8(b, R(c));
        if (o.bits == 16)
            Put8(b, A(c));
        return;
    }
    switch (o.bits)
    {
    case 15:
    case 16:
        // Channels are cut to five bits by a shift, not rounded as in PackMasks: red 200 gives 25
        // here and 24 there. Alpha becomes one bit, set from 128 up.
        Put16(b, ((A(c) >= 128 ? 1u : 0u) << 15) | ((R(c) >> 3) << 10) | ((G(c) >> 3) << 5) |
                     (B(c) >> 3));
        break;
    case 24:
        Put8(b, B(c));
        Put8(b, G(c));
        Put8(b, R(c));
        break;
    default:
        // Low byte first turns the A8R8G8B8 word into blue, green, red, alpha, the TGA order.
        Put32(b, c);
        break;
    }
}

inline Bytes WriteTga(const Picture& pic, const TgaOptions& o)
{
    Bytes b;
    Put8(b, uint32_t(o.id.size()));
    Put8(b, o.type == 1 ? 1 : 0);
    // Adding 8 selects the run-length form of each type, so true-colour 2 becomes 10.
    Put8(b, o.type + (o.rle ? 8 : 0));
    Put16(b, o.type == 1 ? o.mapFirst : 0);
    Put16(b, o.type == 1 ? uint32_t(o.palette.size()) : 0);
    Put8(b, o.type == 1 ? o.mapEntryBits : 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, pic.w);
    Put16(b, pic.h);
    Put8(b, o.bits);
    // The low bits hold the alpha depth, the two flags the origin. Eight alpha bits stored from
    // the top give 0x28.
    Put8(b, o.alphaBits | (o.rightToLeft ? 0x10 : 0) | (o.topDown ? 0x20 : 0));
    b.insert(b.end(), o.id.begin(), o.id.end());
    if (o.type == 1)
    {
        // Fresh options have the true-colour type, so the entries are written as colours; passing
        // o itself would write them as indices.
        TgaOptions entryOpt;
        entryOpt.bits = o.mapEntryBits;
        for (uint32_t c : o.palette)
            TgaPixel(b, entryOpt, c);
    }
    // The pixel stream in file order.
    std::vector<uint32_t> stream;
    // Walks the file's own order and looks up the picture pixel for each place, so both flips are
    // settled before any packet is formed.
    for (uint32_t fy = 0; fy < pic.h; ++fy)
        for (uint32_t fx = 0; fx < pic.w; ++fx)
            stream.push_back(
                pic.At(o.rightToLeft ? pic.w - 1 - fx : fx, o.topDown ? fy : pic.h - 1 - fy));
    if (!o.rle)
    {
        for (uint32_t c : stream)
            TgaPixel(b, o, c);
        return b;
    }
    // Runs of equal pixels become run packets, the rest raw packets; packets cross row ends.
    size_t i = 0;
    while (i < stream.size())
    {
        size_t n = 1;
        // A packet header has seven bits for the length minus one, so 128 pixels is the limit.
        while (i + n < stream.size() && stream[i + n] == stream[i] && n < 128)
            ++n;
        if (n >= 2)
        {
            Put8(b, 0x80 | (n - 1));
            TgaPixel(b, o, stream[i]);
            i += n;
            continue;
        }
        n = 1;
        // A raw packet ends just before the next equal pair, leaving that pair to a run packet.
        // For pixels A B C C it takes A and B, and the next round writes C twice as a run.
        while (i + n < stream.size() && n < 128 &&
               !(i + n + 1 < stream.size() && stream[i + n] == stream[i + n + 1]))
            ++n;
        Put8(b, n - 1);
        for (size_t k = 0; k < n; ++k)
            TgaPixel(b, o, stream[i + k]);
        i += n;
    }
    return b;
}

// ---- PPM ---------------------------------------------------------------------------------------
struct PpmOptions
{
    // The order of these fields matters, as callers fill them by position.
    bool     binary = true;
    bool     grey = false;
    uint32_t maxval = 255;
    bool     comments = false;
};

inline Bytes WritePpm(const Picture& pic, const PpmOptions& o)
{
    // For grey output the red channel alone is written, so a coloured picture is not averaged.
    std::string s = o.grey ? (o.binary ? "P5" : "P2") : (o.binary ? "P6" : "P3");
    // With comments on, one stands after the magic number and another between width and height,
    // two places where a header parser has to skip them.
    s += o.comments ? "\n# made by the tests\n" : "\n";
    s += std::to_string(pic.w) + (o.comments ? " #width\n  " : " ") + std::to_string(pic.h) + "\n" +
         std::to_string(o.maxval) + "\n";
    Bytes b(s.begin(), s.end());
    int   col = 0;
    for (uint32_t c : pic.px)
    {
        uint32_t ch[3] = {R(c), G(c), B(c)};
        for (int k = 0; k < (o.grey ? 1 : 3); ++k)
        {
            // Scales to the chosen maximum with rounding. For 65535 this is exactly 257 times the
            // value, so 200 becomes 51400, two bytes of 200.
            uint32_t v = (ch[k] * o.maxval + 127) / 255;
            if (o.binary)
            {
                if (o.maxval > 255)
                    Put8(b, v >> 8);
                Put8(b, v & 255);
            }
            else
            {
                std::string t = std::to_string(v);
                // The line breaks after every seventh sample, which is not a multiple of three, so
                // text pixels are split across lines.
                t += (++col % 7 == 0) ? "\n" : " ";
                b.insert(b.end(), t.begin(), t.end());
            }
        }
    }
    // Turns the last separator into a newline. Without pixels the last byte is the header's own
    // newline, so nothing changes.
    if (!o.binary)
        b.back() = '\n';
    return b;
}

// ---- PNG ---------------------------------------------------------------------------------------
struct PngOptions
{
    int                   colourType = PNG_COLOR_TYPE_RGB; // PNG_COLOR_TYPE_*
    int                   depth = 8;                       // 8 or 16 (palettes: 8)
    bool                  interlace = false;
    // Alpha is ignored when pixels are matched to entries, but is kept for the tRNS chunk.
    std::vector<uint32_t> palette; // for palette images; alpha < 255 adds tRNS
};

// libpng hands over the file in pieces. The pointer given to png_set_write_fn comes back here as
// the output vector, and each piece is appended.
inline void PngWriteCb(png_structp png, png_bytep data, png_size_t n)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
inline void PngFlushCb(png_structp) {}

inline Bytes WritePng(const Picture& pic, const PngOptions& o)
{
    Bytes       out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop   info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point; the caller then gets an empty result
    // instead of a partial file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, PngWriteCb, PngFlushCb);
    png_set_IHDR(png, info, pic.w, pic.h, o.depth, o.colourType,
                 o.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (o.colourType == PNG_COLOR_TYPE_PALETTE)
    {
        std::vector<png_color> pal;
        std::vector<png_byte>  trns;
        for (uint32_t c : o.palette)
        {
            pal.push_back({png_byte(R(c)), png_byte(G(c)), png_byte(B(c))});
            trns.push_back(png_byte(A(c)));
        }
        png_set_PLTE(png, info, pal.data(), int(pal.size()));
        bool anyAlpha = false;
        for (auto t : trns)
            anyAlpha |= t != 255;
        // The chunk is left out for an opaque palette, so a file without any transparency
        // information can be made too.
        if (anyAlpha)
            png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    }
    png_write_info(png, info);
    const int          channels = o.colourType == PNG_COLOR_TYPE_RGB          ? 3
                                  : o.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                  : o.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                              : 1;
    const int          bytes = o.depth / 8;
    // All rows are held at once because png_write_image takes the whole picture and makes the
    // Adam7 passes from it itself.
    std::vector<Bytes> rows(pic.h);
    for (uint32_t y = 0; y < pic.h; ++y)
    {
        for (uint32_t x = 0; x < pic.w; ++x)
        {
            uint32_t c = pic.At(x, y);
            uint32_t v[4];
            int      n = 0;
            // Each case must produce as many values as channels says, in PNG's sample order, since
            // the loop below reads exactly that many.
            switch (o.colourType)
            {
            case PNG_COLOR_TYPE_PALETTE:
                v[n++] = IndexOf(o.palette, c);
                break;
            case PNG_COLOR_TYPE_GRAY:
                v[n++] = R(c);
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                v[n++] = R(c), v[n++] = A(c);
                break;
            case PNG_COLOR_TYPE_RGB:
                v[n++] = R(c), v[n++] = G(c), v[n++] = B(c);
                break;
            default:
                v[n++] = R(c), v[n++] = G(c), v[n++] = B(c), v[n++] = A(c);
                break;
            }
            for (int k = 0; k < channels; ++k)
            {
                if (bytes == 2)
                {
                    // 8-bit value v as 16-bit v*257: scaling back gives v exactly.
                    rows[y].push_back(uint8_t(v[k]));
                    rows[y].push_back(uint8_t(v[k]));
                }
                else
                {
                    rows[y].push_back(uint8_t(v[k]));
                }
            }
        }
    }
    // Pointers are collected after every row is complete, because a growing vector may move its
    // data.
    std::vector<png_bytep> ptrs;
    for (auto& r : rows)
        ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- JPEG --------------------------------------------------------------------------------------
inline Bytes WriteJpeg(const Picture& pic, int quality, bool grey, bool progressive = false)
{
    jpeg_compress_struct ci;
    jpeg_error_mgr       err;
    // The standard handler ends the process on a fatal libjpeg error, so no error return has to be
    // handled below.
    ci.err = jpeg_std_error(&err);
    jpeg_create_compress(&ci);
    unsigned char* mem = nullptr;
    unsigned long  size = 0;
    // libjpeg allocates the output buffer itself and stores its address and size in these two
    // variables; the caller has to free it.
    jpeg_mem_dest(&ci, &mem, &size);
    ci.image_width = pic.w;
    ci.image_height = pic.h;
    ci.input_components = grey ? 1 : 3;
    ci.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Reads the input colour space, so that must be set first. It also resets the compression
    // parameters, so quality and progression have to follow it.
    jpeg_set_defaults(&ci);
    jpeg_set_quality(&ci, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&ci);
    jpeg_start_compress(&ci, TRUE);
    // Sized for three channels; a grey picture uses the first third.
    Bytes row(size_t(pic.w) * 3);
    // jpeg_write_scanlines advances next_scanline, which both ends this loop and selects the
    // picture row.
    while (ci.next_scanline < ci.image_height)
    {
        for (uint32_t x = 0; x < pic.w; ++x)
        {
            uint32_t c = pic.At(x, ci.next_scanline);
            if (grey)
            {
                row[x] = uint8_t(R(c));
            }
            else
            {
                row[3 * x] = uint8_t(R(c));
                row[3 * x + 1] = uint8_t(G(c));
                row[3 * x + 2] = uint8_t(B(c));
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&ci, &r, 1);
    }
    jpeg_finish_compress(&ci);
    // The address and size are final only after jpeg_finish_compress has flushed the last data, so
    // the copy is made here, before the buffer is freed.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&ci);
    free(mem);
    return out;
}

// ---- DDS ---------------------------------------------------------------------------------------
constexpr uint32_t kDXT1 = 0x31545844u, kDXT3 = 0x33545844u, kDXT5 = 0x35545844u;

struct DdsOptions
{
    uint32_t fourcc = 0;     // DXT format, or 0 for masked pixels
    uint32_t bits = 32;      // masked pixels
    uint32_t pfFlags = 0x40; // DDPF_RGB (| 0x1 alpha pixels, 0x20000 luminance, 0x2 alpha)
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    uint32_t caps2 = 0;
    // If false, the header still holds the level count and all levels are written, but neither the
    // flag nor the caps announce them.
    bool     mipFlag = true; // mark the level count valid (flag and caps) if there are several
};

// Levels are given as ready data (blocks for DXT, pixels packed by the writer otherwise).
inline Bytes WriteDds(uint32_t w, uint32_t h, const std::vector<Bytes>& levelData,
                      const DdsOptions& o)
{
    // The magic and the 124-byte header put the first level at byte 128.
    Bytes    b = {'D', 'D', 'S', ' '};
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (o.fourcc ? 0x80000 : 0x8);
    if (levelData.size() > 1 && o.mipFlag)
        flags |= 0x20000;
    Put32(b, 124);
    Put32(b, flags);
    Put32(b, h);
    Put32(b, w);
    Put32(b, levelData.empty() ? 0 : uint32_t(levelData[0].size()));
    Put32(b, 0);
    Put32(b, uint32_t(levelData.size()));
    for (int i = 0; i < 11; ++i)
        Put32(b, 0);
    Put32(b, 32);
    // A block format sets the FourCC flag alone and zeroes the bit count and masks; otherwise the
    // caller's flags and masks describe the pixels.
    Put32(b, o.fourcc ? 0x4 : o.pfFlags);
    Put32(b, o.fourcc);
    Put32(b, o.fourcc ? 0 : o.bits);
    for (int i = 0; i < 4; ++i)
        Put32(b, o.fourcc ? 0 : o.masks[i]);
    Put32(b, 0x1000 | (levelData.size() > 1 && o.mipFlag ? 0x400008 : 0));
    Put32(b, o.caps2);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    // Levels follow each other without padding, in the order given. Their sizes are not checked
    // against w and h, so the caller must supply them largest first and complete.
    for (const Bytes& l : levelData)
        b.insert(b.end(), l.begin(), l.end());
    return b;
}

// Rows are packed without padding and pixels low byte first, so 5 by 3 pixels of 16 bits make 30
// bytes. The bit count should be a multiple of 8, as it is divided into whole bytes.
inline Bytes PackPixels(const Picture& pic, uint32_t bits, const uint32_t masks[4])
{
    Bytes b;
    for (uint32_t c : pic.px)
    {
        uint32_t v = PackMasks(c, masks);
        for (uint32_t i = 0; i < bits / 8; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }
    return b;
}

// A DXT1 colour block from two 5-6-5 colours and sixteen 2-bit indices (texel 0 lowest).
inline void PutColourBlock(Bytes& b, uint16_t c0, uint16_t c1, uint32_t indices)
{
    // The order of the two colours matters: in DXT1, c0 greater than c1 selects four opaque
    // colours, otherwise index 3 is transparent. The block takes 8 bytes.
    Put16(b, c0);
    Put16(b, c1);
    Put32(b, indices);
}

} // namespace imgw

#endif
