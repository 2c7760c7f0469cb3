// libFuzzer target for GDI's text output (platform/win32/gdi_*.cpp and fontface.cpp, compiled
// into this target so the sanitizers see them): any size of DIB section, font height, style,
// alignment, position, opaque or clipping rectangle, spacing array and string of code page 1252
// draws inside the bitmap's memory, and the extent of the string is never negative.
#include "../platform/test_win32_gdi_dib.h"

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <climits>
#include <cstring>
#include <vector>

namespace
{
const char* const kFaces[] = {"Arial", "Times New Roman", "Courier New", "Verdana", "", "Nope"};

struct Input
{
    const uint8_t* p;
    size_t         n;
    uint8_t        Byte() { return n ? (--n, *p++) : 0; }
    int8_t         Signed() { return (int8_t)Byte(); }
    // Mostly small, sometimes near the ends of the int range.
    int Coordinate()
    {
        const int v = Signed();
        const uint8_t far = Byte();
        return far == 0xFF ? (v < 0 ? INT_MIN + 1 - v : INT_MAX - v) : v;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input      in = {data, size};
    const int  width = 1 + in.Byte() % 96, height = 1 + in.Byte() % 96;
    const bool topDown = in.Byte() & 1;
    const int  fontHeight = in.Signed() % 48;
    const int  style = in.Byte();
    const UINT align = in.Byte() & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
    const UINT options = in.Byte() & (ETO_OPAQUE | ETO_CLIPPED);
    const int  x = in.Coordinate(), y = in.Coordinate();
    RECT       rect = {in.Signed(), in.Signed(), in.Signed(), in.Signed()};
    const bool useRect = style & 0x40, useDx = style & 0x80;

    HDC        dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = Dib32Info(width, height, topDown);
    void*   bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT   font = CreateFontA(fontHeight, 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL, (style >> 1) & 1,
                               0, 0, DEFAULT_CHARSET, 0, 0,
                               (style & 4) ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY, 0,
                               kFaces[(style >> 3) % 6]);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetTextAlign(dc, align);

    const char*      text = (const char*)in.p;
    const UINT       count = (UINT)in.n;
    std::vector<INT> dx(count);
    for (UINT i = 0; i < count; ++i)
        dx[i] = (int8_t)text[i];
    SIZE extent = {0, 0};
    if (GetTextExtentPoint32A(dc, text, (int)count, &extent) && (extent.cx < 0 || extent.cy < 0))
        __builtin_trap();
    ExtTextOutA(dc, x, y, options, useRect ? &rect : nullptr, text, count, useDx ? dx.data() : nullptr);
    ExtTextOutA(dc, x, y, options, useRect ? &rect : nullptr, text, count, nullptr);

    if (oldFont)
        SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    if (font)
        DeleteObject(font);
    return 0;
}
