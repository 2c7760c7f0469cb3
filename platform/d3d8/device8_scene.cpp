// IDirect3DDevice8, part three: scenes, Clear, Present and the front buffer (what the display
// shows, shown in the window through the windowing layer when there is a display), the back
// buffers, render target and depth buffer, and the surface copies CopyRects and UpdateTexture.
#include "device8.h"

#include "raster/raster.h"

#include "../win32/win32_internal.h"

#include <algorithm>
#include <cstring>

namespace qp
{
namespace d3d
{

namespace
{
// Returns a string by value; Present calls c_str() on the temporaries, which live until its call
// to Answer has finished.
std::string RectText(const RECT* r)
{
    if (!r)
        return "null";
    return ArgText("{%ld, %ld, %ld, %ld}", static_cast<long>(r->left), static_cast<long>(r->top),
                   static_cast<long>(r->right), static_cast<long>(r->bottom));
}

// Tells whether a surface is one this device made, and fills info on the way, so callers can go on
// to test its size, format and usage. Info should be relied on only after a true result.
bool OurSurface(IDirect3DSurface8* surface, Device* device, ResourceInfo& info)
{
    return surface && GetResourceInfo(surface, info) && info.type == D3DRTYPE_SURFACE &&
           info.device == device;
}
} // namespace

// ---- Scenes -------------------------------------------------------------------------------------

HRESULT Device::BeginScene()
{
    static const char* const method = "IDirect3DDevice8::BeginScene";
    HRESULT                  hr = Injected(method);
    if (!hr && m_inScene)
        hr = D3DERR_INVALIDCALL; // scenes do not nest
    if (!hr)
        m_inScene = true;
    return Answer(method, hr, "%s", "");
}

// Must pair with BeginScene: an EndScene without an open scene fails and changes nothing.
HRESULT Device::EndScene()
{
    static const char* const method = "IDirect3DDevice8::EndScene";
    HRESULT                  hr = Injected(method);
    if (!hr && !m_inScene)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        m_inScene = false;
    return Answer(method, hr, "%s", "");
}

// Checks the flags, the rectangles and the surfaces, then clears within the current viewport. It
// does not need an open scene, unlike the draws.
HRESULT Device::Clear(DWORD Count, CONST D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                      DWORD Stencil)
{
    static const char* const method = "IDirect3DDevice8::Clear";
    HRESULT                  hr = Injected(method);
    SurfaceMemory            target{};
    SurfaceMemory            depth{};
    if (!hr)
    {
        const DWORD       known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
        // The depth memory is looked up whatever the flags say, because the tests below need to
        // know both whether it exists and whether its format has stencil bits.
        const bool        haveDepth = m_depthStencil && GetSurfaceMemory(m_depthStencil, depth);
        const FormatInfo* depthInfo = haveDepth ? FindFormat(depth.format) : nullptr;
        // The depth test is written as a negated range so that a NaN, for which both comparisons
        // are false, is refused as well.
        if (Flags == 0 || (Flags & ~known) || (Count && !pRects) || !(Z >= 0.f && Z <= 1.f))
            hr = D3DERR_INVALIDCALL;
        else if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !haveDepth)
            hr = D3DERR_INVALIDCALL; // nothing to clear the depth of
        else if ((Flags & D3DCLEAR_STENCIL) && (!depthInfo || depthInfo->stencilBits == 0))
            hr = D3DERR_INVALIDCALL;
        else if (!GetSurfaceMemory(m_renderTarget, target))
            hr = D3DERR_INVALIDCALL;
        // A failed lookup may have left something in the structure; the rasteriser gets an empty
        // one instead.
        if (!haveDepth)
            depth = SurfaceMemory{};
    }
    // A lost device accepts the call and draws nothing, as Direct3D 8 does. A rectangle list
    // with no rectangles in it clears nothing: only a null list means the whole viewport.
    if (!hr && !IsLost() && !(pRects && Count == 0))
        raster::Clear(target, depth, m_state.viewport, pRects ? Count : 0, pRects, Flags, Color, Z,
                      Stencil);
    return Answer(method, hr, "%lu, %p, 0x%lx, 0x%08lx, %g, %lu", static_cast<unsigned long>(Count),
                  static_cast<const void*>(pRects), static_cast<unsigned long>(Flags),
                  static_cast<unsigned long>(Color), Z, static_cast<unsigned long>(Stencil));
}

// ---- Presentation -------------------------------------------------------------------------------

void Device::UpdateFrontBuffer(const RECT* source, const RECT* dest)
{
    SurfaceMemory back{};
    if (m_backBuffers.empty() || !GetSurfaceMemory(m_backBuffers[0], back))
        return;
    // A view onto m_front, not a copy, so writing through it changes the front buffer. Four bytes
    // per pixel give the pitch.
    SurfaceMemory front{D3DFMT_X8R8G8B8, m_frontWidth, m_frontHeight, m_frontWidth * 4,
                        reinterpret_cast<BYTE*>(m_front.data())};

    RECT src{0, 0, LONG(back.width), LONG(back.height)};
    if (source)
        src = *source;
    // Full screen with no rectangle given, the back buffer is placed at the top left corner at its
    // own size.
    RECT dst{0, 0, LONG(back.width), LONG(back.height)};
    if (m_params.Windowed)
    {
        // Windowed the back buffer fills the window's client area, which sits in the desktop.
        HWND window = m_params.hDeviceWindow ? m_params.hDeviceWindow : m_focusWindow;
        // If the client area cannot be read or is empty, as for a minimised window, dst keeps the
        // back buffer's size.
        RECT client{0, 0, LONG(back.width), LONG(back.height)};
        if (window && GetClientRect(window, &client) && client.right > 0 && client.bottom > 0)
            dst = client;
        if (dest)
            dst = *dest;
        // Up to here dst is relative to the client area. Adding the client origin turns it into
        // desktop coordinates, which is how m_front is addressed; a caller's dest rectangle is
        // moved in the same way.
        POINT origin{0, 0};
        if (window)
            ClientToScreen(window, &origin);
        dst.left += origin.x;
        dst.right += origin.x;
        dst.top += origin.y;
        dst.bottom += origin.y;
    }
    else if (dest)
        dst = *dest;

    // Clip the source to the back buffer; an empty rectangle shows nothing.
    src.left = std::max<LONG>(src.left, 0);
    src.top = std::max<LONG>(src.top, 0);
    src.right = std::min<LONG>(src.right, LONG(back.width));
    src.bottom = std::min<LONG>(src.bottom, LONG(back.height));
    // Besides showing nothing, this ensures that dw and dh are above zero before they are used as
    // divisors below.
    if (src.right <= src.left || src.bottom <= src.top || dst.right <= dst.left ||
        dst.bottom <= dst.top)
        return;

    const LONG sw = src.right - src.left, sh = src.bottom - src.top;
    const LONG dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    // Same size and wholly on the display: the rectangle can be converted directly, with no
    // sampling or clipping.
    if (sw == dw && sh == dh && dst.left >= 0 && dst.top >= 0 && dst.right <= LONG(m_frontWidth) &&
        dst.bottom <= LONG(m_frontHeight))
    {
        raster::ConvertRect(back, src, front, POINT{dst.left, dst.top});
        return;
    }
    // Stretched or partly off screen: nearest sample per front-buffer pixel.
    const LONG x0 = std::max<LONG>(dst.left, 0), x1 = std::min<LONG>(dst.right, LONG(m_frontWidth));
    const LONG y0 = std::max<LONG>(dst.top, 0),
               y1 = std::min<LONG>(dst.bottom, LONG(m_frontHeight));
    for (LONG y = y0; y < y1; ++y)
    {
        // Because y stays below dst.bottom, the result stays below src.bottom. The product is
        // 64-bit, as an offset times a height could pass 32 bits.
        const UINT sy = UINT(src.top + (int64_t(y - dst.top) * sh) / dh);
        for (LONG x = x0; x < x1; ++x)
        {
            // For example, dst.left = -100, dw = 200, sw = 400 and src.left = 0: the first visible
            // pixel, x = 0, samples column 100 * 400 / 200 = 200.
            const UINT sx = UINT(src.left + (int64_t(x - dst.left) * sw) / dw);
            // The top byte is forced to full, so a pixel written here is opaque whatever alpha the
            // back buffer held.
            m_front[size_t(y) * m_frontWidth + size_t(x)] =
                raster::ReadPixel(back, sx, sy) | 0xFF000000u;
        }
    }
}

// Hands the finished front buffer to the windowing layer. It reads m_front alone, so
// UpdateFrontBuffer has to run first for a new frame to appear.
void Device::ShowFrontBuffer(HWND window)
{
    if (!window || m_front.empty())
        return;
    // Full screen, the window stands for the display and receives the whole buffer.
    if (!m_params.Windowed)
    {
        qp::PresentToWindow(window, m_front.data(), int(m_frontWidth), int(m_frontHeight),
                            int(m_frontWidth * 4));
        return;
    }
    // Windowed: the part of the desktop under the window's client area.
    RECT client{0, 0, 0, 0};
    if (!GetClientRect(window, &client))
        return;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // Parts of the window beyond the edge of the desktop have no pixels in m_front; a window
    // wholly outside is left as it is.
    const LONG x0 = std::max<LONG>(origin.x, 0), y0 = std::max<LONG>(origin.y, 0);
    const LONG x1 = std::min<LONG>(origin.x + client.right, LONG(m_frontWidth));
    const LONG y1 = std::min<LONG>(origin.y + client.bottom, LONG(m_frontHeight));
    if (x1 <= x0 || y1 <= y0)
        return;
    // The start is an offset into the desktop image: with a display 1024 wide and a client origin
    // of 100, 50 it is 50 * 1024 + 100 = 51300. The pitch stays that of the full display, since
    // the rows still lie that far apart.
    qp::PresentToWindow(window, &m_front[size_t(y0) * m_frontWidth + size_t(x0)], int(x1 - x0),
                        int(y1 - y0), int(m_frontWidth * 4));
}

// Shows back buffer 0. Refused calls leave the front buffer and the window untouched. The dirty
// region is accepted but used only in the text for Answer.
HRESULT Device::Present(CONST RECT* pSourceRect, CONST RECT* pDestRect, HWND hDestWindowOverride,
                        CONST RGNDATA* pDirtyRegion)
{
    static const char* const method = "IDirect3DDevice8::Present";
    HRESULT                  hr = Injected(method);
    if (!hr)
    {
        // Tested first, so a lost device is reported as lost even inside a scene. The draws and
        // Clear succeed silently in that state, which makes this one of the calls where the
        // application learns of the loss.
        if (IsLost())
            hr = D3DERR_DEVICELOST;
        else if (m_inScene)
            hr = D3DERR_INVALIDCALL; // the frame is not finished
        else if ((pSourceRect || pDestRect) && m_params.SwapEffect != D3DSWAPEFFECT_COPY &&
                 m_params.SwapEffect != D3DSWAPEFFECT_COPY_VSYNC)
            hr = D3DERR_INVALIDCALL; // only copy chains present part of the buffer
    }
    if (!hr)
    {
        UpdateFrontBuffer(pSourceRect, pDestRect);
        // The override comes first, then the device window, then the focus window. If all three
        // are null, ShowFrontBuffer returns at once.
        HWND window = hDestWindowOverride      ? hDestWindowOverride
                      : m_params.hDeviceWindow ? m_params.hDeviceWindow
                                               : m_focusWindow;
        ShowFrontBuffer(window);
    }
    return Answer(method, hr, "%s, %s, %p, %p", RectText(pSourceRect).c_str(),
                  RectText(pDestRect).c_str(), static_cast<void*>(hDestWindowOverride),
                  static_cast<const void*>(pDirtyRegion));
}

// Reads what was last presented, not the back buffer, so drawing done since the last Present is
// not in it. When windowed, the copy still covers the whole desktop image.
HRESULT Device::GetFrontBuffer(IDirect3DSurface8* pDestSurface)
{
    static const char* const method = "IDirect3DDevice8::GetFrontBuffer";
    HRESULT                  hr = Injected(method);
    ResourceInfo             info;
    SurfaceMemory            dest{};
    if (!hr)
    {
        // The copy needs an A8R8G8B8 surface in system memory (an image surface) as big as
        // the display.
        if (!OurSurface(pDestSurface, this, info) || info.pool != D3DPOOL_SYSTEMMEM ||
            info.format != D3DFMT_A8R8G8B8 ||
            info.width != m_frontWidth || info.height != m_frontHeight || info.locked ||
            !GetSurfaceMemory(pDestSurface, dest))
            hr = D3DERR_INVALIDCALL;
        else if (IsLost())
            hr = D3DERR_DEVICELOST;
    }
    if (!hr)
    {
        SurfaceMemory front{D3DFMT_X8R8G8B8, m_frontWidth, m_frontHeight, m_frontWidth * 4,
                            reinterpret_cast<BYTE*>(m_front.data())};
        raster::ConvertRect(front, RECT{0, 0, LONG(m_frontWidth), LONG(m_frontHeight)}, dest,
                            POINT{0, 0});
    }
    return Answer(method, hr, "%p", static_cast<void*>(pDestSurface));
}

// Index 0 is the buffer Present shows. The caller receives a reference of its own and has to
// release it; on failure the output is cleared so that no stale pointer is left there.
HRESULT Device::GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type,
                              IDirect3DSurface8** ppBackBuffer)
{
    static const char* const method = "IDirect3DDevice8::GetBackBuffer";
    HRESULT                  hr = Injected(method);
    if (!hr &&
        (!ppBackBuffer || BackBuffer >= m_backBuffers.size() || Type != D3DBACKBUFFER_TYPE_MONO))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        *ppBackBuffer = m_backBuffers[BackBuffer];
        (*ppBackBuffer)->AddRef();
    }
    else if (ppBackBuffer)
        *ppBackBuffer = nullptr;
    return Answer(method, hr, "%u, %d, %p", BackBuffer, int(Type),
                  static_cast<void*>(ppBackBuffer));
}

