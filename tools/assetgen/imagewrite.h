// Image files of the generated assets: an RGBA picture in memory and writers for the four
// formats the engine's texture loader reads (BMP and TGA by hand, PNG with libpng, JPEG with
// libjpeg), so the demo's level exercises every one of them.
#ifndef QUARN_ASSETGEN_IMAGEWRITE_H
#define QUARN_ASSETGEN_IMAGEWRITE_H

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen
{

struct Image
{
    int                   width = 0;
    int                   height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top-down

    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0xFF000000u) {}
    uint32_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint32_t  At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Each answers false with a message on stderr when the file cannot be written.
bool WriteBmp(const Image& image, const std::string& path);                  // 24-bit, bottom-up
bool WriteTga(const Image& image, const std::string& path, bool alpha);      // uncompressed 24/32
bool WritePng(const Image& image, const std::string& path, bool alpha);      // 8-bit RGB/RGBA
bool WriteJpeg(const Image& image, const std::string& path, int quality);    // baseline RGB
// Picks the writer by the extension of path (.bmp, .tga, .png, .jpg/.jpeg).
bool WriteImage(const Image& image, const std::string& path, bool alpha = false);

} // namespace assetgen

#endif
