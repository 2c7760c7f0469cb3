// Face lookup and glyph rendering for GDI and the dialogs: Windows face names go to fontconfig
// (with the metric-compatible stand-ins named first, so a layout measured on Windows fits),
// faces are opened with FreeType at GDI's pixel size and their Windows metrics, and a missing
// bold or italic style is made from the regular face.
#include "fontface.h"

#include "win32_internal.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace qp
{
namespace font
{

namespace
{
// Windows faces and the installed faces drawn in their place: Liberation is metric-compatible
// with Arial, Times New Roman and Courier New; DejaVu Sans is the Verdana-like face.
struct Alias
{
    const char* windows;
    const char* installed;
};
const Alias kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"lucida console", "DejaVu Sans Mono"},
};

// A cell of 16 pixels for height 0, about what Windows gives its default font.
const int kDefaultCellHeight = 16;
const int kMaxHeight = 2048;

struct Library
{
    std::recursive_mutex lock; // also taken by ~Font, which may run inside Open
    bool                                                                   tried = false;
    FT_Library                                                             ft = nullptr;
    bool                                                                   fontconfig = false;
    std::map<std::tuple<std::string, int, int, bool, bool>, std::weak_ptr<Font>> fonts;

    // At unload: what FreeType and fontconfig hold for us goes back. Fonts still alive then
    // (a game that never deleted its GDI fonts) are past use anyway.
    ~Library()
    {
        if (ft)
            FT_Done_FreeType(ft);
        if (fontconfig)
            FcFini();
    }
};
Library& Lib()
{
    static Library lib;
    return lib;
}

// Called with the library lock held.
bool StartLocked(Library& lib)
{
    if (!lib.tried)
    {
        lib.tried = true;
        if (FT_Init_FreeType(&lib.ft) != 0)
            lib.ft = nullptr;
        lib.fontconfig = FcInit() != FcFalse;
    }
    return lib.ft && lib.fontconfig;
}

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

// The fontconfig pattern for a Windows face: its stand-in first, then the name itself, then
// the generic family of its kind, so there is always some face.
std::string PatternName(const std::string& windowsFace)
{
    const std::string lower = Lower(windowsFace);
    std::string       name;
    for (const Alias& a : kAliases)
        if (lower == a.windows)
            name = std::string(a.installed) + ",";
    // Commas and the other separators of fontconfig's syntax may not come from the caller.
    std::string own;
    for (char c : windowsFace)
        if (c != ',' && c != ':' && c != '-' && c != '\\' && c != '=')
            own += c;
    if (!own.empty())
        name += own + ",";
    const bool serif = lower.find("times") != std::string::npos ||
                       (lower.find("serif") != std::string::npos &&
                        lower.find("sans") == std::string::npos);
    const bool mono = lower.find("courier") != std::string::npos ||
                      lower.find("mono") != std::string::npos ||
                      lower.find("console") != std::string::npos;
    name += mono ? "monospace" : serif ? "serif" : "sans-serif";
    return name;
}

struct Match
{
    std::string file, family;
    int         index = 0;
    int         weight = FC_WEIGHT_REGULAR;
    int         slant = FC_SLANT_ROMAN;
};

// Called with the library lock held.
bool FindLocked(const std::string& windowsFace, bool bold, bool italic, Match& out)
{
    FcPattern* pattern = FcNameParse((const FcChar8*)PatternName(windowsFace).c_str());
    if (!pattern)
        return false;
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult   result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool     ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok)
    {
        out.file = (const char*)file;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            out.family = (const char*)family;
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.slant);
    }
    FcPatternDestroy(match);
    return ok;
}

int Round26(FT_Pos v)
{
    return (int)((v + 32) >> 6);
}
} // namespace

std::string MatchFamily(const std::string& windowsFace, bool bold, bool italic)
{
    Library&                    lib = Lib();
    std::lock_guard<std::recursive_mutex> l(lib.lock);
    Match                       m;
    if (!StartLocked(lib) || !FindLocked(windowsFace, bold, italic, m))
        return std::string();
    return m.family;
}

std::shared_ptr<Font> Font::Open(const FontSpec& spec)
{
    Library&                    lib = Lib();
    std::lock_guard<std::recursive_mutex> l(lib.lock);
    if (!StartLocked(lib))
        return nullptr;
    const bool bold = spec.weight >= 600;
    const auto key = std::make_tuple(Lower(spec.face), spec.height, bold ? 1 : 0, spec.italic,
                                     spec.antialiased);
    auto       it = lib.fonts.find(key);
    if (it != lib.fonts.end())
    {
        if (std::shared_ptr<Font> f = it->second.lock())
            return f;
    }
    std::shared_ptr<Font> f(new Font());
    if (!f->Load(spec))
        return nullptr;
    lib.fonts[key] = f;
    return f;
}