// ---- Render target and depth buffer -------------------------------------------------------------

HRESULT Device::SetRenderTarget(IDirect3DSurface8* pRenderTarget, IDirect3DSurface8* pNewZStencil)
{
    static const char* const method = "IDirect3DDevice8::SetRenderTarget";
    HRESULT                  hr = Injected(method);
    IDirect3DSurface8*       target = pRenderTarget ? pRenderTarget : m_renderTarget;
    ResourceInfo             rt{}, ds{};
    if (!hr)
    {
        // The target's details in rt are needed by the depth tests and the viewport below, even
        // when the target stays the same. The depth surface may be larger than the target but not
        // smaller, and its format must suit both the display mode and the target.
        if (!OurSurface(target, this, rt) || !(rt.usage & D3DUSAGE_RENDERTARGET))
            hr = D3DERR_INVALIDCALL;
        else if (pNewZStencil &&
                 (!OurSurface(pNewZStencil, this, ds) || !(ds.usage & D3DUSAGE_DEPTHSTENCIL) ||
                  ds.width < rt.width || ds.height < rt.height ||
                  CheckDepthStencilRule(*m_adapters, m_adapter, m_type,
                                        m_adapters->current[m_adapter].Format, rt.format,
                                        ds.format)))
            hr = D3DERR_INVALIDCALL;
    }
    if (!hr)
    {
        // The new references are taken before the old ones are dropped. The surfaces may be the
        // ones already bound, and releasing first could free one just before it is bound again.
        AddBindingRef(target);
        AddBindingRef(pNewZStencil);
        ReleaseBindingRef(m_renderTarget);
        ReleaseBindingRef(m_depthStencil);
        m_renderTarget = target;
        m_depthStencil = pNewZStencil;
        // A new target gets a viewport over all of it.
        m_state.viewport = D3DVIEWPORT8{0, 0, rt.width, rt.height, 0.f, 1.f};
    }
    return Answer(method, hr, "%p, %p", static_cast<void*>(pRenderTarget),
                  static_cast<void*>(pNewZStencil));
}

