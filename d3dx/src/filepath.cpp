// Opening image files by the names a Windows program gives: backslashes separate directories,
// and a name whose letter case differs from the file's is still found, as on Windows. The
// whole file is read into memory for the decoders.
#include "texture_internal.h"

#include "d3dx8.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#ifndef _WIN32
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#endif

#include <new>

namespace qpx
{

namespace
{

HRESULT FromErrno(int e)
{
    switch (e)
    {
    case ENOENT:
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EISDIR:
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    case ENOMEM:
        return E_OUTOFMEMORY;
    default:
        return E_FAIL;
    }
}

#ifndef _WIN32
// Rebuilds the path one component at a time, taking for each missing component the directory
// entry that matches it when case is ignored. Answers the path found, or empty with `e` set to
// ENOENT (the file is missing) or ENOTDIR (a directory on the way is).
std::string FindIgnoringCase(const std::string& path, int& e)
{
    std::string out;
    size_t      pos = 0;
    if (!path.empty() && path[0] == '/')
    {
        out = "/";
        pos = 1;
    }
    while (pos <= path.size())
    {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        const bool        last = end == path.size();
        const std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == "." || part == "..")
        {
            if (!part.empty())
                out += part + "/";
            continue;
        }
        struct stat st;
        std::string exact = out + part;
        if (stat(exact.c_str(), &st) != 0)
        {
            DIR* d = opendir(out.empty() ? "." : out.c_str());
            exact.clear();
            while (d)
            {
                dirent* entry = readdir(d);
                if (!entry)
                    break;
                if (strcasecmp(entry->d_name, part.c_str()) == 0)
                {
                    exact = out + entry->d_name;
                    break;
                }
            }
            if (d)
                closedir(d);
            if (exact.empty())
            {
                e = last ? ENOENT : ENOTDIR;
                return std::string();
            }
        }
        out = exact;
        if (!last)
            out += "/";
    }
    return out;
}
#endif

} // namespace

std::string TranslatePath(const char* name)
{
    std::string path = name ? name : "";
#ifndef _WIN32
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
#endif
    return path;
}

HRESULT ReadImageFile(const char* name, std::vector<uint8_t>& out)
{
    out.clear();
    const std::string path = TranslatePath(name);
    if (path.empty())
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    FILE* f = fopen(path.c_str(), "rb");
#ifndef _WIN32
    if (!f && errno == ENOENT)
    {
        int               e = ENOENT;
        const std::string found = FindIgnoringCase(path, e);
        if (!found.empty())
            f = fopen(found.c_str(), "rb");
        if (!f)
            errno = e;
    }
#endif
    if (!f)
        return FromErrno(errno);
#ifndef _WIN32
    // A directory opens for reading here; Windows refuses it as a file.
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode))
    {
        fclose(f);
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    }
#endif

    HRESULT hr = S_OK;
    try
    {
        // The size is only a first guess at the buffer (one byte more, so that a file of
        // exactly that size ends the first read): the file is read to its end.
        size_t guess = 0;
        if (fseek(f, 0, SEEK_END) == 0)
        {
            long n = ftell(f);
            guess = n > 0 ? static_cast<size_t>(n) : 0;
            fseek(f, 0, SEEK_SET);
        }
        out.resize(guess > 0 ? guess + 1 : 4096);
        size_t have = 0;
        errno = 0;
        for (;;)
        {
            const size_t n = fread(out.data() + have, 1, out.size() - have, f);
            have += n;
            if (have < out.size())
            {
                if (ferror(f))
                    hr = FromErrno(errno ? errno : EIO);
                break;
            }
            out.resize(out.size() * 2);
        }
        out.resize(have);
    }
    catch (const std::bad_alloc&)
    {
        hr = E_OUTOFMEMORY;
    }
    fclose(f);
    if (FAILED(hr))
        out.clear();
    return hr;
}

} // namespace qpx
