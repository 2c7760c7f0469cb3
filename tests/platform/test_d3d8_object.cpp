// IDirect3D8 of the platform layer: creation and reference counts, the virtual adapter's
// identity, modes and caps, the format checks, CreateDevice's validation answers, the display
// mode a full-screen device takes, and the adapter configuration, failure injection and trace
// of the control interface.
#include "qd3dtest.h"

#include <gtest/gtest-spi.h>

#include <platctl.h>

#include <set>
#include <string>
#include <tuple>

namespace
{

using qtest::D3DDeviceConfig;

// Window and Direct3D object; the tests create their devices themselves.
class D3DObject : public qtest::D3DTest
{
protected:
    // Without a fixture device, the fixture's Direct3D object is the one live object while a test
    // body starts. The tests that compare LiveD3DObjects() with 1 rely on that.
    bool CreatesDevice() const override { return false; }
};

// ---- Creation and reference counts --------------------------------------------------------------

TEST_F(D3DObject, OnlyTheSdkVersionOfTheseDeclarationsCreatesTheObject)
{
    // 219 and 221 are the direct neighbours of 220, the value Direct3D 8 gives D3D_SDK_VERSION, so
    // an answer that accepts a range or a minimum would fail here, as would one that lets the
    // extremes 0 and 0xFFFFFFFF through.
    for (UINT version : {0u, 120u, 219u, 221u, 0xFFFFFFFFu})
        EXPECT_EQ(nullptr, Direct3DCreate8(version)) << version;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    // A count of 0 after one Release proves that creation handed out exactly one reference.
    EXPECT_EQ(0u, d3d->Release());
}

TEST_F(D3DObject, ReferenceCountsAndQueryInterfaceAreReal)
{
    IDirect3D8* d3d = D3D();
    // Taken before the reference calls, so that the comparison at the end shows that
    // QueryInterface added references to the same object and created nothing new.
    const int   live = platctl::LiveD3DObjects();
    // The fixture holds one reference, so this AddRef gives 2. The two successful QueryInterface
    // calls below raise the count to 4, and the three Releases then answer 3, 2 and 1, which
    // leaves the fixture's own reference in place.
    EXPECT_EQ(2u, d3d->AddRef());
    void* same = nullptr;
    ASSERT_EQ(S_OK, d3d->QueryInterface(IID_IDirect3D8, &same));
    EXPECT_EQ(static_cast<void*>(d3d), same);
    void* unknown = nullptr;
    ASSERT_EQ(S_OK, d3d->QueryInterface(IID_IUnknown, &unknown));
    EXPECT_EQ(static_cast<void*>(d3d), unknown);
    // Starts as a non-null value so that the null check below proves that the refused
    // QueryInterface wrote the pointer. The refusals must also leave the count alone, or the first
    // Release would not answer 3.
    void* device = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, d3d->QueryInterface(IID_IDirect3DDevice8, &device));
    EXPECT_EQ(nullptr, device);
    EXPECT_EQ(E_POINTER, d3d->QueryInterface(IID_IDirect3D8, nullptr));
    EXPECT_EQ(3u, d3d->Release());
    EXPECT_EQ(2u, d3d->Release());
    EXPECT_EQ(1u, d3d->Release());
    EXPECT_EQ(live, platctl::LiveD3DObjects());
}

TEST_F(D3DObject, TheDeviceHoldsItsDirect3DObject)
{
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(D3D_OK, CreateDevice(D3DDeviceConfig(), &dev));
    // Two references exist before this call, so AddRef answers 3 and the Release after it returns
    // to 2.
    EXPECT_EQ(3u, D3D()->AddRef()) << "the fixture's reference, the device's and this one";
    EXPECT_EQ(2u, D3D()->Release());
    IDirect3D8* back = nullptr;
    // GetDirect3D adds a reference for the caller, who has to give it back. The count goes from 2
    // to 3 here, and back->Release() answers 2 again.
    ASSERT_EQ(D3D_OK, dev->GetDirect3D(&back));
    EXPECT_EQ(D3D(), back);
    EXPECT_EQ(2u, back->Release());
    EXPECT_EQ(0u, dev->Release());
    // With the device gone its reference is gone too: AddRef now answers 2, where it answered 3
    // while the device lived.
    EXPECT_EQ(2u, D3D()->AddRef());
    EXPECT_EQ(1u, D3D()->Release());
}

// Null except while the test below runs; that test both fills and clears it.
IDirect3D8* g_leaked = nullptr;

TEST_F(D3DObject, TheFixtureFindsObjectsLeftAlive)
{
    // Deliberately left unreleased while the check runs. EXPECT_NONFATAL_FAILURE runs its
    // statement in a static function, which cannot use locals or the fixture's non-static members,
    // hence the qualified call to a static method.
    g_leaked = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, g_leaked);
    // The fixture's own Direct3D object and the leaked one.
    EXPECT_NONFATAL_FAILURE(qtest::D3DTest::ExpectNoLiveD3DObjects(), "left alive");
    // The leak must be undone here, because other tests compare the number of live objects with 1
    // and would fail on the extra one.
    g_leaked->Release();
    g_leaked = nullptr;
}

// ---- The virtual adapter ------------------------------------------------------------------------

