// Private declarations of GDI (gdi_*.cpp): the objects behind the handles (device contexts,
// DIB sections, fonts), the handle table that owns them, and what the text functions need
// from the device-context side.
#ifndef QP_GDI_PRIVATE_H
#define QP_GDI_PRIVATE_H

#include "fontface.h"
#include "win32_internal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qp
{
namespace gdi
{

// A bitmap with its own memory: 32-bit pixels (B, G, R, unused from the lowest byte), rows of
// width * 4 bytes, the first row in memory at the top (top-down) or at the bottom.
struct Bitmap
{
    int                   width = 1;
    int                   height = 1;
    bool                  topDown = true;
    std::vector<uint32_t> pixels;
    HDC                   selectedInto = nullptr; // the DC that draws into it, if any

    uint32_t* Row(int y) { return &pixels[(size_t)(topDown ? y : height - 1 - y) * width]; }
};

struct FontObject
{
    std::shared_ptr<font::Font> face;
    int                         height = 0;
    int                         weight = FW_NORMAL;
    bool                        italic = false;
    bool                        underline = false;
    bool                        strikeOut = false;
    BYTE                        charSet = DEFAULT_CHARSET;
    BYTE                        pitchAndFamily = 0;
    std::string                 faceName; // as asked, at most LF_FACESIZE - 1 characters
};

struct DeviceContext
{
    bool                        memory = true;   // false: a window's DC (no pixels)
    HWND                        window = nullptr;
    std::shared_ptr<Bitmap>     bitmap;          // what a memory DC draws into
    HGDIOBJ                     bitmapHandle = nullptr;
    std::shared_ptr<FontObject> font;
    HGDIOBJ                     fontHandle = nullptr;
    HGDIOBJ                     brushHandle = nullptr;
    HGDIOBJ                     penHandle = nullptr;
    COLORREF                    textColor = 0x000000;
    COLORREF                    bkColor = 0xFFFFFF;
    UINT                        textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int                         mapMode = MM_TEXT;
    POINT                       current = {0, 0}; // the current position (TA_UPDATECP)
};

// What text output needs of a DC, copied out of the table under its lock. False (last error
// ERROR_INVALID_HANDLE) for a handle that is no DC.
struct DrawContext
{
    std::shared_ptr<DeviceContext> dc;
    std::shared_ptr<Bitmap>        bitmap; // null for a window DC
    std::shared_ptr<FontObject>    font;   // never null: the stock font when none was selected
};
bool GetDrawContext(HDC hdc, DrawContext& out);
// Moves the current position of a DC (TA_UPDATECP).
void SetCurrentPosition(HDC hdc, POINT p);

// A new font object in the handle table; null when no face can stand in for it.
HFONT AddFont(const std::shared_ptr<FontObject>& font);

// Sets the last error and answers the failure value of a function.
template <class T>
T Fail(DWORD error, T answer)
{
    SetLastError(error);
    return answer;
}

// Counts the call for the control interface and answers whether a test made it fail.
bool CallFails(const char* function);

} // namespace gdi
} // namespace qp

#endif
