// D3DXCreateTextureFromFileA (and its Ex form) on the platform's Direct3D 8 device: managed
// textures with the whole mip chain, level sizes and contents, formats chosen from the picture
// and the device, Windows file names, and every failure answered with nothing left behind.
#include "dxt.h"
#include "imagedecode.h"
#include "imagewriters.h"
#include "qtestutil.h"

#include <d3d8.h>
#include <d3dx8.h>
#include <platctl.h>
#include <windows.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

using namespace imgw;

namespace
{

// Rounded mean of a 2x2 square per channel: what each texel of a mip level must hold.
uint32_t Mean(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // The sum of four channel values plus 2 is at most 1022, so the quotient never passes 255 and
    // no channel spills into the next. Halves round up: 0, 0, 0, 2 gives (2 + 2) / 4 = 1, and 1,
    // 2, 2, 2 gives 9 / 4 = 2.
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8)
        out |= ((((a >> s) & 255) + ((b >> s) & 255) + ((c >> s) & 255) + ((d >> s) & 255) + 2) / 4)
               << s;
    return out;
}

// Builds the next mip level the tests expect, texel by texel in row order. Sizes halve downward
// but stay at 1 or more, and an odd last column or row is dropped: from 5x3 comes 2x1, made of
// columns 0 to 3 and rows 0 and 1. A 1x1 picture gives itself back.
Picture HalfOf(const Picture& p)
{
    Picture h;
    h.w = std::max(1u, p.w / 2);
    h.h = std::max(1u, p.h / 2);
    for (uint32_t y = 0; y < h.h; ++y)
        for (uint32_t x = 0; x < h.w; ++x)
        {
            // A side of length 1 has no second texel, so the first is read twice. Without this a
            // 2x1 level would read past its only row; with it, each texel of that row counts twice
            // and the mean is that of the two.
            uint32_t x0 = 2 * x, x1 = p.w > 1 ? 2 * x + 1 : 2 * x;
            uint32_t y0 = 2 * y, y1 = p.h > 1 ? 2 * y + 1 : 2 * y;
            h.px.push_back(Mean(p.At(x0, y0), p.At(x1, y0), p.At(x0, y1), p.At(x1, y1)));
        }
    return h;
}

// Counts the levels down to 1x1, led by the longer side: 16x8 goes 16, 8, 4, 2, 1 and gives 5, and
// 5x3 goes 5, 2, 1 and gives 3. The shorter side just stays at 1 once it gets there.
uint32_t ChainLength(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    for (uint32_t m = std::max(w, h); m > 1; m >>= 1)
        ++n;
    return n;
}