TEST_F(D3DObject, TheVirtualAdapterNamesItselfAndListsTheUsualModes)
{
    IDirect3D8* d3d = D3D();
    ASSERT_EQ(1u, d3d->GetAdapterCount());
    D3DADAPTER_IDENTIFIER8 id{};
    ASSERT_EQ(D3D_OK, d3d->GetAdapterIdentifier(0, 0, &id));
    EXPECT_STREQ("Quarn Software Rasterizer", id.Description);
    EXPECT_NE('\0', id.Driver[0]);

    // A mode is identified by all four values together, so the same size may appear again with
    // another rate or format, but not with the same ones. insert() reports false in second for a
    // repeat. Tuples are used because they can be ordered, which D3DDISPLAYMODE cannot.
    std::set<std::tuple<UINT, UINT, UINT, D3DFORMAT>> modes;
    // EnumAdapterModes of Direct3D 8 takes no format, so one run of the index from 0 to count - 1
    // passes through the modes of every format.
    const UINT                                        count = d3d->GetAdapterModeCount(0);
    for (UINT i = 0; i < count; ++i)
    {
        D3DDISPLAYMODE m{};
        ASSERT_EQ(D3D_OK, d3d->EnumAdapterModes(0, i, &m));
        EXPECT_GE(m.Width, 320u);
        EXPECT_GE(m.Height, 200u);
        EXPECT_LE(m.Width, 1600u);
        EXPECT_LE(m.Height, 1200u);
        EXPECT_TRUE(modes.insert({m.Width, m.Height, m.RefreshRate, m.Format}).second)
            << "mode listed twice";
    }
    // Every usual size in every display format at both rates.
    for (auto size :
         {std::make_pair(320u, 200u), std::make_pair(640u, 400u), std::make_pair(640u, 480u),
          std::make_pair(800u, 600u), std::make_pair(1024u, 768u), std::make_pair(1600u, 1200u)})
        for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8})
            for (UINT rate : {60u, 75u})
                EXPECT_EQ(1u, modes.count({size.first, size.second, rate, f}))
                    << size.first << "x" << size.second << " fmt " << f << " @" << rate;
    // Reduces the modes to their formats. Comparing whole sets fails on an extra format as well as
    // on a missing one, which the lookups above would not notice.
    std::set<D3DFORMAT> formats;
    for (const auto& m : modes)
        formats.insert(std::get<3>(m));
    EXPECT_EQ((std::set<D3DFORMAT>{D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}), formats);

    // The lookup includes the refresh rate, so the desktop has to report the real rate of a listed
    // mode; a placeholder of 0 would not be found unless it were listed too.
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(0, &desktop));
    EXPECT_EQ(1u, modes.count({desktop.Width, desktop.Height, desktop.RefreshRate, desktop.Format}))
        << "the desktop runs in one of the adapter's modes";
}

TEST_F(D3DObject, DefaultCapsDescribeTheRasteriser)
{
    // Both device types are asked, since they share the drawing caps tested in the loop but differ
    // in vertex processing.
    D3DCAPS8 hal{}, ref{};
    ASSERT_EQ(D3D_OK, D3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &hal));
    ASSERT_EQ(D3D_OK, D3D()->GetDeviceCaps(0, D3DDEVTYPE_REF, &ref));
    EXPECT_EQ(D3DDEVTYPE_HAL, hal.DeviceType);
    EXPECT_EQ(D3DDEVTYPE_REF, ref.DeviceType);
    EXPECT_EQ(0u, hal.AdapterOrdinal);

    // CreateDevice is held to these bits in CreateDeviceValidatesLikeDirect3D8: a pure device is
    // refused on the HAL, and hardware vertex processing is refused on the reference device. A
    // change to these default caps changes the answers expected there.
    EXPECT_TRUE(hal.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_FALSE(hal.DevCaps & D3DDEVCAPS_PUREDEVICE);
    EXPECT_FALSE(ref.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
        << "the reference device is software only";
    for (const D3DCAPS8* c : {&hal, &ref})
    {
        EXPECT_TRUE(c->RasterCaps & D3DPRASTERCAPS_FOGRANGE);
        EXPECT_TRUE(c->RasterCaps & D3DPRASTERCAPS_FOGTABLE);
        EXPECT_TRUE(c->RasterCaps & D3DPRASTERCAPS_FOGVERTEX);
        // In Direct3D 8 a MaxPointSize of 1.0 means that point size is not supported, so the value
        // has to be greater than 1, not merely present.
        EXPECT_GT(c->MaxPointSize, 1.f) << "point sprites";
        EXPECT_TRUE(c->FVFCaps & D3DFVFCAPS_PSIZE);
        EXPECT_EQ(2048u, c->MaxTextureWidth);
        EXPECT_EQ(2048u, c->MaxTextureHeight);
        EXPECT_GE(c->MaxSimultaneousTextures, 2u);
        EXPECT_GE(c->MaxActiveLights, 8u);
        EXPECT_TRUE(c->TextureFilterCaps & D3DPTFILTERCAPS_MAGFLINEAR);
        EXPECT_TRUE(c->TextureOpCaps & D3DTEXOPCAPS_MODULATE);
        // 0xFF sets the eight comparison bits from D3DPCMPCAPS_NEVER (0x01) to D3DPCMPCAPS_ALWAYS
        // (0x80), so no depth comparison is missing.
        EXPECT_EQ(0xFFu, c->ZCmpCaps);
        EXPECT_TRUE(c->PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE);
    }
}

// ---- Validation answers of the queries ----------------------------------------------------------

TEST_F(D3DObject, QueriesRefuseBadArguments)
{
    // Each refusal below comes from one bad argument among good ones, so a failing line points to
    // the check that is missing. The adapter ordinal 1 is bad because the default list has a
    // single adapter, number 0.
    IDirect3D8*            d3d = D3D();
    D3DADAPTER_IDENTIFIER8 id{};
    D3DDISPLAYMODE         mode{};
    D3DCAPS8               caps{};
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterIdentifier(1, 0, &id));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterIdentifier(0, 0, nullptr));
    // 0x100 is not a flag of this call and is refused, while the known flag on the next line is
    // accepted. Flags are therefore checked, not ignored.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterIdentifier(0, 0x100, &id));
    EXPECT_EQ(D3D_OK, d3d->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &id));
    // This method returns a count and has no error code to give, so an unknown adapter answers 0
    // modes.
    EXPECT_EQ(0u, d3d->GetAdapterModeCount(1));
    // The mode count is itself the first index past the end, so this tests the exact boundary:
    // with n modes, n - 1 is the last valid index.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->EnumAdapterModes(0, d3d->GetAdapterModeCount(0), &mode));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->EnumAdapterModes(1, 0, &mode));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->EnumAdapterModes(0, 0, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterDisplayMode(1, &mode));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterDisplayMode(0, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, nullptr));
    // The device types run from 1 (HAL) over 2 (REF) to 3 (SW). 7 is no device type and counts as
    // a bad call, whereas SW on the next line is a real type that this adapter cannot provide, so
    // the two codes must stay different.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetDeviceCaps(0, D3DDEVTYPE(7), &caps));
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->GetDeviceCaps(0, D3DDEVTYPE_SW, &caps))
        << "no software rasteriser is registered";
    // The result is a monitor handle, so a bad adapter shows as null and not as an error code.
    EXPECT_NE(nullptr, d3d->GetAdapterMonitor(0));
    EXPECT_EQ(nullptr, d3d->GetAdapterMonitor(1));
}

