// What the two sources of qD3DFont share (internal, not installed): the size of the vertex
// buffer that Restore makes and the draws fill, and the vertex formats of the two layouts.
#ifndef QD3DFONT_INTERNAL_H
#define QD3DFONT_INTERNAL_H

#include <d3d8.h>

// 300 screen vertices of 28 bytes: 50 glyphs of screen text, 43 of world text per batch.
const unsigned int kFontVertexBufferBytes = 8400;
const DWORD        kScreenFontFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 0x144
const DWORD        kWorldFontFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;     // 0x112

#endif