// Adds a reference for the caller to release. The output is nulled on failure.
HRESULT Device::GetRenderTarget(IDirect3DSurface8** ppRenderTarget)
{
    static const char* const method = "IDirect3DDevice8::GetRenderTarget";
    HRESULT                  hr = Injected(method);
    if (!hr && (!ppRenderTarget || !m_renderTarget))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        *ppRenderTarget = m_renderTarget;
        m_renderTarget->AddRef();
    }
    else if (ppRenderTarget)
        *ppRenderTarget = nullptr;
    return Answer(method, hr, "%p", static_cast<void*>(ppRenderTarget));
}

// A missing depth buffer gives D3DERR_NOTFOUND, apart from the D3DERR_INVALIDCALL for a null
// output pointer, so callers can tell a normal state from a mistake.
HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface)
{
    static const char* const method = "IDirect3DDevice8::GetDepthStencilSurface";
    HRESULT                  hr = Injected(method);
    if (!hr && !ppZStencilSurface)
        hr = D3DERR_INVALIDCALL;
    else if (!hr && !m_depthStencil)
        hr = D3DERR_NOTFOUND;
    if (!hr)
    {
        *ppZStencilSurface = m_depthStencil;
        m_depthStencil->AddRef();
    }
    else if (ppZStencilSurface)
        *ppZStencilSurface = nullptr;
    return Answer(method, hr, "%p", static_cast<void*>(ppZStencilSurface));
}