// One question to CheckDeviceType with its expected answer. The fields from adapter to windowed
// are passed on in this order, and what is printed when the row fails.
struct CheckCase
{
    const char* what;
    UINT        adapter;
    D3DDEVTYPE  type;
    D3DFORMAT   display;
    D3DFORMAT   backBuffer;
    BOOL        windowed;
    HRESULT     expected;
};

TEST_F(D3DObject, CheckDeviceTypeAnswers)
{
    // The rows separate two kinds of refusal. An argument that makes no sense (adapter 1, device
    // type 0, an unknown back-buffer format) gives D3DERR_INVALIDCALL; a sensible question with
    // the answer no gives D3DERR_NOTAVAILABLE. The mode matters too: A8R8G8B8 on an X8R8G8B8
    // display is accepted in a window and not available full screen.
    const CheckCase cases[] = {
        {"16-bit full screen", 0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE, D3D_OK},
        {"15-bit full screen", 0, D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE, D3D_OK},
        {"32-bit full screen", 0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE, D3D_OK},
        {"32-bit windowed", 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE, D3D_OK},
        {"alpha back buffer windowed", 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE,
         D3D_OK},
        {"alpha back buffer full screen", 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8,
         FALSE, D3DERR_NOTAVAILABLE},
        {"display and back buffer differ", 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE,
         D3DERR_NOTAVAILABLE},
        {"no 24-bit display modes", 0, D3DDEVTYPE_HAL, D3DFMT_R8G8B8, D3DFMT_R8G8B8, FALSE,
         D3DERR_NOTAVAILABLE},
        {"a depth format is no display", 0, D3DDEVTYPE_HAL, D3DFMT_D16, D3DFMT_D16, FALSE,
         D3DERR_NOTAVAILABLE},
        {"unknown back buffer", 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_UNKNOWN, TRUE,
         D3DERR_INVALIDCALL},
        {"no such adapter", 1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE,
         D3DERR_INVALIDCALL},
        {"no software device", 0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE,
         D3DERR_NOTAVAILABLE},
        {"no such device type", 0, D3DDEVTYPE(0), D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE,
         D3DERR_INVALIDCALL},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(c.expected,
                  D3D()->CheckDeviceType(c.adapter, c.type, c.display, c.backBuffer, c.windowed))
            << c.what;
}

TEST_F(D3DObject, CheckDeviceFormatAnswersPerUsageAndResourceType)
{
    // Holds no adapter or device type, because the rows all ask about the HAL of adapter 0; the
    // call after the loop covers a bad adapter.
    struct Case
    {
        const char*     what;
        D3DFORMAT       adapterFormat;
        DWORD           usage;
        D3DRESOURCETYPE type;
        D3DFORMAT       format;
        HRESULT         expected;
    };
    // The answer depends on usage, resource type and format together. D16 with the depth usage is
    // accepted as a surface and refused as a texture; X8R8G8B8 is accepted as a render target and
    // refused as a depth buffer. An adapter format without display modes, such as R8G8B8, is a bad
    // call here, although CheckDeviceType answers D3DERR_NOTAVAILABLE for the same format.
    const Case cases[] = {
        {"ARGB texture", D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {"DXT1 texture", D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {"DXT5 texture", D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3D_OK},
        {"A4R4G4B4 texture", D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, D3D_OK},
        {"dynamic texture", D3DFMT_X8R8G8B8, D3DUSAGE_DYNAMIC, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8,
         D3D_OK},
        {"render target texture", D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
         D3DFMT_X8R8G8B8, D3D_OK},
        {"no DXT render target", D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
         D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {"D16 depth buffer", D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16,
         D3D_OK},
        {"D24S8 depth buffer", D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
         D3DFMT_D24S8, D3D_OK},
        {"D32 depth buffer", D3DFMT_X1R5G5B5, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32,
         D3D_OK},
        {"no depth textures", D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D16,
         D3DERR_NOTAVAILABLE},
        {"a colour format is no depth buffer", D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
         D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
        {"no palettes", D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {"no cube maps", D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_X8R8G8B8,
         D3DERR_NOTAVAILABLE},
        {"vertex data", D3DFMT_X8R8G8B8, D3DUSAGE_WRITEONLY, D3DRTYPE_VERTEXBUFFER,
         D3DFMT_VERTEXDATA, D3D_OK},
        {"16-bit indices", D3DFMT_X8R8G8B8, 0, D3DRTYPE_INDEXBUFFER, D3DFMT_INDEX16, D3D_OK},
        {"adapter format without modes", D3DFMT_R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8,
         D3DERR_INVALIDCALL},
        {"unknown usage bit", D3DFMT_X8R8G8B8, 0x10000, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8,
         D3DERR_INVALIDCALL},
        {"unknown resource type", D3DFMT_X8R8G8B8, 0, D3DRESOURCETYPE(0), D3DFMT_A8R8G8B8,
         D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, D3D()->CheckDeviceFormat(0, D3DDEVTYPE_HAL, c.adapterFormat, c.usage,
                                                       c.type, c.format))
            << c.what;
    EXPECT_EQ(D3DERR_INVALIDCALL, D3D()->CheckDeviceFormat(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                                           D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8));
}

TEST_F(D3DObject, EveryDepthFormatMatchesEveryRenderFormat)
{
    // Three display formats, six depth formats and two device types make 36 accepted combinations.
    // The display format is passed twice, as the adapter's format and as the render target's.
    for (D3DFORMAT display : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8})
        for (D3DFORMAT depth :
             {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32})
            for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF})
                EXPECT_EQ(D3D_OK, D3D()->CheckDepthStencilMatch(0, type, display, display, depth))
                    << display << " " << depth;
    // A colour format in the place of the depth format is a well-formed question, so it is not
    // available; the bad adapter after it is an invalid call.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, D3D()->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                                 D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3D()->CheckDepthStencilMatch(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                                D3DFMT_X8R8G8B8, D3DFMT_D16));
    // No multisampling is itself a valid type and must be accepted, or a caller that checks before
    // creating a device could never go on. The refusal of four samples agrees with CreateDevice,
    // which refuses two.
    EXPECT_EQ(D3D_OK, D3D()->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                                        D3DMULTISAMPLE_NONE));
    EXPECT_EQ(D3DERR_NOTAVAILABLE,
              D3D()->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                                D3DMULTISAMPLE_4_SAMPLES));
}

// ---- CreateDevice -------------------------------------------------------------------------------

struct CreateCase
{
    const char* what;
    // Edits the usual parameters in place, so a row states just its difference from them. It is a
    // plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(D3DPRESENT_PARAMETERS& p, DWORD& behavior, D3DDEVTYPE& type);
    HRESULT expected;
};

TEST_F(D3DObject, CreateDeviceValidatesLikeDirect3D8)
{
    // Each row changes a full-screen HAL device with hardware vertex processing, which the loop
    // sets up. A row may thus fail through a value it does not mention: the reference-device
    // refusal sets only the type, and the hardware flag that makes it invalid comes from the
    // defaults.
    const CreateCase cases[] = {
        {"the usual full-screen device", [](D3DPRESENT_PARAMETERS&, DWORD&, D3DDEVTYPE&) {},
         D3D_OK},
        {"640x400, the smallest mode the engine takes",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.BackBufferHeight = 400; }, D3D_OK},
        {"a 16-bit mode with D15S1",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         {
             p.BackBufferFormat = D3DFMT_R5G6B5;
             p.AutoDepthStencilFormat = D3DFMT_D15S1;
         },
         D3D_OK},
        {"an enumerated refresh rate",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.FullScreen_RefreshRateInHz = 75; },
         D3D_OK},
        {"software vertex processing on the reference device",
         [](D3DPRESENT_PARAMETERS&, DWORD& b, D3DDEVTYPE& t)
         {
             // Both have to change. The reference device has no hardware vertex processing, so the
             // type alone would turn this into the refused case further down.
             t = D3DDEVTYPE_REF;
             b = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
         },
         D3D_OK},
        {"mixed vertex processing with hardware T&L",
         [](D3DPRESENT_PARAMETERS&, DWORD& b, D3DDEVTYPE&)
         { b = D3DCREATE_MIXED_VERTEXPROCESSING; },
         D3D_OK},
        {"the default presentation interval",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         {
             p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
             p.SwapEffect = D3DSWAPEFFECT_FLIP;
         },
         D3D_OK},
        {"no depth buffer",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         {
             // With the automatic depth buffer off its format is not needed, and D3DFMT_UNKNOWN
             // must not be refused as a bad depth format.
             p.EnableAutoDepthStencil = FALSE;
             p.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
         },
         D3D_OK},
        {"a size the adapter has no mode for",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.BackBufferWidth = 641; },
         D3DERR_INVALIDCALL},
        {"a refresh rate the mode does not have",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.FullScreen_RefreshRateInHz = 61; },
         D3DERR_INVALIDCALL},
        {"a back-buffer format with no display mode",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         { p.BackBufferFormat = D3DFMT_A8R8G8B8; },
         D3DERR_INVALIDCALL},
        {"a colour format as depth buffer",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         { p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8; },
         D3DERR_INVALIDCALL},
        {"no vertex-processing flag", [](D3DPRESENT_PARAMETERS&, DWORD& b, D3DDEVTYPE&) { b = 0; },
         D3DERR_INVALIDCALL},
        {"two vertex-processing flags",
         [](D3DPRESENT_PARAMETERS&, DWORD& b, D3DDEVTYPE&)
         { b = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING; },
         D3DERR_INVALIDCALL},
        {"a pure device the caps do not offer",
         [](D3DPRESENT_PARAMETERS&, DWORD& b, D3DDEVTYPE&)
         { b = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING; },
         D3DERR_INVALIDCALL},
        {"hardware vertex processing on the reference device",
         [](D3DPRESENT_PARAMETERS&, DWORD&, D3DDEVTYPE& t) { t = D3DDEVTYPE_REF; },
         D3DERR_INVALIDCALL},
        {"an unknown behaviour flag",
         [](D3DPRESENT_PARAMETERS&, DWORD& b, D3DDEVTYPE&) { b |= 0x00010000; },
         D3DERR_INVALIDCALL},
        {"a device type that does not exist",
         [](D3DPRESENT_PARAMETERS&, DWORD&, D3DDEVTYPE& t) { t = D3DDEVTYPE_SW; },
         D3DERR_NOTAVAILABLE},
        {"multisampling",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         { p.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES; },
         D3DERR_INVALIDCALL},
        {"four back buffers",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.BackBufferCount = 4; },
         D3DERR_INVALIDCALL},
        {"a copy chain of two buffers",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         {
             // Two buffers lie below the maximum count, so it is the copy effect that makes this
             // row invalid: it works with one back buffer.
             p.BackBufferCount = 2;
             p.SwapEffect = D3DSWAPEFFECT_COPY;
         },
         D3DERR_INVALIDCALL},
        {"an unknown swap effect",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.SwapEffect = D3DSWAPEFFECT(9); },
         D3DERR_INVALIDCALL},
        {"an unknown presentation flag",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.Flags = 0x100; },
         D3DERR_INVALIDCALL},
        {"a presentation interval the caps lack",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         { p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_FOUR; },
         D3DERR_INVALIDCALL},
        {"a refresh rate for a window",
         [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&)
         {
             p.Windowed = TRUE;
             p.FullScreen_RefreshRateInHz = 60;
             // Cleared so that the refresh rate stays the one full-screen value in a windowed
             // request, and the refusal can be put down to it.
             p.FullScreen_PresentationInterval = 0;
         },
         D3DERR_INVALIDCALL},
    };
    for (const CreateCase& c : cases)
    {
        // Built anew for each row, because CreateDevice writes into the parameters as well as
        // reading them; a shared structure would carry one row's changes into the next.
        D3DPRESENT_PARAMETERS p = PresentParams(D3DDeviceConfig());
        DWORD                 behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        D3DDEVTYPE            type = D3DDEVTYPE_HAL;
        c.change(p, behavior, type);
        // A non-null start value, so that the null check after a refusal proves that CreateDevice
        // cleared the pointer.
        IDirect3DDevice8* dev = reinterpret_cast<IDirect3DDevice8*>(1);
        EXPECT_EQ(c.expected, D3D()->CreateDevice(0, type, Window(), behavior, &p, &dev)) << c.what;
        if (c.expected == D3D_OK)
        {
            ASSERT_NE(nullptr, dev) << c.what;
            // The answer 0 shows that the caller held the sole reference. The device has to go
            // before the next row, which creates another one for the same window.
            EXPECT_EQ(0u, dev->Release()) << c.what;
        }
        else
            EXPECT_EQ(nullptr, dev) << c.what << ": a failed creation hands out nothing";
        // Checked after refusals too, so a creation that gives up halfway must also destroy what
        // it has already built.
        EXPECT_EQ(1, platctl::LiveD3DObjects()) << c.what << ": only the Direct3D object is left";
    }
}

