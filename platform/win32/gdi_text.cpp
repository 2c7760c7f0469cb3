// GDI text: fonts made with CreateFontA, their metrics and extents, and ExtTextOutA, which
// draws anti-aliased glyphs (coverage blended between background and text colour) into the
// DIB section of a memory DC. A string's cell is its advances wide and ascent + descent high,
// so what GetTextExtentPoint32A measures is what ExtTextOutA fills.
#include "gdi_private.h"

#include <algorithm>
#include <cstring>

namespace qp
{
namespace gdi
{
namespace
{
uint32_t ToPixel(COLORREF c)
{
    // COLORREF is 0x00BBGGRR, a DIB pixel 0x00RRGGBB.
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

struct Clip
{
    int left, top, right, bottom;
};

void FillRect(Bitmap& b, Clip c, int left, int top, int right, int bottom, uint32_t colour)
{
    left = std::max(left, c.left);
    top = std::max(top, c.top);
    right = std::min(right, c.right);
    bottom = std::min(bottom, c.bottom);
    for (int y = top; y < bottom; ++y)
        std::fill(b.Row(y) + left, b.Row(y) + std::max(left, right), colour);
}
} // namespace
} // namespace gdi
} // namespace qp

using namespace qp::gdi;

extern "C" {

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    // Width, escapement and orientation would scale and turn the glyphs; the fonts here are
    // always upright at their natural width.
    (void)cWidth;
    (void)cEscapement;
    (void)cOrientation;
    (void)iOutPrecision;
    (void)iClipPrecision;
    if (qp::gdi::CallFails("CreateFontA"))
        return Fail(ERROR_NOT_ENOUGH_MEMORY, (HFONT) nullptr);
    auto f = std::make_shared<FontObject>();
    f->height = cHeight;
    f->weight = cWeight == FW_DONTCARE ? FW_NORMAL : cWeight;
    f->italic = bItalic != 0;
    f->underline = bUnderline != 0;
    f->strikeOut = bStrikeOut != 0;
    f->charSet = (BYTE)iCharSet;
    f->pitchAndFamily = (BYTE)iPitchAndFamily;
    // The face name is LF_FACESIZE characters with its terminator, as in a LOGFONT.
    if (pszFaceName)
        f->faceName.assign(pszFaceName, strnlen(pszFaceName, LF_FACESIZE - 1));
    std::string face = f->faceName;
    if (face.empty())
    {
        const BYTE family = (BYTE)(iPitchAndFamily & 0xF0);
        face = family == FF_ROMAN                                          ? "Times New Roman"
               : family == FF_MODERN || (iPitchAndFamily & 3) == FIXED_PITCH ? "Courier New"
                                                                           : "Arial";
    }
    f->face = qp::font::Font::Open(qp::font::FontSpec{
        face, cHeight, f->weight, f->italic, iQuality != NONANTIALIASED_QUALITY});
    if (!f->face)
        return Fail(ERROR_INVALID_PARAMETER, (HFONT) nullptr);
    return AddFont(f);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    DrawContext d;
    if (!GetDrawContext(hdc, d))
        return FALSE;
    if (!psizl || c < 0 || (c > 0 && !lpString))
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!d.font->face)
    {
        *psizl = {0, 0};
        return TRUE;
    }
    psizl->cx = d.font->face->TextWidth(lpString, (size_t)c);
    psizl->cy = d.font->face->GetMetrics().height;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    DrawContext d;
    if (!GetDrawContext(hdc, d))
        return FALSE;
    if (!lptm)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::memset(lptm, 0, sizeof(*lptm));
    const FontObject& f = *d.font;
    if (f.face)
    {
        const qp::font::Metrics& m = f.face->GetMetrics();
        lptm->tmHeight = m.height;
        lptm->tmAscent = m.ascent;
        lptm->tmDescent = m.descent;
        lptm->tmInternalLeading = m.internalLeading;
        lptm->tmExternalLeading = m.externalLeading;
        lptm->tmAveCharWidth = m.averageWidth;
        lptm->tmMaxCharWidth = m.maxWidth;
        lptm->tmItalic = f.face->Italic() ? 1 : 0;
    }
    lptm->tmWeight = f.weight;
    lptm->tmDigitizedAspectX = lptm->tmDigitizedAspectY = 96;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFF;
    lptm->tmDefaultChar = 0x1F;
    lptm->tmBreakChar = 0x20;
    lptm->tmUnderlined = f.underline ? 1 : 0;
    lptm->tmStruckOut = f.strikeOut ? 1 : 0;
    // TrueType, and (as Windows has it) the low bit set for a variable-pitch font.
    lptm->tmPitchAndFamily = (BYTE)((f.pitchAndFamily & 0xF0) | 0x04 |
                                    ((f.pitchAndFamily & 3) == FIXED_PITCH ? 0 : 1));
    lptm->tmCharSet = f.charSet == DEFAULT_CHARSET ? ANSI_CHARSET : f.charSet;
    return TRUE;
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                        UINT c, const INT* lpDx)
{
    DrawContext d;
    if (!GetDrawContext(hdc, d))
        return FALSE;
    if (c > 0 && !lpString)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    qp::font::Font* face = d.font->face.get();
    if (!face)
        return TRUE;
    const DeviceContext& dc = *d.dc;
    const UINT           align = dc.textAlign;
    if (align & TA_UPDATECP)
    {
        x = dc.current.x;
        y = dc.current.y;
    }
    // Positions far beyond any bitmap are held there, so the sums below cannot overflow.
    const int64_t kFar = 1 << 28;
    x = (int)std::clamp<int64_t>(x, -kFar, kFar);
    y = (int)std::clamp<int64_t>(y, -kFar, kFar);
    int64_t sum = 0;
    for (UINT i = 0; i < c; ++i)
        sum += lpDx ? lpDx[i] : face->Advance((unsigned char)lpString[i]);
    const int width = (int)std::clamp<int64_t>(sum, -kFar, kFar);
    const qp::font::Metrics& m = face->GetMetrics();
    // The reference point is the cell's left, right or centre and its top, baseline or bottom.
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - m.ascent;
    else if (align & TA_BOTTOM)
        top = y - m.height;
    if (align & TA_UPDATECP)
    {
        // The position moves past the text in the direction it runs from the reference point.
        POINT p = dc.current;
        if ((align & TA_CENTER) != TA_CENTER)
            p.x = (align & TA_RIGHT) ? x - width : x + width;
        SetCurrentPosition(hdc, p);
    }
    if (!d.bitmap)
        return TRUE; // a window DC: nothing here holds its pixels

    Bitmap& b = *d.bitmap;
    Clip    clip = {0, 0, b.width, b.height};
    if (lprect && (options & ETO_CLIPPED))
        clip = {std::max(0, (int)lprect->left), std::max(0, (int)lprect->top),
                std::min(b.width, (int)lprect->right), std::min(b.height, (int)lprect->bottom)};
    const uint32_t bk = ToPixel(dc.bkColor), fg = ToPixel(dc.textColor);
    if (lprect && (options & ETO_OPAQUE))
        FillRect(b, clip, lprect->left, lprect->top, lprect->right, lprect->bottom, bk);
    // The background mode is always OPAQUE here: the text's cell takes the background colour.
    FillRect(b, clip, left, top, left + width, top + m.height, bk);

    const int       baseline = top + m.ascent;
    int64_t         pen = left;
    qp::font::Glyph g;
    for (UINT i = 0; i < c; ++i)
    {
        const unsigned char ch = (unsigned char)lpString[i];
        face->Render(ch, g);
        for (int row = 0; row < g.rows; ++row)
        {
            const int py = baseline - g.top + row;
            if (py < clip.top || py >= clip.bottom)
                continue;
            uint32_t* line = b.Row(py);
            for (int col = 0; col < g.width; ++col)
            {
                const int64_t  px = pen + g.left + col;
                const unsigned cover = g.coverage[(size_t)row * g.width + col];
                if (px < clip.left || px >= clip.right || cover == 0)
                    continue;
                line[px] = qp::font::BlendCoverage(line[px], fg, cover);
            }
        }
        pen += lpDx ? lpDx[i] : g.advance;
    }
    return TRUE;
}

} // extern "C"