// ---- Copies -------------------------------------------------------------------------------------

namespace
{
// Copies one rectangle between two surfaces of the same format, row by row (rows of blocks for
// DXT formats). The rectangle is checked by the caller.
void CopyRect(const SurfaceMemory& src, const RECT& r, const SurfaceMemory& dst, POINT at)
{
    // The result is used without a null test; CopyRects has already looked this format up and
    // refused unknown ones.
    const FormatInfo* info = FindFormat(src.format);
    // For DXT the unit is a block of 4x4 pixels. A 64x32 rectangle in a format with 8-byte blocks
    // is 8 rows of 16 * 8 = 128 bytes; with 32-bit pixels it is 32 rows of 256.
    const UINT        block = info->blockBytes ? 4 : 1;
    const UINT        unitBytes = info->blockBytes ? info->blockBytes : info->bitsPerPixel / 8;
    const UINT        rows = UINT(r.bottom - r.top) / block;
    const UINT        bytes = UINT(r.right - r.left) / block * unitBytes;
    for (UINT row = 0; row < rows; ++row)
    {
        // Each surface steps by its own pitch, which need not match the other's. Coordinates are
        // divided down to blocks, so they must be multiples of 4 for DXT.
        const BYTE* from = src.bits + size_t(UINT(r.top) / block + row) * src.pitch +
                           size_t(UINT(r.left) / block) * unitBytes;
        BYTE* to = dst.bits + size_t(UINT(at.y) / block + row) * dst.pitch +
                   size_t(UINT(at.x) / block) * unitBytes;
        std::memmove(to, from, bytes);
    }
}
} // namespace