TEST_F(D3DObject, CreateDeviceRefusesMissingArgumentsAndWindows)
{
    // Valid full-screen parameters. The calls below each spoil one argument, and the same
    // structure serves later for the Reset that has to fail.
    D3DPRESENT_PARAMETERS p = PresentParams(D3DDeviceConfig());
    IDirect3DDevice8*     dev = nullptr;
    const DWORD           hw = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3D()->CreateDevice(0, D3DDEVTYPE_HAL, Window(), hw, nullptr, &dev));
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3D()->CreateDevice(0, D3DDEVTYPE_HAL, Window(), hw, &p, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3D()->CreateDevice(1, D3DDEVTYPE_HAL, Window(), hw, &p, &dev));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, hw, &p, &dev))
        << "full screen needs the focus window";
    // Windowed, the device window alone is enough.
    D3DDeviceConfig windowed;
    // Turns the focus window from required into optional: the creation below succeeds with a null
    // focus window because the parameters carry a device window.
    windowed.windowed = true;
    D3DPRESENT_PARAMETERS w = PresentParams(windowed);
    ASSERT_EQ(D3D_OK, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, hw, &w, &dev));
    dev->Release();
    // Now neither the focus window nor the device window is given, so no window is left to draw to
    // and the call must fail.
    w.hDeviceWindow = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, hw, &w, &dev));

    // A window that is gone cannot take a device.
    HWND gone = CreateWindowExA(0, "QuarnD3DTestWindow", "gone", WS_POPUP, 0, 0, 64, 64, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, gone);
    // The handle keeps its non-null value after this, so a plain null test would let it through;
    // CreateDevice has to ask whether the window still exists.
    DestroyWindow(gone);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, gone, hw, &p, &dev));
    EXPECT_EQ(nullptr, dev);

    // Reset cannot take a windowed device without a focus window full screen.
    w = PresentParams(windowed);
    // The parameters were rebuilt just before, since the device window in them had been cleared.
    // The device remembers that it was created without a focus window, so a Reset with full-screen
    // parameters meets the same refusal as CreateDevice.
    ASSERT_EQ(D3D_OK, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, hw, &w, &dev));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Reset(&p));
    dev->Release();
}

