// The description of a 32-bit uncompressed DIB section, shared by the GDI suite and the GDI
// fuzz target: rows from the top down (negative height) or from the bottom up.
#ifndef TEST_WIN32_GDI_DIB_H
#define TEST_WIN32_GDI_DIB_H

#include <windows.h>

#include <cstring>

inline BITMAPINFO Dib32Info(int width, int height, bool topDown)
{
    BITMAPINFO info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

#endif