// Called with the library lock held (FreeType opens and closes faces under it).
bool Font::Load(const FontSpec& spec)
{
    Library&   lib = Lib();
    const bool bold = spec.weight >= 600;
    Match      m;
    if (!FindLocked(spec.face, bold, spec.italic, m))
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(lib.ft, m.file.c_str(), m.index, &face) != 0 || !face)
        return false;
    m_face = face;
    m_file = m.file;
    m_family = m.family.empty() && face->family_name ? face->family_name : m.family;
    m_antialiased = spec.antialiased;
    const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) || m.weight >= FC_WEIGHT_DEMIBOLD;
    const bool faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) || m.slant != FC_SLANT_ROMAN;
    m_emboldenSynthetic = bold && !faceBold;
    m_obliqueSynthetic = spec.italic && !faceItalic;
    m_bold = bold || faceBold;
    m_italic = spec.italic || faceItalic;

    // GDI's cell comes from the Windows ascent and descent of the face's OS/2 table.
    const int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    int       winAscent = face->ascender, winDescent = -face->descender;
    int       lineGap = std::max(0, (int)face->height - winAscent - winDescent);
    if (const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2))
    {
        if (os2->usWinAscent + os2->usWinDescent > 0)
        {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        if (const TT_HoriHeader* hhea = (const TT_HoriHeader*)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))
            lineGap = std::max(0, hhea->Ascender - hhea->Descender + hhea->Line_Gap -
                                      (winAscent + winDescent));
    }
    if (winAscent + winDescent <= 0)
    {
        winAscent = upem * 4 / 5;
        winDescent = upem / 5;
    }
    // Negative heights ask for the character height (em), positive ones for the cell height.
    // Heights beyond what any face renders are held at its limit (and negating stays defined).
    const int cell = std::clamp(spec.height == 0 ? kDefaultCellHeight : spec.height, -kMaxHeight,
                                kMaxHeight);
    if (cell < 0)
        m_ppem = -cell;
    else
        m_ppem = (int)std::lround((double)cell * upem / (winAscent + winDescent));
    m_ppem = std::clamp(m_ppem, 1, kMaxHeight);
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)m_ppem) != 0)
        return false;

    const double scale = (double)m_ppem / upem;
    m_metrics.ascent = (int)std::lround(winAscent * scale);
    m_metrics.descent = (int)std::lround(winDescent * scale);
    if (cell > 0)
    {
        // A cell height asked for is the cell height answered.
        m_metrics.descent = std::max(0, cell - m_metrics.ascent);
    }
    m_metrics.height = m_metrics.ascent + m_metrics.descent;
    m_metrics.internalLeading = std::max(0, m_metrics.height - m_ppem);
    m_metrics.externalLeading = (int)std::lround(lineGap * scale);
    m_metrics.maxWidth = (int)std::lround((face->bbox.xMax - face->bbox.xMin) * scale);
    if (const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2))
        m_metrics.averageWidth = (int)std::lround(os2->xAvgCharWidth * scale);
    if (m_metrics.averageWidth <= 0)
        m_metrics.averageWidth = Advance('x');
    return true;
}

Font::~Font()
{
    if (m_face)
    {
        Library&                    lib = Lib();
        std::lock_guard<std::recursive_mutex> l(lib.lock);
        FT_Done_Face((FT_Face)m_face);
    }
}

// Called with m_lock held.
bool Font::LoadChar(unsigned char c, bool render)
{
    FT_Face   face = (FT_Face)m_face;
    FT_Int32  flags = m_antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    const FT_UInt index = FT_Get_Char_Index(face, Cp1252ToUnicode(c));
    if (FT_Load_Glyph(face, index, flags | FT_LOAD_DEFAULT) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (m_obliqueSynthetic)
        FT_GlyphSlot_Oblique(slot);
    if (m_emboldenSynthetic)
        FT_GlyphSlot_Embolden(slot);
    if (render && FT_Render_Glyph(slot, m_antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return false;
    return true;
}

int Font::Advance(unsigned char c)
{
    std::lock_guard<std::mutex> l(m_lock);
    if (!m_advanceKnown[c])
    {
        m_advances[c] = LoadChar(c, false) ? Round26(((FT_Face)m_face)->glyph->advance.x) : 0;
        m_advanceKnown[c] = true;
    }
    return m_advances[c];
}

int Font::TextWidth(const char* text, size_t length)
{
    int64_t w = 0;
    for (size_t i = 0; text && i < length; ++i)
        w += Advance((unsigned char)text[i]);
    return (int)std::min<int64_t>(w, INT32_MAX); // a width beyond a LONG answers the largest
}

bool Font::Render(unsigned char c, Glyph& out)
{
    out = Glyph();
    out.advance = Advance(c);
    std::lock_guard<std::mutex> l(m_lock);
    if (!LoadChar(c, true))
        return false;
    const FT_GlyphSlot g = ((FT_Face)m_face)->glyph;
    const FT_Bitmap&   b = g->bitmap;
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.width = (int)b.width;
    out.rows = (int)b.rows;
    out.coverage.assign((size_t)out.width * out.rows, 0);
    for (int y = 0; y < out.rows; ++y)
    {
        const unsigned char* src = b.buffer + (ptrdiff_t)y * b.pitch;
        for (int x = 0; x < out.width; ++x)
        {
            unsigned v;
            if (b.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.num_grays > 1)
                v = src[x] * 255u / (b.num_grays - 1);
            else
                v = src[x];
            out.coverage[(size_t)y * out.width + x] = (unsigned char)v;
        }
    }
    return true;
}

} // namespace font
} // namespace qp