// Gives each test its own window, Direct3D object and device, plus helpers that read texture
// levels back. A test that needs other device abilities calls MakeDevice again with a tweak, which
// replaces the device SetUp made, so textures from the earlier device must be released first.
class D3DXTexture : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        if (!MakeDevice())
            GTEST_SKIP() << "no Direct3D 8 device on this platform build";
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too, so this also clears away what a
        // half-finished MakeDevice left in the members.
        Drop();
        qtest::TempDirTest::TearDown();
    }

    // Releases in the reverse order of creation: the device before the Direct3D object that made
    // it, and the window last because the device presents to it. The null checks and the resets at
    // the end let it run on a partly built or already emptied fixture.
    void Drop()
    {
        if (m_dev)
            m_dev->Release();
        if (m_d3d)
            m_d3d->Release();
        if (m_wnd)
            DestroyWindow(m_wnd);
        m_dev = nullptr;
        m_d3d = nullptr;
        m_wnd = nullptr;
    }

    // A windowed device on the default adapter; `tweak` may change the adapter first (caps,
    // texture formats the device takes).
    bool MakeDevice(const std::function<void(platctl::D3DAdapterDesc&)>& tweak = {})
    {
        // The old device goes first, so the members never lose a reference they own when a test
        // makes a second device.
        Drop();
        if (tweak)
        {
            platctl::D3DAdapterDesc a = platctl::D3DVirtualAdapter();
            tweak(a);
            // The changed adapter has to be in place before Direct3DCreate8 and CreateDevice run
            // below, since the device is meant to be made from it.
            platctl::SetD3DAdapters({a});
        }
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "QuarnD3DXTest";
        // The result is not checked because a second call in the same process fails with the class
        // already registered, and CreateWindowExA then uses that existing class.
        RegisterClassA(&wc);
        m_wnd = CreateWindowExA(0, "QuarnD3DXTest", "d3dx", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                nullptr, nullptr, nullptr, nullptr);
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        // Each early return leaves what was created in the members; the next Drop frees it.
        if (!m_d3d || !m_wnd)
            return false;
        D3DDISPLAYMODE mode;
        if (FAILED(m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
            return false;
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        // A windowed Direct3D 8 device needs a back buffer in the format of the current display
        // mode, so it is asked for and not fixed here.
        pp.BackBufferFormat = mode.Format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = m_wnd;
        pp.Windowed = TRUE;
        return SUCCEEDED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_wnd,
                                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &m_dev));
    }

    // The texels of one level, as A8R8G8B8 (32-bit formats only) or raw bytes.
    Picture ReadLevel(IDirect3DTexture8* tex, UINT level)
    {
        D3DSURFACE_DESC d;
        // The helper returns a value, so it can't use the ASSERT macros, which return nothing. A
        // failure is recorded and the helper carries on.
        EXPECT_EQ(D3D_OK, tex->GetLevelDesc(level, &d));
        Picture        p;
        D3DLOCKED_RECT lr;
        if (FAILED(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY)))
        {
            ADD_FAILURE() << "LockRect " << level;
            // The picture is still 0x0 here, so SameTexels reports a size mismatch and doesn't
            // index missing texels.
            return p;
        }
        p.w = d.Width;
        p.h = d.Height;
        for (uint32_t y = 0; y < d.Height; ++y)
        {
            // Rows are found through Pitch, which may be larger than Width * 4; reading the level
            // as one packed run would take padding for texels. The copy has to be finished before
            // UnlockRect, after which pBits is no longer valid.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
            p.px.insert(p.px.end(), row, row + d.Width);
        }
        tex->UnlockRect(level);
        return p;
    }

    // Returns the compressed bytes of a level, packed without the row padding, so they can be
    // compared directly with the blocks written to a file. If the lock fails the result is empty,
    // which matches no real level.
    Bytes ReadBlocks(IDirect3DTexture8* tex, UINT level)
    {
        D3DSURFACE_DESC d;
        EXPECT_EQ(D3D_OK, tex->GetLevelDesc(level, &d));
        // Sizes round up to whole 4x4 blocks. An 8x8 DXT5 level has two block rows of 2 * 16 = 32
        // bytes, and a 2x2 level still takes one full block of 16 bytes.
        const uint32_t rowBytes = (d.Width + 3) / 4 * qpx::DxtBlockBytes(d.Format);
        Bytes          b;
        D3DLOCKED_RECT lr;
        if (FAILED(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY)))
            return b;
        for (uint32_t r = 0; r < (d.Height + 3) / 4; ++r)
        {
            // For block formats Pitch is the distance between rows of blocks, not rows of texels,
            // so r counts blocks.
            const uint8_t* row = static_cast<const uint8_t*>(lr.pBits) + r * lr.Pitch;
            b.insert(b.end(), row, row + rowBytes);
        }
        tex->UnlockRect(level);
        return b;
    }

    // The fixture owns one reference to each of these interfaces and the window itself; Drop gives
    // them up.
    IDirect3D8*       m_d3d = nullptr;
    IDirect3DDevice8* m_dev = nullptr;
    HWND              m_wnd = nullptr;
};

// Loads `name`, expecting success; the caller releases.
IDirect3DTexture8* Load(IDirect3DDevice8* dev, const char* name)
{
    IDirect3DTexture8* tex = nullptr;
    HRESULT            hr = D3DXCreateTextureFromFileA(dev, name, &tex);
    // A failed load is only recorded here, so the caller must still check the pointer for null
    // before using it.
    EXPECT_EQ(D3D_OK, hr) << name;
    return tex;
}

