// The binary dialog template (DLGTEMPLATE and its items, as the resource compiler writes it)
// read into a Template, with its UTF-16 strings turned into code page 1252. Templates come from
// module resources or from the caller's memory, so every read is checked against the size.
#include "dialog_private.h"

#include <cstring>

namespace qp
{
namespace dlg
{

namespace
{
class Reader
{
public:
    Reader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool Word(WORD& v)
    {
        if (m_pos + 2 > m_size)
            return false;
        v = (WORD)(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool Dword(DWORD& v)
    {
        WORD lo, hi;
        if (!Word(lo) || !Word(hi))
            return false;
        v = (DWORD)lo | ((DWORD)hi << 16);
        return true;
    }
    bool Short(short& v)
    {
        WORD w;
        if (!Word(w))
            return false;
        v = (short)w;
        return true;
    }
    // A UTF-16 string up to its terminator, as code page 1252 ('?' for what it lacks).
    bool Text(std::string& out)
    {
        out.clear();
        for (;;)
        {
            WORD c;
            if (!Word(c))
                return false;
            if (c == 0)
                return true;
            out += ToCp1252(c);
            if (out.size() > 65535)
                return false;
        }
    }
    // 0x0000: empty; 0xFFFF followed by an ordinal; else a string.
    bool TextOrOrdinal(std::string& out, WORD* ordinal)
    {
        WORD first;
        if (!Word(first))
            return false;
        if (ordinal)
            *ordinal = 0;
        if (first == 0)
        {
            out.clear();
            return true;
        }
        if (first == 0xFFFF)
        {
            WORD o;
            if (!Word(o))
                return false;
            if (ordinal)
                *ordinal = o;
            out = "#" + std::to_string(o);
            return true;
        }
        m_pos -= 2;
        return Text(out);
    }
    bool Skip(size_t n)
    {
        if (m_pos + n > m_size)
            return false;
        m_pos += n;
        return true;
    }
    void AlignDword() { m_pos = (m_pos + 3) & ~(size_t)3; }

private:
    static char ToCp1252(WORD c)
    {
        const int b = UnicodeToCp1252(c);
        return b < 0 ? '?' : (char)b;
    }

    const unsigned char* m_data;
    size_t               m_size;
    size_t               m_pos = 0;
};

const char* PredefinedClass(WORD atom)
{
    switch (atom)
    {
    case QP_DLGCLASS_BUTTON:
        return "Button";
    case QP_DLGCLASS_EDIT:
        return "Edit";
    case QP_DLGCLASS_STATIC:
        return "Static";
    case QP_DLGCLASS_LISTBOX:
        return "ListBox";
    case QP_DLGCLASS_SCROLLBAR:
        return "ScrollBar";
    case QP_DLGCLASS_COMBOBOX:
        return "ComboBox";
    default:
        return nullptr;
    }
}
} // namespace

bool ParseTemplate(const void* data, size_t size, Template& out)
{
    if (!data)
        return false;
    out = Template();
    Reader r((const unsigned char*)data, size);
    WORD   count;
    if (!r.Dword(out.style) || !r.Dword(out.exStyle) || !r.Word(count) || !r.Short(out.x) ||
        !r.Short(out.y) || !r.Short(out.cx) || !r.Short(out.cy))
        return false;
    // DLGTEMPLATEEX starts with the version 1 and the signature 0xFFFF.
    if ((out.style & 0xFFFF0000) == 0xFFFF0000 && (out.style & 0xFFFF) == 1)
        return false;
    if (count > 1000)
        return false;
    if (!r.TextOrOrdinal(out.menu, nullptr) || !r.TextOrOrdinal(out.className, nullptr) ||
        !r.Text(out.title))
        return false;
    if (out.style & DS_SETFONT)
    {
        out.hasFont = true;
        if (!r.Word(out.pointSize) || !r.Text(out.face))
            return false;
    }
    for (WORD i = 0; i < count; ++i)
    {
        r.AlignDword();
        TemplateItem item;
        if (!r.Dword(item.style) || !r.Dword(item.exStyle) || !r.Short(item.x) ||
            !r.Short(item.y) || !r.Short(item.cx) || !r.Short(item.cy) || !r.Word(item.id))
            return false;
        WORD atom = 0;
        if (!r.TextOrOrdinal(item.className, &atom))
            return false;
        if (atom)
        {
            const char* name = PredefinedClass(atom);
            if (!name)
                return false;
            item.className = name;
        }
        if (item.className.empty() || !r.TextOrOrdinal(item.text, nullptr))
            return false;
        // Creation data: its size word counts itself.
        WORD extra;
        if (!r.Word(extra) || (extra > 2 && !r.Skip((size_t)extra - 2)))
            return false;
        out.items.push_back(item);
    }
    return true;
}

} // namespace dlg
} // namespace qp
