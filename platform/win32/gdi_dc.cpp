// GDI's objects and device contexts: the handle table (DCs, DIB sections, fonts, and the stock
// objects of the windowing layer), memory DCs and the window DCs that GetDC hands out, object
// selection and deletion, device caps, mapping mode, colours and text alignment; and MulDiv,
// the kernel's rounding helper that font sizes go through.
#include "gdi_private.h"

#include <platctl.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace qp
{

namespace gdi
{

namespace
{
enum class Kind
{
    DC,
    Bitmap,
    Font
};

struct Object
{
    Kind                           kind;
    std::shared_ptr<DeviceContext> dc;
    std::shared_ptr<Bitmap>        bitmap;
    std::shared_ptr<FontObject>    font;
};

// Handles are numbers never reused within the process, apart from the windowing layer's
// stock handles and window-DC placeholders, so a stale handle is refused instead of reaching
// a newer object.
const uintptr_t kFirstHandle = 0x47440000u;

struct Table
{
    std::mutex                    lock;
    std::map<uintptr_t, Object>   objects;
    uintptr_t                     next = kFirstHandle;
    std::shared_ptr<Bitmap>       placeholderBitmap; // what a new memory DC holds (1 by 1)
    HGDIOBJ                       placeholderHandle = nullptr;
    std::map<int, std::shared_ptr<FontObject>> stockFonts;
};
Table& T()
{
    // Never destroyed: a game may delete its objects while the libraries unload.
    static Table* t = new Table;
    return *t;
}

uintptr_t AddLocked(Table& t, Object object)
{
    const uintptr_t h = t.next;
    t.next += 4;
    t.objects.emplace(h, std::move(object));
    return h;
}

Object* FindLocked(Table& t, const void* handle, Kind kind)
{
    auto it = t.objects.find((uintptr_t)handle);
    return it != t.objects.end() && it->second.kind == kind ? &it->second : nullptr;
}

// The 1 by 1 bitmap of a new memory DC: one per process, like Windows' stock bitmap.
HGDIOBJ PlaceholderBitmapLocked(Table& t)
{
    if (!t.placeholderHandle)
    {
        t.placeholderBitmap = std::make_shared<Bitmap>();
        t.placeholderBitmap->pixels.assign(1, 0);
        t.placeholderHandle = (HGDIOBJ)AddLocked(t, Object{Kind::Bitmap, nullptr, t.placeholderBitmap, nullptr});
    }
    return t.placeholderHandle;
}

// The stock fonts stand for faces of their kind: proportional sans, fixed, the dialog font.
std::shared_ptr<FontObject> StockFontLocked(Table& t, int index)
{
    auto it = t.stockFonts.find(index);
    if (it != t.stockFonts.end())
        return it->second;
    auto f = std::make_shared<FontObject>();
    const bool fixed = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
    f->faceName = fixed ? "Courier New" : index == DEFAULT_GUI_FONT ? "MS Sans Serif" : "Arial";
    f->height = index == DEFAULT_GUI_FONT ? -11 : 16;
    f->weight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
    f->pitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
    f->face = font::Font::Open(font::FontSpec{f->faceName, f->height, f->weight, false, true});
    t.stockFonts[index] = f;
    return f;
}

bool IsStockFont(int index)
{
    return index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == ANSI_VAR_FONT ||
           index == SYSTEM_FONT || index == DEVICE_DEFAULT_FONT || index == SYSTEM_FIXED_FONT ||
           index == DEFAULT_GUI_FONT;
}

HDC NewDC(bool memory, HWND window)
{
    Table&                      t = T();
    std::lock_guard<std::mutex> l(t.lock);
    auto                        dc = std::make_shared<DeviceContext>();
    dc->memory = memory;
    dc->window = window;
    if (memory)
    {
        dc->bitmapHandle = PlaceholderBitmapLocked(t);
        dc->bitmap = t.placeholderBitmap;
    }
    dc->fontHandle = GetStockObject(SYSTEM_FONT);
    dc->font = StockFontLocked(t, SYSTEM_FONT);
    dc->brushHandle = GetStockObject(WHITE_BRUSH);
    dc->penHandle = GetStockObject(BLACK_PEN);
    return (HDC)AddLocked(t, Object{Kind::DC, dc, nullptr, nullptr});
}

// Called with the table lock held: the DC lets go of its bitmap.
void ReleaseBitmapLocked(DeviceContext& dc)
{
    if (dc.bitmap && dc.bitmap->selectedInto)
        dc.bitmap->selectedInto = nullptr;
}

// Memory DCs go with DeleteDC, window DCs with ReleaseDC: each refuses the other kind.
bool DeleteDCInternal(HDC hdc, bool memory)
{
    Table&                      t = T();
    std::lock_guard<std::mutex> l(t.lock);
    Object*                     o = FindLocked(t, hdc, Kind::DC);
    if (!o || o->dc->memory != memory)
        return false;
    ReleaseBitmapLocked(*o->dc);
    t.objects.erase((uintptr_t)hdc);
    return true;
}

// GetDC, BeginPaint and ReleaseDC of the windowing layer hand out these.
HDC GetWindowDC(HWND window)
{
    return NewDC(false, window);
}

int ReleaseWindowDC(HWND, HDC dc)
{
    return DeleteDCInternal(dc, false) ? 1 : 0;
}

struct ProviderRegistrar
{
    ProviderRegistrar() { SetWindowDCProvider(&GetWindowDC, &ReleaseWindowDC); }
} g_provider;

template <class Fn>
auto WithDC(HDC hdc, Fn fn, decltype(fn(std::declval<DeviceContext&>())) bad)
{
    Table&                      t = T();
    std::lock_guard<std::mutex> l(t.lock);
    Object*                     o = FindLocked(t, hdc, Kind::DC);
    if (!o)
        return Fail(ERROR_INVALID_HANDLE, bad);
    return fn(*o->dc);
}
// The setters that answer the value they replace, or bad for a handle that is no DC.
template <class T>
T ExchangeSetting(HDC hdc, T DeviceContext::*field, T value, T bad)
{
    return WithDC(
        hdc,
        [&](DeviceContext& dc)
        {
            const T previous = dc.*field;
            dc.*field = value;
            return previous;
        },
        bad);
}
} // namespace

bool CallFails(const char* function)
{
    return InjectedResult(function) != S_OK;
}

bool GetDrawContext(HDC hdc, DrawContext& out)
{
    Table&                      t = T();
    std::lock_guard<std::mutex> l(t.lock);
    Object*                     o = FindLocked(t, hdc, Kind::DC);
    if (!o)
        return Fail(ERROR_INVALID_HANDLE, false);
    out.dc = o->dc;
    out.bitmap = o->dc->memory ? o->dc->bitmap : nullptr;
    out.font = o->dc->font ? o->dc->font : StockFontLocked(t, SYSTEM_FONT);
    return true;
}

void SetCurrentPosition(HDC hdc, POINT p)
{
    WithDC(
        hdc, [&](DeviceContext& dc) { dc.current = p; return 0; }, 0);
}

HFONT AddFont(const std::shared_ptr<FontObject>& font)
{
    Table&                      t = T();
    std::lock_guard<std::mutex> l(t.lock);
    return (HFONT)AddLocked(t, Object{Kind::Font, nullptr, nullptr, font});
}

} // namespace gdi
} // namespace qp

