// Recognising an image file by its content and handing it to the decoder of its format.
// Every format but TGA starts with a signature; TGA is taken when its header is plausible,
// which no file with one of the other signatures can be (its second byte must be 0 or 1).
#include "image_internal.h"

#include <ctype.h>

#include <stdexcept>

namespace qpx
{

namespace
{

bool StartsWith(const uint8_t* d, size_t size, const char* magic, size_t n)
{
    // The length test comes first, so memcmp never reads past the end of a file shorter than the
    // signature.
    return size >= n && memcmp(d, magic, n) == 0;
}

bool NameHasExtension(const char* name, const char* ext)
{
    if (!name)
        return false;
    // The last dot counts: "x.tga.bak" has the extension "bak" and gives no TGA hint.
    const char* dot = strrchr(name, '.');
    if (!dot)
        return false;
    const char* sep = strpbrk(dot, "/\\");
    if (sep)
        return false; // the dot belongs to a directory name
    // Only the name's letters are lowered, so ext must be passed in lower case, without its dot.
    for (++dot; *dot && *ext; ++dot, ++ext)
    {
        // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
        // behaviour is undefined.
        if (tolower(static_cast<unsigned char>(*dot)) != *ext)
            return false;
    }
    // Both strings must end together, otherwise "tg" or "tgax" would pass for "tga".
    return *dot == 0 && *ext == 0;
}

} // namespace

FileFormat SniffImage(const void* data, size_t size, const char* nameHint)
{
    const uint8_t* d = static_cast<const uint8_t*>(data);
    if (!d)
        return FileFormat::Unknown;
    if (StartsWith(d, size, "BM", 2))
        return FileFormat::Bmp;
    if (StartsWith(d, size, "\x89PNG\r\n\x1a\n", 8))
        return FileFormat::Png;
    if (StartsWith(d, size, "\xff\xd8\xff", 3))
        return FileFormat::Jpeg;
    if (StartsWith(d, size, "DDS ", 4))
        return FileFormat::Dds;
    // Takes P2, P3, P5 and P6; P4 falls through to the TGA test.
    if (size >= 2 && d[0] == 'P' && d[1] >= '2' && d[1] <= '6' && d[1] != '4')
        return FileFormat::Ppm;
    // Tested last because it rests on plausibility alone; the extension is only one input to that
    // judgement.
    if (LooksLikeTga(d, size, NameHasExtension(nameHint, "tga")))
        return FileFormat::Tga;
    return FileFormat::Unknown;
}

HRESULT AllocPixels(Image& out, uint64_t width, uint64_t height, const DecodeLimits& limits)
{
    // The sides are tested before the product: once both are within the 32-bit maxSide, width *
    // height cannot overflow 64 bits. With the default limits 16384 x 4096 just passes and 16384 x
    // 4097 is refused.
    if (width == 0 || height == 0 || width > limits.maxSide || height > limits.maxSide ||
        width * height > limits.maxPixels)
        return D3DXERR_INVALIDDATA;
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    out.levels.resize(1);
    ImageLevel& l = out.levels[0];
    l.width = out.width;
    l.height = out.height;
    // New elements stay uninitialised here, so the calling decoder must write every pixel.
    l.pixels.resize(static_cast<size_t>(width * height));
    return S_OK;
}

// On success rows points to level 0 and pitch counts 32-bit words, not bytes, whether the memory
// is the target's or the image's own.
HRESULT PlaceLevel0(Image& out, uint64_t width, uint64_t height, bool alpha,
                    const DecodeLimits& limits, ImageTarget* target, uint32_t*& rows, size_t& pitch)
{
    if (width == 0 || height == 0 || width > limits.maxSide || height > limits.maxSide ||
        width * height > limits.maxPixels)
        return D3DXERR_INVALIDDATA;
    rows = nullptr;
    if (target)
    {
        size_t  bytes = 0;
        HRESULT hr = target->Begin(uint32_t(width), uint32_t(height), alpha, rows, bytes);
        if (FAILED(hr))
            return hr;
        // The target's pitch must be whole words and hold a full row: 100 pixels need at least 400
        // bytes. A null rows means the target declined.
        if (rows && bytes % 4 == 0 && bytes >= width * 4)
        {
            out.width = uint32_t(width);
            out.height = uint32_t(height);
            out.inTarget = true;
            out.levels.resize(1);
            out.levels[0].width = out.width;
            out.levels[0].height = out.height;
            // Level 0's pixel vector stays empty on this path, so later code must look at inTarget
            // before reading it.
            pitch = bytes / 4;
            return S_OK;
        }
        rows = nullptr;
    }
    HRESULT hr = AllocPixels(out, width, height, limits);
    if (FAILED(hr))
        return hr;
    rows = out.levels[0].pixels.data();
    pitch = out.width;
    return S_OK;
}

HRESULT DecodeImage(const void* data, size_t size, const char* nameHint, Image& out,
                    const DecodeLimits* limits, ImageTarget* target)
{
    // Clears what an earlier decode left in out, so no old level or inTarget flag survives.
    out = Image();
    const DecodeLimits lim = limits ? *limits : DecodeLimits();
    const uint8_t*     d = static_cast<const uint8_t*>(data);
    HRESULT            hr = D3DXERR_INVALIDDATA;
    // Buffers grow inside the decoders, so allocation exceptions are turned into a result code
    // here.
    try
    {
        const FileFormat format = SniffImage(data, size, nameHint);
        switch (format)
        {
        case FileFormat::Bmp:
            hr = DecodeBmp(d, size, out, lim);
            break;
        case FileFormat::Tga:
            hr = DecodeTga(d, size, out, lim);
            break;
        case FileFormat::Ppm:
            hr = DecodePpm(d, size, out, lim);
            break;
        case FileFormat::Png:
            hr = DecodePng(d, size, out, lim, target);
            break;
        case FileFormat::Jpeg:
            hr = DecodeJpeg(d, size, out, lim, target);
            break;
        case FileFormat::Dds:
            hr = DecodeDds(d, size, out, lim);
            break;
        case FileFormat::Unknown:
            hr = D3DXERR_INVALIDDATA;
            break;
        }
        out.fileFormat = format;
    }
    catch (const std::bad_alloc&)
    {
        hr = E_OUTOFMEMORY;
    }
    catch (const std::length_error&)
    {
        hr = E_OUTOFMEMORY;
    }
    // A decoder may fail after filling part of out; callers then get an empty image, not half a
    // picture.
    if (FAILED(hr))
        out = Image();
    return hr;
}

} // namespace qpx
