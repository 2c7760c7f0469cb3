// qD3DFont's text: pixel text, viewport-relative text and text in the world's z = 0 plane,
// each written as two triangles per glyph straight into the locked dynamic vertex buffer and
// drawn one full batch at a time between the capture and the re-apply of the caller's states;
// and the measuring of a text in glyph texels.
#include "d3d/qd3dfont.h"

#include "d3d/qd3dfont_internal.h"
#include "d3d/qd3dglobals.h"
#include "math/qvector3.h"
#include "system/qreport.h"

SScreenFontVertex::SScreenFontVertex() {}
SScreenFontVertex::SScreenFontVertex(const SScreenFontVertex& other) = default;
SScreenFontVertex& SScreenFontVertex::operator=(const SScreenFontVertex& other) = default;
SWorldFontVertex::SWorldFontVertex() {}
SWorldFontVertex::SWorldFontVertex(const SWorldFontVertex& other) = default;
SWorldFontVertex& SWorldFontVertex::operator=(const SWorldFontVertex& other) = default;

namespace
{
static_assert(sizeof(SScreenFontVertex) == 28, "screen vertex of format 0x144");
static_assert(sizeof(SWorldFontVertex) == 32, "world vertex of format 0x112");

SScreenFontVertex MakeScreenFontVertex(const qVector3& position, float rhw, DWORD colour, float u,
                                       float v)
{
    SScreenFontVertex out;
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
    out.rhw = rhw;
    out.colour = colour;
    out.u = u;
    out.v = v;
    return out;
}

SWorldFontVertex MakeWorldFontVertex(const qVector3& position, const qVector3& normal, float u,
                                     float v)
{
    SWorldFontVertex out;
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
    out.nx = normal.x;
    out.ny = normal.y;
    out.nz = normal.z;
    out.u = u;
    out.v = v;
    return out;
}

// How a byte of a text counts: a line feed, a glyph (its index in the coordinate table, codes
// 32 to 127), or nothing (other control codes and the bytes 128 to 255).
const int kLineFeed = -1;
const int kSkipped = -2;
int Classify(char c)
{
    const signed char s = (signed char)c;
    if (s == '\n')
        return kLineFeed;
    return s >= 32 ? s - 32 : kSkipped; // 127 is the last signed value
}

// Pen and line start of a draw, in the operation's own units.
struct Pen
{
    float x, y;
    float lineStart;
};

// One draw of Vertex records: the frame of capture, font states, format and stream, batches of
// whole glyphs in the locked buffer, and the re-apply of the caller's states. Layout gives the
// glyph size (Size), the pen's line step (LineFeed) and the six vertices (Emit).
template <class Vertex, class Layout>
bool DrawBatches(IDirect3DVertexBuffer8* buffer, DWORD saveBlock, DWORD drawBlock,
                 const float (*rects)[4], DWORD fvf, const char* text, unsigned long flags,
                 Layout& layout)
{
    const unsigned int perBatch = kFontVertexBufferBytes / (6 * sizeof(Vertex));
    pDev->CaptureStateBlock(saveBlock);
    pDev->ApplyStateBlock(drawBlock);
    pDev->SetVertexShader(fvf);
    pDev->SetStreamSource(0, buffer, sizeof(Vertex));
    if (flags & qFONT_LINEAR)
    {
        pDev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        pDev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    }
    Pen pen = layout.Prepare();

    // A buffer that cannot be locked ends the draw; the caller's states come back all the same.
    BYTE* locked = nullptr;
    if (FAILED(buffer->Lock(0, 0, &locked, D3DLOCK_DISCARD)) || !locked)
    {
        pDev->ApplyStateBlock(saveBlock);
        return false;
    }
    Vertex*      out = (Vertex*)locked;
    unsigned int triangles = 0;
    for (const char* p = text; *p; ++p)
    {
        const int index = Classify(*p);
        if (index == kLineFeed)
        {
            pen.x = pen.lineStart;
            pen.y += layout.LineFeed();
            continue;
        }
        if (index == kSkipped)
            continue;
        const float* r = rects[index];
        float        w, h;
        layout.Size(r, w, h);
        layout.Emit(out, pen, w, h, r);
        out += 6;
        triangles += 2;
        if (triangles / 2 == perBatch)
        {
            buffer->Unlock();
            pDev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
            triangles = 0;
            if (FAILED(buffer->Lock(0, 0, &locked, D3DLOCK_DISCARD)) || !locked)
            {
                pDev->ApplyStateBlock(saveBlock);
                return false;
            }
            out = (Vertex*)locked;
        }
        pen.x += w;
    }
    buffer->Unlock();
    if (triangles != 0)
        pDev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    pDev->ApplyStateBlock(saveBlock);
    return true;
}

// Screen text, pixel or viewport-relative: two clockwise triangles, shifted half a pixel so
// that texel centres fall on pixel centres.
struct ScreenLayout
{
    Pen   start;
    float z;
    DWORD colour;
    float widthFactor, heightFactor; // pixels per glyph-texture fraction
    float lineStep;