// Copies rectangles between two different surfaces of this device that share a format. No
// conversion or stretching takes place, and depth formats are refused.
HRESULT Device::CopyRects(IDirect3DSurface8* pSourceSurface, CONST RECT* pSourceRectsArray,
                          UINT cRects, IDirect3DSurface8* pDestinationSurface,
                          CONST POINT* pDestPointsArray)
{
    static const char* const method = "IDirect3DDevice8::CopyRects";
    HRESULT                  hr = Injected(method);
    ResourceInfo             si{}, di{};
    SurfaceMemory            sm{}, dm{};
    if (!hr)
    {
        const FormatInfo* fmt = nullptr;
        // fmt is assigned in the middle of the chain and stays null if an earlier test fails,
        // which is why the alignment below tests it again.
        if (!OurSurface(pSourceSurface, this, si) || !OurSurface(pDestinationSurface, this, di) ||
            pSourceSurface == pDestinationSurface || si.format != di.format || si.locked ||
            di.locked || !(fmt = FindFormat(si.format)) || fmt->isDepth ||
            !GetSurfaceMemory(pSourceSurface, sm) || !GetSurfaceMemory(pDestinationSurface, dm) ||
            (cRects && !pSourceRectsArray))
            hr = D3DERR_INVALIDCALL;
        const UINT align = fmt && fmt->blockBytes ? 4 : 1;
        // A null array means one copy of the whole surface. An array with a count of 0 passes the
        // checks, copies nothing and succeeds.
        const UINT count = pSourceRectsArray ? cRects : 1;
        // Check every rectangle before copying any, so a bad one changes nothing.
        for (UINT i = 0; !hr && i < count; ++i)
        {
            const RECT  r = pSourceRectsArray ? pSourceRectsArray[i]
                                              : RECT{0, 0, LONG(si.width), LONG(si.height)};
            // Without destination points, a rectangle lands at the same position it had in the
            // source.
            const POINT p = pDestPointsArray ? pDestPointsArray[i] : POINT{r.left, r.top};
            const POINT at = pDestPointsArray || pSourceRectsArray ? p : POINT{0, 0};
            // Signs are tested first, so the casts to UINT below act on non-negative values. The
            // destination sums are 64-bit so that a large offset cannot wrap. For DXT, corners
            // must lie on multiples of 4, while a right or bottom edge may also be the surface's
            // own edge: in a surface 6 wide, right = 6 passes and right = 5 does not.
            if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top ||
                UINT(r.right) > si.width || UINT(r.bottom) > si.height || at.x < 0 || at.y < 0 ||
                uint64_t(at.x) + UINT(r.right - r.left) > di.width ||
                uint64_t(at.y) + UINT(r.bottom - r.top) > di.height ||
                (align > 1 && ((r.left | r.top | at.x | at.y) % 4 ||
                               (UINT(r.right) % 4 && UINT(r.right) != si.width) ||
                               (UINT(r.bottom) % 4 && UINT(r.bottom) != si.height))))
                hr = D3DERR_INVALIDCALL;
        }
        // Works out the rectangle and point exactly as the checking pass did; a change to one loop
        // has to be made in the other, or unchecked values would be copied.
        for (UINT i = 0; !hr && i < count; ++i)
        {
            const RECT  r = pSourceRectsArray ? pSourceRectsArray[i]
                                              : RECT{0, 0, LONG(si.width), LONG(si.height)};
            const POINT p = pDestPointsArray ? pDestPointsArray[i] : POINT{r.left, r.top};
            const POINT at = pDestPointsArray || pSourceRectsArray ? p : POINT{0, 0};
            RECT        rounded = r;
            if (align > 1)
            {
                // Rounds a partial last block up, since CopyRect divides downward: a right edge of
                // 6 becomes 8, which is two blocks, where 6 / 4 would lose the second.
                rounded.right = LONG((UINT(r.right) + 3) / 4 * 4);
                rounded.bottom = LONG((UINT(r.bottom) + 3) / 4 * 4);
            }
            CopyRect(sm, rounded, dm, at);
        }
    }
    return Answer(method, hr, "%p, %p, %u, %p, %p", static_cast<void*>(pSourceSurface),
                  static_cast<const void*>(pSourceRectsArray), cRects,
                  static_cast<void*>(pDestinationSurface),
                  static_cast<const void*>(pDestPointsArray));
}

