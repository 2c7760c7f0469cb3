// The Direct3D 8 resources of the platform layer: the format table and pitches, creation
// validation, descriptions, mip chains, the lock rules of buffers, textures and surfaces,
// reference counts between levels, textures and the device, private data, and the raw memory
// access the device and the rasteriser rely on.
#include "d3d8/resource8.h"
#include "qd3dtest.h"

#include <d3d8.h>
#include <gtest/gtest.h>
#include <platctl.h>

#include <cstring>
#include <string>
#include <vector>

using qp::d3d::FindFormat;
using qp::d3d::FormatInfo;
using qp::d3d::RowCount;
using qp::d3d::RowPitch;
using qp::d3d::SurfaceBytes;
using qp::d3d::SurfaceMemory;

namespace
{

// A COM reference that releases itself.
template <class T> class Com
{
public:
    Com() = default;
    // Copying is ruled out because no AddRef would go with it: two holders would each release the
    // same single reference.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }
    // Releases the held object before handing out the address, so one Com can be filled by several
    // creation calls without a leak. It also means that merely taking the address of a full Com
    // empties it; ResourcesHoldTheirDevice uses this to swap its buffer.
    T** operator&()
    {
        Reset();
        return &m_p;
    }
    T*       operator->() const { return m_p; }
    T*       get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Does nothing on an empty holder, so tests can call it early to check counts and the
    // destructor may still run it afterwards.
    void     Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    // The one reference this holder owns, or null when it is empty.
    T* m_p = nullptr;
};

// The reference count of a COM object, read without changing it.
template <class T> ULONG RefCount(T* object)
{
    // Release returns the count after its own decrement, which is the count before the AddRef: an
    // object held once goes 1, 2, 1 and the answer is 1. The object must be alive, since both
    // calls go through it.
    object->AddRef();
    return object->Release();
}

// A windowed 64x64 device with a D16 depth buffer; the shared fixture checks at the end that
// no Direct3D object is left alive.
class D3D8Resources : public qtest::D3DTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run before Device() is asked for the pointer.
        D3DTest::SetUp();
        dev = Device();
    }

    // Both MakeDevice and the resets in this fixture start from this config, so a second device or
    // a repeated reset matches the fixture's own presentation.
    qtest::D3DDeviceConfig Config() const override
    {
        qtest::D3DDeviceConfig config;
        config.width = 64;
        config.height = 64;
        config.windowed = true;
        return config;
    }

    // Another device like the fixture's, with the given D3DPRESENTFLAG_ flags.
    HRESULT MakeDevice(IDirect3DDevice8** out, DWORD flags = 0)
    {
        // Only the flags differ from Config(). The caller owns the reference returned in out and
        // has to release it before the fixture's final check for live objects.
        qtest::D3DDeviceConfig config = Config();
        config.flags = flags;
        return CreateDevice(config, out);
    }

    // Borrowed from the base fixture: the tests use it but don't release it. References they get
    // back from GetDevice or GetContainer are separate and are released.
    IDirect3DDevice8* dev = nullptr;
};

// ---- Formats -----------------------------------------------------------------------------------

