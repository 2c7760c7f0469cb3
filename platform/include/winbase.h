/* Kernel services of the platform layer: performance counter, sleeping, debugger output,
   module handles, ANSI string helpers and directories, as Windows has them. */
#ifndef QP_WINBASE_H
#define QP_WINBASE_H

#include "windef.h"

QP_EXTERN_C_BEGIN

/* High-resolution counter: a monotonic clock with nanosecond resolution. Both answer FALSE
   (and leave the argument unchanged) when the control interface has switched the counter off. */
QPLATAPI BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
QPLATAPI BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
QPLATAPI DWORD WINAPI GetTickCount(void);
QPLATAPI void WINAPI Sleep(DWORD dwMilliseconds);

QPLATAPI void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
QPLATAPI DWORD WINAPI GetLastError(void);
QPLATAPI void WINAPI SetLastError(DWORD dwErrCode);

/* Module handles. A module's handle is the address it is loaded at; the executable answers for
   a null name. A name matches a loaded shared library by its file name with or without
   directory, "lib" prefix, ".so" (and version) or ".dll" ending, compared without case. */
QPLATAPI HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
QPLATAPI DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

/* ==== Files, directories and ANSI strings (fileapi.cpp) ======================================
   Paths take backslashes as separators as well as slashes. */
typedef struct _SECURITY_ATTRIBUTES
{
    DWORD  nLength;
    LPVOID lpSecurityDescriptor;
    BOOL   bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

/* Creates one directory (a trailing separator is allowed). FALSE with ERROR_ALREADY_EXISTS
   when the name exists, ERROR_PATH_NOT_FOUND when its parent does not, ERROR_ACCESS_DENIED
   when the parent may not be written; the security attributes are not used. */
QPLATAPI BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
/* Copy and append with the terminator, unbounded as on Windows; null arguments answer null
   and change nothing. */
QPLATAPI LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
QPLATAPI LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2);
/* Copies at most iMaxLength - 1 characters and always terminates (iMaxLength > 0). */
QPLATAPI LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
QPLATAPI int WINAPI lstrlenA(LPCSTR lpString); /* 0 for null */

/* nNumber * nNumerator / nDenominator with a 64-bit product, rounded half away from zero;
   -1 when nDenominator is 0 or the result does not fit in an int. */
QPLATAPI int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);

/* Language identifiers of resources */
#define MAKELANGID(p, s)     ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid)  ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid)      ((WORD)(lgid) >> 10)
#define LANG_NEUTRAL         0x00
#define LANG_ENGLISH         0x09
#define LANG_GERMAN          0x07
#define SUBLANG_NEUTRAL      0x00
#define SUBLANG_DEFAULT      0x01
#define SUBLANG_ENGLISH_US   0x01
#define SUBLANG_GERMAN       0x01

/* ==== Code pages (codepage.cpp) ==============================================================
   CP_ACP, CP_OEMCP and CP_THREAD_ACP are code page 1252 here; 1252 may also be named. A
   cchMultiByte of -1 converts through the terminator (included in the count); a cchWideChar
   of 0 answers the size needed. 0 with ERROR_INSUFFICIENT_BUFFER when the output does not fit,
   ERROR_INVALID_PARAMETER for bad arguments or another code page. */
#define CP_ACP        0
#define CP_OEMCP      1
#define CP_THREAD_ACP 3
#define MB_PRECOMPOSED       0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
QPLATAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                        int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);

QP_EXTERN_C_END

#endif
