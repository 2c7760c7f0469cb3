/* D3DX8 subset of the platform layer: error strings and texture loading from image files.
   Written against the Direct3D 8 interface alone. */
#ifndef QP_D3DX8_H
#define QP_D3DX8_H

#include "windows.h"
#include "d3d8.h"

/* On Windows the system's headers come first and know nothing of the platform layer's
   markers: the D3DX library marks its own exports there. */
#ifndef QPLATAPI
#ifdef QUARN_PLATFORM_BUILD
#define QPLATAPI __declspec(dllexport)
#else
#define QPLATAPI __declspec(dllimport)
#endif
#endif
#ifndef QP_EXTERN_C_BEGIN
#ifdef __cplusplus
#define QP_EXTERN_C_BEGIN extern "C" {
#define QP_EXTERN_C_END }
#else
#define QP_EXTERN_C_BEGIN
#define QP_EXTERN_C_END
#endif
#endif

#define D3DX_DEFAULT ((UINT)-1)

/* Filters for resizing an image and for building mip levels. This library filters with a box
   (and bilinear weights when enlarging) whatever is asked; the values are checked only. */
#define D3DX_FILTER_NONE     (1 << 0)
#define D3DX_FILTER_POINT    (2 << 0)
#define D3DX_FILTER_LINEAR   (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX      (5 << 0)
#define D3DX_FILTER_MIRROR_U (1 << 16)
#define D3DX_FILTER_MIRROR_V (2 << 16)
#define D3DX_FILTER_MIRROR_W (4 << 16)
#define D3DX_FILTER_MIRROR   (7 << 16)
#define D3DX_FILTER_DITHER   (8 << 16)

/* D3DX result codes (facility 0x876 like Direct3D, codes from 2900 on) */
#define D3DXERR_CANNOTMODIFYINDEXBUFFER MAKE_HRESULT(1, 0x876, 2900)
#define D3DXERR_INVALIDMESH             MAKE_HRESULT(1, 0x876, 2901)
#define D3DXERR_CANNOTATTRSORT          MAKE_HRESULT(1, 0x876, 2902)
#define D3DXERR_SKINNINGNOTSUPPORTED    MAKE_HRESULT(1, 0x876, 2903)
#define D3DXERR_TOOMANYINFLUENCES       MAKE_HRESULT(1, 0x876, 2904)
#define D3DXERR_INVALIDDATA             MAKE_HRESULT(1, 0x876, 2905)
#define D3DXERR_LOADEDMESHASNODATA      MAKE_HRESULT(1, 0x876, 2906)

QP_EXTERN_C_BEGIN

/* Writes the symbolic name of hr ("D3DERR_INVALIDCALL", "E_OUTOFMEMORY", ...) into pBuffer, or
   "Unrecognized error: 0x%0.8x" for a code without a name; always zero-terminated within
   BufferLen bytes (nothing is written when BufferLen is 0). */
QPLATAPI HRESULT WINAPI D3DXGetErrorStringA(HRESULT hr, LPSTR pBuffer, UINT BufferLen);

/* What an image file holds, as D3DXCreateTextureFromFileExA reports it. */
typedef struct _D3DXIMAGE_INFO
{
    UINT      Width;     /* pixels of the picture in the file */
    UINT      Height;
    UINT      Depth;     /* 1 */
    UINT      MipLevels; /* levels stored in the file (DDS), else 1 */
    D3DFORMAT Format;    /* DXT1..DXT5 for block files, else A8R8G8B8 or X8R8G8B8 */
} D3DXIMAGE_INFO;

/* Creates a managed texture with a full mip chain from a BMP/DIB, TGA, PPM, PNG, JPEG or DDS
   file. The format follows the picture: A8R8G8B8 with transparency, X8R8G8B8 without (or the
   nearest format the device takes); a DDS file keeps its block format when the device takes
   it. The size is the picture's, rounded up to powers of two when the device needs them and
   kept within its largest texture size. Backslashes in the name separate directories.
   Answers D3D_OK; D3DERR_INVALIDCALL for null arguments; HRESULT_FROM_WIN32(
   ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED) when the file cannot be
   opened; D3DXERR_INVALIDDATA for a file that is no image we read, or is damaged or cut
   short; E_OUTOFMEMORY; or the device's code for a failed CreateTexture or LockRect. On
   failure *ppTexture is NULL and nothing is left allocated. */
QPLATAPI HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE8 pDevice, LPCSTR pSrcFile,
                                                   LPDIRECT3DTEXTURE8* ppTexture);

/* The same with choices: Width, Height (0 or D3DX_DEFAULT: the picture's), MipLevels (0 or
   D3DX_DEFAULT: a full chain), Usage, Format (D3DFMT_UNKNOWN: as above; a format this library
   cannot write or the device does not take is replaced as for D3DFMT_UNKNOWN), Pool, the two
   filters (checked only), ColorKey (pixels of exactly this colour become transparent black;
   0: none). pSrcInfo, when not NULL, receives what the file holds; pPalette is not used (no
   palette textures are made). */
QPLATAPI HRESULT WINAPI D3DXCreateTextureFromFileExA(
    LPDIRECT3DDEVICE8 pDevice, LPCSTR pSrcFile, UINT Width, UINT Height, UINT MipLevels,
    DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
    D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
    LPDIRECT3DTEXTURE8* ppTexture);

QP_EXTERN_C_END

#endif
