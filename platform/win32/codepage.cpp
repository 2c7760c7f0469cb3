// Windows ANSI code page 1252, the code page of the engine's texts (German umlauts, the euro
// sign), to and from Unicode. Windows titles, message boxes, dialogs and typed characters all
// pass through here, and so does MultiByteToWideChar.
#include "win32_internal.h"

#include <cstring>

namespace qp
{

namespace
{
// 0x80..0x9F are the only bytes that differ from Latin-1; the five unassigned ones map to the
// C1 controls of the same value, as Windows does.
const unsigned short kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

unsigned Cp1252ToUnicode(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c; }

int UnicodeToCp1252(unsigned codepoint)
{
    if (codepoint < 0x80 || (codepoint >= 0xA0 && codepoint <= 0xFF))
        return (int)codepoint;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == codepoint)
            return 0x80 + i;
    return -1;
}

std::string Utf8ToCp1252(const char* utf8)
{
    std::string out;
    const unsigned char* p = (const unsigned char*)utf8;
    while (p && *p)
    {
        unsigned cp;
        int      extra;
        if (*p < 0x80)
        {
            cp = *p;
            extra = 0;
        }
        else if ((*p & 0xE0) == 0xC0)
        {
            cp = *p & 0x1F;
            extra = 1;
        }
        else if ((*p & 0xF0) == 0xE0)
        {
            cp = *p & 0x0F;
            extra = 2;
        }
        else if ((*p & 0xF8) == 0xF0)
        {
            cp = *p & 0x07;
            extra = 3;
        }
        else
        {
            out += '?'; // a stray continuation byte
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p)
        {
            if ((*p & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (!ok)
        {
            out += '?';
            continue;
        }
        const int c = UnicodeToCp1252(cp);
        out += c < 0 ? '?' : (char)c;
    }
    return out;
}

std::string Cp1252ToUtf8(const std::string& s)
{
    std::string out;
    for (unsigned char ch : s)
    {
        unsigned c = Cp1252ToUnicode(ch);
        if (c < 0x80)
            out += (char)c;
        else if (c < 0x800)
        {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
        else
        {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace qp

// MultiByteToWideChar: the ANSI code page is 1252 on this platform; every byte has a character
// in it, so nothing is ever invalid input.
extern "C" int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                          int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar)
{
    const bool ansi = CodePage == CP_ACP || CodePage == CP_OEMCP || CodePage == CP_THREAD_ACP ||
                      CodePage == 1252;
    if (!ansi || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr) || (dwFlags & ~(DWORD)(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t count = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : (size_t)cbMultiByte;
    if (cchWideChar == 0)
        return (int)count;
    if (count > (size_t)cchWideChar)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < count; ++i)
        lpWideCharStr[i] = (WCHAR)qp::Cp1252ToUnicode((unsigned char)lpMultiByteStr[i]);
    return (int)count;
}
