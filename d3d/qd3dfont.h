// qD3DFont: text drawn as textured quads. Init rasterises the characters 32 to 126 of an
// installed Windows font through GDI into one managed glyph texture; Restore makes the dynamic
// vertex buffer and the two state blocks (the caller's states, the font's states) that the
// draws need, Invalidate releases them around a device reset. The drawing and measuring
// operations live in qd3dfont_draw.cpp.
#ifndef QD3DFONT_H
#define QD3DFONT_H

#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

// Creation flags of Init; other bits are stored and ignored.
#define qFONT_BOLD   1 // weight 700 instead of 400
#define qFONT_ITALIC 2 // italic face

// Drawing flags of the draws; other bits are ignored.
#define qFONT_CENTER 1 // Draw3DText: the text is centred on the origin
#define qFONT_NOCULL 2 // Draw3DText: no culling, the text is seen from both sides
#define qFONT_LINEAR 4 // all draws: linear instead of point filtering of the glyphs

// Screen-text vertex: flexible vertex format 0x144 (XYZRHW, DIFFUSE, TEX1), 28 bytes.
struct QEXPORT SScreenFontVertex
{
    float x, y; // position in pixels of the render target
    float z;    // depth
    float rhw;  // 1.0
    DWORD colour; // text colour (alpha in bits 24 to 31)
    float u, v; // glyph texture coordinates

    SScreenFontVertex(); // leaves the fields unset, like the plain record it is
    SScreenFontVertex(const SScreenFontVertex& other);
    SScreenFontVertex& operator=(const SScreenFontVertex& other);
};

// World-text vertex: flexible vertex format 0x112 (XYZ, NORMAL, TEX1), 32 bytes.
struct QEXPORT SWorldFontVertex
{
    float x, y, z;    // position in the space of the world transform (z is 0)
    float nx, ny, nz; // normal (0, 0, -1)
    float u, v;       // glyph texture coordinates

    SWorldFontVertex();
    SWorldFontVertex(const SWorldFontVertex& other);
    SWorldFontVertex& operator=(const SWorldFontVertex& other);
};

class QEXPORT qD3DFont
{
public:
    qD3DFont();
    // A copy holds its own references to the texture and the vertex buffer (so that each
    // font releases exactly once) but no state blocks: it draws after its own Restore.
    qD3DFont& operator=(const qD3DFont& other);
    // Sharing without references would release twice: there is no copy constructor.
    qD3DFont(const qD3DFont& other) = delete;
    ~qD3DFont(); // Invalidate, then Shutdown

    // Builds the glyph texture of face name (at most 79 characters are kept), height in
    // points and qFONT_ flags. A texture held from an earlier Init is released first.
    bool Init(char* face_name, unsigned long height, unsigned long flags);
    // Creates the vertex buffer and records the state blocks; what an earlier Restore made is
    // released first.
    bool Restore();
    bool Invalidate(); // releases the vertex buffer and the state blocks; always true
    bool Shutdown();   // releases the glyph texture; always true

    // Pixel text with the top-left corner of its first line at (x, y). False when the font
    // cannot draw (not restored) or its vertex buffer cannot be locked.
    bool DrawTextA(float x, float y, unsigned long colour, char* text, unsigned long flags);
    // Viewport-relative text: x from -1 (left) to 1 (right), y 1 at the top; a line is
    // yScale viewport heights high, glyph widths scale by xScale.
    bool DrawTextA(float x, float y, float z, float xScale, float yScale, unsigned long colour,
                   char* text, unsigned long flags);
    // Text in the z = 0 plane of the world transform, ten glyph texels per unit.
    bool Draw3DText(char* text, unsigned long flags);
    // The size of a text in glyph texels; false when text or size is null.
    bool GetTextDimensions(char* text, SIZE* size);

protected: // a derived font (or a test's probe) may read the glyph table and the resources
    char                    m_szFaceName[80];   // face name of the GDI font, zero-terminated
    unsigned long           m_dwCreateFlags;    // qFONT_BOLD, qFONT_ITALIC
    unsigned long           m_dwPointSize;      // character height in points
    IDirect3DVertexBuffer8* m_pVertexBuffer;    // text batches (default pool)
    IDirect3DTexture8*      m_pGlyphTexture;    // glyphs (managed pool)
    unsigned long           m_dwTextureWidth;   // texels
    unsigned long           m_dwTextureHeight;  // texels, always the width
    float                   m_fGlyphScale;      // 1.0, or how much the texture had to shrink
    float                   m_GlyphRects[96][4]; // per code 32 + i: tu1, tv1, tu2, tv2
    DWORD                   m_dwSaveBlock;      // state block of the caller's states
    DWORD                   m_dwDrawBlock;      // state block of the font's states
    HRESULT                 m_hr;               // last texture or vertex-buffer creation
};

#endif