::testing::AssertionResult SameTexels(const Picture& got, const Picture& want, uint32_t mask)
{
    // Sizes are compared first so that the loop below can index both pictures with the same i. The
    // mask picks the bits that count; X8R8G8B8 textures are compared with 0x00FFFFFF, as their top
    // byte carries no meaning.
    if (got.w != want.w || got.h != want.h)
        return ::testing::AssertionFailure()
               << got.w << "x" << got.h << " instead of " << want.w << "x" << want.h;
    for (size_t i = 0; i < want.px.size(); ++i)
        if ((got.px[i] & mask) != (want.px[i] & mask))
            return ::testing::AssertionFailure() << "texel " << i << ": 0x" << std::hex << got.px[i]
                                                 << " instead of 0x" << want.px[i];
    return ::testing::AssertionSuccess();
}

} // namespace

// ---- Formats, levels and contents ------------------------------------------------------------

TEST_F(D3DXTexture, EveryFormatGivesAManagedTextureWithTheWholeBoxFilteredChain)
{
    // The sizes go 16x8, 8x4, 4x2, 2x1, 1x1, so the last step also covers a level whose height
    // can't be halved any more.
    const Picture rich = RichPicture(16, 8, true);
    const Picture opaque = rich.Opaque();
    TgaOptions    t32;
    t32.bits = 32;
    t32.alphaBits = 8;
    PngOptions rgba;
    rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    DdsOptions argb;
    argb.pfFlags = 0x41;
    struct Case
    {
        const char* file;
        Bytes       bytes;
        D3DFORMAT   format;
        Picture     top; // level 0; the test checks every other level against its parent
    } cases[] = {
        {"pic.bmp", WriteBmp(rich, BmpOptions()), D3DFMT_X8R8G8B8, opaque},
        {"pic.dib", WriteBmp(rich, BmpOptions()), D3DFMT_X8R8G8B8, opaque},
        {"pic.tga", WriteTga(rich, t32), D3DFMT_A8R8G8B8, rich},
        {"pic.ppm", WritePpm(rich, PpmOptions()), D3DFMT_X8R8G8B8, opaque},
        {"pic.png", WritePng(rich, rgba), D3DFMT_A8R8G8B8, rich},
        {"rgb.png", WritePng(rich, PngOptions()), D3DFMT_X8R8G8B8, opaque},
        {"pic.dds", WriteDds(16, 8, {PackPixels(rich, 32, argb.masks)}, argb), D3DFMT_A8R8G8B8,
         rich},
    };
    // Counted once the fixture's device exists, so equality at the end means the loads left no
    // objects beyond the ones already there.
    const int live = platctl::LiveD3DObjects();
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        qtest::WriteFile(c.file, c.bytes);
        IDirect3DTexture8* tex = Load(m_dev, c.file);
        ASSERT_NE(nullptr, tex);
        ASSERT_EQ(ChainLength(16, 8), tex->GetLevelCount());
        // Starts from the source picture and not from what was read back, so a wrong level 0 can't
        // become the standard for the levels after it.
        Picture want = c.top;
        for (UINT i = 0; i < tex->GetLevelCount(); ++i)
        {
            D3DSURFACE_DESC d;
            ASSERT_EQ(D3D_OK, tex->GetLevelDesc(i, &d));
            EXPECT_EQ(D3DPOOL_MANAGED, d.Pool);
            EXPECT_EQ(c.format, d.Format);
            EXPECT_EQ(std::max(1u, 16u >> i), d.Width);
            EXPECT_EQ(std::max(1u, 8u >> i), d.Height);
            EXPECT_TRUE(SameTexels(ReadLevel(tex, i), want,
                                   c.format == D3DFMT_X8R8G8B8 ? 0x00FFFFFFu : 0xFFFFFFFFu))
                << "level " << i;
            // Each level is the box of its already rounded parent, not of level 0. The two can
            // differ by rounding, so the comparison holds a loader to filtering level by level.
            want = HalfOf(want);
        }
        tex->Release();
    }
    EXPECT_EQ(live, platctl::LiveD3DObjects());
}

