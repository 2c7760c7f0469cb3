// qD3DManager, screenshots: a copy of the front buffer written as an uncompressed 24-bit
// bitmap (rows bottom-up, each padded to 4 bytes), under the game's name or the first free
// numbered name in the folder "screen shots" of the current directory.
#include "d3d/qd3dmanager.h"
#include "d3d/qd3dmanager_internal.h"

#include "system/qreport.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

#ifndef S_ISREG
#define S_ISREG(mode) (((mode)&S_IFMT) == S_IFREG)
#endif

namespace
{
// The folder with the system's own separator, so the name opens where Windows would put it.
#ifdef _WIN32
const char kShotFolder[] = "screen shots\\";
#else
const char kShotFolder[] = "screen shots/";
#endif

const int kNameSize = 50;
const int kFileHeaderSize = 14;
const int kInfoHeaderSize = 40;

// Little-endian fields, whatever the machine: the file layout is fixed.
void Put16(unsigned char* p, unsigned v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}

void Put32(unsigned char* p, DWORD v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
    p[2] = (unsigned char)((v >> 16) & 0xFF);
    p[3] = (unsigned char)((v >> 24) & 0xFF);
}

// Frees the name buffer and the pixels and releases the surface on every way out.
struct ShotResources
{
    char*              name = nullptr;
    unsigned char*     pixels = nullptr;
    IDirect3DSurface8* surface = nullptr;
    bool               locked = false;

    ~ShotResources()
    {
        if (surface)
        {
            if (locked)
                surface->UnlockRect();
            surface->Release();
        }
        delete[] pixels;
        delete[] name;
    }
};
} // namespace

char* qD3DManager::GetFileName(char* buffer)
{
    for (int i = 0; i < 1000; ++i)
    {
        snprintf(buffer, kNameSize, "%sshot%03i.bmp", kShotFolder, i);
        FILE* file = fopen(buffer, "rb");
        if (!file)
            return buffer;
        fclose(file);
    }
    // Every number is taken: overwriting shot999.bmp would lose a picture the user kept.
    return nullptr;
}

bool qD3DManager::ScreenShot(const char* name)
{
    if (!pDev || !pD3DSettings)
    {
        m_hr = D3DERR_INVALIDCALL;
        return false;
    }
    ShotResources res;
    if (!name)
    {
        res.name = new (std::nothrow) char[kNameSize];
        if (!res.name)
        {
            qReportLog("D3DManager::ScreenShot -> Kein Speicher\n");
            return false;
        }
        if (!GetFileName(res.name))
        {
            qReportLog("D3DManager::ScreenShot -> Kein freier Dateiname mehr\n");
            return false;
        }
        name = res.name;
    }

    const DWORD width = pD3DSettings->dwWidth;
    const DWORD height = pD3DSettings->dwHeight;
    if (FAILED(pDev->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &res.surface)))
    {
        res.surface = nullptr;
        qReportLog("D3DManager::ScreenShot -> CreateImageSurface failed\n");
        return false;
    }
    m_hr = pDev->GetFrontBuffer(res.surface);
    if (FAILED(m_hr))
    {
        qReportError("D3DManager::ScreenShot -> GetFrontbuffer failed\n", m_hr);
        return false;
    }
    D3DLOCKED_RECT locked;
    if (FAILED(res.surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
    {
        qReportLog("D3DManager::ScreenShot -> LockRect failed\n");
        return false;
    }
    res.locked = true;

    const DWORD rowSize = (width * 3 + 3) & ~3u;
    const DWORD imageSize = rowSize * height;

    unsigned char fileHeader[kFileHeaderSize] = {};
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    Put32(fileHeader + 2, kFileHeaderSize + kInfoHeaderSize + imageSize);
    Put32(fileHeader + 10, kFileHeaderSize + kInfoHeaderSize);

    unsigned char infoHeader[kInfoHeaderSize] = {};
    Put32(infoHeader + 0, kInfoHeaderSize);
    Put32(infoHeader + 4, width);
    Put32(infoHeader + 8, height); // positive: rows stored bottom-up
    Put16(infoHeader + 12, 1);
    Put16(infoHeader + 14, 24);
    Put32(infoHeader + 16, 0); // no compression
    Put32(infoHeader + 20, imageSize);
    Put32(infoHeader + 24, 3780); // 96 dpi in pixels per metre
    Put32(infoHeader + 28, 3780);

    res.pixels = new (std::nothrow) unsigned char[imageSize ? imageSize : 1];
    if (!res.pixels)
    {
        qReportLog("D3DManager::ScreenShot -> Kein Speicher\n");
        return false;
    }
    unsigned char* out = res.pixels;
    for (DWORD row = 0; row < height; ++row)
    {
        const DWORD          y = height - 1 - row; // the bottom row first
        const unsigned char* src = (const unsigned char*)locked.pBits + (size_t)y * locked.Pitch;
        for (DWORD x = 0; x < width; ++x)
        {
            DWORD pixel;
            memcpy(&pixel, src + (size_t)x * 4, 4);
            *out++ = (unsigned char)(pixel & 0xFF);         // blue
            *out++ = (unsigned char)((pixel >> 8) & 0xFF);  // green
            *out++ = (unsigned char)((pixel >> 16) & 0xFF); // red
        }
        for (DWORD pad = width * 3; pad < rowSize; ++pad)
            *out++ = 0;
    }
    res.surface->UnlockRect();
    res.locked = false;
    res.surface->Release();
    res.surface = nullptr;

    FILE* file = fopen(name, "wb");
    if (!file)
    {
        CreateDirectoryA(kShotFolder, nullptr);
        file = fopen(name, "wb");
        if (!file)
        {
            qReportLog("D3DManager::ScreenShot -> Konnte Bitmapdatei nicht erstellen \n");
            return false;
        }
    }
    bool written = fwrite(fileHeader, sizeof(fileHeader), 1, file) == 1 &&
                   fwrite(infoHeader, sizeof(infoHeader), 1, file) == 1 &&
                   (imageSize == 0 || fwrite(res.pixels, imageSize, 1, file) == 1);
    // A full disk may only show when the buffered rest is flushed at the close.
    if (fclose(file) != 0)
        written = false;
    if (!written)
    {
        // A truncated bitmap would look like a picture the user has and cannot open. Only a
        // plain file goes: a device or pipe the game named is not ours to delete.
        struct stat info;
        if (stat(name, &info) == 0 && S_ISREG(info.st_mode))
            remove(name);
        qReportLog("D3DManager::ScreenShot -> Kann Bitmap nicht speichern\n");
        return false;
    }
    return true;
}
