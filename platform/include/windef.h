/* Basic Win32 types of the Linux platform layer, with their Windows widths.
   Engine and game code include <windows.h>; this header carries what every other platform
   header needs. On Windows the SDK's headers are used instead and none of this is built. */
#ifndef QP_WINDEF_H
#define QP_WINDEF_H

#include <stddef.h>
#include <stdint.h>

/* Functions of the platform libraries are exported; everything else in them stays hidden. */
#define QPLATAPI __attribute__((visibility("default")))

#ifdef __cplusplus
/* In C++ this gives a declaration C linkage, so its symbol name is unmangled and C and C++ callers
   bind to the same exported function. */
#define QP_EXTERN_C extern "C"
#define QP_EXTERN_C_BEGIN extern "C" {
#define QP_EXTERN_C_END }
#else
#define QP_EXTERN_C extern
#define QP_EXTERN_C_BEGIN
#define QP_EXTERN_C_END
#endif

/* x86-64 has one calling convention: the Windows ones are empty here. */
#define WINAPI
#define APIENTRY
#define CALLBACK
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define __stdcall
#define __cdecl
#define FAR
#define NEAR
#define CONST const
#ifndef IN
#define IN
#endif
#ifndef OUT
#define OUT
#endif

#ifndef NULL
/* <stddef.h> above normally defines NULL already, and the guard then keeps that definition. */
#define NULL 0
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

#define MAX_PATH 260

/* Linux x86-64 makes long 64 bits wide while Windows keeps it at 32, so LONG, ULONG and DWORD come
   from the fixed-width types. Replacing int32_t or uint32_t with long here would change the size
   of RECT, MSG and the other records built from them. */
typedef void               VOID;
typedef char               CHAR;
typedef short              SHORT;
typedef int32_t            LONG;
typedef int                INT;
typedef unsigned char      UCHAR;
typedef unsigned short     USHORT;
typedef uint32_t           ULONG;
typedef unsigned int       UINT;
typedef int                BOOL;
typedef unsigned char      BYTE;
typedef unsigned short     WORD;
typedef uint32_t           DWORD;
typedef float              FLOAT;
typedef int64_t            LONGLONG;
typedef uint64_t           ULONGLONG;
typedef uint64_t           DWORD64;
/* These follow the pointer size, 64 bits here. A pointer or handle carried in an integer needs one
   of them; a DWORD or LONG would drop its upper half. */
typedef intptr_t           INT_PTR;
typedef uintptr_t          UINT_PTR;
typedef intptr_t           LONG_PTR;
typedef uintptr_t          ULONG_PTR;
typedef ULONG_PTR          DWORD_PTR;
typedef ULONG_PTR          SIZE_T;
/* The platform's wide characters: Linux's own wchar_t (32 bits), which is what the C library's
   wide-character functions and our DirectShow layer speak. */
typedef wchar_t            WCHAR;

typedef UINT_PTR           WPARAM;
typedef LONG_PTR           LPARAM;
typedef LONG_PTR           LRESULT;
/* Signed on purpose: bit 31 marks failure, so SUCCEEDED and FAILED merely test the sign. */
typedef LONG               HRESULT;
typedef WORD               ATOM;
typedef DWORD              COLORREF;
typedef WORD               LANGID;

typedef BOOL*              PBOOL;
typedef BOOL*              LPBOOL;
typedef BYTE*              PBYTE;
typedef BYTE*              LPBYTE;
typedef int*               PINT;
typedef int*               LPINT;
typedef WORD*              PWORD;
typedef WORD*              LPWORD;
typedef LONG*              PLONG;
typedef LONG*              LPLONG;
typedef DWORD*             PDWORD;
typedef DWORD*             LPDWORD;
typedef void*              PVOID;
typedef void*              LPVOID;
typedef const void*        LPCVOID;
typedef CHAR*              PSTR;
typedef CHAR*              LPSTR;
typedef const CHAR*        PCSTR;
typedef const CHAR*        LPCSTR;
typedef WCHAR*             PWSTR;
typedef WCHAR*             LPWSTR;
typedef const WCHAR*       PCWSTR;
typedef const WCHAR*       LPCWSTR;
typedef void*              HANDLE;

/* Gives each handle kind its own struct pointer, so a C++ compiler rejects an HDC passed where an
   HWND is expected. HGDIOBJ stays void*, so fonts, bitmaps and brushes convert to it without a
   cast, but a result such as SelectObject's needs a cast back. */
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HMONITOR);
DECLARE_HANDLE(HKEY);
typedef HICON              HCURSOR;
typedef HINSTANCE          HMODULE;
typedef void*              HGDIOBJ;

/* The halves overlay QuadPart in little-endian order, low half first: QuadPart 0x100000002 reads
   as LowPart 2 and HighPart 1. HighPart is signed because it holds the sign of the whole value. */
typedef union _LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG  HighPart;
    } u;
    struct
    {
        DWORD LowPart;
        LONG  HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

/* By Windows convention right and bottom lie just outside the rectangle, so the width is right -
   left with no + 1. */
typedef struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT
{
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE
{
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
/* The step through DWORD stops sign extension. MAKELONG(5, -1) is 0xFFFF0005, a negative LONG;
   converted straight to 64 bits it would fill the upper half with ones, whereas through DWORD it
   becomes 0x00000000FFFF0005. */
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
/* Red sits in the lowest byte: RGB(1, 2, 3) is 0x00030201. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
/* True when the pointer value fits in 16 bits, meaning it holds a number and must not be read as a
   string. A null pointer passes the test too, as number 0. */
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#endif
