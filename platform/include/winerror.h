/* Result codes and their helpers (HRESULT), with Windows' values. */
#ifndef QP_WINERROR_H
#define QP_WINERROR_H

#include "windef.h"

#define SEVERITY_SUCCESS 0
#define SEVERITY_ERROR   1
#define FACILITY_NULL    0
#define FACILITY_ITF     4
#define FACILITY_WIN32   7

/* The parts are joined without masking, so a code above 0xFFFF would spill into the facility bits. */
#define MAKE_HRESULT(sev, fac, code) \
    ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))
/* S_FALSE is 1 and counts as success here, so comparing with S_OK is a stricter test than
   SUCCEEDED. */
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr)    (((HRESULT)(hr)) < 0)
#define IS_ERROR(hr)  (((unsigned long)(hr)) >> 31 == SEVERITY_ERROR)
#define HRESULT_CODE(hr) ((hr) & 0xFFFF)
/* The mask also strips the sign bits that the shift copies down: 0x80070005 gives facility 7, and
   HRESULT_CODE gives 5. */
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1fff)
/* Zero and values already negative pass through unchanged; a positive code gains the failure bit
   and the Win32 facility, so 2 becomes 0x80070002. The argument is evaluated twice, so it should
   have no side effects. */
#define HRESULT_FROM_WIN32(x) \
    ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x) & 0x0000FFFF) | (FACILITY_WIN32 << 16) | 0x80000000)))

#define S_OK             ((HRESULT)0x00000000L)
#define S_FALSE          ((HRESULT)0x00000001L)
#define NOERROR          0
/* The cast to the 32-bit HRESULT is what makes these negative. As a plain 64-bit long, 0x8000FFFFL
   is positive and would never equal a returned HRESULT. */
#define E_UNEXPECTED     ((HRESULT)0x8000FFFFL)
#define E_NOTIMPL        ((HRESULT)0x80004001L)
#define E_OUTOFMEMORY    ((HRESULT)0x8007000EL)
#define E_INVALIDARG     ((HRESULT)0x80070057L)
#define E_NOINTERFACE    ((HRESULT)0x80004002L)
#define E_POINTER        ((HRESULT)0x80004003L)
#define E_HANDLE         ((HRESULT)0x80070006L)
#define E_ABORT          ((HRESULT)0x80004004L)
#define E_FAIL           ((HRESULT)0x80004005L)
#define E_ACCESSDENIED   ((HRESULT)0x80070005L)
#define E_PENDING        ((HRESULT)0x8000000AL)
#define CO_E_NOTINITIALIZED     ((HRESULT)0x800401F0L)
#define CO_E_ALREADYINITIALIZED ((HRESULT)0x800401F1L)
#define REGDB_E_CLASSNOTREG     ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION   ((HRESULT)0x80040110L)
#define RPC_E_CHANGED_MODE      ((HRESULT)0x80010106L)

/* These are plain positive error numbers, not HRESULTs: FAILED(ERROR_ACCESS_DENIED) is false until
   the code goes through HRESULT_FROM_WIN32. */
#define ERROR_SUCCESS            0L
#define ERROR_FILE_NOT_FOUND     2L
#define ERROR_PATH_NOT_FOUND     3L
#define ERROR_ACCESS_DENIED      5L
#define ERROR_INVALID_HANDLE     6L
#define ERROR_NOT_ENOUGH_MEMORY  8L
#define ERROR_INVALID_PARAMETER  87L
#define ERROR_ALREADY_EXISTS     183L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

/* Modules, windows and window classes */
#define ERROR_INSUFFICIENT_BUFFER       122L
#define ERROR_MOD_NOT_FOUND             126L
#define ERROR_INVALID_FLAGS             1004L
#define ERROR_INVALID_WINDOW_HANDLE     1400L
#define ERROR_TLW_WITH_WSCHILD          1406L
#define ERROR_CANNOT_FIND_WND_CLASS     1407L
#define ERROR_CLASS_ALREADY_EXISTS      1410L
#define ERROR_CLASS_DOES_NOT_EXIST      1411L
#define ERROR_CLASS_HAS_WINDOWS         1412L
#define ERROR_INVALID_INDEX             1413L
#define ERROR_NOT_ENOUGH_QUOTA          1816L

#endif