    Pen   Prepare() { return start; }
    float LineFeed() { return lineStep; }
    void  Size(const float* r, float& w, float& h)
    {
        w = (r[2] - r[0]) * widthFactor;
        h = (r[3] - r[1]) * heightFactor;
    }
    void Emit(SScreenFontVertex* v, const Pen& p, float w, float h, const float* r)
    {
        const float left = p.x - 0.5f, right = p.x + w - 0.5f;
        const float top = p.y - 0.5f, bottom = p.y + h - 0.5f;
        v[0] = MakeScreenFontVertex(qVector3(left, bottom, z), 1.0f, colour, r[0], r[3]);
        v[1] = MakeScreenFontVertex(qVector3(left, top, z), 1.0f, colour, r[0], r[1]);
        v[2] = MakeScreenFontVertex(qVector3(right, bottom, z), 1.0f, colour, r[2], r[3]);
        v[3] = MakeScreenFontVertex(qVector3(right, top, z), 1.0f, colour, r[2], r[1]);
        v[4] = MakeScreenFontVertex(qVector3(right, bottom, z), 1.0f, colour, r[2], r[3]);
        v[5] = MakeScreenFontVertex(qVector3(left, top, z), 1.0f, colour, r[0], r[1]);
    }
};

// Only a restored font has the buffer and the blocks that a draw needs; a copy made by
// assignment has no blocks until its own Restore.
bool CanDraw(IDirect3DVertexBuffer8* buffer, DWORD saveBlock, DWORD drawBlock, const char* text)
{
    return pDev && buffer && saveBlock && drawBlock && text;
}

// The font's line height in texels: the height of the space glyph.
float LineTexels(const float (*rects)[4], unsigned long textureHeight)
{
    return (rects[0][3] - rects[0][1]) * textureHeight;
}
} // namespace

bool qD3DFont::DrawTextA(float x, float y, unsigned long colour, char* text, unsigned long flags)
{
    if (!CanDraw(m_pVertexBuffer, m_dwSaveBlock, m_dwDrawBlock, text))
        return false;
    ScreenLayout layout;
    layout.start = Pen{x, y, x};
    layout.z = 0.9f;
    layout.colour = colour;
    layout.widthFactor = m_dwTextureWidth / m_fGlyphScale;
    layout.heightFactor = m_dwTextureHeight / m_fGlyphScale;
    // The line step stays in texels: a shrunk texture's lines are closer than its glyphs tall.
    layout.lineStep = LineTexels(m_GlyphRects, m_dwTextureHeight);
    return DrawBatches<SScreenFontVertex>(m_pVertexBuffer, m_dwSaveBlock, m_dwDrawBlock,
                                          m_GlyphRects, kScreenFontFVF, text, flags, layout);
}

namespace
{
// Viewport-relative text: the pen and the sizes follow the viewport, read once the font's
// states are set. A line is yScale viewport heights; glyphs keep the texture's proportions.
struct ViewportLayout : ScreenLayout
{
    float         vx, vy, xScale, yScale;
    float         line; // the line height in texels
    unsigned long texW, texH;

    Pen Prepare()
    {
        D3DVIEWPORT8 vp;
        vp.Width = vp.Height = 0;
        pDev->GetViewport(&vp);
        const float W = (float)vp.Width, H = (float)vp.Height;
        // A font without a line height (no glyphs) draws nothing wide instead of dividing by 0.
        widthFactor = line > 0.0f ? H * xScale / line : 0.0f;
        heightFactor = line > 0.0f ? H * yScale / line : 0.0f;
        lineStep = H * yScale;
        const float px = (vx + 1.0f) * W / 2.0f, py = (vy - 1.0f) * H / 2.0f;
        return Pen{px, py, px};
    }
    // Hides ScreenLayout::Size: (H * scale / L) times the glyph's size in texels.
    void Size(const float* r, float& w, float& h)
    {
        w = widthFactor * ((r[2] - r[0]) * texW);
        h = heightFactor * ((r[3] - r[1]) * texH);
    }
};
} // namespace