TEST_F(D3DObject, CreateDeviceCompletesThePresentParameters)
{
    // A count of 0 means one back buffer; a count above the maximum tells how many there may be.
    D3DPRESENT_PARAMETERS p = PresentParams(D3DDeviceConfig());
    // The count is both input and output: creation succeeds with 0 and writes the number it really
    // used, 1, back into the caller's structure.
    p.BackBufferCount = 0;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(D3D_OK, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, Window(),
                                          D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev));
    EXPECT_EQ(1u, p.BackBufferCount);
    dev->Release();
    p.BackBufferCount = 5;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3D()->CreateDevice(0, D3DDEVTYPE_HAL, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &p, &dev));
    // The structure is written even though the call failed: 5 goes in and the maximum comes out,
    // so a caller can try again with that. The cast is there because the constant is signed and
    // the field is not.
    EXPECT_EQ(UINT(D3DPRESENT_BACK_BUFFERS_MAX), p.BackBufferCount);

    // Windowed with size 0, the back buffer takes the client area of the window.
    D3DDeviceConfig windowed;
    windowed.windowed = true;
    D3DPRESENT_PARAMETERS w = PresentParams(windowed);
    // Zero sizes and an unknown format ask CreateDevice to fill in the values, and the checks
    // below read the result from the same structure.
    w.BackBufferWidth = 0;
    w.BackBufferHeight = 0;
    w.BackBufferFormat = D3DFMT_UNKNOWN;
    ASSERT_EQ(D3D_OK, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, Window(),
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &w, &dev));
    RECT client{};
    GetClientRect(Window(), &client);
    EXPECT_EQ(UINT(client.right - client.left), w.BackBufferWidth);
    EXPECT_EQ(UINT(client.bottom - client.top), w.BackBufferHeight);
    D3DDISPLAYMODE desktop{};
    D3D()->GetAdapterDisplayMode(0, &desktop);
    EXPECT_EQ(desktop.Format, w.BackBufferFormat) << "the desktop's format";
    IDirect3DSurface8* back = nullptr;
    // Looks at the surface itself, since the completed parameters alone would not show that the
    // buffer was really made in that size. GetBackBuffer hands out a reference, which is returned
    // before the device is released.
    ASSERT_EQ(D3D_OK, dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back));
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(w.BackBufferWidth, desc.Width);
    EXPECT_EQ(w.BackBufferHeight, desc.Height);
    back->Release();
    dev->Release();
}

