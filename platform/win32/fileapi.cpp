// Kernel file and string services: CreateDirectoryA over mkdir, with Windows' separators and
// error codes, and the lstr* ANSI string helpers. Windows code writes "a\\b"; on Linux the
// backslashes become slashes before the name reaches the file system.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{
DWORD ErrorOf(int error)
{
    switch (error)
    {
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default: // ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP: some part of the path is not there
        return ERROR_PATH_NOT_FOUND;
    }
}
} // namespace

extern "C"
{

    QPLATAPI BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES)
    {
        if (!lpPathName || !*lpPathName)
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        std::string path(lpPathName);
        for (char& c : path)
        {
            if (c == '\\')
                c = '/';
        }
        // "screen shots\" names the folder itself; mkdir would take the slash too, but a run of
        // them and the root must stay what they mean.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (mkdir(path.c_str(), 0777) != 0)
        {
            SetLastError(ErrorOf(errno));
            return FALSE;
        }
        return TRUE;
    }

    QPLATAPI LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2)
    {
        if (!lpString1 || !lpString2)
            return nullptr;
        memmove(lpString1, lpString2, strlen(lpString2) + 1);
        return lpString1;
    }

    QPLATAPI LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2)
    {
        if (!lpString1 || !lpString2)
            return nullptr;
        size_t used = strlen(lpString1);
        memmove(lpString1 + used, lpString2, strlen(lpString2) + 1);
        return lpString1;
    }

    QPLATAPI LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength)
    {
        if (!lpString1 || !lpString2 || iMaxLength <= 0)
            return nullptr;
        size_t len = strnlen(lpString2, (size_t)iMaxLength - 1);
        memmove(lpString1, lpString2, len);
        lpString1[len] = '\0';
        return lpString1;
    }

    QPLATAPI int WINAPI lstrlenA(LPCSTR lpString)
    {
        return lpString ? (int)strlen(lpString) : 0;
    }

} // extern "C"
