// quarn_rc: the Linux build's resource compiler for the engine's dialogs. Reads a Windows
// resource script (ANSI, code page 1252), turns each DIALOG statement into the binary dialog
// template that the Windows resource compiler would write, and emits a C++ source that defines
// the module's resource table QUARNENG_RESOURCES (platform/include/qpresources.h).
//
//   quarn_rc <script.rc> <output.cpp>
//
// Understood: LANGUAGE, DIALOG with STYLE, EXSTYLE, CAPTION, FONT, CLASS and MENU, and the
// controls GROUPBOX, LISTBOX, PUSHBUTTON, DEFPUSHBUTTON, LTEXT, CTEXT, RTEXT, EDITTEXT and
// CONTROL, with the resource compiler's default styles. VERSIONINFO, STRINGTABLE, MENU and the
// other block resources are skipped (Windows builds compile the script with rc itself);
// preprocessor lines are ignored. Anything else is an error, so the build fails instead of
// carrying a template that differs from the script.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Token
{
    enum Kind
    {
        Word,   // identifier or number
        String, // "text" (quotes removed, "" unescaped)
        Punct,  // , | { } ( ) + -
        End
    };
    Kind        kind;
    std::string text;
    int         line;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what)
{
    fprintf(stderr, "%s:%d: quarn_rc: %s\n", file.c_str(), line, what.c_str());
    exit(1);
}

