// PNG and JPEG decoders of the Windows build, on the Windows Imaging Component: the system's
// own decoders read the file from memory and a format converter turns every pixel format into
// 32-bit blue-green-red-alpha, which is the A8R8G8B8 word of our pixel buffer. The Linux build
// has image_png.cpp (libpng) and image_jpeg.cpp (libjpeg) in place of this file.
#include "image_internal.h"
#include "texture_internal.h"

#include <objbase.h>
#include <wincodec.h>

namespace qpx
{

namespace
{

// COM on the decoding thread for as long as one decode runs. A game thread that has COM
// already (in either apartment: DirectShow's player makes one) keeps it as it is; a thread
// without it gets it for this decode only, so the loader needs no set-up by the caller.
class ComScope
{
public:
    ComScope()
    {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        m_release = SUCCEEDED(hr);
        m_usable = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        if (m_release)
            CoUninitialize();
    }
    bool Usable() const { return m_usable; }

private:
    bool m_release = false;
    bool m_usable = false;
};

// Whether the file's own pixel format carries transparency: an alpha channel, or a palette
// with a transparent entry. A colour key of a grey or true-colour PNG (tRNS) shows only in
// the converted pixels, which the caller looks at as well.
bool FormatHasAlpha(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                    const WICPixelFormatGUID& format)
{
    BOOL                    alpha = FALSE;
    Held<IWICComponentInfo> info;
    if (SUCCEEDED(factory->CreateComponentInfo(format, &info.p)))
    {
        Held<IWICPixelFormatInfo2> pixel;
        if (SUCCEEDED(info->QueryInterface(IID_IWICPixelFormatInfo2,
                                           reinterpret_cast<void**>(&pixel.p))) &&
            SUCCEEDED(pixel->SupportsTransparency(&alpha)) && alpha)
            return true;
    }
    Held<IWICPalette> palette;
    if (SUCCEEDED(factory->CreatePalette(&palette.p)) && SUCCEEDED(frame->CopyPalette(palette.p)) &&
        SUCCEEDED(palette->HasAlpha(&alpha)) && alpha)
        return true;
    return false;
}

HRESULT DecodeWic(const uint8_t* data, size_t size, const GUID& container, bool mayHaveAlpha,
                  Image& out, const DecodeLimits& limits)
{
    if (size == 0 || size > 0xFFFFFFFFu)
        return D3DXERR_INVALIDDATA;
    ComScope com;
    if (!com.Usable())
        return E_FAIL;
    Held<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(&factory.p));
    if (FAILED(hr))
        return hr == E_OUTOFMEMORY ? hr : E_FAIL;

    // The file was recognised by its signature already: only that format's decoder reads it.
    Held<IWICStream>        stream;
    Held<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateStream(&stream.p)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size))) ||
        FAILED(factory->CreateDecoder(container, nullptr, &decoder.p)))
        return E_FAIL;
    Held<IWICBitmapFrameDecode> frame;
    UINT                        width = 0, height = 0;
    WICPixelFormatGUID          format = {};
    if (FAILED(decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, &frame.p)) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(frame->GetPixelFormat(&format)))
        return D3DXERR_INVALIDDATA;

    hr = AllocPixels(out, width, height, limits);
    if (FAILED(hr))
        return hr;
    Held<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(&converter.p)))
        return E_OUTOFMEMORY;
    if (FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return D3DXERR_INVALIDDATA;
    PixelBuffer& pixels = out.levels[0].pixels;
    // Within the size limits one level is at most 256 MiB, so the byte counts fit a UINT.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, UINT(pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.data()))))
        return D3DXERR_INVALIDDATA;

    bool alpha = false;
    if (mayHaveAlpha)
    {
        alpha = FormatHasAlpha(factory.p, frame.p, format);
        for (size_t i = 0; !alpha && i < pixels.size(); ++i)
            alpha = (pixels[i] >> 24) != 0xFF;
    }
    out.hasAlpha = alpha;
    return S_OK;
}

} // namespace

// Rows are converted in one go, so these decoders never place level 0 in a target.
HRESULT DecodePng(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits,
                  ImageTarget*)
{
    return DecodeWic(data, size, GUID_ContainerFormatPng, true, out, limits);
}

HRESULT DecodeJpeg(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits,
                   ImageTarget*)
{
    return DecodeWic(data, size, GUID_ContainerFormatJpeg, false, out, limits);
}

} // namespace qpx