namespace platctl
{
int LiveGdiObjects()
{
    qp::gdi::Table&             t = qp::gdi::T();
    std::lock_guard<std::mutex> l(t.lock);
    int                         n = 0;
    for (const auto& entry : t.objects)
        n += (HGDIOBJ)entry.first != t.placeholderHandle;
    return n;
}
} // namespace platctl

using namespace qp::gdi;

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    if (CallFails("CreateCompatibleDC"))
        return Fail(ERROR_NOT_ENOUGH_MEMORY, (HDC) nullptr);
    if (hdc)
    {
        Table&                      t = T();
        std::lock_guard<std::mutex> l(t.lock);
        if (!FindLocked(t, hdc, Kind::DC))
            return Fail(ERROR_INVALID_HANDLE, (HDC) nullptr);
    }
    return NewDC(true, nullptr);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    return DeleteDCInternal(hdc, true) ? TRUE : Fail(ERROR_INVALID_HANDLE, FALSE);
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits,
                                HANDLE hSection, DWORD offset)
{
    (void)offset;
    if (ppvBits)
        *ppvBits = nullptr;
    if (CallFails("CreateDIBSection"))
        return Fail(ERROR_NOT_ENOUGH_MEMORY, (HBITMAP) nullptr);
    if (!pbmi || usage != DIB_RGB_COLORS || hSection)
        return Fail(ERROR_INVALID_PARAMETER, (HBITMAP) nullptr);
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    const int64_t           height = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
    // 32-bit uncompressed sections only: what text output draws into.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || height == 0 || h.biPlanes != 1 ||
        h.biBitCount != 32 || h.biCompression != BI_RGB || (int64_t)h.biWidth * height > (1 << 28))
        return Fail(ERROR_INVALID_PARAMETER, (HBITMAP) nullptr);
    Table& t = T();
    {
        std::lock_guard<std::mutex> l(t.lock);
        if (hdc && !FindLocked(t, hdc, Kind::DC))
            return Fail(ERROR_INVALID_HANDLE, (HBITMAP) nullptr);
    }
    auto b = std::make_shared<Bitmap>();
    b->width = h.biWidth;
    b->height = (int)height;
    b->topDown = h.biHeight < 0;
    b->pixels.assign((size_t)b->width * b->height, 0);
    std::lock_guard<std::mutex> l(t.lock);
    HBITMAP handle = (HBITMAP)AddLocked(t, Object{Kind::Bitmap, nullptr, b, nullptr});
    if (ppvBits)
        *ppvBits = b->pixels.data();
    return handle;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    Table&                      t = T();
    std::lock_guard<std::mutex> l(t.lock);
    Object*                     o = FindLocked(t, hdc, Kind::DC);
    if (!o || !h)
        return Fail(ERROR_INVALID_HANDLE, (HGDIOBJ) nullptr);
    DeviceContext& dc = *o->dc;
    HGDIOBJ        previous = nullptr;
    const int      stock = qp::StockObjectIndex(h);
    if (stock >= 0)
    {
        if (IsStockFont(stock))
        {
            previous = dc.fontHandle;
            dc.font = StockFontLocked(t, stock);
            dc.fontHandle = h;
        }
        else if (stock <= NULL_BRUSH || stock == DC_BRUSH)
        {
            previous = dc.brushHandle;
            dc.brushHandle = h;
        }
        else if (stock <= NULL_PEN || stock == DC_PEN)
        {
            previous = dc.penHandle;
            dc.penHandle = h;
        }
        else
            return Fail(ERROR_INVALID_PARAMETER, (HGDIOBJ) nullptr); // the palette
        return previous;
    }
    auto it = t.objects.find((uintptr_t)h);
    if (it == t.objects.end() || it->second.kind == Kind::DC)
        return Fail(ERROR_INVALID_HANDLE, (HGDIOBJ) nullptr);
    if (it->second.kind == Kind::Font)
    {
        previous = dc.fontHandle;
        dc.font = it->second.font;
        dc.fontHandle = h;
        return previous;
    }
    // A bitmap: memory DCs only, and one DC at a time (the placeholder is every DC's).
    const std::shared_ptr<Bitmap>& b = it->second.bitmap;
    const bool placeholder = h == t.placeholderHandle;
    if (!dc.memory || (!placeholder && b->selectedInto && b->selectedInto != hdc))
        return Fail(ERROR_INVALID_PARAMETER, (HGDIOBJ) nullptr);
    previous = dc.bitmapHandle;
    ReleaseBitmapLocked(dc);
    dc.bitmap = b;
    dc.bitmapHandle = h;
    if (!placeholder)
        b->selectedInto = hdc;
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    if (!ho)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (qp::StockObjectIndex(ho) >= 0)
        return TRUE; // stock objects stay
    Table&                      t = T();
    std::lock_guard<std::mutex> l(t.lock);
    auto                        it = t.objects.find((uintptr_t)ho);
    if (it == t.objects.end() || it->second.kind == Kind::DC || ho == t.placeholderHandle)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    // A DC that still has it selected keeps its own reference and draws on with it.
    t.objects.erase(it);
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    {
        Table&                      t = T();
        std::lock_guard<std::mutex> l(t.lock);
        if (!FindLocked(t, hdc, Kind::DC))
            return Fail(ERROR_INVALID_HANDLE, 0);
    }
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    switch (index)
    {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZRES:
        return screenW;
    case VERTRES:
        return screenH;
    case HORZSIZE: // millimetres at 96 dots per inch
        return MulDiv(screenW, 254, 960);
    case VERTSIZE:
        return MulDiv(screenH, 254, 960);
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1; // more than 256 colours
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

int WINAPI SetMapMode(HDC hdc, int iMode)
{
    return WithDC(
        hdc,
        [&](DeviceContext& dc)
        {
            if (iMode != MM_TEXT)
                return Fail(ERROR_INVALID_PARAMETER, 0); // the scaled modes are not offered
            const int previous = dc.mapMode;
            dc.mapMode = iMode;
            return previous;
        },
        0);
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    return ExchangeSetting(hdc, &DeviceContext::textColor, (COLORREF)(color & 0xFFFFFF),
                           (COLORREF)CLR_INVALID);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    return ExchangeSetting(hdc, &DeviceContext::bkColor, (COLORREF)(color & 0xFFFFFF),
                           (COLORREF)CLR_INVALID);
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align)
{
    return ExchangeSetting(hdc, &DeviceContext::textAlign,
                           (UINT)(align & (TA_UPDATECP | TA_CENTER | TA_BASELINE)), (UINT)GDI_ERROR);
}

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    const int64_t product = (int64_t)nNumber * nNumerator;
    int64_t       q = product / nDenominator;
    const int64_t r = product % nDenominator;
    // Halves round away from zero: compare twice the remainder with the divisor.
    if (std::llabs(r) * 2 >= std::llabs((int64_t)nDenominator))
        q += ((product < 0) != (nDenominator < 0)) ? -1 : 1;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return (int)q;
}

} // extern "C"
