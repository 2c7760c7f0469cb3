// Fonts of the platform layer, the one home of face lookup and glyph drawing: a Windows face
// name, height, weight and slant become an installed face through fontconfig (the usual Windows
// faces map to their metric-compatible stand-ins) and a FreeType face at GDI's pixel size. GDI
// (gdi_*.cpp) and the dialog drawing (dialog_draw.cpp) both draw their text through it.
#ifndef QP_FONTFACE_H
#define QP_FONTFACE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qp
{
namespace font
{

// What a caller asks for, in GDI's terms.
struct FontSpec
{
    std::string face;              // Windows face name ("Arial"); empty: the default sans face
    int         height = 0;        // > 0 cell height, < 0 character (em) height, 0 the default
    int         weight = 400;      // FW_ value; 600 and more is bold
    bool        italic = false;
    bool        antialiased = true; // false: coverage is 0 or 255
};

// GDI's text metrics in pixels: the cell is ascent + descent high; the character (em) height
// is the cell less the internal leading.
struct Metrics
{
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
};

// One rendered character: coverage 0..255 per pixel, rows top-down, placed relative to the pen
// on the baseline (left: columns right of the pen, top: rows above the baseline).
struct Glyph
{
    int                        left = 0;
    int                        top = 0;
    int                        width = 0;
    int                        rows = 0;
    int                        advance = 0; // pixels the pen moves right
    std::vector<unsigned char> coverage;    // width * rows bytes
};

// A pixel of 0x00RRGGBB covered by colour to coverage 0..255 (anti-aliased text over what
// is there).
inline uint32_t BlendCoverage(uint32_t under, uint32_t colour, unsigned coverage)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const unsigned a = (under >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
        out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return out;
}

// A face at one size, shared by every GDI font and dialog that asks for the same thing.
class QPLATAPI Font
{
public:
    // The installed face that stands in for spec at its size; null when fontconfig finds no
    // face at all or FreeType cannot open the one it finds.
    static std::shared_ptr<Font> Open(const FontSpec& spec);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Metrics&     GetMetrics() const { return m_metrics; }
    const std::string& Family() const { return m_family; } // installed family ("Liberation Sans")
    const std::string& File() const { return m_file; }
    bool               Bold() const { return m_bold; }   // drawn bold (by the face or made so)
    bool               Italic() const { return m_italic; }
    int                PixelsPerEm() const { return m_ppem; }

    // Advance in pixels of one character of code page 1252, and of a string of them.
    int Advance(unsigned char c);
    int TextWidth(const char* text, size_t length);
    // Renders one character of code page 1252; false when the face cannot render it (the
    // glyph is then empty with the advance of the face's missing-glyph box).
    bool Render(unsigned char c, Glyph& out);

private:
    Font() = default;
    bool Load(const FontSpec& spec);
    bool LoadChar(unsigned char c, bool render);

    std::mutex  m_lock; // a FreeType face serves one caller at a time
    void*       m_face = nullptr; // FT_Face
    std::string m_family, m_file;
    int         m_ppem = 0;
    bool        m_bold = false, m_italic = false;
    bool        m_emboldenSynthetic = false, m_obliqueSynthetic = false;
    bool        m_antialiased = true;
    Metrics     m_metrics;
    int         m_advances[256];
    bool        m_advanceKnown[256] = {};
};

// The installed family that fontconfig gives for a Windows face name and style (for tests and
// the dialog): "Arial" -> "Liberation Sans". Empty when nothing matches.
QPLATAPI std::string MatchFamily(const std::string& windowsFace, bool bold, bool italic);

} // namespace font
} // namespace qp

#endif
