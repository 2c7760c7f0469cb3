// Writers of the generated textures. BMP and TGA are simple enough to lay out here byte by
// byte; PNG and JPEG go through the system's libpng and libjpeg.
#include "imagewrite.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace assetgen
{
namespace
{

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A failed open is reported here, so callers only test the handle and return false without a
// second message. The handle closes the file on every return path; unique_ptr skips its deleter
// for null, so fclose never gets a null pointer.
File Open(const std::string& path)
{
    File f(std::fopen(path.c_str(), "wb"));
    if (!f)
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return f;
}

// Appends the low `bytes` bytes of value, least significant first, as BMP and TGA store their
// numbers: Put(out, 54, 4) gives 54, 0, 0, 0. A pixel 0xAARRGGBB therefore comes out as B, G, R,
// and then A when bytes is 4. bytes must not exceed 4, or the shift would reach the width of the
// type.
void Put(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back((unsigned char)(value >> (8 * i)));
}

bool WriteAll(const std::vector<unsigned char>& bytes, const std::string& path)
{
    File f = Open(path);
    if (!f)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    {
        std::fprintf(stderr, "assetgen: short write to %s\n", path.c_str());
        return false;
    }
    return true;
}

// Only the letters of s are lowered, and only A to Z, so the suffix has to be given in lower case:
// "A.BMP" matches ".bmp". The length test comes first because s.size() - n would wrap round for a
// shorter s.
bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

} // namespace

bool WriteBmp(const Image& image, const std::string& path)
{
    // BMP rows are padded to a multiple of four bytes; adding 3 and clearing the low two bits
    // rounds up. A width of 5 needs 15 bytes and gets 16, while a width of 128 needs 384 and stays
    // there.
    const uint32_t             row = (uint32_t(image.width) * 3 + 3) & ~3u;
    const uint32_t             dataSize = row * uint32_t(image.height);
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow at once, as
    // 24-bit BMP needs no palette.
    Put(out, 54 + dataSize, 4); // file size
    Put(out, 0, 4);             // reserved
    Put(out, 54, 4);            // offset of the pixels
    Put(out, 40, 4);            // BITMAPINFOHEADER size
    Put(out, uint32_t(image.width), 4);
    Put(out, uint32_t(image.height), 4); // positive: rows bottom-up
    Put(out, 1, 2);                      // planes
    Put(out, 24, 2);                     // bits per pixel
    Put(out, 0, 4);                      // BI_RGB
    Put(out, dataSize, 4);
    Put(out, 2835, 4); // 72 dpi
    Put(out, 2835, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    // The image is kept top-down, so walking y backwards gives the row order that the positive
    // height announces.
    for (int y = image.height - 1; y >= 0; --y)
    {
        for (int x = 0; x < image.width; ++x)
            Put(out, image.At(x, y) & 0xFFFFFFu, 3); // B, G, R
        for (uint32_t pad = uint32_t(image.width) * 3; pad < row; ++pad)
            out.push_back(0);
    }
    return WriteAll(out, path);
}

bool WriteTga(const Image& image, const std::string& path, bool alpha)
{
    std::vector<unsigned char> out;
    out.push_back(0); // no image id
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    for (int i = 0; i < 5; ++i)
        out.push_back(0); // colour map specification
    Put(out, 0, 2);       // x origin
    Put(out, 0, 2);       // y origin
    Put(out, uint32_t(image.width), 2);
    Put(out, uint32_t(image.height), 2);
    out.push_back(alpha ? 32 : 24);
    // The low four bits give the number of alpha bits per pixel. The origin bits stay clear, so
    // the rows below must go out from the last to the first. Unlike BMP, they take no padding.
    out.push_back(alpha ? 0x08 : 0x00); // alpha bits; origin bottom left
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x)
            Put(out, image.At(x, y), alpha ? 4 : 3); // B, G, R (, A)
    return WriteAll(out, path);
}

bool WritePng(const Image& image, const std::string& path, bool alpha)
{
    File f = Open(path);
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop   info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png could not be created, so one test covers both failures; the
    // destroy call copes with a null png.
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int                  channels = alpha ? 4 : 3;
    // The picture is converted in full before setjmp. The vector is thus built before the jump
    // point, and a longjmp out of libpng neither skips its destructor nor leaves it half made.
    std::vector<unsigned char> rows(size_t(image.width) * image.height * channels);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t c = image.At(x, y);
            unsigned char* p = &rows[(size_t(y) * image.width + x) * channels];
            p[0] = (unsigned char)(c >> 16);
            p[1] = (unsigned char)(c >> 8);
            p[2] = (unsigned char)c;
            if (alpha)
                p[3] = (unsigned char)(c >> 24);
        }
    // With no error handlers given above, libpng reports an error by jumping back here, where
    // setjmp then answers non-zero. This must stand before the first libpng call that writes,
    // since those calls return no status.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "assetgen: libpng failed on %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &rows[size_t(y) * image.width * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteJpeg(const Image& image, const std::string& path, int quality)
{
    File f = Open(path);
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr       jerr;
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // an error. The standard one prints the message and exits the process, so the calls below have
    // no results to test.
    cinfo.err = jpeg_std_error(&jerr); // errors end the tool: fine for a build step
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the
    // quantisation tables, so the quality has to come after them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(image.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which serves as both loop counter and source
    // row. JPEG runs top-down like Image, so nothing is flipped.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t c = image.At(x, y);
            row[size_t(x) * 3 + 0] = (unsigned char)(c >> 16);
            row[size_t(x) * 3 + 1] = (unsigned char)(c >> 8);
            row[size_t(x) * 3 + 2] = (unsigned char)c;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// alpha matters only for TGA and PNG; the BMP and JPEG writers drop that channel. An unknown
// extension fails before any file is created.
bool WriteImage(const Image& image, const std::string& path, bool alpha)
{
    if (EndsWith(path, ".bmp"))
        return WriteBmp(image, path);
    if (EndsWith(path, ".tga"))
        return WriteTga(image, path, alpha);
    if (EndsWith(path, ".png"))
        return WritePng(image, path, alpha);
    if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg"))
        return WriteJpeg(image, path, 90);
    std::fprintf(stderr, "assetgen: no writer for %s\n", path.c_str());
    return false;
}

} // namespace assetgen
