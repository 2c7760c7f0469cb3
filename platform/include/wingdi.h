/* GDI of the platform layer: stock objects, memory device contexts, 32-bit device-independent
   bitmaps with real pixels, and TrueType text drawn anti-aliased into them (FreeType behind). */
#ifndef QP_WINGDI_H
#define QP_WINGDI_H

#include "windef.h"

/* Palette entries and region data: Direct3D 8 uses them in SetPaletteEntries and Present. */
typedef struct tagPALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

#define RDH_RECTANGLES 1

typedef struct _RGNDATAHEADER
{
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT  rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;

typedef struct _RGNDATA
{
    RGNDATAHEADER rdh;
    char          Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;

/* ---- Stock objects (GetStockObject) -------------------------------------------------------- */
#define WHITE_BRUSH         0
#define LTGRAY_BRUSH        1
#define GRAY_BRUSH          2
#define DKGRAY_BRUSH        3
#define BLACK_BRUSH         4
#define NULL_BRUSH          5
#define HOLLOW_BRUSH        NULL_BRUSH
#define WHITE_PEN           6
#define BLACK_PEN           7
#define NULL_PEN            8
#define OEM_FIXED_FONT      10
#define ANSI_FIXED_FONT     11
#define ANSI_VAR_FONT       12
#define SYSTEM_FONT         13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE     15
#define SYSTEM_FIXED_FONT   16
#define DEFAULT_GUI_FONT    17
#define DC_BRUSH            18
#define DC_PEN              19

QP_EXTERN_C_BEGIN
/* A handle that stays valid for the whole process; null for an unknown index. */
QPLATAPI HGDIOBJ WINAPI GetStockObject(int i);
QP_EXTERN_C_END


/* ==== Device contexts, bitmaps and text (gdi_*.cpp) ============================================
   A memory DC (CreateCompatibleDC) draws into the DIB section selected into it; window DCs
   (GetDC, BeginPaint) measure and answer device caps but have no pixels to draw into. Text
   is code page 1252; fonts are TrueType faces found with fontconfig ("Arial", "Times New
   Roman", "Courier New", "Verdana" draw with their metric-compatible stand-ins). */

#define GDI_ERROR   0xFFFFFFFFL
#define HGDI_ERROR  ((HANDLE)(LONG_PTR)-1)
#define CLR_INVALID 0xFFFFFFFF

/* GetDeviceCaps indices */
#define DRIVERVERSION 0
#define TECHNOLOGY    2
#define HORZSIZE      4
#define VERTSIZE      6
#define HORZRES       8
#define VERTRES       10
#define BITSPIXEL     12
#define PLANES        14
#define NUMCOLORS     24
#define LOGPIXELSX    88
#define LOGPIXELSY    90
#define DT_RASDISPLAY 1

/* Mapping modes: only MM_TEXT (one logical unit is one pixel, y grows downward) */
#define MM_TEXT 1

/* Bitmaps */
#define BI_RGB         0L
#define DIB_RGB_COLORS 0

typedef struct tagRGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFOHEADER
{
    DWORD biSize;          /* 40 */
    LONG  biWidth;         /* pixels */
    LONG  biHeight;        /* pixels; negative: rows from the top down */
    WORD  biPlanes;        /* 1 */
    WORD  biBitCount;      /* bits per pixel */
    DWORD biCompression;   /* BI_RGB */
    DWORD biSizeImage;     /* bytes, 0 allowed for BI_RGB */
    LONG  biXPelsPerMeter;
    LONG  biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

typedef struct tagBITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD          bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

/* Fonts */
#define LF_FACESIZE 32

#define FW_DONTCARE   0
#define FW_THIN       100
#define FW_EXTRALIGHT 200
#define FW_LIGHT      300
#define FW_NORMAL     400
#define FW_REGULAR    400
#define FW_MEDIUM     500
#define FW_SEMIBOLD   600
#define FW_DEMIBOLD   600
#define FW_BOLD       700
#define FW_EXTRABOLD  800
#define FW_HEAVY      900

#define ANSI_CHARSET    0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET  2

#define OUT_DEFAULT_PRECIS  0
#define OUT_TT_PRECIS       4
#define OUT_TT_ONLY_PRECIS  7
#define CLIP_DEFAULT_PRECIS 0

#define DEFAULT_QUALITY        0
#define DRAFT_QUALITY          1
#define PROOF_QUALITY          2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY    4
#define CLEARTYPE_QUALITY      5

#define DEFAULT_PITCH  0
#define FIXED_PITCH    1
#define VARIABLE_PITCH 2
#define FF_DONTCARE    (0 << 4)
#define FF_ROMAN       (1 << 4)
#define FF_SWISS       (2 << 4)
#define FF_MODERN      (3 << 4)
#define FF_SCRIPT      (4 << 4)
#define FF_DECORATIVE  (5 << 4)

/* Text alignment (SetTextAlign) */
#define TA_NOUPDATECP 0
#define TA_UPDATECP   1
#define TA_LEFT       0
#define TA_RIGHT      2
#define TA_CENTER     6
#define TA_TOP        0
#define TA_BOTTOM     8
#define TA_BASELINE   24

/* ExtTextOutA options */
#define ETO_OPAQUE  0x0002
#define ETO_CLIPPED 0x0004

typedef struct tagTEXTMETRICA
{
    LONG tmHeight;           /* ascent + descent */
    LONG tmAscent;           /* top of the cell to the baseline */
    LONG tmDescent;          /* baseline to the bottom of the cell */
    LONG tmInternalLeading;  /* cell height less the character height */
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

QP_EXTERN_C_BEGIN
/* A memory DC with a 1 by 1 placeholder bitmap and the system font selected; hdc may be null
   (the screen) or any DC. */
QPLATAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
QPLATAPI BOOL WINAPI DeleteDC(HDC hdc);
/* 32 bits per pixel, BI_RGB, top-down (negative height) or bottom-up; the pixels are zeroed
   memory owned by the bitmap. No file mapping (hSection must be null). Null for anything
   else, with the last error ERROR_INVALID_PARAMETER (or ERROR_NOT_ENOUGH_MEMORY). */
QPLATAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage,
                                         VOID** ppvBits, HANDLE hSection, DWORD offset);
/* Answers the object of the same kind it replaces, null for a bad DC or object (a bitmap
   selected into another DC is refused, as on Windows). */
QPLATAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
/* Deleting an object still selected into a DC takes its handle away; the DC keeps drawing
   with it until something else is selected. Stock objects are never deleted. */
QPLATAPI BOOL WINAPI DeleteObject(HGDIOBJ ho);
/* 96 dots per inch; the screen's size for HORZRES and VERTRES; 32 bits per pixel. */
QPLATAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
/* MM_TEXT only: answers the previous mode, 0 for another mode or a bad DC. */
QPLATAPI int WINAPI SetMapMode(HDC hdc, int iMode);
QPLATAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
QPLATAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
QPLATAPI UINT WINAPI SetTextAlign(HDC hdc, UINT align);
/* Height > 0: cell height, < 0: character height, 0: a default size, in pixels. Width,
   escapement, orientation, underline, strike-out, charset and precisions are kept and not
   used; a face name longer than LF_FACESIZE - 1 characters is cut. Null when no installed face
   can stand in. */
QPLATAPI HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation,
                                  int cWeight, DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut,
                                  DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
/* cx: the sum of the characters' advances; cy: the cell height (tmHeight). */
QPLATAPI BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
QPLATAPI BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
/* Draws the characters at x, y as the text alignment says, filling their cell with the
   background colour; ETO_OPAQUE also fills lprect, ETO_CLIPPED clips to it; lpDx gives the
   advance of each character. */
QPLATAPI BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect,
                                 LPCSTR lpString, UINT c, const INT* lpDx);
QP_EXTERN_C_END

#endif
