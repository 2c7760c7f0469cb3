// D3DXCreateTextureFromFileA and its Ex form: read the file, decode it, pick the texture's
// size and format from the picture and the device's capabilities, create the texture and fill
// every level, level 0 from the picture and each further one by a box filter of the one above
// (or from the file, for DDS files that carry their levels). Only Direct3D 8 calls are made.
#include "dxt.h"
#include "texture_internal.h"

#include "d3dx8.h"

#include <string.h>

#include <algorithm>
#include <iterator>
#include <new>

namespace qpx
{

namespace
{

struct LoadOptions
{
    UINT      width = D3DX_DEFAULT; // D3DX_DEFAULT or 0: the picture's
    UINT      height = D3DX_DEFAULT;
    UINT      mipLevels = D3DX_DEFAULT; // D3DX_DEFAULT or 0: the whole chain
    DWORD     usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN; // D3DFMT_UNKNOWN: chosen from the picture
    D3DPOOL   pool = D3DPOOL_MANAGED;
    D3DCOLOR  colorKey = 0; // 0: none
};

uint32_t NextPow2(uint32_t v)
{
    uint32_t p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

uint32_t PrevPow2(uint32_t v)
{
    uint32_t p = 1;
    while (p * 2 <= v && p < 0x80000000u)
        p <<= 1;
    return p;
}

bool FilterValid(DWORD f)
{
    if (f == D3DX_DEFAULT)
        return true;
    const DWORD kind = f & 0xFFFF;
    return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX &&
           (f & ~DWORD(0xFFFF) & ~DWORD(D3DX_FILTER_MIRROR | D3DX_FILTER_DITHER)) == 0;
}

// The texture size: the wanted one, rounded up to powers of two when the device needs them
// (as D3DX always has, so no texel of the picture is lost), square when it needs that, and
// no larger than it takes.
void ChooseSize(const D3DCAPS8& caps, uint32_t& w, uint32_t& h)
{
    const bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    if (pow2)
    {
        w = NextPow2(w);
        h = NextPow2(h);
    }
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        w = h = std::max(w, h);
    const uint32_t maxW = caps.MaxTextureWidth ? caps.MaxTextureWidth : w;
    const uint32_t maxH = caps.MaxTextureHeight ? caps.MaxTextureHeight : h;
    w = std::min(w, pow2 ? PrevPow2(maxW) : maxW);
    h = std::min(h, pow2 ? PrevPow2(maxH) : maxH);
    if (caps.MaxTextureAspectRatio)
    {
        const uint32_t r = caps.MaxTextureAspectRatio;
        if (w / h > r)
            h = pow2 ? NextPow2((w + r - 1) / r) : (w + r - 1) / r;
        if (h / w > r)
            w = pow2 ? NextPow2((h + r - 1) / r) : (h + r - 1) / r;
    }
}

// Which texture formats the device takes, asked through its Direct3D object. When it cannot
// be asked, every format counts as taken and CreateTexture has the last word.
class DeviceFormats
{
public:
    DeviceFormats(IDirect3DDevice8* dev, DWORD usage) : m_usage(usage)
    {
        D3DDEVICE_CREATION_PARAMETERS cp;
        D3DDISPLAYMODE                mode;
        if (FAILED(dev->GetDirect3D(&m_d3d.p)) || !m_d3d.p ||
            FAILED(dev->GetCreationParameters(&cp)) || FAILED(dev->GetDisplayMode(&mode)))
            return;
        m_adapter = cp.AdapterOrdinal;
        m_type = cp.DeviceType;
        m_display = mode.Format;
        m_known = true;
    }
    bool Takes(D3DFORMAT f) const
    {
        return !m_known || SUCCEEDED(m_d3d->CheckDeviceFormat(m_adapter, m_type, m_display, m_usage,
                                                              D3DRTYPE_TEXTURE, f));
    }

private:
    Held<IDirect3D8> m_d3d;
    UINT             m_adapter = 0;
    D3DDEVTYPE       m_type = D3DDEVTYPE_HAL;
    D3DFORMAT        m_display = D3DFMT_UNKNOWN;
    DWORD            m_usage;
    bool             m_known = false;
};

bool Writable(D3DFORMAT f)
{
    return FindPixelFormat(f) != nullptr || IsDxtFormat(static_cast<uint32_t>(f));
}

D3DFORMAT ChooseFormat(D3DFORMAT wanted, uint32_t blockFormat, bool alpha, const DeviceFormats& dev)
{
    if (wanted != D3DFMT_UNKNOWN && Writable(wanted) && dev.Takes(wanted))
        return wanted;
    if (blockFormat && dev.Takes(static_cast<D3DFORMAT>(blockFormat)))
        return static_cast<D3DFORMAT>(blockFormat);
    // The picture's own format first, then the nearest that keeps (or drops) as little.
    static const D3DFORMAT withAlpha[] = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5,
                                          D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    static const D3DFORMAT opaque[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5,
                                       D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R8G8B8};
    const D3DFORMAT*       list = alpha ? withAlpha : opaque;
    const size_t           n = alpha ? std::size(withAlpha) : std::size(opaque);
    for (size_t i = 0; i < n; ++i)
    {
        if (dev.Takes(list[i]))
            return list[i];
    }
    return list[0];
}

// The pixels of a level stored in the file: decoded from blocks, or taken over.
PixelBuffer TakeLevelPixels(Image& img, size_t i)
{
    ImageLevel& l = img.levels[i];
    if (!img.blockFormat)
        return std::move(l.pixels);
    PixelBuffer px(size_t(l.width) * l.height);
    DecodeDxt(img.blockFormat, l.blocks.data(), l.width, l.height, px.data(), l.width);
    return px;
}

// Stores one level: pixels converted to the format (or encoded to blocks), or a file's blocks
// copied as they are. Rows go `Pitch` bytes apart, as the lock says.
HRESULT WriteLevel(IDirect3DTexture8* tex, UINT level, D3DFORMAT fmt, const uint32_t* px,
                   const uint8_t* blocks, uint32_t w, uint32_t h)
{
    const uint32_t     fourcc = static_cast<uint32_t>(fmt);
    const PixelFormat* pf = FindPixelFormat(fmt);
    const uint64_t     rowBytes =
        pf ? uint64_t(w) * pf->bytesPerPixel : (uint64_t(w) + 3) / 4 * DxtBlockBytes(fourcc);
    const uint32_t rows = pf ? h : (h + 3) / 4;

    D3DLOCKED_RECT lr;
    HRESULT        hr = tex->LockRect(level, &lr, nullptr, 0);
    if (FAILED(hr))
        return hr;
    if (!lr.pBits || lr.Pitch < 0 || uint64_t(lr.Pitch) < rowBytes)
    {
        tex->UnlockRect(level);
        return E_FAIL;
    }
    uint8_t* dst = static_cast<uint8_t*>(lr.pBits);
    for (uint32_t r = 0; r < rows; ++r, dst += lr.Pitch)
    {
        if (pf)
            pf->write(px + size_t(r) * w, w, dst);
        else if (blocks)
            memcpy(dst, blocks + r * rowBytes, rowBytes);
        else
            EncodeDxt(fourcc, px + size_t(r) * 4 * w, w, std::min(4u, h - r * 4), w, dst);
    }
    return tex->UnlockRect(level);
}

// Takes level 0 of a picture that fits the texture as it is straight into the texture's
// memory while the decoder makes it, and level 1 from each pair of finished rows while they
// are still in the cache: a large picture is then neither copied nor read twice.
class TextureTarget final : public ImageTarget
{
public:
    TextureTarget(IDirect3DDevice8* dev, const D3DCAPS8& caps, const DeviceFormats& formats,
                  const LoadOptions& o)
        : m_dev(dev), m_caps(caps), m_formats(formats), m_o(o)
    {
    }
    TextureTarget(const TextureTarget&) = delete;
    TextureTarget& operator=(const TextureTarget&) = delete;
    ~TextureTarget()
    {
        if (m_locked)
            m_tex->UnlockRect(0);
    }

    HRESULT Begin(uint32_t w, uint32_t h, bool alpha, uint32_t*& rows, size_t& pitchBytes) override
    {
        rows = nullptr;
        uint32_t tw = (m_o.width == 0 || m_o.width == D3DX_DEFAULT) ? w : m_o.width;
        uint32_t th = (m_o.height == 0 || m_o.height == D3DX_DEFAULT) ? h : m_o.height;
        ChooseSize(m_caps, tw, th);
        const D3DFORMAT fmt = ChooseFormat(m_o.format, 0, alpha, m_formats);
        if (tw != w || th != h || !(fmt == D3DFMT_A8R8G8B8 || (fmt == D3DFMT_X8R8G8B8 && !alpha)))
            return S_OK;
        const UINT levels = m_o.mipLevels == D3DX_DEFAULT ? 0 : m_o.mipLevels;
        HRESULT    hr = m_dev->CreateTexture(w, h, levels, m_o.usage, fmt, m_o.pool, &m_tex.p);
        if (FAILED(hr))
            return hr;
        if (!m_tex.p)
            return E_FAIL;
        m_w = w;
        m_h = h;
        m_format = fmt;
        m_w1 = std::max(1u, w / 2);
        m_h1 = std::max(1u, h / 2);
        if (m_tex->GetLevelCount() > 1)
        {
            D3DSURFACE_DESC d;
            hr = m_tex->GetLevelDesc(1, &d);
            if (FAILED(hr))
                return hr;
            if (d.Width != m_w1 || d.Height != m_h1)
                return Decline();
            m_level1.resize(size_t(m_w1) * m_h1);
        }
        D3DLOCKED_RECT lr;
        hr = m_tex->LockRect(0, &lr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        m_locked = true;
        if (!lr.pBits || lr.Pitch < 0 || lr.Pitch % 4 || size_t(lr.Pitch) < size_t(w) * 4)
            return Decline();
        m_bits = static_cast<uint32_t*>(lr.pBits);
        m_pitch = size_t(lr.Pitch) / 4;
        rows = m_bits;
        pitchBytes = size_t(lr.Pitch);
        return S_OK;
    }

    void RowsDone(uint32_t done) override
    {
        if (m_level1.empty())
            return;
        // Two finished rows give one row of level 1; a picture one row high gives it from one.
        while (m_next1 < m_h1 && (m_h == 1 ? done >= 1 : done >= 2 * m_next1 + 2))
        {
            HalveBox(m_bits + size_t(2 * m_next1) * m_pitch, m_pitch, m_w, m_h == 1 ? 1 : 2,
                     m_level1.data() + size_t(m_next1) * m_w1, m_w1);
            ++m_next1;
        }
    }

    // After a decode that went here: unlocks level 0 and hands over the texture and level 1.
    HRESULT Finish(Held<IDirect3DTexture8>& tex, D3DFORMAT& fmt, PixelBuffer& level1)
    {
        m_locked = false;
        HRESULT hr = m_tex->UnlockRect(0);
        if (FAILED(hr))
            return hr;
        if (!m_level1.empty() && m_next1 != m_h1)
            return E_FAIL; // the decoder stopped early without saying so
        tex.p = m_tex.Detach();
        fmt = m_format;
        level1.swap(m_level1);
        return S_OK;
    }

private:
    HRESULT Decline()
    {
        if (m_locked)
            m_tex->UnlockRect(0);
        m_locked = false;
        m_tex.p->Release();
        m_tex.p = nullptr;
        m_level1.clear();
        return S_OK;
    }

    IDirect3DDevice8*       m_dev;
    const D3DCAPS8&         m_caps;
    const DeviceFormats&    m_formats;
    const LoadOptions&      m_o;
    Held<IDirect3DTexture8> m_tex;
    bool                    m_locked = false;
    D3DFORMAT               m_format = D3DFMT_UNKNOWN;
    uint32_t*               m_bits = nullptr;   // level 0 while locked
    size_t                  m_pitch = 0;        // in pixels
    uint32_t                m_w = 0, m_h = 0;   // level 0
    uint32_t                m_w1 = 0, m_h1 = 0; // level 1
    uint32_t                m_next1 = 0;        // level-1 rows made
    PixelBuffer             m_level1;
};

HRESULT LoadTexture(IDirect3DDevice8* dev, const char* file, const LoadOptions& o,
                    D3DXIMAGE_INFO* info, IDirect3DTexture8** out)
{
    // What the device wants is known before decoding, so that a picture that fits can be
    // decoded straight into the texture.
    D3DCAPS8 caps;
    memset(&caps, 0, sizeof(caps));
    HRESULT hr = dev->GetDeviceCaps(&caps);
    if (FAILED(hr))
        return hr;
    const DeviceFormats devFormats(dev, o.usage);

    Image         img;
    TextureTarget target(dev, caps, devFormats, o);
    {
        std::vector<uint8_t> bytes;
        hr = ReadImageFile(file, bytes);
        if (FAILED(hr))
            return hr;
        // A colour key changes texels before any filter sees them: not with the target then.
        hr = DecodeImage(bytes.data(), bytes.size(), file, img, nullptr,
                         o.colorKey ? nullptr : &target);
        if (FAILED(hr))
            return hr;
    }
    if (info)
    {
        info->Width = img.width;
        info->Height = img.height;
        info->Depth = 1;
        info->MipLevels = static_cast<UINT>(img.levels.size());
        info->Format = img.blockFormat ? static_cast<D3DFORMAT>(img.blockFormat)
                       : img.hasAlpha  ? D3DFMT_A8R8G8B8
                                       : D3DFMT_X8R8G8B8;
    }

    Held<IDirect3DTexture8> tex;
    D3DFORMAT               fmt = D3DFMT_UNKNOWN;
    PixelBuffer             ready; // pixels already made for the next level to write
    DWORD                   first = 0;
    bool                    rawCopy = false, sameSize = true;
    if (img.inTarget)
    {
        hr = target.Finish(tex, fmt, ready);
        if (FAILED(hr))
            return hr;
        first = 1;
    }
    else
    {
        uint32_t w = (o.width == 0 || o.width == D3DX_DEFAULT) ? img.width : o.width;
        uint32_t h = (o.height == 0 || o.height == D3DX_DEFAULT) ? img.height : o.height;
        ChooseSize(caps, w, h);

        // A colour key turns matching texels into transparent black before filtering.
        const uint32_t blockFormat = img.blockFormat;
        bool           alpha = img.hasAlpha;
        if (o.colorKey != 0)
        {
            for (size_t i = 0; i < img.levels.size(); ++i)
            {
                PixelBuffer px = TakeLevelPixels(img, i);
                for (uint32_t& c : px)
                {
                    if (c == o.colorKey)
                    {
                        c = 0;
                        alpha = true;
                    }
                }
                img.levels[i].pixels = std::move(px);
                img.levels[i].blocks.clear();
            }
            img.blockFormat = 0;
        }
        fmt = ChooseFormat(o.format, blockFormat, alpha, devFormats);
        sameSize = w == img.width && h == img.height;
        rawCopy = img.blockFormat && fmt == static_cast<D3DFORMAT>(img.blockFormat);
        const UINT levels = (o.mipLevels == D3DX_DEFAULT) ? 0 : o.mipLevels;
        hr = dev->CreateTexture(w, h, levels, o.usage, fmt, o.pool, &tex.p);
        if (FAILED(hr))
            return hr;
        if (!tex.p)
            return E_FAIL;
    }

    PixelBuffer prev;
    uint32_t    pw = 0, ph = 0;
    bool        havePrev = false;
    const DWORD count = tex->GetLevelCount();
    for (DWORD i = first; i < count; ++i)
    {
        D3DSURFACE_DESC desc;
        hr = tex->GetLevelDesc(i, &desc);
        if (FAILED(hr))
            return hr;
        const bool fromFile = !img.inTarget && sameSize && i < img.levels.size() &&
                              img.levels[i].width == desc.Width &&
                              img.levels[i].height == desc.Height;
        if (fromFile && rawCopy)
        {
            hr = WriteLevel(tex.p, i, fmt, nullptr, img.levels[i].blocks.data(), desc.Width,
                            desc.Height);
            if (FAILED(hr))
                return hr;
            havePrev = false;
            continue;
        }
        PixelBuffer cur;
        if (!ready.empty())
        {
            cur.swap(ready); // made along the way, at the size the device reported
        }
        else if (fromFile)
        {
            cur = TakeLevelPixels(img, i);
        }
        else if (i == 0)
        {
            const PixelBuffer base = TakeLevelPixels(img, 0);
            cur.resize(size_t(desc.Width) * desc.Height);
            Resample(base.data(), img.width, img.height, cur.data(), desc.Width, desc.Height);
        }
        else
        {
            if (!havePrev)
            {
                // The level above came from the file's blocks as they were.
                prev = TakeLevelPixels(img, i - 1);
                pw = img.levels[i - 1].width;
                ph = img.levels[i - 1].height;
            }
            cur.resize(size_t(desc.Width) * desc.Height);
            if (desc.Width == std::max(1u, pw / 2) && desc.Height == std::max(1u, ph / 2))
                HalveBox(prev.data(), pw, pw, ph, cur.data(), desc.Width);
            else
                Resample(prev.data(), pw, ph, cur.data(), desc.Width, desc.Height);
        }
        hr = WriteLevel(tex.p, i, fmt, cur.data(), nullptr, desc.Width, desc.Height);
        if (FAILED(hr))
            return hr;
        prev.swap(cur);
        pw = desc.Width;
        ph = desc.Height;
        havePrev = true;
    }
    *out = tex.Detach();
    return D3D_OK;
}

} // namespace

} // namespace qpx

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE8 pDevice, LPCSTR pSrcFile, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                            DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            LPDIRECT3DTEXTURE8* ppTexture)
{
    (void)pPalette;
    if (!ppTexture)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (!pDevice || !pSrcFile || !qpx::FilterValid(Filter) || !qpx::FilterValid(MipFilter))
        return D3DERR_INVALIDCALL;
    qpx::LoadOptions o;
    o.width = Width;
    o.height = Height;
    o.mipLevels = MipLevels == 0 ? D3DX_DEFAULT : MipLevels;
    o.usage = Usage;
    o.format = Format;
    o.pool = Pool;
    o.colorKey = ColorKey;
    try
    {
        return qpx::LoadTexture(pDevice, pSrcFile, o, pSrcInfo, ppTexture);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE8 pDevice, LPCSTR pSrcFile,
                                          LPDIRECT3DTEXTURE8* ppTexture)
{
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                        0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}