TEST_F(D3DObject, AFullScreenDeviceTakesTheDisplayModeUntilReleased)
{
    // The display state is recorded before the device exists, for comparison once it is gone. The
    // screen metrics are recorded as well, because the windowing functions have to follow the mode
    // change along with Direct3D.
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(D3D_OK, D3D()->GetAdapterDisplayMode(0, &desktop));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);

    D3DDeviceConfig c;
    c.width = 800;
    c.height = 600;
    c.format = D3DFMT_R5G6B5;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(D3D_OK, CreateDevice(c, &dev));
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(D3D_OK, D3D()->GetAdapterDisplayMode(0, &mode));
    EXPECT_EQ(800u, mode.Width);
    EXPECT_EQ(600u, mode.Height);
    EXPECT_EQ(D3DFMT_R5G6B5, mode.Format);
    EXPECT_NE(0u, mode.RefreshRate) << "the default rate is one the mode has";
    EXPECT_EQ(800, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(600, GetSystemMetrics(SM_CYSCREEN));
    D3DDISPLAYMODE devMode{};
    ASSERT_EQ(D3D_OK, dev->GetDisplayMode(&devMode));
    // Comparing bytes works because D3DDISPLAYMODE consists of four 32-bit values without padding.
    // It covers the refresh rate too, which no line above compares with a fixed number.
    EXPECT_EQ(0, memcmp(&mode, &devMode, sizeof mode));

    // Releasing the device is what restores the desktop mode, so the following checks must come
    // after it.
    dev->Release();
    ASSERT_EQ(D3D_OK, D3D()->GetAdapterDisplayMode(0, &mode));
    EXPECT_EQ(0, memcmp(&desktop, &mode, sizeof mode)) << "the desktop mode comes back";
    EXPECT_EQ(screenWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screenHeight, GetSystemMetrics(SM_CYSCREEN));

    // A windowed device leaves the display alone.
    c.windowed = true;
    // A windowed back buffer has to suit the format the display is already in; the R5G6B5 set
    // above need not. The size may stay 800 by 600, since a window needs no matching display mode.
    c.format = desktop.Format;
    ASSERT_EQ(D3D_OK, CreateDevice(c, &dev));
    ASSERT_EQ(D3D_OK, D3D()->GetAdapterDisplayMode(0, &mode));
    EXPECT_EQ(0, memcmp(&desktop, &mode, sizeof mode));
    dev->Release();
}

// ---- Adapter configuration ----------------------------------------------------------------------

platctl::D3DAdapterDesc NamedAdapter(const char* name)
{
    // Starts from a copy of the default adapter, so the caller gets working modes, devices and
    // caps and changes what its test needs. strncpy fills the rest of the field with zeros after a
    // short name, so nothing of the old description remains.
    platctl::D3DAdapterDesc a = platctl::D3DVirtualAdapter();
    strncpy(a.identifier.Description, name, sizeof a.identifier.Description - 1);
    return a;
}

TEST_F(D3DObject, TheControlInterfaceReplacesTheAdapterList)
{
    platctl::D3DAdapterDesc first = NamedAdapter("First");
    first.modes = {{640, 480, 60, D3DFMT_R5G6B5}, {800, 600, 0, D3DFMT_R5G6B5}};
    // The desktop has to be replaced together with the mode list, or the adapter would keep a
    // desktop mode that comes from the old list.
    first.desktop = first.modes[0];
    // The second adapter has only a reference device whose caps offer a pure device.
    platctl::D3DAdapterDesc second = NamedAdapter("Second");
    // The HAL comes first in the default device list, so erasing the first entry leaves the
    // reference device as devices[0], which the next line edits. The order of these two lines
    // matters.
    second.devices.erase(second.devices.begin());
    // Both bits are needed: a pure device requires hardware vertex processing, and the reference
    // device lacks that by default.
    second.devices[0].caps.DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    platctl::SetD3DAdapters({first, second});

    // Objects made before keep their list; new ones see the new one.
    EXPECT_EQ(1u, D3D()->GetAdapterCount());
    // A new object is needed to see the new list, as the count of 1 just read from the fixture's
    // object shows. The position in the list becomes the adapter number: First is 0 and Second is
    // 1.
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    ASSERT_EQ(2u, d3d->GetAdapterCount());
    D3DADAPTER_IDENTIFIER8 id{};
    d3d->GetAdapterIdentifier(1, 0, &id);
    EXPECT_STREQ("Second", id.Description);
    ASSERT_EQ(2u, d3d->GetAdapterModeCount(0));
    D3DDISPLAYMODE m{};
    d3d->EnumAdapterModes(0, 1, &m);
    EXPECT_EQ(800u, m.Width);
    // A rate of 0 in the configuration is passed through unchanged and not replaced by a default.
    EXPECT_EQ(0u, m.RefreshRate);
    D3DCAPS8 caps{};
    // The HAL is a valid device type that this adapter lacks, so the answer is not available, not
    // an invalid call.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps));
    ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(1, D3DDEVTYPE_REF, &caps));
    // Both descriptions are copies of the same default adapter, so the 1 can only come from the
    // place in the list.
    EXPECT_EQ(1u, caps.AdapterOrdinal) << "the library fills in the ordinal";
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_PUREDEVICE);
    EXPECT_EQ(D3DERR_NOTAVAILABLE,
              d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE))
        << "the first adapter shows no 32-bit modes";

    // A pure device where the caps offer one.
    D3DPRESENT_PARAMETERS p = PresentParams(D3DDeviceConfig());
    IDirect3DDevice8*     dev = nullptr;
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(1, D3DDEVTYPE_REF, Window(),
                                        D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                        &p, &dev));
    dev->Release();
    EXPECT_EQ(D3DERR_INVALIDCALL,
              d3d->CreateDevice(1, D3DDEVTYPE_REF, Window(),
                                D3DCREATE_PUREDEVICE | D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                                &dev))
        << "a pure device needs hardware vertex processing";
    d3d->Release();

    // Restores the default adapter list, and the list is read directly here, without creating
    // another Direct3D object.
    platctl::ResetAll();
    EXPECT_EQ(1u, platctl::D3DAdapters().size());
    EXPECT_STREQ("Quarn Software Rasterizer", platctl::D3DAdapters()[0].identifier.Description);
}