TEST_F(D3DXTexture, JpegLoadsAsTheDecoderReadsIt)
{
    // JPEG is lossy, so the source picture can't be the expected result. The same bytes are
    // decoded directly with qpx::DecodeImage, and the texture has to match that exactly.
    const Bytes jpg = WriteJpeg(RichPicture(24, 16, false), 85, false);
    qtest::WriteFile("pic.jpg", jpg);
    qpx::Image img;
    ASSERT_EQ(S_OK, qpx::DecodeImage(jpg.data(), jpg.size(), "pic.jpg", img));
    Picture want;
    want.w = img.width;
    want.h = img.height;
    want.px.assign(img.levels[0].pixels.begin(), img.levels[0].pixels.end());

    IDirect3DTexture8* tex = Load(m_dev, "pic.jpg");
    ASSERT_NE(nullptr, tex);
    D3DSURFACE_DESC d;
    ASSERT_EQ(D3D_OK, tex->GetLevelDesc(0, &d));
    EXPECT_EQ(D3DFMT_X8R8G8B8, d.Format);
    // 24x16 gives 24, 12, 6, 3, 1, so five levels; the contents of the first two are compared.
    EXPECT_EQ(ChainLength(24, 16), tex->GetLevelCount());
    EXPECT_TRUE(SameTexels(ReadLevel(tex, 0), want, 0x00FFFFFF));
    EXPECT_TRUE(SameTexels(ReadLevel(tex, 1), HalfOf(want), 0x00FFFFFF));
    tex->Release();
}

TEST_F(D3DXTexture, OddSizesKeepTheirSizeAndHalveDownward)
{
    // 5x3 on a device without the power-of-two rule: 5x3, 2x1, 1x1.
    const Picture pic = RichPicture(5, 3, true);
    TgaOptions    o;
    o.bits = 32;
    o.alphaBits = 8;
    qtest::WriteFile("odd.tga", WriteTga(pic, o));
    IDirect3DTexture8* tex = Load(m_dev, "odd.tga");
    ASSERT_NE(nullptr, tex);
    ASSERT_EQ(3u, tex->GetLevelCount());
    EXPECT_TRUE(SameTexels(ReadLevel(tex, 0), pic, 0xFFFFFFFF));
    Picture l1 = ReadLevel(tex, 1);
    // The size is asserted before the texels are read, because At(1, 0) needs a level two texels
    // wide.
    ASSERT_EQ(2u, l1.w);
    ASSERT_EQ(1u, l1.h);
    // Written out by hand, without HalfOf, so the choice of texels is plain: columns 0 to 3 and
    // rows 0 and 1 are used, while column 4 and row 2 add nothing.
    EXPECT_EQ(Mean(pic.At(0, 0), pic.At(1, 0), pic.At(0, 1), pic.At(1, 1)), l1.At(0, 0));
    EXPECT_EQ(Mean(pic.At(2, 0), pic.At(3, 0), pic.At(2, 1), pic.At(3, 1)), l1.At(1, 0));
    Picture l2 = ReadLevel(tex, 2);
    ASSERT_EQ(1u, l2.w);
    // Level 1 has a single row, so it stands in for both rows of the square. Per channel that
    // comes to (2a + 2b + 2) / 4.
    EXPECT_EQ(Mean(l1.At(0, 0), l1.At(1, 0), l1.At(0, 0), l1.At(1, 0)), l2.At(0, 0));
    tex->Release();
}