// Uploads the levels of a system memory texture to a default pool texture of the same format. The
// source may have larger levels than the destination needs; those are passed over.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture8* pSourceTexture,
                              IDirect3DBaseTexture8* pDestinationTexture)
{
    static const char* const method = "IDirect3DDevice8::UpdateTexture";
    HRESULT                  hr = Injected(method);
    ResourceInfo             si{}, di{};
    if (!hr && (!pSourceTexture || !pDestinationTexture || !GetResourceInfo(pSourceTexture, si) ||
                !GetResourceInfo(pDestinationTexture, di) || si.type != D3DRTYPE_TEXTURE ||
                di.type != D3DRTYPE_TEXTURE || si.device != this || di.device != this ||
                si.pool != D3DPOOL_SYSTEMMEM || di.pool != D3DPOOL_DEFAULT ||
                si.format != di.format || si.locked || di.locked))
        hr = D3DERR_INVALIDCALL;
    UINT first = 0; // the source level as big as the destination's top level
    if (!hr)
    {
        const UINT    srcLevels = GetTextureLevelCount(pSourceTexture);
        const UINT    dstLevels = GetTextureLevelCount(pDestinationTexture);
        SurfaceMemory level{};
        bool          found = false;
        // The loop adds one to 'first' even after the matching level is found, and the decrement
        // below takes that back. For a 256x256 source and a 128x128 destination, level 1 matches,
        // 'first' leaves the loop as 2 and goes back to 1.
        for (; first < srcLevels && !found; ++first)
            found = GetTextureLevelMemory(pSourceTexture, first, level) &&
                    level.width == di.width && level.height == di.height;
        --first;
        // If nothing matched, 'first' has no useful value, and the short circuit keeps it out of
        // the subtraction. From the match on, the source needs at least as many levels as the
        // destination: 9 levels starting at 1 leave 8.
        if (!found || srcLevels - first < dstLevels)
            hr = D3DERR_INVALIDCALL;
        // Destination level i pairs with source level first + i. Levels are checked as they are
        // copied, so a failure part way leaves the earlier ones updated.
        for (UINT i = 0; !hr && i < dstLevels; ++i)
        {
            SurfaceMemory s{}, d{};
            if (!GetTextureLevelMemory(pSourceTexture, first + i, s) ||
                !GetTextureLevelMemory(pDestinationTexture, i, d))
                hr = D3DERR_INVALIDCALL;
            else
            {
                const UINT rows = RowCount(s.format, s.height);
                // The shorter of the two row lengths is copied, while each side advances by its
                // own pitch, so padding at the end of a row does no harm.
                const UINT bytes =
                    std::min(RowPitch(s.format, s.width), RowPitch(d.format, d.width));
                for (UINT row = 0; row < rows; ++row)
                    std::memcpy(d.bits + size_t(row) * d.pitch, s.bits + size_t(row) * s.pitch,
                                bytes);
            }
        }
    }
    return Answer(method, hr, "%p, %p", static_cast<void*>(pSourceTexture),
                  static_cast<void*>(pDestinationTexture));
}

} // namespace d3d
} // namespace qp