TEST_F(D3DObject, FormatRulesDecideTheChecksAndCreation)
{
    // A HAL that renders 16-bit only with 16-bit depth, and refuses DXT textures.
    platctl::D3DAdapterDesc     a = platctl::D3DVirtualAdapter();
    // A reference into the description, so the edits below change a itself and have to be finished
    // before a is handed to SetD3DAdapters.
    platctl::D3DDeviceTypeDesc& hal = a.devices[0];
    // The code relies on the HAL being the first device type; this stops the test if the order
    // ever changes, before the rules of the wrong device are edited.
    ASSERT_EQ(D3DDEVTYPE_HAL, hal.type);
    // Display format, back-buffer format, then whether the pair works full screen and in a window.
    // With true and false the same pair is accepted full screen and refused windowed in the checks
    // below.
    hal.backBuffers = {{D3DFMT_R5G6B5, D3DFMT_R5G6B5, true, false}};
    // The display format of the rule is left as D3DFMT_UNKNOWN, and the check with an R5G6B5
    // display still matches it. D16 is the one depth format listed, so D24S8 is refused.
    hal.depthMatches = {{D3DFMT_UNKNOWN, D3DFMT_R5G6B5, D3DFMT_D16}};
    // Removes each rule that names DXT1, whatever usage or resource type it is for; a single
    // remaining one could still allow the format.
    hal.formats.erase(std::remove_if(hal.formats.begin(), hal.formats.end(),
                                     [](const platctl::D3DFormatRule& r)
                                     { return r.format == D3DFMT_DXT1; }),
                      hal.formats.end());
    platctl::SetD3DAdapters({a});
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    EXPECT_EQ(D3D_OK, d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE));
    EXPECT_EQ(D3DERR_NOTAVAILABLE,
              d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE));
    // The adapter still lists 32-bit display modes, so this refusal comes from the back-buffer
    // rules of the HAL.
    EXPECT_EQ(D3DERR_NOTAVAILABLE,
              d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE));
    EXPECT_EQ(D3D_OK, d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5,
                                                  D3DFMT_D16));
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5,
                                                               D3DFMT_R5G6B5, D3DFMT_D24S8));
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0,
                                                          D3DRTYPE_TEXTURE, D3DFMT_DXT1));
    // The rules of the reference device were not edited, so the format just refused for the HAL is
    // still accepted here.
    EXPECT_EQ(D3D_OK, d3d->CheckDeviceFormat(0, D3DDEVTYPE_REF, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE,
                                             D3DFMT_DXT1))
        << "the rules are per device type";

    D3DDeviceConfig c;
    c.format = D3DFMT_R5G6B5;
    D3DPRESENT_PARAMETERS p = PresentParams(c);
    // CheckDepthStencilMatch answers D3DERR_NOTAVAILABLE for this pair; CreateDevice reports the
    // same mismatch as D3DERR_INVALIDCALL.
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* dev = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(0, D3DDEVTYPE_HAL, Window(),
                                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev));
    // The depth format is the single change, so the success that follows shows that it was the
    // reason for the refusal.
    p.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, Window(),
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev));
    // Non-null at first, so the check below proves that the refused CreateTexture cleared it. The
    // format rules thus reach beyond creation to the resources of the device.
    IDirect3DTexture8* tex = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(D3DERR_INVALIDCALL,
              dev->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &tex));
    EXPECT_EQ(nullptr, tex);
    ASSERT_EQ(D3D_OK, dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex));
    tex->Release();
    dev->Release();
    d3d->Release();
}

TEST_F(D3DObject, AdaptersFollowTheDisplaysOfTheWindowingLayer)
{
    platctl::DisplayDesc one;
    one.name = "Left screen";
    // The last number of a mode is its colour depth in bits. The adapter turns it into a format:
    // 16 becomes R5G6B5 and 32 becomes X8R8G8B8, so these three modes give the three expected
    // below.
    one.modes = {{640, 480, 60, 16}, {640, 480, 60, 32}, {1280, 1024, 75, 32}};
    one.desktop = {1280, 1024, 75, 32};
    platctl::DisplayDesc two;
    two.name = "Right screen";
    two.modes = {{800, 600, 60, 32}};
    two.desktop = {800, 600, 60, 32};
    // Has to come before Direct3DCreate8, since an object keeps the adapter list it was created
    // with. No adapters are set in this test, so the list follows the displays, in the same order.
    platctl::SetHeadlessDisplays({one, two});

    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    ASSERT_EQ(2u, d3d->GetAdapterCount());
    D3DADAPTER_IDENTIFIER8 id{};
    d3d->GetAdapterIdentifier(0, 0, &id);
    EXPECT_STREQ("Left screen", id.Description);
    d3d->GetAdapterIdentifier(1, 0, &id);
    EXPECT_STREQ("Right screen", id.Description);
    std::set<std::tuple<UINT, UINT, UINT, D3DFORMAT>> modes;
    for (UINT i = 0; i < d3d->GetAdapterModeCount(0); ++i)
    {
        D3DDISPLAYMODE m{};
        d3d->EnumAdapterModes(0, i, &m);
        modes.insert({m.Width, m.Height, m.RefreshRate, m.Format});
    }
    // Comparing sets ignores the order in which the modes are listed. The extra parentheses keep
    // the commas of the template arguments and braces from splitting the macro's arguments.
    EXPECT_EQ(
        (std::set<std::tuple<UINT, UINT, UINT, D3DFORMAT>>{{640, 480, 60, D3DFMT_R5G6B5},
                                                           {640, 480, 60, D3DFMT_X8R8G8B8},
                                                           {1280, 1024, 75, D3DFMT_X8R8G8B8}}),
        modes);
    D3DDISPLAYMODE desktop{};
    d3d->GetAdapterDisplayMode(1, &desktop);
    EXPECT_EQ(800u, desktop.Width);
    EXPECT_EQ(D3DFMT_X8R8G8B8, desktop.Format);
    d3d->Release();
}