std::vector<Token> Tokenize(const std::string& file, const std::string& src)
{
    std::vector<Token> out;
    size_t             i = 0;
    int                line = 1;
    bool               lineStart = true;
    while (i < src.size())
    {
        char c = src[i];
        if (c == '\n')
        {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (isspace((unsigned char)c))
        {
            ++i;
            continue;
        }
        if (lineStart && c == '#')
        {
            // Preprocessor line (with continuations): not evaluated.
            while (i < src.size() && src[i] != '\n')
            {
                if (src[i] == '\\' && i + 1 < src.size() && src[i + 1] == '\n')
                {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/')
        {
            while (i < src.size() && src[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*')
        {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/'))
            {
                if (src[i] == '\n')
                    ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        if (c == '"')
        {
            std::string text;
            int         start = line;
            ++i;
            for (;;)
            {
                if (i >= src.size() || src[i] == '\n')
                    Fail(file, start, "unterminated string");
                if (src[i] == '"')
                {
                    if (i + 1 < src.size() && src[i + 1] == '"')
                    {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (src[i] == '\\' && i + 1 < src.size())
                {
                    char e = src[i + 1];
                    i += 2;
                    switch (e)
                    {
                    case 'n':
                        text += '\n';
                        break;
                    case 't':
                        text += '\t';
                        break;
                    case '0':
                        text += '\0';
                        break;
                    case '\\':
                        text += '\\';
                        break;
                    case '"':
                        text += '"';
                        break;
                    default:
                        text += '\\';
                        text += e;
                        break;
                    }
                    continue;
                }
                text += src[i++];
            }
            out.push_back({Token::String, text, start});
            continue;
        }
        if (isalnum((unsigned char)c) || c == '_')
        {
            size_t start = i;
            while (i < src.size() && (isalnum((unsigned char)src[i]) || src[i] == '_'))
                ++i;
            out.push_back({Token::Word, src.substr(start, i - start), line});
            continue;
        }
        if (std::string(",|{}()+-").find(c) != std::string::npos)
        {
            out.push_back({Token::Punct, std::string(1, c), line});
            ++i;
            continue;
        }
        Fail(file, line, std::string("unexpected character '") + c + "'");
    }
    out.push_back({Token::End, "", line});
    return out;
}

// Symbols the scripts may use, with the values of our windows.h.
#define SYM(name)                                                                                  \
    {                                                                                              \
#name, (long)(name)                                                                        \
    }
const std::map<std::string, long> kSymbols = {
    SYM(WS_OVERLAPPED),
    SYM(WS_POPUP),
    SYM(WS_CHILD),
    SYM(WS_MINIMIZE),
    SYM(WS_VISIBLE),
    SYM(WS_DISABLED),
    SYM(WS_CLIPSIBLINGS),
    SYM(WS_CLIPCHILDREN),
    SYM(WS_MAXIMIZE),
    SYM(WS_CAPTION),
    SYM(WS_BORDER),
    SYM(WS_DLGFRAME),
    SYM(WS_VSCROLL),
    SYM(WS_HSCROLL),
    SYM(WS_SYSMENU),
    SYM(WS_THICKFRAME),
    SYM(WS_GROUP),
    SYM(WS_TABSTOP),
    SYM(WS_MINIMIZEBOX),
    SYM(WS_MAXIMIZEBOX),
    SYM(WS_POPUPWINDOW),
    SYM(WS_OVERLAPPEDWINDOW),
    SYM(WS_EX_DLGMODALFRAME),
    SYM(WS_EX_TOPMOST),
    SYM(WS_EX_TOOLWINDOW),
    SYM(WS_EX_WINDOWEDGE),
    SYM(WS_EX_CLIENTEDGE),
    SYM(WS_EX_STATICEDGE),
    SYM(WS_EX_CONTROLPARENT),
    SYM(DS_ABSALIGN),
    SYM(DS_SYSMODAL),
    SYM(DS_LOCALEDIT),
    SYM(DS_SETFONT),
    SYM(DS_MODALFRAME),
    SYM(DS_NOIDLEMSG),
    SYM(DS_SETFOREGROUND),
    SYM(DS_3DLOOK),
    SYM(DS_FIXEDSYS),
    SYM(DS_NOFAILCREATE),
    SYM(DS_CONTROL),
    SYM(DS_CENTER),
    SYM(DS_CENTERMOUSE),
    SYM(DS_CONTEXTHELP),
    SYM(BS_PUSHBUTTON),
    SYM(BS_DEFPUSHBUTTON),
    SYM(BS_CHECKBOX),
    SYM(BS_AUTOCHECKBOX),
    SYM(BS_RADIOBUTTON),
    SYM(BS_3STATE),
    SYM(BS_AUTO3STATE),
    SYM(BS_GROUPBOX),
    SYM(BS_AUTORADIOBUTTON),
    SYM(BS_OWNERDRAW),
    SYM(BS_LEFTTEXT),
    SYM(BS_LEFT),
    SYM(BS_RIGHT),
    SYM(BS_CENTER),
    SYM(BS_TOP),
    SYM(BS_BOTTOM),
    SYM(BS_VCENTER),
    SYM(BS_MULTILINE),
    SYM(BS_NOTIFY),
    SYM(BS_FLAT),
    SYM(LBS_NOTIFY),
    SYM(LBS_SORT),
    SYM(LBS_NOREDRAW),
    SYM(LBS_MULTIPLESEL),
    SYM(LBS_OWNERDRAWFIXED),
    SYM(LBS_OWNERDRAWVARIABLE),
    SYM(LBS_HASSTRINGS),
    SYM(LBS_USETABSTOPS),
    SYM(LBS_NOINTEGRALHEIGHT),
    SYM(LBS_MULTICOLUMN),
    SYM(LBS_WANTKEYBOARDINPUT),
    SYM(LBS_EXTENDEDSEL),
    SYM(LBS_DISABLENOSCROLL),
    SYM(LBS_NOSEL),
    SYM(LBS_STANDARD),
    SYM(IDOK),
    SYM(IDCANCEL),
    SYM(IDABORT),
    SYM(IDRETRY),
    SYM(IDIGNORE),
    SYM(IDYES),
    SYM(IDNO),
    SYM(LANG_NEUTRAL),
    SYM(LANG_ENGLISH),
    SYM(LANG_GERMAN),
    SYM(SUBLANG_NEUTRAL),
    SYM(SUBLANG_DEFAULT),
    SYM(SUBLANG_ENGLISH_US),
    SYM(SUBLANG_GERMAN),
    // Static and edit styles have no declarations of their own in our headers yet.
    {"SS_LEFT", 0x0L},
    {"SS_CENTER", 0x1L},
    {"SS_RIGHT", 0x2L},
    {"SS_NOPREFIX", 0x80L},
    {"ES_LEFT", 0x0L},
    {"ES_CENTER", 0x1L},
    {"ES_RIGHT", 0x2L},
    {"ES_MULTILINE", 0x4L},
    {"ES_AUTOHSCROLL", 0x80L},
    {"ES_READONLY", 0x800L},
    {"IDC_STATIC", -1L},
};
#undef SYM

// Memory flags of 16-bit Windows; accepted and ignored, as the resource compiler does.
bool IsMemoryFlag(const std::string& w)
{
    return w == "DISCARDABLE" || w == "MOVEABLE" || w == "FIXED" || w == "PURE" || w == "IMPURE" ||
           w == "PRELOAD" || w == "LOADONCALL" || w == "SHARED" || w == "NONSHARED";
}

class Parser
{
public:
    Parser(std::string file, std::vector<Token> tokens)
        : m_file(std::move(file)), m_t(std::move(tokens))
    {
    }

    const Token& Peek() const { return m_t[m_pos]; }
    const Token& Next()
    {
        const Token& t = m_t[m_pos];
        if (t.kind != Token::End)
            ++m_pos;
        return t;
    }
    bool IsPunct(const char* p) const { return Peek().kind == Token::Punct && Peek().text == p; }
    bool IsWord(const char* w) const { return Peek().kind == Token::Word && Peek().text == w; }
    void Expect(const char* p)
    {
        if (!IsPunct(p))
            Fail(m_file, Peek().line, std::string("expected '") + p + "'");
        Next();
    }
    bool Accept(const char* p)
    {
        if (!IsPunct(p))
            return false;
        Next();
        return true;
    }
    bool IsBegin() const { return IsWord("BEGIN") || IsPunct("{"); }
    bool IsEnd() const { return IsWord("END") || IsPunct("}"); }

    // A numeric expression: terms joined by | and +, each a number, a symbol, NOT x, -x or
    // (expr).
    long Expression()
    {
        long value = Term();
        for (;;)
        {
            if (Accept("|"))
                value |= Term();
            else if (Accept("+"))
                value += Term();
            else if (IsWord("NOT"))
            {
                // "a | NOT b" clears b; rc also allows it right after a comma (handled below).
                Next();
                value &= ~Term();
            }
            else
                return value;
        }
    }
    // A style after the defaults: the result is (defaults | set) & ~cleared.
    void Style(unsigned long& style)
    {
        bool first = true;
        for (;;)
        {
            bool negate = false;
            if (!first && !Accept("|"))
                break;
            first = false;
            if (IsWord("NOT"))
            {
                Next();
                negate = true;
            }
            long v = Term();
            if (negate)
                style &= ~(unsigned long)v;
            else
                style |= (unsigned long)v;
        }
    }
    long Term()
    {
        const Token& t = Next();
        if (t.kind == Token::Punct && t.text == "(")
        {
            long v = Expression();
            Expect(")");
            return v;
        }
        if (t.kind == Token::Punct && t.text == "-")
            return -Term();
        if (t.kind != Token::Word)
            Fail(m_file, t.line, "expected a number or a symbol");
        if (isdigit((unsigned char)t.text[0]))
        {
            std::string digits = t.text;
            while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' ||
                                       digits.back() == 'U' || digits.back() == 'u'))
                digits.pop_back();
            char* end = nullptr;
            long  v = (long)strtoul(digits.c_str(), &end, 0);
            if (!end || *end)
                Fail(m_file, t.line, "bad number " + t.text);
            return v;
        }
        auto it = kSymbols.find(t.text);
        if (it == kSymbols.end())
            Fail(m_file, t.line, "unknown symbol " + t.text);
        return it->second;
    }
    std::string String()
    {
        const Token& t = Next();
        if (t.kind != Token::String)
            Fail(m_file, t.line, "expected a string");
        return t.text;
    }
    void SkipBlock()
    {
        while (!IsBegin())
        {
            if (Peek().kind == Token::End)
                Fail(m_file, Peek().line, "missing BEGIN");
            Next();
        }
        int depth = 0;
        do
        {
            if (IsBegin())
                ++depth;
            else if (IsEnd())
                --depth;
            if (Peek().kind == Token::End)
                Fail(m_file, Peek().line, "missing END");
            Next();
        } while (depth > 0);
    }
    const std::string& File() const { return m_file; }

private:
    std::string        m_file;
    std::vector<Token> m_t;
    size_t             m_pos = 0;
};

// ---- Binary template -----------------------------------------------------------------------

// Code page 1252 to UTF-16: Latin-1 except 0x80..0x9F.
const uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct Bytes
{
    std::vector<unsigned char> b;
    void                       Word(uint16_t v)
    {
        b.push_back((unsigned char)(v & 0xFF));
        b.push_back((unsigned char)(v >> 8));
    }
    void Dword(uint32_t v)
    {
        Word((uint16_t)(v & 0xFFFF));
        Word((uint16_t)(v >> 16));
    }
    void Text(const std::string& s)
    {
        for (unsigned char c : s)
            Word(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
        Word(0);
    }
    void Align4()
    {
        while (b.size() % 4)
            b.push_back(0);
    }
};

struct Control
{
    unsigned long style = WS_CHILD | WS_VISIBLE;
    unsigned long exStyle = 0;
    long          x = 0, y = 0, cx = 0, cy = 0;
    long          id = 0;
    uint16_t      classAtom = 0; // predefined class, or 0 with className
    std::string   className;
    std::string   text;
};

struct Dialog
{
    std::string          name;
    uint16_t             language = 0;
    unsigned long        style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    bool                 styleGiven = false;
    unsigned long        exStyle = 0;
    long                 x = 0, y = 0, cx = 0, cy = 0;
    std::string          caption;
    bool                 hasFont = false;
    long                 pointSize = 0;
    std::string          face;
    std::string          className;
    std::string          menu;
    std::vector<Control> controls;
};

uint16_t ClassAtom(const std::string& name)
{
    std::string lower;
    for (char c : name)
        lower += (char)tolower((unsigned char)c);
    if (lower == "button")
        return QP_DLGCLASS_BUTTON;
    if (lower == "edit")
        return QP_DLGCLASS_EDIT;
    if (lower == "static")
        return QP_DLGCLASS_STATIC;
    if (lower == "listbox")
        return QP_DLGCLASS_LISTBOX;
    if (lower == "scrollbar")
        return QP_DLGCLASS_SCROLLBAR;
    if (lower == "combobox")
        return QP_DLGCLASS_COMBOBOX;
    return 0;
}

std::vector<unsigned char> Build(const Dialog& d)
{
    Bytes         out;
    unsigned long style = d.style;
    if (d.hasFont)
        style |= DS_SETFONT;
    if (!d.caption.empty())
        style |= WS_CAPTION;
    out.Dword((uint32_t)style);
    out.Dword((uint32_t)d.exStyle);
    out.Word((uint16_t)d.controls.size());
    out.Word((uint16_t)d.x);
    out.Word((uint16_t)d.y);
    out.Word((uint16_t)d.cx);
    out.Word((uint16_t)d.cy);
    if (d.menu.empty())
        out.Word(0);
    else
        out.Text(d.menu);
    if (d.className.empty())
        out.Word(0);
    else
        out.Text(d.className);
    out.Text(d.caption);
    if (d.hasFont)
    {
        out.Word((uint16_t)d.pointSize);
        out.Text(d.face);
    }
    for (const Control& c : d.controls)
    {
        out.Align4();
        out.Dword((uint32_t)c.style);
        out.Dword((uint32_t)c.exStyle);
        out.Word((uint16_t)c.x);
        out.Word((uint16_t)c.y);
        out.Word((uint16_t)c.cx);
        out.Word((uint16_t)c.cy);
        out.Word((uint16_t)c.id);
        if (c.classAtom)
        {
            out.Word(0xFFFF);
            out.Word(c.classAtom);
        }
        else
            out.Text(c.className);
        out.Text(c.text);
        out.Word(0); // no creation data
    }
    out.Align4();
    return out.b;
}

// ---- Statements ----------------------------------------------------------------------------

void Rect(Parser& p, long& x, long& y, long& cx, long& cy)
{
    x = p.Expression();
    p.Expect(",");
    y = p.Expression();
    p.Expect(",");
    cx = p.Expression();
    p.Expect(",");
    cy = p.Expression();
}

// The optional ", style [, exstyle]" of the shorthand controls.
void TailStyles(Parser& p, Control& c)
{
    if (!p.Accept(","))
        return;
    p.Style(c.style);
    if (p.Accept(","))
        c.exStyle = (unsigned long)p.Expression();
}

Control ParseControl(Parser& p)
{
    const Token kw = p.Next();
    if (kw.kind != Token::Word)
        Fail(p.File(), kw.line, "expected a control statement");
    Control            c;
    const std::string& k = kw.text;

    struct Shorthand
    {
        const char*   keyword;
        uint16_t      atom;
        unsigned long defaults;
        bool          hasText;
    };
    // The resource compiler's defaults for each shorthand (WS_CHILD | WS_VISIBLE always).
    static const Shorthand kShorthands[] = {
        {"GROUPBOX", QP_DLGCLASS_BUTTON, BS_GROUPBOX, true},
        {"PUSHBUTTON", QP_DLGCLASS_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true},
        {"DEFPUSHBUTTON", QP_DLGCLASS_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
        {"LTEXT", QP_DLGCLASS_STATIC, 0x0 /*SS_LEFT*/ | WS_GROUP, true},
        {"CTEXT", QP_DLGCLASS_STATIC, 0x1 /*SS_CENTER*/ | WS_GROUP, true},
        {"RTEXT", QP_DLGCLASS_STATIC, 0x2 /*SS_RIGHT*/ | WS_GROUP, true},
        {"LISTBOX", QP_DLGCLASS_LISTBOX, LBS_NOTIFY | WS_BORDER, false},
        {"EDITTEXT", QP_DLGCLASS_EDIT, WS_BORDER | WS_TABSTOP, false},
    };
    for (const Shorthand& s : kShorthands)
    {
        if (k != s.keyword)
            continue;
        c.classAtom = s.atom;
        c.style |= s.defaults;
        if (s.hasText)
        {
            c.text = p.String();
            p.Expect(",");
        }
        c.id = p.Expression();
        p.Expect(",");
        Rect(p, c.x, c.y, c.cx, c.cy);
        TailStyles(p, c);
        return c;
    }
    if (k == "CONTROL")
    {
        c.text = p.String();
        p.Expect(",");
        c.id = p.Expression();
        p.Expect(",");
        std::string cls = p.String();
        c.classAtom = ClassAtom(cls);
        if (!c.classAtom)
            c.className = cls;
        p.Expect(",");
        p.Style(c.style);
        p.Expect(",");
        Rect(p, c.x, c.y, c.cx, c.cy);
        if (p.Accept(","))
            c.exStyle = (unsigned long)p.Expression();
        return c;
    }
    Fail(p.File(), kw.line, "control statement " + k + " is not supported");
}

Dialog ParseDialog(Parser& p, const std::string& name, uint16_t language)
{
    Dialog d;
    d.name = name;
    d.language = language;
    while (p.Peek().kind == Token::Word && IsMemoryFlag(p.Peek().text))
        p.Next();
    Rect(p, d.x, d.y, d.cx, d.cy);
    while (!p.IsBegin())
    {
        const Token t = p.Next();
        if (t.kind != Token::Word)
            Fail(p.File(), t.line, "expected a dialog option or BEGIN");
        if (t.text == "STYLE")
        {
            d.style = 0;
            d.styleGiven = true;
            p.Style(d.style);
        }
        else if (t.text == "EXSTYLE")
            d.exStyle = (unsigned long)p.Expression();
        else if (t.text == "CAPTION")
            d.caption = p.String();
        else if (t.text == "FONT")
        {
            d.hasFont = true;
            d.pointSize = p.Expression();
            p.Expect(",");
            d.face = p.String();
        }
        else if (t.text == "CLASS")
            d.className = p.String();
        else if (t.text == "MENU")
            d.menu = p.Next().text;
        else if (t.text == "LANGUAGE")
        {
            long primary = p.Expression();
            p.Expect(",");
            long sub = p.Expression();
            d.language = (uint16_t)MAKELANGID(primary, sub);
        }
        else
            Fail(p.File(), t.line, "dialog option " + t.text + " is not supported");
    }
    p.Next(); // BEGIN
    while (!p.IsEnd())
    {
        if (p.Peek().kind == Token::End)
            Fail(p.File(), p.Peek().line, "missing END of dialog " + name);
        d.controls.push_back(ParseControl(p));
    }
    p.Next(); // END
    return d;
}

std::vector<Dialog> ParseScript(Parser& p)
{
    std::vector<Dialog> dialogs;
    uint16_t            language = 0;
    while (p.Peek().kind != Token::End)
    {
        const Token first = p.Next();
        if (first.kind != Token::Word && first.kind != Token::String)
            Fail(p.File(), first.line, "expected a resource statement");
        if (first.text == "LANGUAGE")
        {
            long primary = p.Expression();
            p.Expect(",");
            long sub = p.Expression();
            language = (uint16_t)MAKELANGID(primary, sub);
            continue;
        }
        if (first.text == "STRINGTABLE")
        {
            p.SkipBlock();
            continue;
        }
        const Token type = p.Next();
        if (type.kind != Token::Word)
            Fail(p.File(), type.line, "expected a resource type after " + first.text);
        if (type.text == "DIALOG")
            dialogs.push_back(ParseDialog(p, first.text, language));
        else if (type.text == "VERSIONINFO" || type.text == "MENU" || type.text == "MENUEX" ||
                 type.text == "ACCELERATORS" || type.text == "DLGINIT")
            p.SkipBlock();
        else if (type.text == "ICON" || type.text == "BITMAP" || type.text == "CURSOR" ||
                 type.text == "RCDATA" || type.text == "HTML" || type.text == "MANIFEST")
        {
            // One line: a file name (Windows builds embed it; the Linux build has no use).
            const int line = type.line;
            while (p.Peek().kind != Token::End && p.Peek().line == line)
                p.Next();
        }
        else
            Fail(p.File(), type.line, "resource type " + type.text + " is not supported");
    }
    return dialogs;
}

std::string CIdentifierSafe(const std::string& s)
{
    std::string out;
    for (unsigned char c : s)
    {
        if (c == '\\' || c == '"')
        {
            out += '\\';
            out += (char)c;
        }
        else if (c < 0x20 || c >= 0x7F)
        {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\%03o", c);
            out += buf;
        }
        else
            out += (char)c;
    }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: quarn_rc <script.rc> <output.cpp>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        fprintf(stderr, "quarn_rc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Parser              parser(argv[1], Tokenize(argv[1], ss.str()));
    std::vector<Dialog> dialogs = ParseScript(parser);

    std::ostringstream o;
    o << "// Generated by quarn_rc from " << argv[1] << ": the module's resource table.\n"
      << "// Do not edit; change the resource script instead.\n"
      << "#include <qpresources.h>\n\n"
      << "namespace\n{\n";
    for (size_t i = 0; i < dialogs.size(); ++i)
    {
        std::vector<unsigned char> bytes = Build(dialogs[i]);
        o << "// " << dialogs[i].name << " DIALOG\n"
          << "alignas(4) const unsigned char kResource" << i << "[" << bytes.size() << "] = {";
        for (size_t b = 0; b < bytes.size(); ++b)
        {
            if (b % 16 == 0)
                o << "\n   ";
            char buf[8];
            snprintf(buf, sizeof(buf), " 0x%02x,", bytes[b]);
            o << buf;
        }
        o << "\n};\n";
    }
    o << "} // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"))) const QP_RESOURCE "
         "QUARNENG_RESOURCES[] = {\n";
    for (size_t i = 0; i < dialogs.size(); ++i)
    {
        char lang[16];
        snprintf(lang, sizeof(lang), "0x%04x", dialogs[i].language);
        o << "    {RT_DIALOG, \"" << CIdentifierSafe(dialogs[i].name) << "\", " << lang
          << ", kResource" << i << ", sizeof(kResource" << i << ")},\n";
    }
    o << "    {nullptr, nullptr, 0, nullptr, 0},\n};\n";

    const std::string text = o.str();
    std::ofstream     out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    return out ? 0 : 1;
}
