// Pieces of the texture loader behind D3DXCreateTextureFromFileA besides the decoders: the
// writers that store A8R8G8B8 rows in a texture format, the box and bilinear filters that
// make mip levels and resize pictures, and opening files by their Windows names. Internal to
// the D3DX library; the few QPLATAPI entries are there for its tests and benchmarks.
#ifndef QPX_TEXTURE_INTERNAL_H
#define QPX_TEXTURE_INTERNAL_H

#include "imagedecode.h"

#include "d3d8.h"

#include <string>

namespace qpx
{

// ---- Texture formats we can fill ------------------------------------------------------------
using RowWriter = void (*)(const uint32_t* src, uint32_t width, uint8_t* dst);

struct PixelFormat
{
    D3DFORMAT format;        // the D3DFMT_ value
    uint32_t  bytesPerPixel; // bytes of one texel
    bool      alpha;         // keeps transparency
    RowWriter write;         // stores one row of A8R8G8B8 pixels
};

// The writable format, or null (block formats are written by the DXT encoder instead).
QPLATAPI const PixelFormat* FindPixelFormat(D3DFORMAT format);

// ---- Filters ---------------------------------------------------------------------------------
// The next mip level: each texel the rounded mean of a 2x2 square (2x1 or 1x2 once a side is
// 1). The destination is max(1, w/2) x max(1, h/2); pitches count pixels.
QPLATAPI void HalveBox(const uint32_t* src, size_t srcPitch, uint32_t sw, uint32_t sh,
                       uint32_t* dst, size_t dstPitch);

// Any other size change: halves while the picture is more than twice as large as wanted,
// then weighs the four nearest source texels (bilinear, edges clamped).
QPLATAPI void Resample(const uint32_t* src, uint32_t sw, uint32_t sh, uint32_t* dst, uint32_t dw,
                       uint32_t dh);

// ---- Files -----------------------------------------------------------------------------------
// The name as a path of this system: on Linux backslashes become slashes.
QPLATAPI std::string TranslatePath(const char* name);

// Reads a whole file. When the name as given does not exist, a path whose components differ
// only in letter case is found too, as on Windows' file systems. Answers S_OK,
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND / ERROR_ACCESS_DENIED),
// E_OUTOFMEMORY or E_FAIL.
QPLATAPI HRESULT ReadImageFile(const char* name, std::vector<uint8_t>& out);

// Releases the COM interface it holds (Direct3D's, or the Imaging Component's on Windows)
// when it goes out of scope.
template <class T> struct Held
{
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
    T* Detach()
    {
        T* t = p;
        p = nullptr;
        return t;
    }
};

} // namespace qpx

#endif
