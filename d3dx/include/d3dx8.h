/* D3DX8 subset of the platform layer: error strings and texture loading from image files.
   Written against the Direct3D 8 interface alone. */
#ifndef QP_D3DX8_H
#define QP_D3DX8_H

#include "windows.h"

#define D3DX_DEFAULT ((UINT)-1)

/* D3DX result codes (facility 0x877, codes from 2900 on) */
#define D3DXERR_CANNOTMODIFYINDEXBUFFER MAKE_HRESULT(1, 0x877, 2900)
#define D3DXERR_INVALIDMESH             MAKE_HRESULT(1, 0x877, 2901)
#define D3DXERR_CANNOTATTRSORT          MAKE_HRESULT(1, 0x877, 2902)
#define D3DXERR_SKINNINGNOTSUPPORTED    MAKE_HRESULT(1, 0x877, 2903)
#define D3DXERR_TOOMANYINFLUENCES       MAKE_HRESULT(1, 0x877, 2904)
#define D3DXERR_INVALIDDATA             MAKE_HRESULT(1, 0x877, 2905)
#define D3DXERR_LOADEDMESHASNODATA      MAKE_HRESULT(1, 0x877, 2906)

QP_EXTERN_C_BEGIN

/* Writes the symbolic name of hr ("D3DERR_INVALIDCALL", "E_OUTOFMEMORY", ...) into pBuffer, or
   "Unrecognized error: 0x%0.8x" for a code without a name; always zero-terminated within
   BufferLen bytes (nothing is written when BufferLen is 0). */
QPLATAPI HRESULT WINAPI D3DXGetErrorStringA(HRESULT hr, LPSTR pBuffer, UINT BufferLen);

QP_EXTERN_C_END

#endif
