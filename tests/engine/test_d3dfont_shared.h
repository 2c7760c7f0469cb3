// Shared pieces of the texture-font suites (test_d3dfont.cpp, test_d3dfont_draw.cpp): a probe
// that reads the font's fields, the device fixture (also on an adapter whose textures are at
// most 512 texels wide), the glyph texture's texels, GDI's own measure of the font's glyphs and
// the device calls that a piece of code makes, from the trace.
#ifndef TEST_D3DFONT_SHARED_H
#define TEST_D3DFONT_SHARED_H

#include "qrestest.h"

#include "d3d/qd3dfont.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace fonttest
{

// The font's fields, as a derived class sees them.
class FontProbe : public qD3DFont
{
public:
    const char*             FaceName() const { return m_szFaceName; }
    unsigned long           CreateFlags() const { return m_dwCreateFlags; }
    unsigned long           PointSize() const { return m_dwPointSize; }
    IDirect3DVertexBuffer8* VertexBuffer() const { return m_pVertexBuffer; }
    IDirect3DTexture8*      Texture() const { return m_pGlyphTexture; }
    unsigned long           TextureWidth() const { return m_dwTextureWidth; }
    unsigned long           TextureHeight() const { return m_dwTextureHeight; }
    float                   GlyphScale() const { return m_fGlyphScale; }
    const float*            Rect(int code) const { return m_GlyphRects[code - 32]; }
    DWORD                   SaveBlock() const { return m_dwSaveBlock; }
    DWORD                   DrawBlock() const { return m_dwDrawBlock; }
    HRESULT                 Result() const { return m_hr; }

    // A glyph's rectangle in texels (left, top, right, bottom).
    float TexelLeft(int code) const { return Rect(code)[0] * m_dwTextureWidth; }
    float TexelTop(int code) const { return Rect(code)[1] * m_dwTextureHeight; }
    float TexelWidth(int code) const { return (Rect(code)[2] - Rect(code)[0]) * m_dwTextureWidth; }
    float TexelHeight(int code) const
    {
        return (Rect(code)[3] - Rect(code)[1]) * m_dwTextureHeight;
    }
    float LineTexels() const { return TexelHeight(' '); }

    // The texels of the glyph texture, rows top-down.
    std::vector<WORD> Texels() const
    {
        std::vector<WORD> out;
        if (!m_pGlyphTexture)
            return out;
        D3DLOCKED_RECT r;
        EXPECT_EQ(D3D_OK, m_pGlyphTexture->LockRect(0, &r, nullptr, D3DLOCK_READONLY));
        for (unsigned long y = 0; y < m_dwTextureHeight; ++y)
        {
            const WORD* row = (const WORD*)((const BYTE*)r.pBits + (size_t)y * r.Pitch);
            out.insert(out.end(), row, row + m_dwTextureWidth);
        }
        m_pGlyphTexture->UnlockRect(0);
        return out;
    }
};

// The GDI font that Init makes for a face, a height in points, flags and glyph scale, on a
// memory DC of the test's own: what the glyphs must measure.
struct GdiReference
{
    HDC   dc = nullptr;
    HFONT font = nullptr;

    GdiReference(const char* face, unsigned long points, unsigned long flags, float scale = 1.0f)
    {
        dc = CreateCompatibleDC(nullptr);
        const int logPixels = (int)(GetDeviceCaps(dc, LOGPIXELSY) * scale);
        font = CreateFontA(-MulDiv((int)points, logPixels, 72), 0, 0, 0,
                           (flags & qFONT_BOLD) ? FW_BOLD : FW_NORMAL, (flags & qFONT_ITALIC) ? 1 : 0,
                           0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, VARIABLE_PITCH, face);
        SelectObject(dc, font);
    }
    ~GdiReference()
    {
        DeleteDC(dc);
        DeleteObject(font);
    }
    SIZE Extent(char c) const
    {
        SIZE s = {0, 0};
        GetTextExtentPoint32A(dc, &c, 1, &s);
        return s;
    }
};

// The device calls that fn makes, from the trace.
inline std::vector<platctl::D3DCallRecord> Traced(const std::function<void()>& fn)
{
    platctl::ClearD3DTrace();
    platctl::SetD3DTrace(true);
    fn();
    platctl::SetD3DTrace(false);
    std::vector<platctl::D3DCallRecord> out = platctl::D3DTrace();
    platctl::ClearD3DTrace();
    return out;
}

// "IDirect3DDevice8::DrawPrimitive" -> "DrawPrimitive"; other interfaces keep their name.
inline std::string Short(const std::string& method)
{
    const std::string device = "IDirect3DDevice8::";
    return method.compare(0, device.size(), device) == 0 ? method.substr(device.size()) : method;
}

// The triangle counts of the DrawPrimitive calls in a trace.
inline std::vector<unsigned> DrawnTriangles(const std::vector<platctl::D3DCallRecord>& trace)
{
    std::vector<unsigned> out;
    for (const platctl::D3DCallRecord& r : trace)
        if (Short(r.method) == "DrawPrimitive")
        {
            const std::string prefix = "D3DPT_TRIANGLELIST, 0, ";
            EXPECT_EQ(0u, r.args.find(prefix)) << r.args;
            out.push_back((unsigned)std::stoul(r.args.substr(prefix.size())));
        }
    return out;
}

// The device fixture with a font face that every machine of ours has.
class FontTest : public restest::EngineDeviceTest
{
protected:
    static char* Face() { return const_cast<char*>("Arial"); }
    // A font ready to draw: Init and Restore answered true.
    void Ready(FontProbe& font, unsigned long points = 12, unsigned long flags = 0)
    {
        ASSERT_TRUE(font.Init(Face(), points, flags));
        ASSERT_TRUE(font.Restore());
    }
};

// The same on an adapter whose hardware device takes textures of at most 512 texels.
class SmallTextureFontTest : public FontTest
{
protected:
    void SetUpControls() override
    {
        platctl::D3DAdapterDesc adapter = platctl::D3DVirtualAdapter();
        for (platctl::D3DDeviceTypeDesc& d : adapter.devices)
        {
            d.caps.MaxTextureWidth = 512;
            d.caps.MaxTextureHeight = 512;
        }
        platctl::SetD3DAdapters({adapter});
    }
};

} // namespace fonttest

#endif
