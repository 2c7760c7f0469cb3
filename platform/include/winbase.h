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

QP_EXTERN_C_END

#endif
