// libFuzzer target for the image decoders behind D3DXCreateTextureFromFileA: any byte string,
// read as a file with and without a .tga name, must decode to a consistent image or answer
// D3DXERR_INVALIDDATA / E_OUTOFMEMORY, and never read or write outside its buffers. Decoded
// pictures also go through the mip filter and the DXT codec the loader uses next.
#include "dxt.h"
#include "imagedecode.h"
#include "texture_internal.h"

#include <d3dx8.h>

#include <stddef.h>
#include <stdint.h>

namespace
{

// Smaller than the loader's limits so that every input decodes in a moment.
const qpx::DecodeLimits kLimits{4096, 4u * 1024 * 1024};

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Accepts level 0 into its own padded memory and checks the decoder's promises about it.
class Target : public qpx::ImageTarget
{
public:
    HRESULT Begin(uint32_t w, uint32_t h, bool, uint32_t*& rows, size_t& pitchBytes) override
    {
        Check(!begun && w > 0 && h > 0);
        begun = true;
        width = w;
        height = h;
        mem.assign((size_t(w) + 1) * h, 0);
        rows = mem.data();
        pitchBytes = (size_t(w) + 1) * 4;
        return S_OK;
    }
    void RowsDone(uint32_t d) override
    {
        Check(begun && d > done && d <= height);
        done = d;
    }
    bool                  begun = false;
    uint32_t              width = 0, height = 0, done = 0;
    std::vector<uint32_t> mem;
};

void Exercise(qpx::Image& img)
{
    Check(!img.levels.empty() && img.width == img.levels[0].width &&
          img.height == img.levels[0].height);
    uint32_t w = img.width, h = img.height;
    for (qpx::ImageLevel& l : img.levels)
    {
        Check(l.width == w && l.height == h);
        if (img.blockFormat)
        {
            Check(l.blocks.size() == qpx::DxtLevelBytes(img.blockFormat, w, h));
            l.pixels.resize(size_t(w) * h);
            qpx::DecodeDxt(img.blockFormat, l.blocks.data(), w, h, l.pixels.data(), w);
        }
        Check(l.pixels.size() == size_t(w) * h);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // The next mip level and its blocks, as the loader makes them.
    const qpx::ImageLevel& top = img.levels[0];
    const uint32_t         hw = top.width > 1 ? top.width / 2 : 1;
    const uint32_t         hh = top.height > 1 ? top.height / 2 : 1;
    qpx::PixelBuffer       half(size_t(hw) * hh);
    qpx::HalveBox(top.pixels.data(), top.width, top.width, top.height, half.data(), hw);
    std::vector<uint8_t> blocks(qpx::DxtLevelBytes(qpx::kFourCC_DXT5, hw, hh));
    qpx::EncodeDxt(qpx::kFourCC_DXT5, half.data(), hw, hh, hw, blocks.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : {static_cast<const char*>(nullptr), "fuzz.tga"})
    {
        qpx::Image    img;
        const HRESULT hr = qpx::DecodeImage(data, size, name, img, &kLimits);
        if (SUCCEEDED(hr))
            Exercise(img);
        else
            Check((hr == D3DXERR_INVALIDDATA || hr == E_OUTOFMEMORY) && img.levels.empty());
    }
    return 0;
}
