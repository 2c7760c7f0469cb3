// qD3DFont: the glyph texture, built once per Init by drawing the printable characters through
// GDI into a 32-bit DIB and converting its coverage into A4R4G4B4 texels, and the default-pool
// resources (vertex buffer, the two state blocks) that Restore makes and Invalidate releases.
#include "d3d/qd3dfont.h"

#include "d3d/qd3dfont_internal.h"
#include "d3d/qd3dglobals.h"
#include "system/qreport.h"

#include <cstring>

namespace
{
// The font's drawing states, recorded identically into the block that saves the caller's
// states and the block that sets the font's. The glyph texture of stage 0 comes first.
struct FontState
{
    bool  stage;  // a texture-stage state (else a render state)
    DWORD number; // stage of a texture-stage state
    DWORD type;   // D3DRENDERSTATETYPE or D3DTEXTURESTAGESTATETYPE
    DWORD value;
};
const FontState kFontStates[] = {
    {false, 0, D3DRS_ALPHABLENDENABLE, TRUE},
    {false, 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {false, 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {false, 0, D3DRS_ALPHATESTENABLE, TRUE},
    {false, 0, D3DRS_ALPHAREF, 8},
    {false, 0, D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    {false, 0, D3DRS_FILLMODE, D3DFILL_SOLID},
    {false, 0, D3DRS_CULLMODE, D3DCULL_CCW},
    {false, 0, D3DRS_ZENABLE, D3DZB_FALSE},
    {false, 0, D3DRS_STENCILENABLE, FALSE},
    {false, 0, D3DRS_CLIPPING, TRUE},
    {false, 0, D3DRS_EDGEANTIALIAS, FALSE},
    {false, 0, D3DRS_CLIPPLANEENABLE, 0},
    {false, 0, D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {false, 0, D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {false, 0, D3DRS_FOGENABLE, FALSE},
    {true, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {true, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {true, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {true, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {true, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {true, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {true, 0, D3DTSS_MINFILTER, D3DTEXF_POINT},
    {true, 0, D3DTSS_MAGFILTER, D3DTEXF_POINT},
    {true, 0, D3DTSS_MIPFILTER, D3DTEXF_NONE},
    {true, 0, D3DTSS_TEXCOORDINDEX, 0},
    {true, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {true, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {true, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

const unsigned long kFirstCode = 32;
const unsigned long kLastCode = 126;

// Records one block of the font's states into token.
void RecordFontStates(IDirect3DTexture8* texture, DWORD& token)
{
    pDev->BeginStateBlock();
    pDev->SetTexture(0, texture);
    for (const FontState& s : kFontStates)
    {
        if (s.stage)
            pDev->SetTextureStageState(s.number, (D3DTEXTURESTAGESTATETYPE)s.type, s.value);
        else
            pDev->SetRenderState((D3DRENDERSTATETYPE)s.type, s.value);
    }
    pDev->EndStateBlock(&token);
}

// The GDI objects of one Init, deleted together whatever step failed: the memory DC first,
// then the bitmap and the font.
struct GlyphCanvas
{
    HDC     dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT   font = nullptr;
    DWORD*  bits = nullptr;

    ~GlyphCanvas()
    {
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
        if (font)
            DeleteObject(font);
    }
};
} // namespace

qD3DFont::qD3DFont()
    : m_dwCreateFlags(0), m_dwPointSize(0), m_pVertexBuffer(nullptr), m_pGlyphTexture(nullptr),
      m_dwTextureWidth(0), m_dwTextureHeight(0), m_fGlyphScale(1.0f), m_dwSaveBlock(0),
      m_dwDrawBlock(0), m_hr(D3D_OK)
{
    // Zeroed rather than left unset: a draw after a failed Init then reads zero-sized glyphs
    // instead of indeterminate memory.
    m_szFaceName[0] = '\0';
    std::memset(m_GlyphRects, 0, sizeof(m_GlyphRects));
}

qD3DFont::~qD3DFont()
{
    Invalidate();
    Shutdown();
}

qD3DFont& qD3DFont::operator=(const qD3DFont& other)
{
    if (this == &other)
        return *this;
    // What this font held is its own to let go; the shared interfaces get a reference of ours.
    Invalidate();
    Shutdown();
    std::memcpy(m_szFaceName, other.m_szFaceName, sizeof(m_szFaceName));
    m_dwCreateFlags = other.m_dwCreateFlags;
    m_dwPointSize = other.m_dwPointSize;
    m_pVertexBuffer = other.m_pVertexBuffer;
    if (m_pVertexBuffer)
        m_pVertexBuffer->AddRef();
    m_pGlyphTexture = other.m_pGlyphTexture;
    if (m_pGlyphTexture)
        m_pGlyphTexture->AddRef();
    m_dwTextureWidth = other.m_dwTextureWidth;
    m_dwTextureHeight = other.m_dwTextureHeight;
    m_fGlyphScale = other.m_fGlyphScale;
    std::memcpy(m_GlyphRects, other.m_GlyphRects, sizeof(m_GlyphRects));
    // A state block lives on the device under one token: deleting it twice would delete
    // another's. The copy records its own in Restore.
    m_dwSaveBlock = 0;
    m_dwDrawBlock = 0;
    m_hr = other.m_hr;
    return *this;
}

bool qD3DFont::Init(char* face_name, unsigned long height, unsigned long flags)
{
    // A repeated Init builds a new texture; the old one would otherwise never be released.
    Shutdown();

    // The face name keeps 79 characters and its terminator; a longer one is cut.
    const char* name = face_name ? face_name : "";
    std::strncpy(m_szFaceName, name, sizeof(m_szFaceName) - 1);
    m_szFaceName[sizeof(m_szFaceName) - 1] = '\0';
    m_dwPointSize = height;
    m_dwCreateFlags = flags;
    m_fGlyphScale = 1.0f;

    // Large fonts need a larger texture for all 95 glyphs to fit.
    m_dwTextureWidth = m_dwPointSize > 40 ? 1024 : m_dwPointSize > 20 ? 512 : 256;
    m_dwTextureHeight = m_dwTextureWidth;
    if (!pDev)
    {
        m_hr = D3DERR_INVALIDCALL;
        return false;
    }

    // A device with smaller textures gets a proportionally smaller font.
    D3DCAPS8 caps;
    std::memset(&caps, 0, sizeof(caps));
    pDev->GetDeviceCaps(&caps);
    if (caps.MaxTextureWidth > 0 && m_dwTextureWidth > caps.MaxTextureWidth)
    {
        m_fGlyphScale = (float)caps.MaxTextureWidth / (float)m_dwTextureWidth;
        m_dwTextureWidth = m_dwTextureHeight = caps.MaxTextureWidth;
    }

    m_hr = pDev->CreateTexture(m_dwTextureWidth, m_dwTextureHeight, 1, 0, D3DFMT_A4R4G4B4,
                               D3DPOOL_MANAGED, &m_pGlyphTexture);
    if (FAILED(m_hr))
    {
        m_pGlyphTexture = nullptr;
        qReportError("qD3DFont::Init -> CreateTexture failed\n", m_hr);
        return false;
    }

    // A top-down 32-bit DIB of the texture's size: row r of the bitmap is texel row r.
    GlyphCanvas canvas;
    BITMAPINFO  info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = (LONG)m_dwTextureWidth;
    info.bmiHeader.biHeight = -(LONG)m_dwTextureHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    canvas.dc = CreateCompatibleDC(nullptr);
    if (!canvas.dc)
    {
        qReportLog("qD3DFont::Init -> CreateCompatibleDC failed\n");
        return false;
    }
    void* bits = nullptr;
    canvas.bitmap = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    canvas.bits = (DWORD*)bits;
    if (!canvas.bitmap || !canvas.bits)
    {
        qReportLog("qD3DFont::Init -> CreateDIBSection failed\n");
        return false;
    }
    SetMapMode(canvas.dc, MM_TEXT);

    const int logPixels = (int)(GetDeviceCaps(canvas.dc, LOGPIXELSY) * m_fGlyphScale);
    const int gdiHeight = -MulDiv((int)m_dwPointSize, logPixels, 72);
    canvas.font = CreateFontA(gdiHeight, 0, 0, 0, (m_dwCreateFlags & qFONT_BOLD) ? FW_BOLD : FW_NORMAL,
                              (m_dwCreateFlags & qFONT_ITALIC) ? TRUE : FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, VARIABLE_PITCH, m_szFaceName);
    if (!canvas.font)
    {
        qReportLog("qD3DFont::Init -> hFon == NULL\n");
        return false;
    }
    SelectObject(canvas.dc, canvas.bitmap);
    SelectObject(canvas.dc, canvas.font);
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    SetBkColor(canvas.dc, 0x00000000);
    SetTextAlign(canvas.dc, TA_TOP);

    // Left to right in rows, one empty texel after each glyph and between rows; the size rule
    // above is what keeps the rows inside the texture.
    DWORD x = 0, y = 0;
    for (unsigned long c = kFirstCode; c <= kLastCode; ++c)
    {
        char text[2] = {(char)c, '\0'};
        SIZE size = {0, 0};
        GetTextExtentPoint32A(canvas.dc, text, 1, &size);
        if (x + size.cx + 1 > m_dwTextureWidth)
        {
            x = 0;
            y += size.cy + 1;
        }
        ExtTextOutA(canvas.dc, (int)x, (int)y, ETO_OPAQUE, nullptr, text, 1, nullptr);
        float* rect = m_GlyphRects[c - kFirstCode];
        rect[0] = (float)x / m_dwTextureWidth;
        rect[1] = (float)y / m_dwTextureHeight;
        rect[2] = (float)(x + size.cx) / m_dwTextureWidth;
        rect[3] = (float)(y + size.cy) / m_dwTextureHeight;
        x += size.cx + 1;
    }
    // Code 127 has no glyph: an empty one at the space glyph's place shows and adds nothing.
    float* del = m_GlyphRects[127 - kFirstCode];
    del[0] = del[2] = m_GlyphRects[0][0];
    del[1] = m_GlyphRects[0][1];
    del[3] = m_GlyphRects[0][3];

    // White texels whose alpha is the glyph coverage of the blue channel, in sixteenths.
    D3DLOCKED_RECT locked;
    const HRESULT  hr = m_pGlyphTexture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr) || !locked.pBits)
        return false; // no glyphs without texels; the texture stays for Shutdown
    for (DWORD r = 0; r < m_dwTextureHeight; ++r)
    {
        WORD*        texel = (WORD*)((BYTE*)locked.pBits + (size_t)r * locked.Pitch);
        const DWORD* pixel = canvas.bits + (size_t)r * m_dwTextureWidth;
        for (DWORD k = 0; k < m_dwTextureWidth; ++k)
        {
            const WORD a = (WORD)((pixel[k] & 0xFF) >> 4);
            texel[k] = a ? (WORD)(a * 0x1000 + 0x0FFF) : 0;
        }
    }
    m_pGlyphTexture->UnlockRect(0);
    return true;
}

bool qD3DFont::Restore()
{
    // Held blocks and buffer would be lost otherwise.
    Invalidate();
    if (!pDev)
    {
        m_hr = D3DERR_INVALIDCALL;
        return false;
    }
    m_hr = pDev->CreateVertexBuffer(kFontVertexBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                    0, D3DPOOL_DEFAULT, &m_pVertexBuffer);
    if (FAILED(m_hr))
    {
        m_pVertexBuffer = nullptr;
        qReportError("qD3DFont::Restore() -> CreateVertexBuffer failed", m_hr);
        return false;
    }
    RecordFontStates(m_pGlyphTexture, m_dwSaveBlock);
    RecordFontStates(m_pGlyphTexture, m_dwDrawBlock);
    return true;
}

bool qD3DFont::Invalidate()
{
    if (m_pVertexBuffer)
    {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    if (pDev)
    {
        if (m_dwSaveBlock)
            pDev->DeleteStateBlock(m_dwSaveBlock);
        if (m_dwDrawBlock)
            pDev->DeleteStateBlock(m_dwDrawBlock);
    }
    m_dwSaveBlock = 0;
    m_dwDrawBlock = 0;
    return true;
}

bool qD3DFont::Shutdown()
{
    if (m_pGlyphTexture)
    {
        m_pGlyphTexture->Release();
        m_pGlyphTexture = nullptr;
    }
    return true;
}