TEST_F(D3DXTexture, DeviceRulesForSizesAreFollowed)
{
    // Each row sets device limits and the size a 5x3 picture must get. Powers of two round up to
    // 8x4, the square rule raises that to 8x8, and a 4x2 limit cuts it to 4x2. Without the
    // power-of-two rule a 4x4 limit only shortens the width, giving 4x3.
    struct Case
    {
        const char* what;
        DWORD       textureCaps;
        // Zero leaves the device's own limits alone; only maxW is tested, so a row that sets one
        // must set both.
        DWORD       maxW, maxH;
        uint32_t    wantW, wantH;
    } cases[] = {
        {"powers of two", D3DPTEXTURECAPS_POW2, 0, 0, 8, 4},
        {"square", D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 0, 0, 8, 8},
        {"largest size", D3DPTEXTURECAPS_POW2, 4, 2, 4, 2},
        {"largest size without powers of two", 0, 4, 4, 4, 3},
    };
    const Picture pic = RichPicture(5, 3, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeDevice(
            [&](platctl::D3DAdapterDesc& a)
            {
                for (auto& dev : a.devices)
                {
                    // All three size flags are cleared before the row's own are added, so the
                    // outcome depends on the row and not on what the adapter offered to begin
                    // with.
                    dev.caps.TextureCaps =
                        (dev.caps.TextureCaps &
                         ~DWORD(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY |
                                D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) |
                        c.textureCaps;
                    if (c.maxW)
                    {
                        dev.caps.MaxTextureWidth = c.maxW;
                        dev.caps.MaxTextureHeight = c.maxH;
                    }
                }
            }));
        qtest::WriteFile("pic.bmp", WriteBmp(pic, BmpOptions()));
        IDirect3DTexture8* tex = Load(m_dev, "pic.bmp");
        ASSERT_NE(nullptr, tex);
        D3DSURFACE_DESC d;
        ASSERT_EQ(D3D_OK, tex->GetLevelDesc(0, &d));
        EXPECT_EQ(c.wantW, d.Width);
        EXPECT_EQ(c.wantH, d.Height);
        EXPECT_EQ(ChainLength(c.wantW, c.wantH), tex->GetLevelCount());
        // Stretched or shrunk, the corners keep the picture's corner colours.
        Picture l0 = ReadLevel(tex, 0);
        // Only the 8x4 and 8x8 rows get here. In a shrunk texture a corner texel may blend several
        // source texels, so those rows are checked for size and level count alone.
        if (c.wantW >= 5 && c.wantH >= 3)
        {
            EXPECT_EQ(pic.At(0, 0) & 0xFFFFFF, l0.At(0, 0) & 0xFFFFFF);
            EXPECT_EQ(pic.At(4, 0) & 0xFFFFFF, l0.At(d.Width - 1, 0) & 0xFFFFFF);
            EXPECT_EQ(pic.At(0, 2) & 0xFFFFFF, l0.At(0, d.Height - 1) & 0xFFFFFF);
            EXPECT_EQ(pic.At(4, 2) & 0xFFFFFF, l0.At(d.Width - 1, d.Height - 1) & 0xFFFFFF);
        }
        tex->Release();
    }
}

TEST_F(D3DXTexture, DdsBlocksStayBlocksWhenTheDeviceTakesThem)
{
    // An 8x8 DXT5 file with two of its four levels: those are copied, the rest are made.
    Picture pic;
    pic.w = pic.h = 8;
    // Rows alternate between half-transparent red and opaque green, so every 2x2 square holds two
    // texels of each. Its mean is the same everywhere: alpha (2 * 128 + 2 * 255 + 2) / 4 = 192,
    // red and green 128, blue 0.
    for (uint32_t i = 0; i < 64; ++i)
        pic.px.push_back((i / 8) % 2 ? 0xFF00FF00u : 0x80FF0000u);
    Bytes l0(qpx::DxtLevelBytes(kDXT5, 8, 8)), l1(qpx::DxtLevelBytes(kDXT5, 4, 4));
    qpx::EncodeDxt(kDXT5, pic.px.data(), 8, 8, 8, l0.data());
    Picture half = HalfOf(pic);
    qpx::EncodeDxt(kDXT5, half.px.data(), 4, 4, 4, l1.data());
    DdsOptions o;
    o.fourcc = kDXT5;
    qtest::WriteFile("blocks.dds", WriteDds(8, 8, {l0, l1}, o));

    IDirect3DTexture8* tex = Load(m_dev, "blocks.dds");
    ASSERT_NE(nullptr, tex);
    ASSERT_EQ(4u, tex->GetLevelCount());
    D3DSURFACE_DESC d;
    ASSERT_EQ(D3D_OK, tex->GetLevelDesc(0, &d));
    EXPECT_EQ(D3DFMT_DXT5, d.Format);
    // Compared byte for byte: decoding and encoding again would be allowed to change the blocks,
    // copying is not.
    EXPECT_EQ(l0, ReadBlocks(tex, 0));
    EXPECT_EQ(l1, ReadBlocks(tex, 1));
    // Level 2 (2x2) is the box of level 1, encoded again.
    Bytes b2 = ReadBlocks(tex, 2);
    ASSERT_EQ(16u, b2.size());
    uint32_t px[4];
    qpx::DecodeDxt(kDXT5, b2.data(), 2, 2, px, 2);
    std::vector<uint32_t> l1px(16);
    // The expected level 2 starts from the decoded blocks of level 1, because the file holds those
    // and not the picture they were encoded from.
    qpx::DecodeDxt(kDXT5, l1.data(), 4, 4, l1px.data(), 4);
    Picture l1pic;
    l1pic.w = l1pic.h = 4;
    l1pic.px = l1px;
    Picture want = HalfOf(l1pic);
    for (int i = 0; i < 4; ++i)
    {
        // Encoding stores colours in 5 or 6 bits per channel, so an exact match can't be asked
        // for; a difference of up to 8 per channel is accepted.
        for (int s = 0; s < 32; s += 8)
            EXPECT_NEAR(int((want.px[i] >> s) & 255), int((px[i] >> s) & 255), 8) << i;
    }
    tex->Release();
}