bool qD3DFont::DrawTextA(float x, float y, float z, float xScale, float yScale,
                         unsigned long colour, char* text, unsigned long flags)
{
    if (!CanDraw(m_pVertexBuffer, m_dwSaveBlock, m_dwDrawBlock, text))
        return false;
    ViewportLayout layout;
    layout.z = z;
    layout.colour = colour;
    layout.vx = x;
    layout.vy = y;
    layout.xScale = xScale;
    layout.yScale = yScale;
    layout.line = LineTexels(m_GlyphRects, m_dwTextureHeight);
    layout.texW = m_dwTextureWidth;
    layout.texH = m_dwTextureHeight;
    return DrawBatches<SScreenFontVertex>(m_pVertexBuffer, m_dwSaveBlock, m_dwDrawBlock,
                                          m_GlyphRects, kScreenFontFVF, text, flags, layout);
}

namespace
{
// World text: ten glyph texels per unit, y up, lines down the -y axis; the triangles are
// clockwise seen from -z, where the normal points.
struct WorldLayout
{
    qD3DFont*     font;
    const char*   text;
    unsigned long flags;
    float         widthFactor, heightFactor, lineStep;

    Pen Prepare()
    {
        Pen p{0.0f, 0.0f, 0.0f};
        if (flags & qFONT_CENTER)
        {
            SIZE size = {0, 0};
            font->GetTextDimensions((char*)text, &size);
            p.x = -(size.cx / 10.0f) / 2.0f;
            p.y = -(size.cy / 10.0f) / 2.0f;
        }
        if (flags & qFONT_NOCULL)
            pDev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        p.lineStart = p.x;
        return p;
    }
    float LineFeed() { return -lineStep; }
    void  Size(const float* r, float& w, float& h)
    {
        w = (r[2] - r[0]) * widthFactor;
        h = (r[3] - r[1]) * heightFactor;
    }
    void Emit(SWorldFontVertex* v, const Pen& p, float w, float h, const float* r)
    {
        const qVector3 n(0.0f, 0.0f, -1.0f);
        v[0] = MakeWorldFontVertex(qVector3(p.x, p.y, 0.0f), n, r[0], r[3]);
        v[1] = MakeWorldFontVertex(qVector3(p.x, p.y + h, 0.0f), n, r[0], r[1]);
        v[2] = MakeWorldFontVertex(qVector3(p.x + w, p.y, 0.0f), n, r[2], r[3]);
        v[3] = MakeWorldFontVertex(qVector3(p.x + w, p.y + h, 0.0f), n, r[2], r[1]);
        v[4] = MakeWorldFontVertex(qVector3(p.x + w, p.y, 0.0f), n, r[2], r[3]);
        v[5] = MakeWorldFontVertex(qVector3(p.x, p.y + h, 0.0f), n, r[0], r[1]);
    }
};
} // namespace

bool qD3DFont::Draw3DText(char* text, unsigned long flags)
{
    if (!CanDraw(m_pVertexBuffer, m_dwSaveBlock, m_dwDrawBlock, text))
        return false;
    WorldLayout layout;
    layout.font = this;
    layout.text = text;
    layout.flags = flags;
    layout.widthFactor = m_dwTextureWidth / (m_fGlyphScale * 10.0f);
    layout.heightFactor = m_dwTextureHeight / (m_fGlyphScale * 10.0f);
    layout.lineStep = LineTexels(m_GlyphRects, m_dwTextureHeight) / 10.0f;
    return DrawBatches<SWorldFontVertex>(m_pVertexBuffer, m_dwSaveBlock, m_dwDrawBlock,
                                         m_GlyphRects, kWorldFontFVF, text, flags, layout);
}

bool qD3DFont::GetTextDimensions(char* text, SIZE* size)
{
    if (!text || !size)
    {
        qReportLog("qD3DFont::GetTextDimensions failed\n");
        return false;
    }
    const float line = LineTexels(m_GlyphRects, m_dwTextureHeight);
    float       row = 0.0f, widest = 0.0f, height = line;
    for (const char* p = text; *p; ++p)
    {
        const int index = Classify(*p);
        if (index == kLineFeed)
        {
            row = 0.0f;
            height += line;
        }
        else if (index != kSkipped)
        {
            row += (m_GlyphRects[index][2] - m_GlyphRects[index][0]) * m_dwTextureWidth;
            if (row > widest)
                widest = row;
        }
    }
    size->cx = (LONG)widest;
    size->cy = (LONG)height;
    return true;
}
