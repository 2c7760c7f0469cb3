// Frame capture: back buffer -> image surface of its format -> 24-bit BMP.
#include "backbuffer.h"

#include <quarneng.h>

#include <windows.h>
#include <d3d8.h>

#include <cstdio>
#include <vector>

namespace
{

// Appends the low bytes of v, lowest first, as BMP stores numbers: 54 in 4 bytes becomes 36 00 00
// 00 in hex. The same order turns 0xRRGGBB in 3 bytes into blue, green, red.
void Put(std::vector<unsigned char>& s, unsigned long v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back((unsigned char)((v >> (8 * i)) & 0xFF));
}

// One pixel of a locked surface as 0xRRGGBB, for the formats a back buffer has.
unsigned long ReadPixel(const unsigned char* row, UINT x, D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
    {
        // In memory the bytes run blue, green, red, then alpha or filler, which is dropped.
        const unsigned char* p = row + 4 * x;
        return (unsigned long)p[0] | ((unsigned long)p[1] << 8) | ((unsigned long)p[2] << 16);
    }
    case D3DFMT_R5G6B5:
    {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        // Each channel is stretched so that its maximum becomes 255: 0xF800 has r = 31 and gives
        // 0xFF0000.
        const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
    }
    default:
        return 0;
    }
}

// Returns false so callers can report and leave in one statement; a null error skips only the
// text.
bool Failed(std::string* error, const char* step, HRESULT hr)
{
    if (error)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "%s (0x%08x)", step, (unsigned)hr);
        *error = text;
    }
    return false;
}

} // namespace

bool CaptureBackBuffer(const char* file, std::string* error)
{
    if (!pDev)
        return Failed(error, "no device", E_FAIL);
    IDirect3DSurface8* back = nullptr;
    HRESULT            hr = pDev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (FAILED(hr))
        return Failed(error, "GetBackBuffer", hr);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    IDirect3DSurface8* image = nullptr;
    // CopyRects doesn't convert formats, so the copy takes the back buffer's own format and
    // ReadPixel does the conversion.
    hr = pDev->CreateImageSurface(desc.Width, desc.Height, desc.Format, &image);
    if (FAILED(hr))
    {
        back->Release();
        return Failed(error, "CreateImageSurface", hr);
    }
    hr = pDev->CopyRects(back, nullptr, 0, image, nullptr);
    back->Release();
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(hr))
        hr = image->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    // hr keeps the first failure of the two calls, so locked is read only after both succeeded.
    if (FAILED(hr))
    {
        image->Release();
        return Failed(error, "CopyRects / LockRect of the captured frame", hr);
    }
    // BMP rows are padded to multiples of 4 bytes: width 5 needs 15, so row is 16.
    const UINT                 row = (desc.Width * 3 + 3) & ~3u;
    std::vector<unsigned char> s = {'B', 'M'};
    Put(s, 54 + row * desc.Height, 4); // file size
    Put(s, 0, 4);                      // reserved
    Put(s, 54, 4);                     // offset of the pixels
    Put(s, 40, 4);                     // info header size
    Put(s, desc.Width, 4);
    Put(s, desc.Height, 4); // positive: bottom row first
    Put(s, 1, 2);           // planes
    Put(s, 24, 2);          // bits per pixel
    Put(s, 0, 4);           // no compression
    Put(s, row * desc.Height, 4);
    Put(s, 2835, 4); // 72 dpi
    Put(s, 2835, 4);
    Put(s, 0, 4);
    Put(s, 0, 4);
    // Testing before decrementing lets the unsigned y reach row 0 and stop there without wrapping
    // into the loop.
    for (UINT y = desc.Height; y-- > 0;)
    {
        // Pitch may be larger than the pixels of a row take up.
        const unsigned char* line = (const unsigned char*)locked.pBits + size_t(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x)
            Put(s, ReadPixel(line, x, desc.Format), 3);
        s.resize(s.size() + (row - desc.Width * 3), 0);
    }
    image->UnlockRect();
    image->Release();
    FILE*      f = std::fopen(file, "wb");
    const bool written = f && std::fwrite(s.data(), 1, s.size(), f) == s.size();
    // A failed close counts as a failed capture, since buffered data may reach the disk only here.
    if (f && std::fclose(f) != 0)
        return Failed(error, "closing the frame file", E_FAIL);
    return written || Failed(error, "writing the frame file", E_FAIL);
}