TEST_F(D3DXTexture, DdsBlocksAreDecodedWhenTheDeviceRefusesThem)
{
    ASSERT_TRUE(MakeDevice(
        [](platctl::D3DAdapterDesc& a)
        {
            for (auto& dev : a.devices)
            {
                auto& f = dev.formats;
                // Takes every DXT rule out of each device's format list, which leaves the loader
                // to fall back on an uncompressed format.
                f.erase(std::remove_if(f.begin(), f.end(),
                                       [](const platctl::D3DFormatRule& r)
                                       { return qpx::IsDxtFormat(uint32_t(r.format)); }),
                        f.end());
            }
        }));
    // In DXT1 the order of the two end colours chooses the mode. 0xF800 > 0x001F means four opaque
    // colours, so no alpha is needed; the other way round, one index means transparent, so the
    // texture must have alpha. DXT3 carries its own alpha and keeps it either way.
    struct Case
    {
        uint32_t  fourcc;
        uint16_t  c0, c1;
        D3DFORMAT want;
    } cases[] = {
        {kDXT1, 0xF800, 0x001F, D3DFMT_X8R8G8B8}, // four colours: opaque
        {kDXT1, 0x001F, 0xF800, D3DFMT_A8R8G8B8}, // three colours and holes
        {kDXT3, 0xF800, 0x001F, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fourcc);
        Bytes blocks;
        for (int i = 0; i < 2; ++i)
        {
            // A DXT3 block is 8 bytes of alpha followed by 8 of colour, while a DXT1 block is the
            // colour part alone. Two blocks side by side make the 8x4 level.
            if (c.fourcc != kDXT1)
                blocks.insert(blocks.end(), {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F});
            PutColourBlock(blocks, c.c0, c.c1, 0xE4E4E4E4u);
        }
        DdsOptions o;
        o.fourcc = c.fourcc;
        qtest::WriteFile("b.dds", WriteDds(8, 4, {blocks}, o));
        IDirect3DTexture8* tex = Load(m_dev, "b.dds");
        ASSERT_NE(nullptr, tex);
        D3DSURFACE_DESC d;
        ASSERT_EQ(D3D_OK, tex->GetLevelDesc(0, &d));
        EXPECT_EQ(c.want, d.Format);
        Picture want;
        want.w = 8;
        want.h = 4;
        want.px.resize(32);
        // The expected texels come from the decoder itself, so this test is about the chosen
        // format and the copy into the texture, not about the decoding.
        qpx::DecodeDxt(c.fourcc, blocks.data(), 8, 4, want.px.data(), 8);
        EXPECT_TRUE(SameTexels(ReadLevel(tex, 0), want,
                               c.want == D3DFMT_X8R8G8B8 ? 0x00FFFFFF : 0xFFFFFFFF));
        tex->Release();
    }
}

// ---- Names -------------------------------------------------------------------------------------

