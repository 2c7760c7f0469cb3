// Image file decoding behind D3DXCreateTextureFromFileA: turns the bytes of a BMP/DIB, TGA,
// PPM, PNG, JPEG or DDS file into 32-bit pixels (or the DXT blocks of a DDS file), with no
// Direct3D involved. Internal to the D3DX library; exported only for its tests and fuzzers.
#ifndef QPX_IMAGEDECODE_H
#define QPX_IMAGEDECODE_H

#include "d3dx8.h" /* QPLATAPI on every system */

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <new>
#include <vector>

namespace qpx
{

// Allocator that leaves new elements uninitialised: every decoder writes each pixel it
// produces, and clearing a large buffer first costs as much as a good part of a decode.
template <class T> struct UninitAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U> UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(static_cast<A&&>(a)...);
    }
};

// One pixel is one A8R8G8B8 word: bytes B, G, R, A in memory on a little-endian machine.
using PixelBuffer = std::vector<uint32_t, UninitAllocator<uint32_t>>;

// Block-compressed formats a DDS file may hold; the values are the FourCCs that are also the
// matching D3DFORMAT values.
enum : uint32_t
{
    kFourCC_DXT1 = 0x31545844u, // 'DXT1'
    kFourCC_DXT2 = 0x32545844u, // 'DXT2'
    kFourCC_DXT3 = 0x33545844u, // 'DXT3'
    kFourCC_DXT4 = 0x34545844u, // 'DXT4'
    kFourCC_DXT5 = 0x35545844u, // 'DXT5'
};

enum class FileFormat
{
    Unknown,
    Bmp,
    Tga,
    Ppm,
    Png,
    Jpeg,
    Dds,
};

struct ImageLevel
{
    uint32_t             width = 0;  // pixels
    uint32_t             height = 0; // pixels
    PixelBuffer          pixels;     // width*height words, top row first (blockFormat == 0)
    std::vector<uint8_t> blocks;     // raw 4x4 blocks, top block row first (blockFormat != 0)
};

// Where a decoder may put level 0 straight away (the texture's own memory), so the picture is
// not decoded into a buffer first and copied. Only decoders that produce rows top to bottom
// use it (non-interlaced PNG, JPEG); the others fill Image as usual.
class ImageTarget
{
public:
    // Called once the size and transparency are known. Answers S_OK with rows set to memory
    // for `height` rows of `width` pixels, pitchBytes apart (a multiple of 4), or S_OK with
    // rows null to decline; a failure ends the decode with that code.
    virtual HRESULT Begin(uint32_t width, uint32_t height, bool alpha, uint32_t*& rows,
                          size_t& pitchBytes) = 0;
    // Rows 0 .. done-1 hold their final pixels (called as they complete, in order).
    virtual void RowsDone(uint32_t done) = 0;

protected:
    ~ImageTarget() = default;
};

struct Image
{
    uint32_t                width = 0;        // of level 0
    uint32_t                height = 0;       // of level 0
    bool                    hasAlpha = false; // the picture carries transparency
    FileFormat              fileFormat = FileFormat::Unknown;
    uint32_t                blockFormat = 0;  // 0: pixels; else kFourCC_DXTn
    std::vector<ImageLevel> levels;           // level 0 first; more only from DDS files
    bool                    inTarget = false; // level 0 went to the ImageTarget, not pixels
};

// Size limits applied before any pixel buffer is allocated.
struct DecodeLimits
{
    uint32_t maxSide = 16384;                 // per side
    uint64_t maxPixels = 64ull * 1024 * 1024; // width*height of level 0
};

// Decodes a whole image file held in memory. nameHint (may be null) is the file name; its
// extension helps recognise a TGA file, which has no signature. Answers S_OK, or
// D3DXERR_INVALIDDATA for anything unrecognised, malformed, truncated or unsupported, or
// E_OUTOFMEMORY, or the failure of target->Begin. On failure out is left empty. limits null
// means the defaults; target may be null.
QPLATAPI HRESULT DecodeImage(const void* data, size_t size, const char* nameHint, Image& out,
                             const DecodeLimits* limits = nullptr, ImageTarget* target = nullptr);

// Recognises the format from the content (and, for TGA, the name).
QPLATAPI FileFormat SniffImage(const void* data, size_t size, const char* nameHint);

} // namespace qpx

#endif
