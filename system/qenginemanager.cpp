// The log and error manager and the library's global instance EM. Every write opens the log
// file for appending, writes and closes it again, so nothing stays buffered and the name is
// resolved against the current directory of that moment.
#include "system/qenginemanager.h"

#include <windows.h>
#include <d3dx8.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
const char kDefaultFile[] = "debug.txt";
const char kErrorCaption[] = "Fehler in Quarn 4D!";
const char kErrorSeparator[] = "\n --------------------- \n";

// Creates the file empty, or empties it; a file that cannot be opened is skipped.
void EmptyFile(const char* name)
{
    if (FILE* f = std::fopen(name, "wb"))
        std::fclose(f);
}

// Appends the bytes of text exactly as they are. The file is opened in binary mode on every
// system, so the bytes on disk are ours: the line-feed expansion is done by the callers, never
// by the runtime's text mode.
void AppendText(const char* name, const char* text)
{
    FILE* f = std::fopen(name, "ab");
    if (!f)
        return;
    if (const size_t count = std::strlen(text))
        std::fwrite(text, 1, count, f);
    std::fclose(f);
}

// printf formatting into buffer, cut at its end. False for a null format or an encoding
// error, which leave nothing sensible to write.
bool Compose(char* buffer, size_t capacity, const char* format, va_list args)
{
    return format && std::vsnprintf(buffer, capacity, format, args) >= 0;
}

// Appends s to the zero-terminated text in buf (capacity bytes), cutting it so that the text
// keeps its terminator within the buffer.
void AppendCut(char* buf, size_t capacity, const char* s)
{
    size_t used = std::strlen(buf);
    while (*s && used + 1 < capacity)
        buf[used++] = *s++;
    buf[used] = '\0';
}
} // namespace

char qEngineManager::ms_szTranslated[qEngineManager::BUFFER_SIZE];

qEngineManager::qEngineManager()
{
    std::memcpy(m_szFile, kDefaultFile, sizeof(kDefaultFile));
    EmptyFile(m_szFile);
}

qEngineManager::~qEngineManager() {}

qEngineManager& qEngineManager::operator=(const qEngineManager& other)
{
    if (this != &other)
        std::memcpy(m_szFile, other.m_szFile, sizeof(m_szFile));
    return *this;
}

void qEngineManager::SetFile(const char* name, bool empty_it)
{
    if (!name)
        return;
    // Refuse rather than cut: a cut name would silently log into some other file.
    const size_t len = std::strlen(name);
    if (len >= sizeof(m_szFile))
        return;
    std::memmove(m_szFile, name, len + 1); // name may point into m_szFile itself
    if (empty_it)
        EmptyFile(m_szFile);
}

void qEngineManager::GetFile(char* out) const
{
    if (out)
        std::strcpy(out, m_szFile);
}

void qEngineManager::Write(const char* text) const
{
    if (!text)
        return;
    FILE* f = std::fopen(m_szFile, "ab");
    if (!f)
        return;
    // Runs of ordinary bytes go out in one piece; each line feed becomes CR LF.
    const char* run = text;
    for (const char* p = text;; ++p)
    {
        if (*p == '\n' || *p == '\0')
        {
            if (p > run)
                std::fwrite(run, 1, (size_t)(p - run), f);
            if (*p == '\0')
                break;
            std::fwrite("\r\n", 1, 2, f);
            run = p + 1;
        }
    }
    std::fclose(f);
}

char* qEngineManager::TranslateString(char* text)
{
    // The result holds at most BUFFER_SIZE - 1 characters. A line feed whose CR LF pair no
    // longer fits ends the text: it is never written as half a pair.
    const size_t limit = sizeof(ms_szTranslated) - 1;
    size_t out = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\n')
        {
            if (out + 2 > limit)
                break;
            ms_szTranslated[out++] = '\r';
            ms_szTranslated[out++] = '\n';
        }
        else
        {
            if (out + 1 > limit)
                break;
            ms_szTranslated[out++] = *p;
        }
    }
    ms_szTranslated[out] = '\0';
    return ms_szTranslated;
}

void qEngineManager::WriteFormat(char* format, ...)
{
    char    composed[BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    const bool ok = Compose(composed, sizeof(composed), format, args);
    va_end(args);
    if (ok)
        AppendText(m_szFile, TranslateString(composed));
}

void qEngineManager::WriteFormat(const char* format, ...)
{
    char    composed[BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    const bool ok = Compose(composed, sizeof(composed), format, args);
    va_end(args);
    if (ok)
        AppendText(m_szFile, TranslateString(composed));
}

void qEngineManager::Error(const char* text) const
{
    if (!text)
        text = "";
    MessageBoxA(NULL, text, kErrorCaption, MB_ICONHAND | MB_OK);
    Write("\n");
    Write(text);
}

void qEngineManager::Error(const char* text, long code) const
{
    if (!text)
        text = "";
    char composed[ERROR_SIZE];
    composed[0] = '\0';
    D3DXGetErrorStringA((HRESULT)code, composed, CODE_NAME_SIZE);
    composed[CODE_NAME_SIZE - 1] = '\0'; // the name stays within its 50 bytes whatever happens
    AppendCut(composed, sizeof(composed), kErrorSeparator);
    AppendCut(composed, sizeof(composed), text);
    MessageBoxA(NULL, composed, kErrorCaption, MB_ICONHAND | MB_OK);
    Write("\n");
    Write(composed);
}

// The library's manager. Its constructor empties "debug.txt" when the library is loaded.
// The debug library also defines the quaternion constants ZERO and IDENTITY with the init
// priorities 1000 and 1001; EM comes after them so that the globals are built in one fixed
// order across source files (the runtime orders files arbitrarily otherwise). Every global
// without a priority is built after EM, so it may already log.
QEXPORT qEngineManager EM __attribute__((init_priority(1100)));