TEST(D3D8Formats, TableDescribesEverySupportedFormat)
{
    struct Row
    {
        D3DFORMAT   format;
        const char* name;
        // For DXT formats bpp is the average over a 4x4 block: 8 bytes are 64 bits for 16 texels,
        // so 4, and 16 bytes give 8. Uncompressed formats have block 0.
        UINT        bpp, block, alpha, depth, stencil;
        bool        isDepth, isIndex;
    };
    // clang-format off
    const Row rows[] = {
        {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", 32, 0, 8, 0, 0, false, false},
        {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8", 32, 0, 0, 0, 0, false, false},
        {D3DFMT_R8G8B8, "D3DFMT_R8G8B8", 24, 0, 0, 0, 0, false, false},
        {D3DFMT_R5G6B5, "D3DFMT_R5G6B5", 16, 0, 0, 0, 0, false, false},
        {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5", 16, 0, 0, 0, 0, false, false},
        {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5", 16, 0, 1, 0, 0, false, false},
        {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4", 16, 0, 4, 0, 0, false, false},
        {D3DFMT_DXT1, "D3DFMT_DXT1", 4, 8, 1, 0, 0, false, false},
        {D3DFMT_DXT2, "D3DFMT_DXT2", 8, 16, 4, 0, 0, false, false},
        {D3DFMT_DXT3, "D3DFMT_DXT3", 8, 16, 4, 0, 0, false, false},
        {D3DFMT_DXT4, "D3DFMT_DXT4", 8, 16, 8, 0, 0, false, false},
        {D3DFMT_DXT5, "D3DFMT_DXT5", 8, 16, 8, 0, 0, false, false},
        {D3DFMT_INDEX16, "D3DFMT_INDEX16", 16, 0, 0, 0, 0, false, true},
        {D3DFMT_INDEX32, "D3DFMT_INDEX32", 32, 0, 0, 0, 0, false, true},
        {D3DFMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE", 16, 0, 0, 16, 0, true, false},
        {D3DFMT_D16, "D3DFMT_D16", 16, 0, 0, 16, 0, true, false},
        {D3DFMT_D15S1, "D3DFMT_D15S1", 16, 0, 0, 15, 1, true, false},
        {D3DFMT_D24X8, "D3DFMT_D24X8", 32, 0, 0, 24, 0, true, false},
        {D3DFMT_D24S8, "D3DFMT_D24S8", 32, 0, 0, 24, 8, true, false},
        {D3DFMT_D24X4S4, "D3DFMT_D24X4S4", 32, 0, 0, 24, 4, true, false},
        {D3DFMT_D32, "D3DFMT_D32", 32, 0, 0, 32, 0, true, false},
    };
    // clang-format on
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const FormatInfo* info = FindFormat(r.format);
        // Fatal, because the checks below read through info.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->format, r.format);
        EXPECT_STREQ(info->name, r.name);
        EXPECT_EQ(info->bitsPerPixel, r.bpp);
        EXPECT_EQ(info->blockBytes, r.block);
        EXPECT_EQ(info->alphaBits, r.alpha);
        EXPECT_EQ(info->depthBits, r.depth);
        EXPECT_EQ(info->stencilBits, r.stencil);
        EXPECT_EQ(info->isDepth, r.isDepth);
        EXPECT_EQ(info->isIndex, r.isIndex);
    }
    // A format outside the table gives a null entry and sizes of 0 instead of a guess, so callers
    // can take 0 as unsupported. Some of these are real Direct3D formats that the layer leaves
    // out; 12345 stands for an arbitrary value.
    for (D3DFORMAT unsupported : {D3DFMT_UNKNOWN, D3DFMT_P8, D3DFMT_L8, D3DFMT_A8, D3DFMT_UYVY,
                                  D3DFMT_VERTEXDATA, static_cast<D3DFORMAT>(12345)})
    {
        EXPECT_EQ(FindFormat(unsupported), nullptr) << unsupported;
        EXPECT_EQ(RowPitch(unsupported, 16), 0u);
        EXPECT_EQ(SurfaceBytes(unsupported, 16, 16), 0u);
    }
}

TEST(D3D8Formats, PitchesRowsAndSizesFollowTheFormat)
{
    struct Row
    {
        D3DFORMAT format;
        UINT      width, height;
        // Pitch is the row's bytes rounded up to 4, and bytes is pitch times rows. R8G8B8 at width
        // 5 needs 15 bytes and gets 16; X1R5G5B5 at width 25 needs 50 and gets 52, so 9 rows take
        // 468. DXT1 at 5x5 needs 2 blocks each way: pitch 16, 2 rows, 32 bytes.
        UINT      pitch, rows, bytes;
    };
    // clang-format off
    const Row rows[] = {
        {D3DFMT_A8R8G8B8, 100, 37, 400, 37, 14800},
        {D3DFMT_X8R8G8B8, 1, 1, 4, 1, 4},
        // Uncompressed rows start on 4-byte boundaries.
        {D3DFMT_R8G8B8, 3, 2, 12, 2, 24},
        {D3DFMT_R8G8B8, 4, 1, 12, 1, 12},
        {D3DFMT_R8G8B8, 5, 1, 16, 1, 16},
        {D3DFMT_R5G6B5, 3, 3, 8, 3, 24},
        {D3DFMT_R5G6B5, 1, 1, 4, 1, 4},
        {D3DFMT_A4R4G4B4, 256, 256, 512, 256, 131072},
        {D3DFMT_X1R5G5B5, 25, 9, 52, 9, 468},
        {D3DFMT_INDEX16, 3, 1, 8, 1, 8},
        {D3DFMT_D16, 640, 480, 1280, 480, 614400},
        {D3DFMT_D24S8, 10, 10, 40, 10, 400},
        // DXT: rows of 4x4 blocks, 8 bytes per DXT1 block and 16 for the others, at least one.
        {D3DFMT_DXT1, 16, 16, 32, 4, 128},
        {D3DFMT_DXT1, 5, 5, 16, 2, 32},
        {D3DFMT_DXT1, 1, 1, 8, 1, 8},
        {D3DFMT_DXT1, 2, 1, 8, 1, 8},
        {D3DFMT_DXT3, 8, 4, 32, 1, 32},
        {D3DFMT_DXT5, 5, 5, 32, 2, 64},
        {D3DFMT_DXT5, 1, 1, 16, 1, 16},
    };
    // clang-format on
    for (const Row& r : rows)
    {
        // The entry is read without a null check, so each format listed here must also be in the
        // supported table.
        SCOPED_TRACE(std::string(FindFormat(r.format)->name) + " " + std::to_string(r.width) + "x" +
                     std::to_string(r.height));
        EXPECT_EQ(RowPitch(r.format, r.width), r.pitch);
        // For DXT formats this counts rows of blocks, not of texels: a height of 16 gives 4.
        EXPECT_EQ(RowCount(r.format, r.height), r.rows);
        EXPECT_EQ(SurfaceBytes(r.format, r.width, r.height), r.bytes);
    }
}

// ---- Creation ----------------------------------------------------------------------------------

enum class Kind
{
    // Selects the creation call that Create makes. The last three kinds all yield a surface and
    // share one branch there.
    Texture,
    VertexBuffer,
    IndexBuffer,
    ImageSurface,
    RenderTarget,
    DepthStencil
};

// One creation call and the result it must give. A kind reads only the fields its call takes: the
// surface kinds ignore levels, usage and pool, so the values in those columns have no effect for
// them.
struct CreateCase
{
    const char* what;
    Kind        kind;
    UINT        width; // buffers: the length
    UINT        height;
    UINT        levels;
    DWORD       usage;
    DWORD       format; // buffers: the FVF (vertex) or the index format
    D3DPOOL     pool;
    HRESULT     expected;
};

// Makes the call that c.kind selects and passes on its HRESULT together with the object, whose
// reference then belongs to the caller. Each local pointer starts as the dummy 0x1; a call that
// fails without writing null would hand that dummy back, and the test's null check would catch it.
HRESULT Create(IDirect3DDevice8* dev, const CreateCase& c, IUnknown** out)
{
    *out = nullptr;
    // For a vertex buffer this field holds an FVF, so that branch passes c.format directly and
    // leaves the cast value unused.
    const D3DFORMAT format = static_cast<D3DFORMAT>(c.format);
    // Survives only if no branch runs, and then matches neither result the table expects.
    HRESULT         hr = E_FAIL;
    switch (c.kind)
    {
    case Kind::Texture:
    {
        IDirect3DTexture8* t = reinterpret_cast<IDirect3DTexture8*>(0x1);
        hr = dev->CreateTexture(c.width, c.height, c.levels, c.usage, format, c.pool, &t);
        *out = t;
        break;
    }
    case Kind::VertexBuffer:
    {
        IDirect3DVertexBuffer8* vb = reinterpret_cast<IDirect3DVertexBuffer8*>(0x1);
        // Buffers have a length rather than two sides, and the table keeps it in the width column.
        hr = dev->CreateVertexBuffer(c.width, c.usage, c.format, c.pool, &vb);
        *out = vb;
        break;
    }
    case Kind::IndexBuffer:
    {
        IDirect3DIndexBuffer8* ib = reinterpret_cast<IDirect3DIndexBuffer8*>(0x1);
        hr = dev->CreateIndexBuffer(c.width, c.usage, format, c.pool, &ib);
        *out = ib;
        break;
    }
    // The render target is created lockable here; OnlyLockableSurfacesLock covers the other
    // setting.
    case Kind::ImageSurface:
    case Kind::RenderTarget:
    case Kind::DepthStencil:
    {
        IDirect3DSurface8* s = reinterpret_cast<IDirect3DSurface8*>(0x1);
        if (c.kind == Kind::ImageSurface)
            hr = dev->CreateImageSurface(c.width, c.height, format, &s);
        else if (c.kind == Kind::RenderTarget)
            hr = dev->CreateRenderTarget(c.width, c.height, format, D3DMULTISAMPLE_NONE, TRUE, &s);
        else
            hr = dev->CreateDepthStencilSurface(c.width, c.height, format, D3DMULTISAMPLE_NONE, &s);
        *out = s;
        break;
    }
    }
    return hr;
}

// Limits are tested on both sides. A 64x16 texture has the levels 64, 32, 16, 8, 4, 2 and 1 along
// its longer side, so 7 levels pass and 8 fail. A D3DFVF_XYZ vertex takes 12 bytes, so a buffer of
// 11 is refused while 12 and 13 are accepted: one whole vertex must fit, but the length need not
// be a multiple.
TEST_F(D3D8Resources, CreationIsValidatedLikeDirect3D8)
{
    const DWORD   RT = D3DUSAGE_RENDERTARGET, DYN = D3DUSAGE_DYNAMIC;
    const D3DPOOL DEF = D3DPOOL_DEFAULT, MAN = D3DPOOL_MANAGED, SYS = D3DPOOL_SYSTEMMEM;
    // A pool value that both texture and vertex buffer creation must refuse.
    const D3DPOOL BADPOOL = static_cast<D3DPOOL>(3);
    const HRESULT OK = D3D_OK, BAD = D3DERR_INVALIDCALL;
    // clang-format off
    const CreateCase cases[] = {
        {"managed texture, full chain", Kind::Texture, 64, 64, 0, 0, D3DFMT_A8R8G8B8, MAN, OK},
        {"font texture", Kind::Texture, 256, 256, 1, 0, D3DFMT_A4R4G4B4, MAN, OK},
        {"odd sizes", Kind::Texture, 100, 37, 0, 0, D3DFMT_R5G6B5, SYS, OK},
        {"every listed colour format", Kind::Texture, 8, 8, 0, 0, D3DFMT_R8G8B8, MAN, OK},
        {"zero width", Kind::Texture, 0, 64, 1, 0, D3DFMT_A8R8G8B8, MAN, BAD},
        {"zero height", Kind::Texture, 64, 0, 1, 0, D3DFMT_A8R8G8B8, MAN, BAD},
        {"exactly the chain", Kind::Texture, 64, 16, 7, 0, D3DFMT_A8R8G8B8, MAN, OK},
        {"beyond the chain", Kind::Texture, 64, 16, 8, 0, D3DFMT_A8R8G8B8, MAN, BAD},
        {"unknown format", Kind::Texture, 8, 8, 1, 0, D3DFMT_UNKNOWN, MAN, BAD},
        {"palette format", Kind::Texture, 8, 8, 1, 0, D3DFMT_P8, MAN, BAD},
        {"depth texture", Kind::Texture, 8, 8, 1, 0, D3DFMT_D24S8, DEF, BAD},
        {"depth texture with usage", Kind::Texture, 8, 8, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, DEF, BAD},
        {"index format texture", Kind::Texture, 8, 8, 1, 0, D3DFMT_INDEX16, MAN, BAD},
        {"DXT1 8x8", Kind::Texture, 8, 8, 0, 0, D3DFMT_DXT1, MAN, OK},
        {"DXT5 256x64", Kind::Texture, 256, 64, 0, 0, D3DFMT_DXT5, MAN, OK},
        {"DXT1 not in blocks", Kind::Texture, 6, 8, 1, 0, D3DFMT_DXT1, MAN, BAD},
        {"DXT3 not in blocks", Kind::Texture, 8, 2, 1, 0, D3DFMT_DXT3, MAN, BAD},
        {"render target texture", Kind::Texture, 64, 64, 1, RT, D3DFMT_X8R8G8B8, DEF, OK},
        {"managed render target", Kind::Texture, 64, 64, 1, RT, D3DFMT_X8R8G8B8, MAN, BAD},
        {"system render target", Kind::Texture, 64, 64, 1, RT, D3DFMT_X8R8G8B8, SYS, BAD},
        {"compressed render target", Kind::Texture, 64, 64, 1, RT, D3DFMT_DXT1, DEF, BAD},
        {"dynamic texture", Kind::Texture, 64, 64, 1, DYN, D3DFMT_A8R8G8B8, DEF, OK},
        {"managed dynamic texture", Kind::Texture, 64, 64, 1, DYN, D3DFMT_A8R8G8B8, MAN, BAD},
        {"buffer usage on a texture", Kind::Texture, 64, 64, 1, D3DUSAGE_WRITEONLY, D3DFMT_A8R8G8B8, MAN, BAD},
        {"unknown pool", Kind::Texture, 64, 64, 1, 0, D3DFMT_A8R8G8B8, BADPOOL, BAD},

        {"plain vertex buffer", Kind::VertexBuffer, 100, 0, 0, 0, 0, MAN, OK},
        {"font batch buffer", Kind::VertexBuffer, 8400, 0, 0, 0x208, 0, DEF, OK},
        {"point sprite buffer", Kind::VertexBuffer, 20 * 64, 0, 0, 0x248, 0x62, DEF, OK},
        {"empty vertex buffer", Kind::VertexBuffer, 0, 0, 0, 0, 0, MAN, BAD},
        {"less than one vertex", Kind::VertexBuffer, 11, 0, 0, 0, D3DFVF_XYZ, MAN, BAD},
        {"exactly one vertex", Kind::VertexBuffer, 12, 0, 0, 0, D3DFVF_XYZ, MAN, OK},
        {"not a multiple of the vertex", Kind::VertexBuffer, 13, 0, 0, 0, D3DFVF_XYZ, MAN, OK},
        {"reserved FVF bit", Kind::VertexBuffer, 64, 0, 0, 0, D3DFVF_XYZ | D3DFVF_RESERVED0, MAN, BAD},
        {"managed dynamic buffer", Kind::VertexBuffer, 64, 0, 0, DYN, 0, MAN, BAD},
        {"system dynamic buffer", Kind::VertexBuffer, 64, 0, 0, DYN, 0, SYS, OK},
        {"texture usage on a buffer", Kind::VertexBuffer, 64, 0, 0, RT, 0, DEF, BAD},
        {"unknown pool buffer", Kind::VertexBuffer, 64, 0, 0, 0, 0, BADPOOL, BAD},

        {"16-bit indices", Kind::IndexBuffer, 1200, 0, 0, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, MAN, OK},
        {"32-bit indices", Kind::IndexBuffer, 1200, 0, 0, 0, D3DFMT_INDEX32, DEF, OK},
        {"colour index format", Kind::IndexBuffer, 1200, 0, 0, 0, D3DFMT_A8R8G8B8, MAN, BAD},
        {"unknown index format", Kind::IndexBuffer, 1200, 0, 0, 0, D3DFMT_UNKNOWN, MAN, BAD},
        {"empty index buffer", Kind::IndexBuffer, 0, 0, 0, 0, D3DFMT_INDEX16, MAN, BAD},
        {"managed dynamic indices", Kind::IndexBuffer, 64, 0, 0, DYN, D3DFMT_INDEX16, MAN, BAD},

        {"image surface", Kind::ImageSurface, 16, 16, 0, 0, D3DFMT_A8R8G8B8, SYS, OK},
        {"compressed image surface", Kind::ImageSurface, 8, 8, 0, 0, D3DFMT_DXT1, SYS, OK},
        {"compressed image not in blocks", Kind::ImageSurface, 6, 6, 0, 0, D3DFMT_DXT3, SYS, BAD},
        {"depth image surface", Kind::ImageSurface, 16, 16, 0, 0, D3DFMT_D16, SYS, BAD},
        {"index image surface", Kind::ImageSurface, 16, 16, 0, 0, D3DFMT_INDEX16, SYS, BAD},
        {"empty image surface", Kind::ImageSurface, 0, 1, 0, 0, D3DFMT_A8R8G8B8, SYS, BAD},
        {"render target", Kind::RenderTarget, 32, 32, 0, 0, D3DFMT_X8R8G8B8, DEF, OK},
        {"compressed render target surface", Kind::RenderTarget, 32, 32, 0, 0, D3DFMT_DXT1, DEF, BAD},
        {"depth render target", Kind::RenderTarget, 32, 32, 0, 0, D3DFMT_D16, DEF, BAD},
        {"depth buffer", Kind::DepthStencil, 32, 32, 0, 0, D3DFMT_D16, DEF, OK},
        {"colour depth buffer", Kind::DepthStencil, 32, 32, 0, 0, D3DFMT_X8R8G8B8, DEF, BAD},
    };
    // clang-format on
    for (const CreateCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Counted per case, so an object leaked by one case is reported with that case's name.
        const int live = platctl::LiveD3DObjects();
        IUnknown* object = nullptr;
        EXPECT_EQ(Create(dev, c, &object), c.expected);
        if (c.expected == D3D_OK)
        {
            ASSERT_NE(object, nullptr);
            // Exactly one more, even for a texture with a full mip chain, because its levels are
            // not counted as objects.
            EXPECT_EQ(platctl::LiveD3DObjects(), live + 1);
            // A result of 0 shows that creation handed over a single reference and that nothing
            // else holds the object.
            EXPECT_EQ(object->Release(), 0u);
        }
        else
            EXPECT_EQ(object, nullptr) << "a failed creation leaves no object behind";
        EXPECT_EQ(platctl::LiveD3DObjects(), live);
    }
}

TEST_F(D3D8Resources, TextureSizesFollowTheDevicesCaps)
{
    // POW2 alone demands powers of two on both sides, and 1 is one of them, so 256x1 passes.
    // Adding COND lifts that demand for a texture like the 100x37 one here. SQUARE demands equal
    // sides on top.
    const DWORD POW2 = D3DPTEXTURECAPS_POW2, SQUARE = D3DPTEXTURECAPS_SQUAREONLY;
    const DWORD COND = D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    struct Case
    {
        const char* what;
        DWORD       textureCaps; // the size bits of TextureCaps
        // Upper limits that are themselves allowed: 256x128 passes, while 257 wide or 129 high
        // fails. They hold for system memory as well as for the managed pool.
        DWORD       maxWidth, maxHeight;
        UINT        width, height;
        D3DPOOL     pool;
        HRESULT     expected;
    };
    const HRESULT OK = D3D_OK, BAD = D3DERR_INVALIDCALL;
    // clang-format off
    const Case cases[] = {
        {"the largest size", 0, 256, 128, 256, 128, D3DPOOL_MANAGED, OK},
        {"too wide", 0, 256, 128, 257, 128, D3DPOOL_MANAGED, BAD},
        {"too high", 0, 256, 128, 256, 129, D3DPOOL_MANAGED, BAD},
        {"the limit holds in system memory too", 0, 256, 128, 512, 16, D3DPOOL_SYSTEMMEM, BAD},
        {"the default caps' limit", 0, 2048, 2048, 2048, 2048, D3DPOOL_SYSTEMMEM, OK},
        {"beyond the default caps' limit", 0, 2048, 2048, 4096, 16, D3DPOOL_MANAGED, BAD},
        {"any size without POW2", 0, 256, 256, 100, 37, D3DPOOL_MANAGED, OK},
        {"powers of two with POW2", POW2, 256, 256, 256, 1, D3DPOOL_MANAGED, OK},
        {"not a power of two with POW2", POW2, 256, 256, 100, 64, D3DPOOL_MANAGED, BAD},
        {"a height that is no power of two", POW2, 256, 256, 64, 48, D3DPOOL_DEFAULT, BAD},
        {"conditional sizes", POW2 | COND, 256, 256, 100, 37, D3DPOOL_MANAGED, OK},
        {"square with SQUAREONLY", POW2 | SQUARE, 256, 256, 64, 64, D3DPOOL_MANAGED, OK},
        {"oblong with SQUAREONLY", POW2 | SQUARE, 256, 256, 64, 32, D3DPOOL_MANAGED, BAD},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the virtual adapter's own description, so no caps carry over from
        // the case before.
        platctl::D3DAdapterDesc a = platctl::D3DVirtualAdapter();
        for (platctl::D3DDeviceTypeDesc& d : a.devices)
        {
            // Clears the three size bits before adding the case's own, so a bit the adapter has by
            // default can't decide the result. The other texture caps stay as they were.
            d.caps.TextureCaps = (d.caps.TextureCaps & ~(POW2 | SQUARE | COND)) | c.textureCaps;
            d.caps.MaxTextureWidth = c.maxWidth;
            d.caps.MaxTextureHeight = c.maxHeight;
        }
        // The adapters are replaced before Direct3DCreate8, so that the new object and its device
        // are built from the changed caps. The fixture's own device is not used in this loop.
        platctl::SetD3DAdapters({a});
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS p = PresentParams(Config());
        Com<IDirect3DDevice8> device;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, Window(),
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        IDirect3DTexture8* tex = reinterpret_cast<IDirect3DTexture8*>(0x1);
        // One level keeps the mip chain out of it, leaving the size as the only reason for a
        // refusal.
        EXPECT_EQ(device->CreateTexture(c.width, c.height, 1, 0, D3DFMT_A8R8G8B8, c.pool, &tex),
                  c.expected);
        if (c.expected == D3D_OK)
        {
            ASSERT_NE(tex, nullptr);
            tex->Release();
        }
        else
            EXPECT_EQ(tex, nullptr);
        // The device holds a reference on the IDirect3D8 object that made it. It has to go first,
        // or the release below could not return 0.
        device.Reset();
        EXPECT_EQ(d3d->Release(), 0u);
    }
}

TEST_F(D3D8Resources, HugeResourcesFailInsteadOfExhaustingMemory)
{
    Com<IDirect3DTexture8> tex;
    // 65536 x 65536 texels of 4 bytes are 2^34 bytes, which a 32-bit byte count would wrap to 0.
    // The size has to be refused rather than turned into a tiny allocation. The checks in this
    // test ask only for a failure, not for a particular code.
    EXPECT_TRUE(
        FAILED(dev->CreateTexture(65536, 65536, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &tex)));
    EXPECT_FALSE(tex);
    Com<IDirect3DVertexBuffer8> vb;
    // The length is 16 bytes short of 2^32, so rounding it up or adding to it in 32 bits could
    // wrap round to a small number.
    EXPECT_TRUE(FAILED(dev->CreateVertexBuffer(0xFFFFFFF0u, 0, 0, D3DPOOL_SYSTEMMEM, &vb)));
    EXPECT_FALSE(vb);
    Com<IDirect3DSurface8> surface;
    // Here a single row is already too much: 0x40000000 texels of 4 bytes make a pitch of exactly
    // 2^32, which is 0 in 32 bits.
    EXPECT_TRUE(
        FAILED(dev->CreateImageSurface(0x40000000u, 0x40000000u, D3DFMT_A8R8G8B8, &surface)));
    EXPECT_FALSE(surface);
}

TEST_F(D3D8Resources, DescriptionsReportTheCreationArguments)
{
    Com<IDirect3DVertexBuffer8> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(2400, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                      D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &vb),
              D3D_OK);
    D3DVERTEXBUFFER_DESC vd;
    // Filled with a pattern so that a field GetDesc forgets to write can't match by chance.
    std::memset(&vd, 0xAB, sizeof vd);
    ASSERT_EQ(vb->GetDesc(&vd), D3D_OK);
    // A vertex buffer has no pixel format. It reports this fixed marker, and the vertex layout
    // goes into FVF.
    EXPECT_EQ(vd.Format, D3DFMT_VERTEXDATA);
    EXPECT_EQ(vd.Type, D3DRTYPE_VERTEXBUFFER);
    EXPECT_EQ(vd.Usage, DWORD(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC));
    EXPECT_EQ(vd.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(vd.Size, 2400u);
    EXPECT_EQ(vd.FVF, DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    EXPECT_EQ(vb->GetType(), D3DRTYPE_VERTEXBUFFER);
    EXPECT_EQ(vb->GetDesc(nullptr), D3DERR_INVALIDCALL);

    Com<IDirect3DIndexBuffer8> ib;
    ASSERT_EQ(dev->CreateIndexBuffer(1200, 0, D3DFMT_INDEX32, D3DPOOL_SYSTEMMEM, &ib), D3D_OK);
    D3DINDEXBUFFER_DESC id;
    ASSERT_EQ(ib->GetDesc(&id), D3D_OK);
    EXPECT_EQ(id.Format, D3DFMT_INDEX32);
    EXPECT_EQ(id.Type, D3DRTYPE_INDEXBUFFER);
    // Usage 0 is reported as it was given; the pool does not add bits to it.
    EXPECT_EQ(id.Usage, 0u);
    EXPECT_EQ(id.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(id.Size, 1200u);
    EXPECT_EQ(ib->GetType(), D3DRTYPE_INDEXBUFFER);
    EXPECT_EQ(ib->GetDesc(nullptr), D3DERR_INVALIDCALL);

    Com<IDirect3DSurface8> image;
    ASSERT_EQ(dev->CreateImageSurface(30, 20, D3DFMT_R5G6B5, &image), D3D_OK);
    D3DSURFACE_DESC sd;
    ASSERT_EQ(image->GetDesc(&sd), D3D_OK);
    EXPECT_EQ(sd.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(sd.Type, D3DRTYPE_SURFACE);
    EXPECT_EQ(sd.Usage, 0u);
    // CreateImageSurface takes no pool argument: such surfaces live in system memory.
    EXPECT_EQ(sd.Pool, D3DPOOL_SYSTEMMEM);
    // 30 texels of 2 bytes make 60, already a multiple of 4, so no padding is added in the 20
    // rows.
    EXPECT_EQ(sd.Size, 60u * 20u);
    EXPECT_EQ(sd.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(sd.Width, 30u);
    EXPECT_EQ(sd.Height, 20u);
    EXPECT_EQ(image->GetDesc(nullptr), D3DERR_INVALIDCALL);

    Com<IDirect3DTexture8> tex;
    ASSERT_EQ(dev->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                 &tex),
              D3D_OK);
    EXPECT_EQ(tex->GetType(), D3DRTYPE_TEXTURE);
    ASSERT_EQ(tex->GetLevelDesc(0, &sd), D3D_OK);
    EXPECT_EQ(sd.Format, D3DFMT_X8R8G8B8);
    // A level describes itself as a surface even though the object answers D3DRTYPE_TEXTURE. Usage
    // and pool are those the texture was created with.
    EXPECT_EQ(sd.Type, D3DRTYPE_SURFACE);
    EXPECT_EQ(sd.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    EXPECT_EQ(sd.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(sd.Size, 64u * 64u * 4u);
    // The texture has one level, so 0 is the only valid index.
    EXPECT_EQ(tex->GetLevelDesc(1, &sd), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->GetLevelDesc(0, nullptr), D3DERR_INVALIDCALL);
}

// ---- Mip chains --------------------------------------------------------------------------------

TEST_F(D3D8Resources, MipChainsHalveEachSideDownToOne)
{
    struct Level
    {
        UINT width, height, size;
    };
    struct Case
    {
        // A level count of 0 asks for the whole chain down to 1x1; any other number cuts it there,
        // as the 3-level case shows.
        UINT               width, height, levels;
        D3DFORMAT          format;
        // Each side halves rounding down and stops at 1: 100x37, 50x18, 25x9, 12x4, 6x2, 3x1, 1x1.
        // Sizes include row padding, so 25 texels of R5G6B5 take 52 bytes. A DXT level smaller
        // than 4x4 still fills a whole block, which is why 2x1 in DXT1 needs 8 bytes.
        std::vector<Level> expected;
    };
    // clang-format off
    const Case cases[] = {
        {100, 37, 0, D3DFMT_A8R8G8B8,
         {{100, 37, 400 * 37}, {50, 18, 200 * 18}, {25, 9, 100 * 9}, {12, 4, 48 * 4},
          {6, 2, 24 * 2}, {3, 1, 12}, {1, 1, 4}}},
        {100, 37, 3, D3DFMT_R5G6B5, {{100, 37, 200 * 37}, {50, 18, 100 * 18}, {25, 9, 52 * 9}}},
        {256, 1, 0, D3DFMT_X8R8G8B8,
         {{256, 1, 1024}, {128, 1, 512}, {64, 1, 256}, {32, 1, 128}, {16, 1, 64}, {8, 1, 32},
          {4, 1, 16}, {2, 1, 8}, {1, 1, 4}}},
        {1, 1, 0, D3DFMT_A4R4G4B4, {{1, 1, 4}}},
        {16, 8, 0, D3DFMT_DXT1, {{16, 8, 64}, {8, 4, 16}, {4, 2, 8}, {2, 1, 8}, {1, 1, 8}}},
        {8, 8, 0, D3DFMT_DXT5, {{8, 8, 64}, {4, 4, 16}, {2, 2, 16}, {1, 1, 16}}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                     FindFormat(c.format)->name);
        Com<IDirect3DTexture8> tex;
        ASSERT_EQ(
            dev->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &tex),
            D3D_OK);
        // Fatal, because the loop below uses the expected list's indices as level numbers.
        ASSERT_EQ(tex->GetLevelCount(), c.expected.size());
        EXPECT_EQ(qp::d3d::GetTextureLevelCount(tex.get()), c.expected.size());
        for (UINT i = 0; i < c.expected.size(); ++i)
        {
            SCOPED_TRACE("level " + std::to_string(i));
            D3DSURFACE_DESC desc;
            ASSERT_EQ(tex->GetLevelDesc(i, &desc), D3D_OK);
            EXPECT_EQ(desc.Width, c.expected[i].width);
            EXPECT_EQ(desc.Height, c.expected[i].height);
            EXPECT_EQ(desc.Size, c.expected[i].size);
            EXPECT_EQ(desc.Format, c.format);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

            D3DLOCKED_RECT locked;
            ASSERT_EQ(tex->LockRect(i, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            EXPECT_EQ(UINT(locked.Pitch), RowPitch(c.format, desc.Width));
            SurfaceMemory memory;
            // The raw access works while the level is locked, and it must describe the same memory
            // as the lock: same address, same pitch. The rasteriser would otherwise read something
            // other than what the application writes.
            ASSERT_TRUE(qp::d3d::GetTextureLevelMemory(tex.get(), i, memory));
            EXPECT_EQ(memory.bits, locked.pBits);
            EXPECT_EQ(memory.pitch, UINT(locked.Pitch));
            EXPECT_EQ(memory.width, desc.Width);
            EXPECT_EQ(memory.height, desc.Height);
            EXPECT_EQ(memory.format, c.format);
            EXPECT_EQ(tex->UnlockRect(i), D3D_OK);
        }
        // The first index after the chain. The public call and the raw access both have to refuse
        // it.
        const UINT      past = static_cast<UINT>(c.expected.size());
        D3DSURFACE_DESC desc;
        EXPECT_EQ(tex->GetLevelDesc(past, &desc), D3DERR_INVALIDCALL);
        SurfaceMemory memory;
        EXPECT_FALSE(qp::d3d::GetTextureLevelMemory(tex.get(), past, memory));
    }
}

// ---- Buffer locks ------------------------------------------------------------------------------

template <class Buffer> void CheckBufferLockTable(Buffer* buffer, UINT length)
{
    // Start of the buffer's memory, learnt from a lock of the whole buffer. The later locks are
    // compared with base plus their offset, which also requires that the memory does not move
    // between locks.
    BYTE* base = nullptr;
    // A fatal failure in this helper leaves only the helper, not the test that called it.
    ASSERT_EQ(buffer->Lock(0, 0, &base, 0), D3D_OK);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);

    struct Case
    {
        const char* what;
        // Size 0 means up to the end. With a length of 240, offset 10 and size 230 end exactly at
        // 240 and pass, while 231 is one byte too long. Offset 16 plus 0xFFFFFFF8 wraps to 8 in 32
        // bits, so a check on the plain sum would let it through.
        UINT        offset, size;
        DWORD       flags;
        HRESULT     expected;
    };
    const Case cases[] = {
        {"whole buffer", 0, 0, 0, D3D_OK},
        {"size 0 runs to the end", 10, 0, 0, D3D_OK},
        {"range inside", 10, length - 10, 0, D3D_OK},
        {"range one past the end", 10, length - 9, 0, D3DERR_INVALIDCALL},
        {"offset at the end", length, 0, 0, D3DERR_INVALIDCALL},
        {"offset beyond the end", length + 4, 4, 0, D3DERR_INVALIDCALL},
        {"range wrapping around", 16, 0xFFFFFFF8u, 0, D3DERR_INVALIDCALL},
        {"read only", 0, 4, D3DLOCK_READONLY, D3D_OK},
        {"no overwrite", 4, 4, D3DLOCK_NOOVERWRITE, D3D_OK},
        {"discard on a non-dynamic buffer is ignored", 0, 0, D3DLOCK_DISCARD, D3D_OK},
        {"discarding a read-only lock", 0, 0, D3DLOCK_DISCARD | D3DLOCK_READONLY,
         D3DERR_INVALIDCALL},
        {"no lock flag at all", 0, 0, 0x1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The dummy shows whether a refused lock really writes null to the caller's pointer.
        BYTE* p = reinterpret_cast<BYTE*>(0x1);
        EXPECT_EQ(buffer->Lock(c.offset, c.size, &p, c.flags), c.expected);
        if (c.expected == D3D_OK)
        {
            EXPECT_EQ(p, base + c.offset);
            // Each accepted lock is undone at once, because a buffer takes one lock at a time and
            // the next case needs it free.
            EXPECT_EQ(buffer->Unlock(), D3D_OK);
        }
        else
        {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL) << "a refused lock leaves it unlocked";
        }
    }
}

TEST_F(D3D8Resources, BufferLocksCheckTheirRangeAndFlags)
{
    Com<IDirect3DVertexBuffer8> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(240, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb), D3D_OK);
    {
        SCOPED_TRACE("vertex buffer");
        // The length passed must be the one the buffer was created with, since the table works out
        // its end-of-buffer cases from it.
        CheckBufferLockTable(vb.get(), 240);
    }
    Com<IDirect3DIndexBuffer8> ib;
    ASSERT_EQ(dev->CreateIndexBuffer(120, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &ib), D3D_OK);
    {
        SCOPED_TRACE("index buffer");
        CheckBufferLockTable(ib.get(), 120);
    }
}

TEST_F(D3D8Resources, BufferLocksDoNotNestAndKeepTheirData)
{
    Com<IDirect3DVertexBuffer8> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb), D3D_OK);
    BYTE* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 16, &p, 0), D3D_OK);
    // Byte i gets i + 1, so a value read back tells which offset it came from.
    for (int i = 0; i < 16; ++i)
        p[i] = static_cast<BYTE>(i + 1);
    BYTE* q = reinterpret_cast<BYTE*>(0x1);
    // The second range does not overlap the first and is still refused: the lock belongs to the
    // whole buffer, not to the range.
    EXPECT_EQ(vb->Lock(16, 16, &q, 0), D3DERR_INVALIDCALL) << "second lock while locked";
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(vb->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL) << "unlock without a lock";

    // What was written is there at the next lock, at any offset, and for the rasteriser.
    ASSERT_EQ(vb->Lock(8, 0, &p, D3DLOCK_READONLY), D3D_OK);
    // The lock starts at byte 8, which holds 9. p[7] is byte 15 with 16, the last one written, and
    // p[8] is byte 16, which nobody has touched.
    EXPECT_EQ(p[0], 9);
    EXPECT_EQ(p[7], 16);
    EXPECT_EQ(p[8], 0) << "new buffers start zeroed";
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    const BYTE* data = nullptr;
    UINT        size = 0;
    // No lock is needed for this access, and it covers the whole buffer whatever range was locked
    // before.
    ASSERT_TRUE(qp::d3d::GetVertexBufferMemory(vb.get(), data, size));
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[15], 16);

    Com<IDirect3DIndexBuffer8> ib;
    ASSERT_EQ(dev->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    // 6 bytes are the three 16-bit indices copied below, half of the buffer.
    ASSERT_EQ(ib->Lock(0, 6, &p, 0), D3D_OK);
    const WORD indices[3] = {0, 1, 2};
    std::memcpy(p, indices, sizeof indices);
    EXPECT_EQ(ib->Lock(0, 6, &q, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(ib->Unlock(), D3D_OK);
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // An index buffer also returns its format, since a reader can't tell 16-bit from 32-bit
    // indices by the bytes alone.
    ASSERT_TRUE(qp::d3d::GetIndexBufferMemory(ib.get(), data, size, format));
    EXPECT_EQ(format, D3DFMT_INDEX16);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(data, indices, sizeof indices), 0);
}

TEST_F(D3D8Resources, DynamicBuffersHandOutMemoryForDiscardAndNoOverwrite)
{
    // The particle system's buffer: whole-buffer locks every frame.
    Com<IDirect3DVertexBuffer8> vb;
    // 100 vertices of 20 bytes, 2000 bytes in all.
    ASSERT_EQ(dev->CreateVertexBuffer(20 * 100, 0x248, 0x62, D3DPOOL_DEFAULT, &vb), D3D_OK);
    // The three locks must succeed one after the other. Their addresses are not compared, because
    // a discarding lock may hand out different memory.
    for (DWORD flags : {DWORD(D3DLOCK_DISCARD), DWORD(D3DLOCK_NOOVERWRITE), DWORD(0)})
    {
        BYTE* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, flags), D3D_OK) << flags;
        ASSERT_NE(p, nullptr);
        // Size 0 promised the whole buffer, so the full 2000 bytes are written and not just the
        // first few.
        std::memset(p, 0x5A, 20 * 100); // every byte writable
        EXPECT_EQ(vb->Unlock(), D3D_OK);
    }
}

// ---- Texture and surface locks -----------------------------------------------------------------

TEST_F(D3D8Resources, RectangleLocksPointAtTheRectanglesFirstByte)
{
    struct Case
    {
        const char* what;
        D3DFORMAT   format;
        UINT        width, height, level;
        // Right and bottom are exclusive, so {4, 4, 4, 8} has no width and is empty, and 16 is a
        // valid right edge on a 16-wide level. The members are signed, hence the case with -1.
        RECT        rect;
        HRESULT     expected;
        // Top times pitch plus left times texel size. A 64-wide 32-bit level has a pitch of 256,
        // so (4, 2) lies at 2 * 256 + 4 * 4 = 528. For DXT both count in blocks: (8, 12) in a
        // 16-wide DXT5 level is block column 2 of block row 3, at 3 * 64 + 2 * 16 = 224.
        size_t      offset; // from the level's first byte, when it succeeds
    };
    // clang-format off
    const Case cases[] = {
        {"32-bit", D3DFMT_A8R8G8B8, 64, 32, 0, {4, 2, 20, 10}, D3D_OK, 2 * 256 + 4 * 4},
        {"24-bit", D3DFMT_R8G8B8, 10, 10, 0, {3, 1, 5, 2}, D3D_OK, 1 * 32 + 3 * 3},
        {"16-bit odd width", D3DFMT_R5G6B5, 5, 5, 0, {1, 4, 5, 5}, D3D_OK, 4 * 12 + 1 * 2},
        {"whole level as a rectangle", D3DFMT_A4R4G4B4, 16, 16, 0, {0, 0, 16, 16}, D3D_OK, 0},
        {"second level", D3DFMT_X8R8G8B8, 64, 64, 1, {31, 31, 32, 32}, D3D_OK, 31 * 128 + 31 * 4},
        {"empty rectangle", D3DFMT_A8R8G8B8, 16, 16, 0, {4, 4, 4, 8}, D3DERR_INVALIDCALL, 0},
        {"upside down", D3DFMT_A8R8G8B8, 16, 16, 0, {0, 8, 4, 4}, D3DERR_INVALIDCALL, 0},
        {"past the right edge", D3DFMT_A8R8G8B8, 16, 16, 0, {8, 0, 17, 4}, D3DERR_INVALIDCALL, 0},
        {"past the bottom", D3DFMT_A8R8G8B8, 16, 16, 0, {0, 8, 4, 17}, D3DERR_INVALIDCALL, 0},
        {"negative", D3DFMT_A8R8G8B8, 16, 16, 0, {-1, 0, 4, 4}, D3DERR_INVALIDCALL, 0},
        {"past a smaller level", D3DFMT_A8R8G8B8, 16, 16, 2, {0, 0, 5, 4}, D3DERR_INVALIDCALL, 0},
        {"DXT1 block", D3DFMT_DXT1, 16, 16, 0, {4, 4, 8, 8}, D3D_OK, 1 * 32 + 1 * 8},
        {"DXT5 block", D3DFMT_DXT5, 16, 16, 0, {8, 12, 16, 16}, D3D_OK, 3 * 64 + 2 * 16},
        {"DXT rectangle off the blocks", D3DFMT_DXT1, 16, 16, 0, {2, 0, 4, 4}, D3DERR_INVALIDCALL, 0},
        {"DXT rectangle ending off a block", D3DFMT_DXT3, 16, 16, 0, {0, 0, 6, 4}, D3DERR_INVALIDCALL, 0},
        {"DXT level smaller than a block", D3DFMT_DXT1, 8, 8, 2, {0, 0, 2, 2}, D3D_OK, 0},
        {"DXT rectangle ending at the edge", D3DFMT_DXT1, 8, 8, 2, {0, 0, 1, 2}, D3DERR_INVALIDCALL, 0},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // DXT edges must fall on multiples of 4 or on the level's own edge. Level 2 of an 8x8
        // texture is 2x2, so {0, 0, 2, 2} covers it and passes, while {0, 0, 1, 2} stops inside
        // its only block and fails.
        SCOPED_TRACE(c.what);
        Com<IDirect3DTexture8> tex;
        // Level count 0 builds the full chain, so that the cases for levels 1 and 2 have something
        // to lock.
        ASSERT_EQ(dev->CreateTexture(c.width, c.height, 0, 0, c.format, D3DPOOL_MANAGED, &tex),
                  D3D_OK);
        SurfaceMemory memory;
        // Read before the lock to get the level's first byte, the origin for the expected offsets.
        ASSERT_TRUE(qp::d3d::GetTextureLevelMemory(tex.get(), c.level, memory));
        D3DLOCKED_RECT locked;
        EXPECT_EQ(tex->LockRect(c.level, &locked, &c.rect, 0), c.expected);
        if (c.expected == D3D_OK)
        {
            EXPECT_EQ(static_cast<BYTE*>(locked.pBits), memory.bits + c.offset);
            EXPECT_EQ(UINT(locked.Pitch), memory.pitch);
            EXPECT_EQ(tex->UnlockRect(c.level), D3D_OK);
        }
        else
        {
            // locked was never initialised, so a null here must have been written by the refused
            // LockRect.
            EXPECT_EQ(locked.pBits, nullptr);
            // The refusal must not leave the level marked as locked.
            EXPECT_EQ(tex->UnlockRect(c.level), D3DERR_INVALIDCALL);
        }

        // A standalone surface of the same format follows the same rules.
        if (c.level == 0)
        {
            Com<IDirect3DSurface8> image;
            ASSERT_EQ(dev->CreateImageSurface(c.width, c.height, c.format, &image), D3D_OK);
            // Replaces the texture level's memory in the same variable; the offsets below count
            // from the image's own first byte.
            ASSERT_TRUE(qp::d3d::GetSurfaceMemory(image.get(), memory));
            EXPECT_EQ(image->LockRect(&locked, &c.rect, 0), c.expected);
            if (c.expected == D3D_OK)
            {
                EXPECT_EQ(static_cast<BYTE*>(locked.pBits), memory.bits + c.offset);
                EXPECT_EQ(image->UnlockRect(), D3D_OK);
            }
        }
    }
}

TEST_F(D3D8Resources, TextureLevelsLockOneAtATime)
{
    Com<IDirect3DTexture8> tex;
    ASSERT_EQ(dev->CreateTexture(32, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DLOCKED_RECT a, b;
    ASSERT_EQ(tex->LockRect(0, &a, nullptr, 0), D3D_OK);
    EXPECT_EQ(tex->LockRect(0, &b, nullptr, 0), D3DERR_INVALIDCALL) << "same level twice";
    EXPECT_EQ(b.pBits, nullptr);
    ASSERT_EQ(tex->LockRect(1, &b, nullptr, 0), D3D_OK) << "another level meanwhile";
    // Both locks are held at the same time, and each level has memory of its own.
    EXPECT_NE(a.pBits, b.pBits);

    // The level surface and the texture share the lock of a level.
    Com<IDirect3DSurface8> level0;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &level0), D3D_OK);
    D3DLOCKED_RECT c;
    // Refused because the texture's lock on level 0 is still open.
    EXPECT_EQ(level0->LockRect(&c, nullptr, 0), D3DERR_INVALIDCALL);
    // The surface closes the lock that the texture opened, so the texture's own unlock right after
    // finds nothing left to undo. The lock state sits with the level, not with the interface that
    // was used.
    EXPECT_EQ(level0->UnlockRect(), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->UnlockRect(1), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(2), D3DERR_INVALIDCALL) << "a level that was never locked";
    // A 32x32 texture has the levels 32, 16, 8, 4, 2 and 1, numbered 0 to 5, so 6 is the first one
    // missing.
    EXPECT_EQ(tex->LockRect(6, &c, nullptr, 0), D3DERR_INVALIDCALL) << "no such level";
    EXPECT_EQ(tex->UnlockRect(6), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->LockRect(0, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->LockRect(0, &c, nullptr, 0x1), D3DERR_INVALIDCALL) << "no lock flag";

    // Texels written through one path are read through the others.
    ASSERT_EQ(tex->LockRect(2, &a, nullptr, 0), D3D_OK);
    // A marker in the first texel of level 2, looked for below through the level's surface and
    // through the raw memory.
    static_cast<DWORD*>(a.pBits)[0] = 0x11223344;
    ASSERT_EQ(tex->UnlockRect(2), D3D_OK);
    Com<IDirect3DSurface8> level2;
    ASSERT_EQ(tex->GetSurfaceLevel(2, &level2), D3D_OK);
    ASSERT_EQ(level2->LockRect(&c, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<DWORD*>(c.pBits)[0], 0x11223344u);
    EXPECT_EQ(level2->UnlockRect(), D3D_OK);
    SurfaceMemory memory;
    ASSERT_TRUE(qp::d3d::GetSurfaceMemory(level2.get(), memory));
    // 32 halved twice: the memory described is that of level 2, not of the whole texture.
    EXPECT_EQ(memory.width, 8u);
    EXPECT_EQ(reinterpret_cast<DWORD*>(memory.bits)[0], 0x11223344u);
}

TEST_F(D3D8Resources, OnlyLockableSurfacesLock)
{
    D3DLOCKED_RECT locked;
    struct Case
    {
        const char* what;
        // The lambdas capture nothing and so convert to a plain function pointer. Each hands one
        // surface reference to the caller, who keeps it in a Com.
        HRESULT (*make)(IDirect3DDevice8*, IDirect3DSurface8**);
        // Expected from the lock and from the unlock alike, since a surface that refuses the lock
        // has nothing to unlock.
        HRESULT expected;
    };
    const Case cases[] = {
        {"image surface",
         [](IDirect3DDevice8* d, IDirect3DSurface8** s)
         { return d->CreateImageSurface(16, 16, D3DFMT_X8R8G8B8, s); },
         D3D_OK},
        {"lockable render target",
         [](IDirect3DDevice8* d, IDirect3DSurface8** s)
         { return d->CreateRenderTarget(16, 16, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, TRUE, s); },
         D3D_OK},
        {"render target without Lockable",
         [](IDirect3DDevice8* d, IDirect3DSurface8** s)
         { return d->CreateRenderTarget(16, 16, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, s); },
         D3DERR_INVALIDCALL},
        {"depth buffer",
         [](IDirect3DDevice8* d, IDirect3DSurface8** s)
         { return d->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, s); },
         D3DERR_INVALIDCALL},
        {"lockable depth buffer",
         [](IDirect3DDevice8* d, IDirect3DSurface8** s) {
             // D3DFMT_D16_LOCKABLE is the depth format that the application may lock; the D24S8
             // buffer above shows the refusal.
             return d->CreateDepthStencilSurface(16, 16, D3DFMT_D16_LOCKABLE, D3DMULTISAMPLE_NONE,
                                                 s);
         },
         D3D_OK},
        {"render target texture level",
         [](IDirect3DDevice8* d, IDirect3DSurface8** s)
         {
             IDirect3DTexture8* t = nullptr;
             HRESULT hr = d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                           D3DPOOL_DEFAULT, &t);
             if (FAILED(hr))
                 return hr;
             hr = t->GetSurfaceLevel(0, s);
             // Drops only the reference from CreateTexture. The level surface shares the texture's
             // count and keeps it alive until the caller releases the surface.
             t->Release();
             return hr;
         },
         D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Com<IDirect3DSurface8> surface;
        ASSERT_EQ(c.make(dev, &surface), D3D_OK);
        EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), c.expected);
        EXPECT_EQ(surface->UnlockRect(), c.expected);
        // The device can always reach the memory.
        SurfaceMemory memory;
        // This goes past the lock rules on purpose: render targets and depth buffers that the
        // application can't lock must still be drawn into.
        EXPECT_TRUE(qp::d3d::GetSurfaceMemory(surface.get(), memory));
        EXPECT_NE(memory.bits, nullptr);
    }
}

TEST_F(D3D8Resources, BackBuffersLockOnlyWhenCreatedLockable)
{
    for (bool lockable : {false, true})
    {
        SCOPED_TRACE(lockable ? "D3DPRESENTFLAG_LOCKABLE_BACKBUFFER" : "no flag");
        Com<IDirect3DDevice8> device;
        // The flag belongs to the presentation parameters, so each setting needs a device of its
        // own.
        ASSERT_EQ(MakeDevice(&device, lockable ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0), D3D_OK);
        // Declared after device and therefore destroyed before it, so the back buffer's reference
        // is gone when the device is released.
        Com<IDirect3DSurface8> back;
        ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(back->LockRect(&locked, nullptr, 0), lockable ? D3D_OK : D3DERR_INVALIDCALL);
        if (lockable)
        {
            D3DSURFACE_DESC desc;
            ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
            // The pitch follows from the back buffer's own description, whatever format the device
            // gave it.
            EXPECT_EQ(UINT(locked.Pitch), RowPitch(desc.Format, desc.Width));
            EXPECT_EQ(back->UnlockRect(), D3D_OK);
        }
    }
}

// ---- References --------------------------------------------------------------------------------

TEST_F(D3D8Resources, SurfaceLevelsShareTheirTexturesReferences)
{
    // Objects that already exist, the fixture's device among them, are in this count, so the
    // checks below look only at differences.
    const int          live = platctl::LiveD3DObjects();
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    EXPECT_EQ(platctl::LiveD3DObjects(), live + 1) << "levels are part of their texture";
    EXPECT_EQ(RefCount(tex), 1u);

    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(RefCount(tex), 2u);
    // Texture and level are asked separately and both say 2, because they use one shared counter:
    // one reference from creation and one from GetSurfaceLevel.
    EXPECT_EQ(RefCount(level), 2u) << "a level counts with its texture";
    IDirect3DSurface8* again = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(1, &again), D3D_OK);
    EXPECT_EQ(again, level) << "one surface object per level";
    // The second GetSurfaceLevel raised the shared count to 3, and this release brings it back to
    // 2.
    EXPECT_EQ(again->Release(), 2u);

    IDirect3DSurface8* none = reinterpret_cast<IDirect3DSurface8*>(0x1);
    // A 16x16 texture has levels 0 to 4, so 5 is one too far.
    EXPECT_EQ(tex->GetSurfaceLevel(5, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(tex->GetSurfaceLevel(0, nullptr), D3DERR_INVALIDCALL);
    // Neither of the two refused calls may leave a reference behind.
    EXPECT_EQ(RefCount(tex), 2u);

    struct Query
    {
        // A pointer, so that the table refers to the library's interface ids without copying them.
        const IID* iid;
        HRESULT    expected;
    };
    const Query queries[] = {
        {&IID_IDirect3DTexture8, S_OK},
        {&IID_IDirect3DBaseTexture8, S_OK},
        {&IID_IDirect3DResource8, S_OK},
        {&IID_IUnknown, S_OK},
        {&IID_IDirect3DVertexBuffer8, E_NOINTERFACE},
        {&IID_IDirect3DDevice8, E_NOINTERFACE},
    };
    for (const Query& q : queries)
    {
        void* container = reinterpret_cast<void*>(0x1);
        // The container of a level is its texture, so the texture's interface and its bases
        // answer. The device does not, although a standalone surface names it as its container.
        EXPECT_EQ(level->GetContainer(*q.iid, &container), q.expected);
        if (q.expected == S_OK)
        {
            // Compared as IUnknown pointers, because the same object was asked for through several
            // interfaces.
            EXPECT_EQ(static_cast<IUnknown*>(container), static_cast<IUnknown*>(tex));
            // GetContainer added a third reference to the shared count. Giving it back here keeps
            // the count at 2 for the next query.
            EXPECT_EQ(static_cast<IUnknown*>(container)->Release(), 2u);
        }
        else
            EXPECT_EQ(container, nullptr);
    }
    EXPECT_EQ(level->GetContainer(IID_IDirect3DTexture8, nullptr), D3DERR_INVALIDCALL);

    // The level keeps the texture alive after the application's own reference is gone.
    EXPECT_EQ(tex->Release(), 1u);
    // The count stays because level still holds the whole texture; only the application's first
    // reference is gone.
    EXPECT_EQ(platctl::LiveD3DObjects(), live + 1);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
    // Level 1 of a 16-wide texture, still readable through the surface.
    EXPECT_EQ(desc.Width, 8u);
    // The last shared reference: releasing the surface destroys the texture with all its levels.
    EXPECT_EQ(level->Release(), 0u);
    EXPECT_EQ(platctl::LiveD3DObjects(), live);
}

TEST_F(D3D8Resources, StandaloneSurfacesBelongToTheDevice)
{
    Com<IDirect3DSurface8> image;
    ASSERT_EQ(dev->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &image), D3D_OK);
    void* container = nullptr;
    ASSERT_EQ(image->GetContainer(IID_IDirect3DDevice8, &container), D3D_OK);
    EXPECT_EQ(container, static_cast<void*>(dev));
    // GetContainer added a reference to the device, which has to be given back.
    static_cast<IUnknown*>(container)->Release();
    // container still holds the device's address from the call above, so the null below shows that
    // a refusal overwrites it.
    EXPECT_EQ(image->GetContainer(IID_IDirect3DTexture8, &container), E_NOINTERFACE);
    EXPECT_EQ(container, nullptr);
}

TEST_F(D3D8Resources, QueryInterfaceAnswersEachResourcesInterfaces)
{
    Com<IDirect3DVertexBuffer8> vb;
    Com<IDirect3DIndexBuffer8>  ib;
    Com<IDirect3DTexture8>      tex;
    Com<IDirect3DSurface8>      image;
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    ASSERT_EQ(dev->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &image), D3D_OK);

    struct Case
    {
        const char* what;
        // Borrowed from the Com holders above, which stay in scope throughout, so the table owns
        // no reference.
        IUnknown*   object;
        const IID*  iid;
        bool        answers;
    };
    const Case cases[] = {
        {"vb IUnknown", vb.get(), &IID_IUnknown, true},
        {"vb resource", vb.get(), &IID_IDirect3DResource8, true},
        {"vb itself", vb.get(), &IID_IDirect3DVertexBuffer8, true},
        {"vb as index buffer", vb.get(), &IID_IDirect3DIndexBuffer8, false},
        {"ib itself", ib.get(), &IID_IDirect3DIndexBuffer8, true},
        {"ib resource", ib.get(), &IID_IDirect3DResource8, true},
        {"ib as texture", ib.get(), &IID_IDirect3DTexture8, false},
        {"texture itself", tex.get(), &IID_IDirect3DTexture8, true},
        {"texture base", tex.get(), &IID_IDirect3DBaseTexture8, true},
        {"texture resource", tex.get(), &IID_IDirect3DResource8, true},
        {"texture as cube", tex.get(), &IID_IDirect3DCubeTexture8, false},
        {"texture as surface", tex.get(), &IID_IDirect3DSurface8, false},
        {"surface itself", image.get(), &IID_IDirect3DSurface8, true},
        {"surface is no resource in Direct3D 8", image.get(), &IID_IDirect3DResource8, false},
        {"surface IUnknown", image.get(), &IID_IUnknown, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        void* out = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(c.object->QueryInterface(*c.iid, &out), c.answers ? S_OK : E_NOINTERFACE);
        if (c.answers)
        {
            // Every interface an object answers to has the same address here, so the raw pointers
            // can be compared.
            EXPECT_EQ(out, static_cast<void*>(c.object));
            // One reference from the holder and one that QueryInterface added for out.
            EXPECT_EQ(RefCount(c.object), 2u);
            static_cast<IUnknown*>(out)->Release();
        }
        else
            EXPECT_EQ(out, nullptr);
        // Back to the holder's single reference, both after the release and after a refused query,
        // which must not add one.
        EXPECT_EQ(RefCount(c.object), 1u);
    }
    // A missing output pointer gives the COM error here, not the D3DERR_INVALIDCALL that GetDevice
    // and GetContainer return for it.
    EXPECT_EQ(vb->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(D3D8Resources, ResourcesHoldTheirDevice)
{
    // Measured instead of assumed, because the fixture may hold more than one reference on the
    // device.
    const ULONG                 before = RefCount(dev);
    Com<IDirect3DVertexBuffer8> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    EXPECT_EQ(RefCount(dev), before + 1);

    IDirect3DDevice8* got = nullptr;
    ASSERT_EQ(vb->GetDevice(&got), D3D_OK);
    EXPECT_EQ(got, dev);
    EXPECT_EQ(RefCount(dev), before + 2) << "GetDevice adds a reference";
    got->Release();
    EXPECT_EQ(vb->GetDevice(nullptr), D3DERR_INVALIDCALL);

    // Level surfaces answer the device too, without a count of their own.
    Com<IDirect3DTexture8> tex;
    ASSERT_EQ(dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    Com<IDirect3DSurface8> level;
    ASSERT_EQ(tex->GetSurfaceLevel(2, &level), D3D_OK);
    // One reference for the buffer and one for the texture. The level surface adds none.
    EXPECT_EQ(RefCount(dev), before + 2);
    ASSERT_EQ(level->GetDevice(&got), D3D_OK);
    EXPECT_EQ(got, dev);
    got->Release();
    // The level goes first and the texture after it; only when both are gone does their shared
    // count reach 0 and the device lose the texture's reference.
    level.Reset();
    tex.Reset();
    EXPECT_EQ(RefCount(dev), before + 1);

    // Released first, a device lives on in its resource until that goes too.
    IDirect3DDevice8* other = nullptr;
    ASSERT_EQ(MakeDevice(&other), D3D_OK);
    // Taking the address of vb first releases the buffer on the fixture's device, then the holder
    // receives one on the other device.
    ASSERT_EQ(other->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    // Counted with the other device and its buffer both alive; these two are what goes at the end.
    const int live = platctl::LiveD3DObjects();
    // The remaining reference is the buffer's, so the device is not destroyed yet.
    EXPECT_EQ(other->Release(), 1u);
    EXPECT_EQ(platctl::LiveD3DObjects(), live);
    ASSERT_EQ(vb->GetDevice(&got), D3D_OK);
    EXPECT_EQ(got, other);
    // Returns the reference from GetDevice and leaves the buffer's, so the released device was
    // usable up to here.
    EXPECT_EQ(got->Release(), 1u);
    vb.Reset();
    // Destroying the buffer gives up the last reference on its device, so one release removes two
    // objects.
    EXPECT_EQ(platctl::LiveD3DObjects(), live - 2) << "the buffer and then the device";
}

TEST_F(D3D8Resources, BindingsDoNotKeepAReleasedDeviceAlive)
{
    // The application releases what it created while it is still bound, then the device:
    // everything goes, as the engine's shutdown expects.
    IDirect3DDevice8* other = nullptr;
    ASSERT_EQ(MakeDevice(&other), D3D_OK);
    // Includes the other device but not yet the three resources.
    const int live = platctl::LiveD3DObjects();
    {
        // This scope plays the application: at its end the three holders release their references
        // while the resources are still bound.
        Com<IDirect3DTexture8>      tex;
        Com<IDirect3DVertexBuffer8> vb;
        Com<IDirect3DIndexBuffer8>  ib;
        ASSERT_EQ(other->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
        ASSERT_EQ(other->CreateVertexBuffer(240, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb), D3D_OK);
        ASSERT_EQ(other->CreateIndexBuffer(60, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
        ASSERT_EQ(other->SetTexture(0, tex.get()), D3D_OK);
        ASSERT_EQ(other->SetStreamSource(0, vb.get(), 12), D3D_OK);
        ASSERT_EQ(other->SetIndices(ib.get(), 0), D3D_OK);
    }
    // Still bound and alive without the application's reference.
    EXPECT_EQ(platctl::LiveD3DObjects(), live + 3);
    Com<IDirect3DBaseTexture8> bound;
    ASSERT_EQ(other->GetTexture(0, &bound), D3D_OK);
    ASSERT_TRUE(bound);
    // An 8x8 texture has the levels 8, 4, 2 and 1; reading them shows that the bound texture is
    // intact.
    EXPECT_EQ(qp::d3d::GetTextureLevelCount(bound.get()), 4u);
    // GetTexture gave the test a reference of its own. It has to go before the device, or the
    // texture would be held by the application again.
    bound.Reset();

    // A resource counts on its device while the application holds it. With only the binding left
    // it no longer does, so this single release reaches 0; otherwise device and resources would
    // keep each other alive for ever.
    EXPECT_EQ(other->Release(), 0u) << "bound resources hold no reference on the device";
    // live already counted the device, so losing it and the three resources created later ends one
    // below.
    EXPECT_EQ(platctl::LiveD3DObjects(), live - 1) << "device, texture, vertex and index buffer";
}

TEST_F(D3D8Resources, ResetWaitsForTheApplicationsDefaultPoolResources)
{
    // Built from the fixture's own config, so a refusal can only be due to the held resource and
    // not to the parameters.
    D3DPRESENT_PARAMETERS pp = PresentParams(Config());
    struct Case
    {
        const char* what;
        HRESULT (*make)(IDirect3DDevice8*, IUnknown**);
        // Whether a reset must fail while the application holds the object. For managed and
        // system-memory resources it has to pass with the object still held.
        bool blocks;
    };
    const Case cases[] = {
        {"default-pool vertex buffer",
         [](IDirect3DDevice8* d, IUnknown** o)
         {
             IDirect3DVertexBuffer8* vb = nullptr;
             HRESULT hr = d->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb);
             *o = vb;
             return hr;
         },
         true},
        {"render target texture",
         [](IDirect3DDevice8* d, IUnknown** o)
         {
             IDirect3DTexture8* t = nullptr;
             HRESULT hr = d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                           D3DPOOL_DEFAULT, &t);
             *o = t;
             return hr;
         },
         true},
        {"depth buffer",
         [](IDirect3DDevice8* d, IUnknown** o)
         {
             IDirect3DSurface8* s = nullptr;
             HRESULT hr = d->CreateDepthStencilSurface(16, 16, D3DFMT_D16, D3DMULTISAMPLE_NONE, &s);
             *o = s;
             return hr;
         },
         true},
        {"the back buffer, while held",
         [](IDirect3DDevice8* d, IUnknown** o)
         {
             IDirect3DSurface8* s = nullptr;
             HRESULT            hr = d->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &s);
             *o = s;
             return hr;
         },
         true},
        {"managed texture",
         [](IDirect3DDevice8* d, IUnknown** o)
         {
             IDirect3DTexture8* t = nullptr;
             HRESULT hr = d->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
             *o = t;
             return hr;
         },
         false},
        {"system-memory image",
         [](IDirect3DDevice8* d, IUnknown** o)
         {
             IDirect3DSurface8* s = nullptr;
             HRESULT            hr = d->CreateImageSurface(16, 16, D3DFMT_A8R8G8B8, &s);
             *o = s;
             return hr;
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Com<IUnknown> object;
        // The lambda's reference goes into the holder, which keeps the object across the first
        // reset.
        ASSERT_EQ(c.make(dev, &object), D3D_OK);
        EXPECT_EQ(dev->Reset(&pp), c.blocks ? D3DERR_INVALIDCALL : D3D_OK);
        object.Reset();
        // For a blocking case this also brings the device back from the failed reset, so that the
        // next case can create its object.
        EXPECT_EQ(dev->Reset(&pp), D3D_OK);
    }
}

// ---- Private data, priority, LOD
// -----------------------------------------------------------------

// {8A2D4C1E-0B6F-4E8A-9C3D-5F7E1A2B3C4D}
const GUID kTag = {0x8a2d4c1e, 0x0b6f, 0x4e8a, {0x9c, 0x3d, 0x5f, 0x7e, 0x1a, 0x2b, 0x3c, 0x4d}};
// Differs from kTag only in the last digit of the first field, 1f instead of 1e, so a lookup that
// ignored that field would confuse the two.
const GUID kOther = {0x8a2d4c1f, 0x0b6f, 0x4e8a, {0x9c, 0x3d, 0x5f, 0x7e, 0x1a, 0x2b, 0x3c, 0x4d}};

template <class Resource> void CheckPrivateBytes(Resource* r)
{
    // 6 bytes with the terminating zero, which is stored too so that the result can be compared as
    // a string.
    const char text[] = "quarn";
    char       buffer[16] = {};
    DWORD      size = sizeof buffer;
    // The resource must come in without data under kTag. The tag is freed again at the end, so the
    // object leaves the helper as it came.
    EXPECT_EQ(r->GetPrivateData(kTag, buffer, &size), D3DERR_NOTFOUND);
    EXPECT_EQ(r->FreePrivateData(kTag), D3DERR_NOTFOUND);
    ASSERT_EQ(r->SetPrivateData(kTag, text, sizeof text, 0), D3D_OK);

    size = 0;
    // With a null buffer the call copies nothing and only writes the size needed, here 6.
    EXPECT_EQ(r->GetPrivateData(kTag, nullptr, &size), D3D_OK) << "size query";
    EXPECT_EQ(size, sizeof text);
    size = 2;
    // 2 bytes can't hold 6, so the call fails but still reports the full size for a second try.
    EXPECT_EQ(r->GetPrivateData(kTag, buffer, &size), D3DERR_MOREDATA);
    EXPECT_EQ(size, sizeof text);
    // buffer was zeroed at its declaration and no call has filled it since, so a partial copy
    // would show as a non-zero first byte.
    EXPECT_EQ(buffer[0], 0) << "nothing copied into a short buffer";
    size = sizeof buffer;
    ASSERT_EQ(r->GetPrivateData(kTag, buffer, &size), D3D_OK);
    EXPECT_EQ(size, sizeof text);
    EXPECT_STREQ(buffer, text);
    EXPECT_EQ(r->GetPrivateData(kTag, buffer, nullptr), D3DERR_INVALIDCALL);
    // Data stored under one tag must not answer for another.
    EXPECT_EQ(r->GetPrivateData(kOther, buffer, &size), D3DERR_NOTFOUND);

    // Setting again replaces; the caller's bytes were copied.
    const DWORD number = 42;
    // The new value is shorter than the string it replaces: 4 bytes instead of 6.
    ASSERT_EQ(r->SetPrivateData(kTag, &number, sizeof number, 0), D3D_OK);
    DWORD read = 0;
    size = sizeof read;
    ASSERT_EQ(r->GetPrivateData(kTag, &read, &size), D3D_OK);
    EXPECT_EQ(read, 42u);
    // A size without data is refused, and nothing is stored under kOther by this call or the next.
    EXPECT_EQ(r->SetPrivateData(kOther, nullptr, 4, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(r->SetPrivateData(kOther, &number, 4, 0x80), D3DERR_INVALIDCALL) << "unknown flag";
    EXPECT_EQ(r->FreePrivateData(kTag), D3D_OK);
    EXPECT_EQ(r->GetPrivateData(kTag, &read, &size), D3DERR_NOTFOUND);
}

TEST_F(D3D8Resources, PrivateDataIsKeptPerObject)
{
    Com<IDirect3DVertexBuffer8> vb;
    Com<IDirect3DIndexBuffer8>  ib;
    Com<IDirect3DTexture8>      tex;
    Com<IDirect3DSurface8>      image, level;
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    ASSERT_EQ(dev->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &image), D3D_OK);
    // Level 1 joins the list as a surface that belongs to a texture, next to the standalone image.
    ASSERT_EQ(tex->GetSurfaceLevel(1, &level), D3D_OK);
    // A template runs the same checks on each interface, because Direct3D 8 surfaces do not derive
    // from the resource interface and there is no common base with these methods.
    CheckPrivateBytes(vb.get());
    CheckPrivateBytes(ib.get());
    CheckPrivateBytes(tex.get());
    CheckPrivateBytes(image.get());
    CheckPrivateBytes(level.get());

    // A level's data is its own, not its texture's.
    const DWORD value = 7;
    ASSERT_EQ(level->SetPrivateData(kTag, &value, sizeof value, 0), D3D_OK);
    DWORD size = 4;
    DWORD read;
    // References are shared between a level and its texture, but private data is not.
    EXPECT_EQ(tex->GetPrivateData(kTag, &read, &size), D3DERR_NOTFOUND);
}

TEST_F(D3D8Resources, PrivateInterfacesAreHeldWhileStored)
{
    Com<IDirect3DTexture8>      tex;
    Com<IDirect3DVertexBuffer8> payload;
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &payload), D3D_OK);
    // The interface pointer itself is the data when D3DSPD_IUNKNOWN is given, not the address of a
    // variable holding it.
    IUnknown* object = payload.get();

    EXPECT_EQ(tex->SetPrivateData(kTag, object, 4 + sizeof(IUnknown*), D3DSPD_IUNKNOWN),
              D3DERR_INVALIDCALL)
        << "the size of a pointer is required";
    ASSERT_EQ(tex->SetPrivateData(kTag, object, sizeof(IUnknown*), D3DSPD_IUNKNOWN), D3D_OK);
    // One reference is the test's own and one belongs to the stored entry, so the payload can't
    // vanish while it is stored.
    EXPECT_EQ(RefCount(object), 2u);

    // The read fills a pointer variable, so the buffer passed is its address and the size is that
    // of one pointer.
    IUnknown* read = nullptr;
    DWORD     size = sizeof read;
    ASSERT_EQ(tex->GetPrivateData(kTag, &read, &size), D3D_OK);
    EXPECT_EQ(read, object);
    EXPECT_EQ(size, sizeof(IUnknown*));
    EXPECT_EQ(RefCount(object), 3u) << "the reader gets a reference of its own";
    // Gives back the reader's reference, leaving the holder's and the entry's.
    read->Release();

    // Replacing the data releases the interface; so do freeing and destroying the holder.
    const DWORD plain = 1;
    // Plain bytes under the same tag push out the interface, and its reference has to go with it:
    // the count falls from 2 to 1.
    ASSERT_EQ(tex->SetPrivateData(kTag, &plain, sizeof plain, 0), D3D_OK);
    EXPECT_EQ(RefCount(object), 1u);
    ASSERT_EQ(tex->SetPrivateData(kTag, object, sizeof(IUnknown*), D3DSPD_IUNKNOWN), D3D_OK);
    ASSERT_EQ(tex->FreePrivateData(kTag), D3D_OK);
    EXPECT_EQ(RefCount(object), 1u);
    // Stored under the second tag and deliberately not freed, so that destroying the texture has
    // to release it.
    ASSERT_EQ(tex->SetPrivateData(kOther, object, sizeof(IUnknown*), D3DSPD_IUNKNOWN), D3D_OK);
    EXPECT_EQ(RefCount(object), 2u);
    // This is the texture's last reference; its stored entries must be cleaned up along with it.
    tex.Reset();
    EXPECT_EQ(RefCount(object), 1u);
}

TEST_F(D3D8Resources, PriorityAndLodSteerOnlyManagedResources)
{
    Com<IDirect3DTexture8> managed, system;
    // A 64x64 texture with its full chain has 7 levels, 64 down to 1, so the highest level of
    // detail index is 6.
    ASSERT_EQ(dev->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system),
              D3D_OK);

    EXPECT_EQ(managed->GetPriority(), 0u);
    // SetPriority returns the old value, so the first call answers the initial 0 and the next one
    // the 5 set here.
    EXPECT_EQ(managed->SetPriority(5), 0u);
    EXPECT_EQ(managed->SetPriority(9), 5u) << "answers the previous priority";
    EXPECT_EQ(managed->GetPriority(), 9u);
    // Outside the managed pool the value is ignored without an error: both the answer and the
    // later read are 0.
    EXPECT_EQ(system->SetPriority(5), 0u);
    EXPECT_EQ(system->GetPriority(), 0u);

    EXPECT_EQ(managed->GetLOD(), 0u);
    EXPECT_EQ(managed->SetLOD(3), 0u);
    EXPECT_EQ(managed->GetLOD(), 3u);
    // The return value is the previous 3, not the number asked for or the clamped one.
    EXPECT_EQ(managed->SetLOD(100), 3u);
    EXPECT_EQ(managed->GetLOD(), 6u) << "clamped to the last of the 7 levels";
    // Same rule as for the priority: a system-memory texture answers 0 and keeps 0.
    EXPECT_EQ(system->SetLOD(3), 0u);
    EXPECT_EQ(system->GetLOD(), 0u);
    managed->PreLoad();
    // Neither the level of detail nor PreLoad changes how many levels the texture has.
    EXPECT_EQ(managed->GetLevelCount(), 7u);

    Com<IDirect3DVertexBuffer8> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    // Priority also works on a managed buffer; the level of detail is a matter for textures only.
    EXPECT_EQ(vb->SetPriority(2), 0u);
    EXPECT_EQ(vb->GetPriority(), 2u);
}

// ---- Raw memory access, injection, trace
// ---------------------------------------------------------

TEST_F(D3D8Resources, MemoryAccessRecognisesOnlyLiveResourcesOfTheRightKind)
{
    // A foreign object is never touched: its address is only looked up.
    struct Foreign
    {
        // Null, so a virtual call through this object would crash. The test can only pass if the
        // functions compare the address with their known resources before they touch it.
        void* vtable;
    } foreign{nullptr};
    auto*         alien = reinterpret_cast<IDirect3DSurface8*>(&foreign);
    // Shared by the refused calls below; nothing is read from it in this test.
    SurfaceMemory memory;
    const BYTE*   data;
    UINT          size;
    D3DFORMAT     format;
    EXPECT_FALSE(qp::d3d::GetSurfaceMemory(alien, memory));
    EXPECT_FALSE(qp::d3d::GetSurfaceMemory(nullptr, memory));
    EXPECT_EQ(qp::d3d::GetTextureLevelCount(reinterpret_cast<IDirect3DBaseTexture8*>(&foreign)),
              0u);
    EXPECT_FALSE(qp::d3d::GetVertexBufferMemory(reinterpret_cast<IDirect3DVertexBuffer8*>(&foreign),
                                                data, size));
    qp::d3d::ResourceInfo info;
    EXPECT_FALSE(qp::d3d::GetResourceInfo(reinterpret_cast<IUnknown*>(&foreign), info));

    // Our objects, asked for as something they are not.
    Com<IDirect3DVertexBuffer8> vb;
    Com<IDirect3DTexture8>      tex;
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    // The address belongs to a known object this time, but one of another kind. The cast is needed
    // because the two interfaces are unrelated, and the kind has to be checked before the object
    // is used.
    EXPECT_FALSE(
        qp::d3d::GetSurfaceMemory(reinterpret_cast<IDirect3DSurface8*>(tex.get()), memory));
    EXPECT_FALSE(qp::d3d::GetIndexBufferMemory(reinterpret_cast<IDirect3DIndexBuffer8*>(vb.get()),
                                               data, size, format));
    EXPECT_EQ(qp::d3d::GetTextureLevelCount(reinterpret_cast<IDirect3DBaseTexture8*>(vb.get())),
              0u);

    ASSERT_TRUE(qp::d3d::GetResourceInfo(vb.get(), info));
    EXPECT_EQ(info.type, D3DRTYPE_VERTEXBUFFER);
    // For a buffer the size is its length in bytes, and fvf is the value given at creation.
    EXPECT_EQ(info.size, 64u);
    EXPECT_EQ(info.fvf, DWORD(D3DFVF_XYZ));
    ASSERT_TRUE(qp::d3d::GetResourceInfo(tex.get(), info));
    EXPECT_EQ(info.type, D3DRTYPE_TEXTURE);
    // 8, 4, 2 and 1: the chain's length is reported together with the width of the top level.
    EXPECT_EQ(info.levels, 4u);
    EXPECT_EQ(info.width, 8u);
    EXPECT_FALSE(info.locked);

    // A released object is forgotten.
    IDirect3DVertexBuffer8* gone = vb.get();
    // The holder had the only reference, so this destroys the buffer. From here on gone may only
    // be used as an address to look up, never to call through.
    vb.Reset();
    EXPECT_FALSE(qp::d3d::GetVertexBufferMemory(gone, data, size));
}

TEST_F(D3D8Resources, InjectedFailuresChangeNothing)
{
    Com<IDirect3DVertexBuffer8> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
    // Arms a single failure for the named method: the next call returns the given code. The buffer
    // is created beforehand, so only the lock is affected.
    platctl::FailCall("IDirect3DVertexBuffer8::Lock", E_OUTOFMEMORY);
    BYTE* p = reinterpret_cast<BYTE*>(0x1);
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), E_OUTOFMEMORY);
    // An injected failure has to keep the same promise as a real one and null the caller's
    // pointer.
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL) << "the failed lock locked nothing";
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK) << "only the next call fails";
    EXPECT_EQ(vb->Unlock(), D3D_OK);

    Com<IDirect3DTexture8> tex;
    ASSERT_EQ(dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    // Any code can be injected; this one is the code the method itself gives for a bad level,
    // although level 0 exists.
    platctl::FailCall("IDirect3DTexture8::GetSurfaceLevel", D3DERR_INVALIDCALL);
    IDirect3DSurface8* level = reinterpret_cast<IDirect3DSurface8*>(0x1);
    EXPECT_EQ(tex->GetSurfaceLevel(0, &level), D3DERR_INVALIDCALL);
    EXPECT_EQ(level, nullptr);
    // The failed call must not have taken the reference that a level surface shares with its
    // texture.
    EXPECT_EQ(RefCount(tex.get()), 1u);

    // The third argument picks which call fails, counted from now: the first lock succeeds and the
    // second does not. Calls are counted by method name, not by level.
    platctl::FailCall("IDirect3DTexture8::LockRect", D3DERR_INVALIDCALL, 2);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(tex->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(tex->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "the second call";
    // Level 1 was never locked, while level 0 still is and unlocks normally afterwards.
    EXPECT_EQ(tex->UnlockRect(1), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    // The failed call is counted as well as the one that succeeded.
    EXPECT_EQ(platctl::D3DCallCount("IDirect3DTexture8::LockRect"), 2);
}

TEST_F(D3D8Resources, TraceRecordsResourceCalls)
{
    Com<IDirect3DVertexBuffer8> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb), D3D_OK);
    // Switched on only after the buffer exists, so its creation is not part of the record.
    platctl::SetD3DTrace(true);
    // Drops anything recorded earlier, so that the positions checked below start at 0.
    platctl::ClearD3DTrace();
    BYTE* p;
    ASSERT_EQ(vb->Lock(4, 8, &p, D3DLOCK_NOOVERWRITE), D3D_OK);
    // Refused because the first lock is still open; it is made to show that failed calls are
    // recorded too.
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    // Two locks and one unlock, in call order. Fatal, because the entries are read by index below.
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].method, "IDirect3DVertexBuffer8::Lock");
    // Finding the text at position 0 means that the arguments start with it. The pointer that
    // follows differs from run to run and is not compared.
    EXPECT_EQ(trace[0].args.rfind("4, 8, ", 0), 0u) << trace[0].args;
    // The flags are recorded in hexadecimal; this is the value of D3DLOCK_NOOVERWRITE.
    EXPECT_NE(trace[0].args.find("0x1000"), std::string::npos) << trace[0].args;
    EXPECT_EQ(trace[0].result, D3D_OK);
    EXPECT_EQ(trace[1].result, D3DERR_INVALIDCALL);
    EXPECT_EQ(trace[2].method, "IDirect3DVertexBuffer8::Unlock");
    // Turns recording off again so that it does not run on past this test.
    platctl::SetD3DTrace(false);
}

} // namespace