TEST_F(D3DXTexture, WindowsNamesFindTheirFiles)
{
    mkdir("tex", 0755);
    mkdir("tex/Walls", 0755);
    // The file exists under this one spelling. The names below differ from it in slashes, a
    // leading dot and letter case, and each has to reach it.
    qtest::WriteFile("tex/Walls/brick.bmp", WriteBmp(RichPicture(4, 4, false), BmpOptions()));
    for (const char* name : {"tex\\Walls\\brick.bmp", "tex/Walls/brick.bmp",
                             ".\\tex\\Walls\\brick.bmp", "TEX\\walls\\Brick.BMP"})
    {
        SCOPED_TRACE(name);
        IDirect3DTexture8* tex = Load(m_dev, name);
        ASSERT_NE(nullptr, tex);
        tex->Release();
    }
    // Joins the host's own directory path to a part with backslashes and changed case, so one name
    // mixes both styles.
    const std::string  absolute = Dir() + "\\tex\\walls\\BRICK.bmp";
    IDirect3DTexture8* tex = Load(m_dev, absolute.c_str());
    ASSERT_NE(nullptr, tex);
    tex->Release();
}

// ---- Failures ----------------------------------------------------------------------------------

TEST_F(D3DXTexture, FailuresAnswerTheirCodeAndLeaveNothing)
{
    mkdir("adir", 0755);
    qtest::WriteFile("empty.bmp", Bytes());
    Bytes cut = WritePng(RichPicture(8, 8, false), PngOptions());
    // Half the file keeps the PNG signature, so it is still recognised as PNG but runs out of
    // data.
    cut.resize(cut.size() / 2);
    qtest::WriteFile("cut.png", cut);
    Bytes bad = WriteBmp(RichPicture(8, 8, false), BmpOptions());
    // Byte 28 of a BMP with the usual info header is the low byte of its bits per pixel, and 7 is
    // not a depth the format has.
    bad[28] = 7;
    qtest::WriteFile("bad.bmp", bad);
    // Five bytes are fewer than the 18 of a TGA header.
    qtest::WriteFile("text.tga", Bytes({'h', 'e', 'l', 'l', 'o'}));

    // A missing file and a missing directory have different codes, and a file used as a directory
    // counts as a missing path. A directory opened as a file is access denied, and a file that
    // opens but can't be decoded is D3DXERR_INVALIDDATA.
    struct Case
    {
        const char* name;
        HRESULT     want;
    } cases[] = {
        {"missing.bmp", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"nodir\\missing.bmp", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"empty.bmp\\x.bmp", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"adir", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"empty.bmp", D3DXERR_INVALIDDATA},
        {"cut.png", D3DXERR_INVALIDDATA},
        {"bad.bmp", D3DXERR_INVALIDDATA},
        {"text.tga", D3DXERR_INVALIDDATA},
    };
    const int live = platctl::LiveD3DObjects();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A pointer that isn't null shows that the function itself clears the result on failure;
        // starting from nullptr would pass even if it never wrote to it.
        IDirect3DTexture8* tex = reinterpret_cast<IDirect3DTexture8*>(0x1234);
        HRESULT            hr = D3DXCreateTextureFromFileA(m_dev, c.name, &tex);
        EXPECT_EQ(c.want, hr);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(nullptr, tex);
        EXPECT_EQ(live, platctl::LiveD3DObjects());
    }

    qtest::WriteFile("ok.bmp", WriteBmp(RichPicture(4, 4, false), BmpOptions()));
    IDirect3DTexture8* tex = reinterpret_cast<IDirect3DTexture8*>(0x1234);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileA(nullptr, "ok.bmp", &tex));
    EXPECT_EQ(nullptr, tex);
    tex = reinterpret_cast<IDirect3DTexture8*>(0x1234);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileA(m_dev, nullptr, &tex));
    EXPECT_EQ(nullptr, tex);
    // With nowhere to put the texture the call must be refused, and the object count below shows
    // that none was made and lost.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileA(m_dev, "ok.bmp", nullptr));
    EXPECT_EQ(live, platctl::LiveD3DObjects());
}