// ---- Failure injection and trace ----------------------------------------------------------------

TEST_F(D3DObject, InjectedFailuresHitTheNamedCallsOnly)
{
    D3DPRESENT_PARAMETERS p = PresentParams(D3DDeviceConfig());
    IDirect3DDevice8*     dev = nullptr;
    const DWORD           hw = D3DCREATE_HARDWARE_VERTEXPROCESSING;

    // The next call.
    platctl::FailCall("IDirect3D8::CreateDevice", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY,
              D3D()->CreateDevice(0, D3DDEVTYPE_HAL, Window(), hw, &p, &dev));
    EXPECT_EQ(nullptr, dev);
    EXPECT_EQ(1, platctl::LiveD3DObjects());
    // The same arguments now succeed: without further numbers an injected failure hits one call
    // and is then used up.
    ASSERT_EQ(D3D_OK, D3D()->CreateDevice(0, D3DDEVTYPE_HAL, Window(), hw, &p, &dev));
    dev->Release();

    // The third call from now, for two calls.
    D3DCAPS8 caps{};
    platctl::FailCall("IDirect3D8::GetDeviceCaps", E_FAIL, 3, 2);
    // With 3 and 2, calls 1 and 2 pass, calls 3 and 4 fail, and call 5 passes again because the
    // failure has run out.
    const HRESULT expected[] = {D3D_OK, D3D_OK, E_FAIL, E_FAIL, D3D_OK};
    for (HRESULT e : expected)
        EXPECT_EQ(e, D3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    EXPECT_EQ(D3D_OK,
              D3D()->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE))
        << "other methods are not touched";

    // Every call from now on, until cleared.
    platctl::FailCall("IDirect3D8::EnumAdapterModes", D3DERR_INVALIDCALL, 1, 0);
    // The 1 starts the failure with the very next call, and the 0 means that it has no end, so
    // five calls in a row fail.
    D3DDISPLAYMODE m{};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(D3DERR_INVALIDCALL, D3D()->EnumAdapterModes(0, 0, &m));
    platctl::ClearFailures();
    EXPECT_EQ(D3D_OK, D3D()->EnumAdapterModes(0, 0, &m));
    // Calls that fail by injection are counted too: five failed ones and the one after clearing
    // make 6. A name that was never called, or does not exist, counts 0.
    EXPECT_EQ(6, platctl::D3DCallCount("IDirect3D8::EnumAdapterModes"));
    EXPECT_EQ(5, platctl::D3DCallCount("IDirect3D8::GetDeviceCaps"));
    EXPECT_EQ(0, platctl::D3DCallCount("IDirect3D8::NoSuchMethod"));

    // Direct3DCreate8 itself answers null.
    platctl::FailCall("Direct3DCreate8", E_OUTOFMEMORY);
    // This function returns a pointer, so the injected code E_OUTOFMEMORY cannot reach the caller
    // and shows as null.
    EXPECT_EQ(nullptr, Direct3DCreate8(D3D_SDK_VERSION));
    EXPECT_EQ(1, platctl::LiveD3DObjects());

    platctl::FailCall("IDirect3D8::GetAdapterIdentifier", E_FAIL);
    // The failure armed just before has not been met by a call yet, so ResetAll has to drop it or
    // the next call would still fail. The fixture's Direct3D object stays usable across the reset.
    platctl::ResetAll();
    D3DADAPTER_IDENTIFIER8 id{};
    EXPECT_EQ(D3D_OK, D3D()->GetAdapterIdentifier(0, 0, &id)) << "ResetAll clears the failures";
    EXPECT_EQ(1, platctl::D3DCallCount("IDirect3D8::GetAdapterIdentifier"));
}

TEST_F(D3DObject, TheTraceRecordsCallsOnlyWhenSwitchedOn)
{
    D3DCAPS8 caps{};
    // Made with the trace off, so that the empty list below shows that calls are not recorded by
    // default.
    D3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_TRUE(platctl::D3DTrace().empty()) << "off by default";

    platctl::SetD3DTrace(true);
    D3D()->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps);
    D3D()->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_D16, D3DFMT_D16, FALSE);
    std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    ASSERT_EQ(2u, trace.size());
    EXPECT_EQ("IDirect3D8::GetDeviceCaps", trace[0].method);
    // The arguments begin with adapter 0 and device type 2, the reference device. The third is the
    // address of caps, which differs from run to run, so just the beginning of the text is
    // compared.
    EXPECT_EQ(0, trace[0].args.find("0, 2, ")) << trace[0].args;
    EXPECT_EQ(D3D_OK, trace[0].result);
    EXPECT_EQ("IDirect3D8::CheckDeviceType", trace[1].method);
    // Numbers stand for the enumerations: adapter 0, HAL as 1, D3DFMT_D16 as 80 for both formats,
    // and FALSE as 0.
    EXPECT_EQ("0, 1, 80, 80, 0", trace[1].args);
    // A refused call is recorded like a successful one, together with the error it returned.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, trace[1].result);

    // The list is emptied before the trace is switched off, so that finding it still empty after
    // the last call proves that this call was not recorded.
    platctl::ClearD3DTrace();
    EXPECT_TRUE(platctl::D3DTrace().empty());
    platctl::SetD3DTrace(false);
    D3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_TRUE(platctl::D3DTrace().empty());
}

} // namespace