TEST_F(D3DXTexture, DeviceFailuresReleaseThePartTexture)
{
    qtest::WriteFile("ok.png", WritePng(RichPicture(16, 16, true), PngOptions()));
    // Says which call of a method fails and with what code; that same code must come back from the
    // loader. The 16x16 picture has five levels, each locked once, so the fifth LockRect belongs
    // to the 1x1 level.
    struct Case
    {
        const char* method;
        int         nth;
        HRESULT     result;
    } cases[] = {
        {"IDirect3DDevice8::CreateTexture", 1, E_OUTOFMEMORY},
        {"IDirect3DDevice8::CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY},
        {"IDirect3DTexture8::LockRect", 1, D3DERR_INVALIDCALL},
        {"IDirect3DTexture8::LockRect", 3, D3DERR_DRIVERINTERNALERROR}, // mid-chain
        {"IDirect3DTexture8::LockRect", 5, E_FAIL},                     // the last level
        {"IDirect3DTexture8::UnlockRect", 2, D3DERR_INVALIDCALL},
    };
    const int live = platctl::LiveD3DObjects();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " #" + std::to_string(c.nth));
        platctl::FailCall(c.method, c.result, c.nth);
        IDirect3DTexture8* tex = reinterpret_cast<IDirect3DTexture8*>(0x1234);
        EXPECT_EQ(c.result, D3DXCreateTextureFromFileA(m_dev, "ok.png", &tex));
        EXPECT_EQ(nullptr, tex);
        // From the LockRect and UnlockRect rows on, a texture already exists when the failure
        // comes, so an unchanged count means the loader released it.
        EXPECT_EQ(live, platctl::LiveD3DObjects());
        // Clears the injected failure before the next row, and before the plain load at the end,
        // which must succeed.
        platctl::ClearFailures();
    }
    // And afterwards the same file loads.
    IDirect3DTexture8* tex = Load(m_dev, "ok.png");
    ASSERT_NE(nullptr, tex);
    tex->Release();
}

// ---- The Ex form -------------------------------------------------------------------------------

TEST_F(D3DXTexture, ExChoicesAreHonoured)
{
    const Picture pic = PalettePicture(8, 4, Palette(8, true));
    qtest::WriteFile("pic.bmp", WriteBmp(pic, BmpOptions()));
    const uint32_t key = pic.At(0, 0);

    D3DXIMAGE_INFO     info = {};
    IDirect3DTexture8* tex = nullptr;
    // Asks for twice the file's size, two levels where the full chain would have five, and a
    // 16-bit format. The colour key of 0 switches keying off.
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(m_dev, "pic.bmp", 16, 8, 2, 0, D3DFMT_R5G6B5,
                                                   D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                   D3DX_FILTER_BOX, 0, &info, nullptr, &tex));
    // The info describes the file, not the texture: 8x4 with one level, although the texture made
    // from it is 16x8 with two.
    EXPECT_EQ(8u, info.Width);
    EXPECT_EQ(4u, info.Height);
    EXPECT_EQ(1u, info.Depth);
    EXPECT_EQ(1u, info.MipLevels);
    EXPECT_EQ(D3DFMT_X8R8G8B8, info.Format);
    ASSERT_EQ(2u, tex->GetLevelCount());
    D3DSURFACE_DESC d;
    ASSERT_EQ(D3D_OK, tex->GetLevelDesc(0, &d));
    EXPECT_EQ(D3DFMT_R5G6B5, d.Format);
    EXPECT_EQ(16u, d.Width);
    EXPECT_EQ(8u, d.Height);
    tex->Release();

    // A colour key makes those texels transparent black, and the texture gets alpha.
    tex = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(m_dev, "pic.bmp", D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                   0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, key, nullptr, nullptr, &tex));
    ASSERT_EQ(D3D_OK, tex->GetLevelDesc(0, &d));
    EXPECT_EQ(D3DFMT_A8R8G8B8, d.Format);
    Picture want = pic;
    for (auto& c : want.px)
        c = c == key ? 0 : c;
    // The size is left at the picture's own 8x4, so texels compare one to one. The full mask
    // checks alpha as well: 0 where the key matched, and the picture's own alpha elsewhere.
    EXPECT_TRUE(SameTexels(ReadLevel(tex, 0), want, 0xFFFFFFFF));
    tex->Release();

    tex = reinterpret_cast<IDirect3DTexture8*>(0x1234);
    // The 9 is passed as the image filter and is none of the D3DX_FILTER kinds, so the call is
    // refused and the result pointer cleared.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileExA(
                                      m_dev, "pic.bmp", 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                      9, D3DX_DEFAULT, 0, nullptr, nullptr, &tex));
    EXPECT_EQ(nullptr, tex);
}
