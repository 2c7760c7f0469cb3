// IDirect3DDevice8 of the platform layer: every state starts at Direct3D 8's documented default
// and reads back what was set, the setters' validation answers, the pure device's refused
// getters, reference counts of what the device hands out and binds, scenes, Clear, Present and
// the front buffer, render targets, CopyRects, device loss, and injection and trace on a device.
#include "qd3dtest.h"

#include <platctl.h>

#include <cmath>
#include <cstring>

namespace
{

using qtest::D3DDeviceConfig;

// Gives the bit pattern in which float states pass through the DWORD interface: F2DW(1.f) is
// 0x3F800000 and F2DW(64.f) is 0x42800000.
DWORD F2DW(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// Fills the matrix with sixteen consecutive values, so that a transposed or shifted copy cannot
// pass for the right one. Matrix(5.f) has _11 = 5, _12 = 6, _21 = 9 and _44 = 20.
D3DMATRIX Matrix(float base)
{
    D3DMATRIX m;
    for (int i = 0; i < 16; ++i)
        (&m._11)[i] = base + float(i);
    return m;
}

// Compares bit patterns and not values: 0.0 and -0.0 count as different. That suits a check that
// the device stores what it is given untouched.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.f;
    return m;
}

// Adds nothing to the shared fixture and exists to give these tests their suite name. The device
// it provides has a 640x480 back buffer and a D16 depth buffer, sizes and format that many
// expectations below write out as numbers.
class D3DDevice : public qtest::D3DTest
{
};

// ---- Defaults -----------------------------------------------------------------------------------

struct StateDefault
{
    // The table of these is walked by two tests, the one for the defaults and the one that writes
    // and reads back, so a state added to it is covered by both.
    D3DRENDERSTATETYPE state;
    DWORD              value;
};

// Direct3D 8's documented defaults (float states as their bit patterns).
const StateDefault kRenderStateDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE}, // with an automatic depth buffer
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_LINEPATTERN, 0},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_ZVISIBLE, 0},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, F2DW(0.f)},
    {D3DRS_FOGEND, F2DW(1.f)},
    {D3DRS_FOGDENSITY, F2DW(1.f)},
    {D3DRS_EDGEANTIALIAS, FALSE},
    {D3DRS_ZBIAS, 0},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE},
    {D3DRS_POINTSIZE, F2DW(1.f)},
    {D3DRS_POINTSIZE_MIN, F2DW(1.f)}, // documented as 1.0f, not 0.0f
    {D3DRS_POINTSPRITEENABLE, FALSE},
    {D3DRS_POINTSCALEENABLE, FALSE},
    {D3DRS_POINTSCALE_A, F2DW(1.f)},
    {D3DRS_POINTSCALE_B, F2DW(0.f)},
    {D3DRS_POINTSCALE_C, F2DW(0.f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_DISCRETE},
    {D3DRS_PATCHSEGMENTS, F2DW(1.f)},
    {D3DRS_DEBUGMONITORTOKEN, D3DDMT_ENABLE},
    {D3DRS_POINTSIZE_MAX, F2DW(64.f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0x0000000F},
    {D3DRS_TWEENFACTOR, F2DW(0.f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONORDER, D3DORDER_CUBIC},
    {D3DRS_NORMALORDER, D3DORDER_LINEAR},
};

// A failing getter ends the test, while a wrong value is recorded and the loop goes on, so one run
// lists each default that is off.
TEST_F(D3DDevice, RenderStatesStartAtTheDocumentedDefaults)
{
    for (const StateDefault& d : kRenderStateDefaults)
    {
        // A value that no entry in the table expects, so a getter that reports success without
        // writing is caught.
        DWORD v = 0xDEADBEEF;
        ASSERT_EQ(D3D_OK, Device()->GetRenderState(d.state, &v)) << d.state;
        EXPECT_EQ(d.value, v) << "render state " << d.state;
    }
}

TEST_F(D3DDevice, WithoutADepthBufferZBufferingStartsOff)
{
    D3DDeviceConfig c;
    c.autoDepth = false;
    IDirect3DDevice8* dev = nullptr;
    // The fixture's device is given up first, so the new one has the full screen to itself.
    ReleaseDevice();
    ASSERT_EQ(D3D_OK, CreateDevice(c, &dev));
    DWORD v = 0;
    ASSERT_EQ(D3D_OK, dev->GetRenderState(D3DRS_ZENABLE, &v));
    EXPECT_EQ(DWORD(D3DZB_FALSE), v);
    // Starts as a non-null junk pointer to show that the failing getter writes null itself and
    // does not leave the caller's variable alone.
    IDirect3DSurface8* depth = reinterpret_cast<IDirect3DSurface8*>(1);
    EXPECT_EQ(D3DERR_NOTFOUND, dev->GetDepthStencilSurface(&depth));
    EXPECT_EQ(nullptr, depth);
    // A device created through the out pointer belongs to the test, which has to release it.
    dev->Release();
}

TEST_F(D3DDevice, TextureStageStatesStartAtTheDocumentedDefaults)
{
    struct StageDefault
    {
        // Two values per state, because the colour and alpha operations differ between stage 0 and
        // the rest: the later stages start disabled, so a fresh device uses a single texture.
        D3DTEXTURESTAGESTATETYPE type;
        DWORD                    stage0;
        DWORD                    others;
    };
    const StageDefault defaults[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_DISABLE},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, D3DTOP_DISABLE},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, D3DTA_TEXTURE},
        {D3DTSS_ALPHAARG2, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_BUMPENVMAT00, 0, 0},
        {D3DTSS_BUMPENVMAT11, 0, 0},
        {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
        {D3DTSS_ADDRESSV, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
        {D3DTSS_ADDRESSW, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
        {D3DTSS_BORDERCOLOR, 0, 0},
        {D3DTSS_MAGFILTER, D3DTEXF_POINT, D3DTEXF_POINT},
        {D3DTSS_MINFILTER, D3DTEXF_POINT, D3DTEXF_POINT},
        {D3DTSS_MIPFILTER, D3DTEXF_NONE, D3DTEXF_NONE},
        {D3DTSS_MIPMAPLODBIAS, 0, 0},
        {D3DTSS_MAXMIPLEVEL, 0, 0},
        {D3DTSS_MAXANISOTROPY, 1, 1},
        {D3DTSS_BUMPENVLSCALE, 0, 0},
        {D3DTSS_BUMPENVLOFFSET, 0, 0},
        {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, D3DTTFF_DISABLE},
        {D3DTSS_COLORARG0, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_ALPHAARG0, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_RESULTARG, D3DTA_CURRENT, D3DTA_CURRENT},
    };
    for (DWORD stage = 0; stage < 8; ++stage)
    {
        for (const StageDefault& d : defaults)
        {
            DWORD v = 0xDEADBEEF;
            ASSERT_EQ(D3D_OK, Device()->GetTextureStageState(stage, d.type, &v));
            EXPECT_EQ(stage == 0 ? d.stage0 : d.others, v)
                << "stage " << stage << " state " << d.type;
        }
        // Kept out of the table because its default is the stage's own number: stage 3 must answer
        // 3, which a stage0/others pair cannot express.
        DWORD index = 99;
        Device()->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &index);
        EXPECT_EQ(stage, index) << "each stage reads its own coordinate set";
        // The call succeeds on an empty stage and has to overwrite this junk pointer with null.
        IDirect3DBaseTexture8* tex = reinterpret_cast<IDirect3DBaseTexture8*>(1);
        ASSERT_EQ(D3D_OK, Device()->GetTexture(stage, &tex));
        EXPECT_EQ(nullptr, tex);
    }
}

// Empty means something different for each kind of state: identity for transforms, the whole back
// buffer for the viewport, zeros for the material, and null or 0 for shader, streams and indices.
// Output variables are filled with something else first, so a getter that leaves them untouched
// fails.
TEST_F(D3DDevice, TheOtherStatesStartEmpty)
{
    // Samples both ends of the ranges: D3DTS_WORLD is world matrix 0 and number 256, and
    // D3DTS_WORLDMATRIX(255) is number 511, the last valid one.
    const D3DTRANSFORMSTATETYPE transforms[] = {D3DTS_WORLD,      D3DTS_VIEW,
                                                D3DTS_PROJECTION, D3DTS_TEXTURE0,
                                                D3DTS_TEXTURE7,   D3DTS_WORLDMATRIX(255)};
    for (D3DTRANSFORMSTATETYPE t : transforms)
    {
        D3DMATRIX m = Matrix(5.f);
        ASSERT_EQ(D3D_OK, Device()->GetTransform(t, &m));
        EXPECT_TRUE(SameMatrix(IdentityMatrix(), m)) << t;
    }
    D3DVIEWPORT8 vp{};
    ASSERT_EQ(D3D_OK, Device()->GetViewport(&vp));
    EXPECT_EQ(0u, vp.X);
    EXPECT_EQ(0u, vp.Y);
    EXPECT_EQ(640u, vp.Width);
    EXPECT_EQ(480u, vp.Height);
    EXPECT_EQ(0.f, vp.MinZ);
    EXPECT_EQ(1.f, vp.MaxZ);
    D3DMATERIAL8 mat;
    memset(&mat, 0x55, sizeof mat);
    ASSERT_EQ(D3D_OK, Device()->GetMaterial(&mat));
    const D3DMATERIAL8 zero{};
    EXPECT_EQ(0, memcmp(&zero, &mat, sizeof mat));
    D3DLIGHT8 light{};
    BOOL      on = TRUE;
    // Lights come into being when they are set or switched, so asking for index 0 on a new device
    // is an error and does not yield a zeroed light.
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetLight(0, &light)) << "no light is set";
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetLightEnable(0, &on));
    DWORD shader = 1;
    ASSERT_EQ(D3D_OK, Device()->GetVertexShader(&shader));
    EXPECT_EQ(0u, shader);
    // Walks streams 0 to 15. Stream 16 is the first one refused, as the test for resource bindings
    // shows.
    for (UINT s = 0; s < 16; ++s)
    {
        IDirect3DVertexBuffer8* vb = reinterpret_cast<IDirect3DVertexBuffer8*>(1);
        UINT                    stride = 7;
        ASSERT_EQ(D3D_OK, Device()->GetStreamSource(s, &vb, &stride));
        EXPECT_EQ(nullptr, vb);
        EXPECT_EQ(0u, stride);
    }
    IDirect3DIndexBuffer8* ib = reinterpret_cast<IDirect3DIndexBuffer8*>(1);
    UINT                   base = 7;
    ASSERT_EQ(D3D_OK, Device()->GetIndices(&ib, &base));
    EXPECT_EQ(nullptr, ib);
    EXPECT_EQ(0u, base);
}

// ---- Setters and getters ------------------------------------------------------------------------

TEST_F(D3DDevice, EveryRenderStateReadsBackWhatWasSet)
{
    // Adding the state's number makes each value unique: D3DRS_ZENABLE is 7 and gets 0x107,
    // D3DRS_FILLMODE is 8 and gets 0x108. As the reading starts after the last write, two states
    // sharing one slot would show up. Many of these values make no sense for their state, and the
    // device has to accept them all the same.
    DWORD value = 0x100;
    for (const StateDefault& d : kRenderStateDefaults)
        ASSERT_EQ(D3D_OK, Device()->SetRenderState(d.state, value + d.state)) << d.state;
    for (const StateDefault& d : kRenderStateDefaults)
    {
        DWORD v = 0;
        Device()->GetRenderState(d.state, &v);
        EXPECT_EQ(value + d.state, v) << d.state;
    }
    // Values are the caller's: the device keeps even the ones it cannot draw with.
    ASSERT_EQ(D3D_OK, Device()->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_PHONG));
    DWORD v = 0;
    Device()->GetRenderState(D3DRS_SHADEMODE, &v);
    EXPECT_EQ(DWORD(D3DSHADE_PHONG), v);
}

TEST_F(D3DDevice, UnknownStatesAreRefused)
{
    // Numbers in the gaps between named states, then the ends: 174 is one past D3DRS_NORMALORDER,
    // and the last three check that large numbers are turned away before they are used as an
    // index.
    for (DWORD s : {0u,  1u,  6u,   11u,  12u,  13u,  17u,  18u,  21u,  31u,  39u,  41u,
                    49u, 61u, 127u, 138u, 144u, 149u, 150u, 169u, 174u, 255u, 256u, 0x7FFFFFFFu})
    {
        DWORD v = 0;
        EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetRenderState(D3DRENDERSTATETYPE(s), 1)) << s;
        EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetRenderState(D3DRENDERSTATETYPE(s), &v)) << s;
    }
    DWORD v = 0;
    // The state itself is valid here, so the null pointer is the reason for the refusal.
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetRenderState(D3DRS_LIGHTING, nullptr));
    // 12 is a gap in the enumeration and 29 is one past D3DTSS_RESULTARG.
    for (DWORD t : {0u, 12u, 29u, 32u, 1000u})
    {
        EXPECT_EQ(D3DERR_INVALIDCALL,
                  Device()->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(t), 1))
            << t;
        EXPECT_EQ(D3DERR_INVALIDCALL,
                  Device()->GetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(t), &v))
            << t;
    }
    // Stages run from 0 to 7, so 8 is the first one out of range.
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetTextureStageState(8, D3DTSS_COLOROP, 1));
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetTextureStageState(8, D3DTSS_COLOROP, &v));
    // The last stage together with the last state type must still work. Next to the refusals
    // above, this pins both limits from the inside.
    ASSERT_EQ(D3D_OK, Device()->SetTextureStageState(7, D3DTSS_RESULTARG, D3DTA_TEMP));
    Device()->GetTextureStageState(7, D3DTSS_RESULTARG, &v);
    EXPECT_EQ(DWORD(D3DTA_TEMP), v);
}

TEST_F(D3DDevice, TransformsReadBackAndMultiplyWithTheNewMatrixFirst)
{
    const D3DTRANSFORMSTATETYPE valid[] = {D3DTS_WORLD,   D3DTS_WORLD1,     D3DTS_WORLDMATRIX(255),
                                           D3DTS_VIEW,    D3DTS_PROJECTION, D3DTS_TEXTURE0,
                                           D3DTS_TEXTURE7};
    float                       base = 1.f;
    for (D3DTRANSFORMSTATETYPE t : valid)
    {
        // A matrix spans 16 consecutive values and the base moves on by 20, so no two share an
        // entry: the first holds 21 to 36, the second 41 to 56. A transform stored in the wrong
        // place therefore cannot compare equal.
        const D3DMATRIX m = Matrix(base += 20.f);
        ASSERT_EQ(D3D_OK, Device()->SetTransform(t, &m)) << t;
        D3DMATRIX back{};
        Device()->GetTransform(t, &back);
        EXPECT_TRUE(SameMatrix(m, back)) << t;
    }
    // Each number sits beside a valid range: 0 and 1 come before D3DTS_VIEW (2), 4 follows
    // D3DTS_PROJECTION (3), 15 and 24 enclose the texture matrices (16 to 23), and 255 and 512
    // enclose the world matrices (256 to 511).
    for (DWORD t : {0u, 1u, 4u, 15u, 24u, 255u, 512u})
    {
        const D3DMATRIX m = Matrix(0.f);
        D3DMATRIX       back{};
        EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetTransform(D3DTRANSFORMSTATETYPE(t), &m)) << t;
        EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetTransform(D3DTRANSFORMSTATETYPE(t), &back)) << t;
        EXPECT_EQ(D3DERR_INVALIDCALL, Device()->MultiplyTransform(D3DTRANSFORMSTATETYPE(t), &m))
            << t;
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetTransform(D3DTS_VIEW, nullptr));

    // A translation times a scale differs from the scale times the translation.
    D3DMATRIX scale = IdentityMatrix();
    scale._11 = scale._22 = scale._33 = 2.f;
    D3DMATRIX move = IdentityMatrix();
    move._41 = 10.f;
    // The world matrix holds the scale when the move is multiplied in. New times old gives _41 =
    // 10 * 2 = 20; the other order would leave the translation at 10. _11 is 2 either way, and
    // shows that the scale was not replaced.
    Device()->SetTransform(D3DTS_WORLD, &scale);
    ASSERT_EQ(D3D_OK, Device()->MultiplyTransform(D3DTS_WORLD, &move));
    D3DMATRIX result{};
    Device()->GetTransform(D3DTS_WORLD, &result);
    EXPECT_EQ(20.f, result._41) << "move x scale: the translation is scaled too";
    EXPECT_EQ(2.f, result._11);
}

// Each case sets a viewport and then reads it back, so both the answer and the effect on the
// stored state are checked.
TEST_F(D3DDevice, TheViewportMustLieInsideTheRenderTarget)
{
    struct Case
    {
        D3DVIEWPORT8 vp;
        HRESULT      expected;
    };
    // The one-pixel viewport at (639, 479) touches the limit, and its equal MinZ and MaxZ are
    // allowed. Of the refused ones, {1, 0, 640, ...} ends at 641 and {0, 400, 640, 81} at 481. NaN
    // fails any ordered comparison, so a check must ask whether the depth is in range, not whether
    // it is outside. 0xFFFFFFFF + 2 wraps round to 1 in 32 bits, so a plain X + Width test would
    // let it through.
    const Case cases[] = {
        {{0, 0, 640, 480, 0.f, 1.f}, D3D_OK},
        {{10, 20, 100, 50, 0.25f, 0.75f}, D3D_OK},
        {{639, 479, 1, 1, 0.f, 0.f}, D3D_OK},
        {{0, 0, 641, 480, 0.f, 1.f}, D3DERR_INVALIDCALL},
        {{1, 0, 640, 480, 0.f, 1.f}, D3DERR_INVALIDCALL},
        {{0, 400, 640, 81, 0.f, 1.f}, D3DERR_INVALIDCALL},
        {{0, 0, 0, 480, 0.f, 1.f}, D3DERR_INVALIDCALL},
        {{0, 0, 640, 480, -0.1f, 1.f}, D3DERR_INVALIDCALL},
        {{0, 0, 640, 480, 0.f, 1.5f}, D3DERR_INVALIDCALL},
        {{0, 0, 640, 480, NAN, 1.f}, D3DERR_INVALIDCALL},
        {{0xFFFFFFFF, 0, 2, 480, 0.f, 1.f}, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        // A small valid viewport that occurs in none of the cases. Setting it anew each time keeps
        // a case from depending on the one before.
        const D3DVIEWPORT8 before{3, 4, 5, 6, 0.f, 1.f};
        Device()->SetViewport(&before);
        EXPECT_EQ(c.expected, Device()->SetViewport(&c.vp))
            << c.vp.X << "," << c.vp.Y << " " << c.vp.Width << "x" << c.vp.Height;
        D3DVIEWPORT8 now{};
        Device()->GetViewport(&now);
        const D3DVIEWPORT8& wanted = c.expected == D3D_OK ? c.vp : before;
        EXPECT_EQ(0, memcmp(&wanted, &now, sizeof now)) << "a refused viewport changes nothing";
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetViewport(nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetViewport(nullptr));
}

// A valid light from which the cases start. Direction, Theta and Phi stay zero, which a point
// light does not need, but which makes the light invalid as soon as its type alone becomes
// directional.
D3DLIGHT8 PointLight()
{
    D3DLIGHT8 l{};
    l.Type = D3DLIGHT_POINT;
    l.Diffuse = {1.f, 0.5f, 0.25f, 1.f};
    l.Position = {1.f, 2.f, 3.f};
    l.Range = 100.f;
    l.Attenuation0 = 1.f;
    return l;
}

// Each case changes a valid point light just enough to hit one rule, so a refusal can be put down
// to that rule.
TEST_F(D3DDevice, SetLightValidatesTheLight)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*change)(D3DLIGHT8& l);
        HRESULT expected;
    };
    // The limit for the range, the square root of FLT_MAX, is about 1.8e19; 1e30 lies beyond it
    // though it is an ordinary finite float. A range of 0 is still accepted.
    const Case cases[] = {
        {"a point light", [](D3DLIGHT8&) {}, D3D_OK},
        {"a directional light",
         [](D3DLIGHT8& l)
         {
             l.Type = D3DLIGHT_DIRECTIONAL;
             l.Direction = {0.f, -1.f, 0.f};
         },
         D3D_OK},
        {"a spot light",
         [](D3DLIGHT8& l)
         {
             l.Type = D3DLIGHT_SPOT;
             l.Direction = {0.f, 0.f, 1.f};
             l.Theta = 0.5f;
             l.Phi = 1.f;
         },
         D3D_OK},
        {"zero range", [](D3DLIGHT8& l) { l.Range = 0.f; }, D3D_OK},
        {"no type", [](D3DLIGHT8& l) { l.Type = D3DLIGHTTYPE(0); }, D3DERR_INVALIDCALL},
        {"an unknown type", [](D3DLIGHT8& l) { l.Type = D3DLIGHTTYPE(4); }, D3DERR_INVALIDCALL},
        {"negative range", [](D3DLIGHT8& l) { l.Range = -1.f; }, D3DERR_INVALIDCALL},
        {"range beyond sqrt(FLT_MAX)", [](D3DLIGHT8& l) { l.Range = 1e30f; }, D3DERR_INVALIDCALL},
        {"negative attenuation", [](D3DLIGHT8& l) { l.Attenuation1 = -0.5f; }, D3DERR_INVALIDCALL},
        {"a NaN position", [](D3DLIGHT8& l) { l.Position.x = NAN; }, D3DERR_INVALIDCALL},
        {"a directional light without direction",
         [](D3DLIGHT8& l) { l.Type = D3DLIGHT_DIRECTIONAL; }, D3DERR_INVALIDCALL},
        {"a spot light with theta above phi",
         [](D3DLIGHT8& l)
         {
             // The direction is filled in and both angles are in range by themselves, so what is
             // wrong is their order: the inner cone, 1.0, is wider than the outer one, 0.5.
             l.Type = D3DLIGHT_SPOT;
             l.Direction = {0.f, 0.f, 1.f};
             l.Theta = 1.f;
             l.Phi = 0.5f;
         },
         D3DERR_INVALIDCALL},
        {"a spot light with phi above pi",
         [](D3DLIGHT8& l)
         {
             // Theta stays 0 and so below Phi. Just the upper limit is broken, 3.5 against about
             // 3.14.
             l.Type = D3DLIGHT_SPOT;
             l.Direction = {0.f, 0.f, 1.f};
             l.Phi = 3.5f;
         },
         D3DERR_INVALIDCALL},
    };
    // Each case gets a light index of its own. After a refusal GetLight must fail because nothing
    // was ever stored there; with a shared index the light of an earlier case would answer.
    DWORD index = 0;
    for (const Case& c : cases)
    {
        D3DLIGHT8 l = PointLight();
        c.change(l);
        EXPECT_EQ(c.expected, Device()->SetLight(index, &l)) << c.what;
        D3DLIGHT8 back{};
        if (c.expected == D3D_OK)
        {
            ASSERT_EQ(D3D_OK, Device()->GetLight(index, &back)) << c.what;
            EXPECT_EQ(0, memcmp(&l, &back, sizeof l)) << c.what;
            // Starts as TRUE, so that reading FALSE proves the getter wrote it.
            BOOL on = TRUE;
            ASSERT_EQ(D3D_OK, Device()->GetLightEnable(index, &on));
            EXPECT_FALSE(on) << "a new light starts off";
        }
        else
            EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetLight(index, &back)) << c.what;
        ++index;
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetLight(100, nullptr));
}

// LightEnable on an unused index creates a light, whichever way it switches. The test checks the
// values this light gets, then that switching leaves a light set earlier unchanged.
TEST_F(D3DDevice, EnablingALightThatWasNeverSetCreatesTheDefaultLight)
{
    ASSERT_EQ(D3D_OK, Device()->LightEnable(5, TRUE));
    D3DLIGHT8 l;
    memset(&l, 0x55, sizeof l);
    ASSERT_EQ(D3D_OK, Device()->GetLight(5, &l));
    // A white directional light shining along +z. The remaining members are zero, including the
    // alpha of the diffuse colour and the range. l is filled with 0x55 beforehand, so the
    // comparison covers each byte the getter should write.
    D3DLIGHT8 expected{};
    expected.Type = D3DLIGHT_DIRECTIONAL;
    expected.Diffuse = {1.f, 1.f, 1.f, 0.f};
    expected.Direction = {0.f, 0.f, 1.f};
    EXPECT_EQ(0, memcmp(&expected, &l, sizeof l));
    BOOL on = FALSE;
    Device()->GetLightEnable(5, &on);
    EXPECT_TRUE(on);

    // Switching off an unset light creates it too; a set light keeps its values.
    ASSERT_EQ(D3D_OK, Device()->LightEnable(1000000, FALSE));
    // Index 1000000 must work with just a few lights in existence: indices are names chosen by the
    // application and not positions in a small array.
    EXPECT_EQ(D3D_OK, Device()->GetLight(1000000, &l));
    Device()->GetLightEnable(1000000, &on);
    EXPECT_FALSE(on);
    const D3DLIGHT8 point = PointLight();
    Device()->SetLight(2, &point);
    Device()->LightEnable(2, TRUE);
    // on is FALSE from the check before and has to turn TRUE here, then FALSE again below, so each
    // read proves that the getter wrote a fresh value.
    Device()->GetLightEnable(2, &on);
    EXPECT_TRUE(on);
    Device()->LightEnable(2, FALSE);
    Device()->GetLightEnable(2, &on);
    EXPECT_FALSE(on);
    Device()->GetLight(2, &l);
    EXPECT_EQ(0, memcmp(&point, &l, sizeof l));
}

// Both structures are stored and returned byte for byte.
TEST_F(D3DDevice, MaterialAndClipStatusReadBack)
{
    D3DMATERIAL8 m{};
    m.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    m.Emissive = {1.f, 0.f, 0.f, 1.f};
    m.Power = 12.f;
    ASSERT_EQ(D3D_OK, Device()->SetMaterial(&m));
    D3DMATERIAL8 back{};
    ASSERT_EQ(D3D_OK, Device()->GetMaterial(&back));
    EXPECT_EQ(0, memcmp(&m, &back, sizeof m));
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetMaterial(nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->GetMaterial(nullptr));

    // The two members get different values, so that swapping them would be noticed.
    const D3DCLIPSTATUS8 status{D3DCS_LEFT, D3DCS_ALL};
    ASSERT_EQ(D3D_OK, Device()->SetClipStatus(&status));
    D3DCLIPSTATUS8 got{};
    Device()->GetClipStatus(&got);
    EXPECT_EQ(0, memcmp(&status, &got, sizeof got));
    // The rasteriser has no user clip planes, so the caps offer none.
    const float plane[4] = {1.f, 0.f, 0.f, 0.f};
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->SetClipPlane(0, plane));
}

// ---- Pure device --------------------------------------------------------------------------------

// A HAL whose caps offer a pure device, created as one.
class PureDevice : public qtest::D3DTest
{
protected:
    // Takes a copy of the standard virtual adapter, adds the capability to its first device and
    // installs the copy as the single adapter. This has to be in place by the time the device
    // described by Config is created. The bit is added with |=, so the other capabilities stay as
    // they are.
    void SetUpControls() override
    {
        platctl::D3DAdapterDesc a = platctl::D3DVirtualAdapter();
        a.devices[0].caps.DevCaps |= D3DDEVCAPS_PUREDEVICE;
        platctl::SetD3DAdapters({a});
    }
    D3DDeviceConfig Config() const override
    {
        D3DDeviceConfig c;
        // Direct3D 8 allows a pure device only together with hardware vertex processing, so both
        // flags are needed.
        c.behavior = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING;
        return c;
    }
};

// A pure device takes state changes but will not tell them back. The setters must succeed, the
// matching getters must fail, and the state block at the end shows that capturing does not go
// through those getters.
TEST_F(PureDevice, RefusesTheGettersOfStatesButKeepsTheStates)
{
    IDirect3DDevice8*  dev = Device();
    const D3DMATRIX    m = Matrix(1.f);
    const D3DLIGHT8    l = PointLight();
    const D3DMATERIAL8 mat{};
    ASSERT_EQ(D3D_OK, dev->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD));
    ASSERT_EQ(D3D_OK, dev->SetTransform(D3DTS_VIEW, &m));
    ASSERT_EQ(D3D_OK, dev->SetLight(0, &l));
    ASSERT_EQ(D3D_OK, dev->LightEnable(0, TRUE));
    ASSERT_EQ(D3D_OK, dev->SetMaterial(&mat));

    DWORD        v = 0;
    D3DMATRIX    mb{};
    D3DLIGHT8    lb{};
    BOOL         on = FALSE;
    D3DMATERIAL8 matb{};
    // One shader constant is a vector of four floats, and the calls below ask for a single one.
    float        c[4] = {};
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetRenderState(D3DRS_LIGHTING, &v));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetTextureStageState(0, D3DTSS_COLOROP, &v));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetTransform(D3DTS_VIEW, &mb));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetLight(0, &lb));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetLightEnable(0, &on));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetMaterial(&matb));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetVertexShaderConstant(0, c, 1));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetPixelShaderConstant(0, c, 1));

    // What is not a state of the pipeline still answers.
    D3DVIEWPORT8 vp{};
    // The viewport, the creation parameters and the render target remain readable, so the refusal
    // must be made per method and not for the whole interface.
    EXPECT_EQ(D3D_OK, dev->GetViewport(&vp));
    D3DDEVICE_CREATION_PARAMETERS cp{};
    ASSERT_EQ(D3D_OK, dev->GetCreationParameters(&cp));
    EXPECT_EQ(DWORD(D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING), cp.BehaviorFlags);
    IDirect3DSurface8* rt = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetRenderTarget(&rt));
    rt->Release();

    // The states are kept: a state block captures and restores them.
    DWORD token = 0;
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_ALL, &token));
    EXPECT_EQ(D3D_OK, dev->ApplyStateBlock(token));
    EXPECT_EQ(D3D_OK, dev->DeleteStateBlock(token));
}

// ---- Reference counts ---------------------------------------------------------------------------

TEST_F(D3DDevice, WhatTheDeviceHandsOutIsAddRefed)
{
    // Release returns the count that remains, and these numbers are part of the behaviour under
    // test, so the order of the calls matters. A further reference taken anywhere in between would
    // change the expected values.
    IDirect3DDevice8*  dev = Device();
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back));
    IDirect3DSurface8* again = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &again));
    EXPECT_EQ(back, again);
    IDirect3DSurface8* rt = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetRenderTarget(&rt));
    EXPECT_EQ(back, rt) << "the render target starts as back buffer 0";
    EXPECT_EQ(2u, rt->Release()) << "three references, one for each call";
    EXPECT_EQ(1u, again->Release());
    // While the application holds a surface of the device, the surface holds the device.
    EXPECT_EQ(3u, dev->AddRef());
    EXPECT_EQ(2u, dev->Release());
    // The count covers the application's references, so it reaches 0 even though the device goes
    // on using the buffer.
    EXPECT_EQ(0u, back->Release());
    // With the surface given back, its hold on the device is gone: the fixture's reference and
    // this one make 2, where the same call gave 3 before.
    EXPECT_EQ(2u, dev->AddRef());
    EXPECT_EQ(1u, dev->Release());

    // The swap chain has a single back buffer, number 0. On failure the out pointer is overwritten
    // with null, so the old value of back cannot be used by mistake.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &back));
    EXPECT_EQ(nullptr, back);
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_LEFT, &back));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, nullptr));

    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetDepthStencilSurface(&depth));
    D3DSURFACE_DESC desc{};
    depth->GetDesc(&desc);
    EXPECT_EQ(D3DFMT_D16, desc.Format);
    EXPECT_EQ(640u, desc.Width);
    // Zero again, as this was the one reference the application held to the depth buffer.
    EXPECT_EQ(0u, depth->Release());
}

// Follows three resources through binding, release and unbinding. The application's reference
// count and the lifetime of the object are separate things here: the count may be 0 while a
// binding keeps the object alive.
TEST_F(D3DDevice, BoundResourcesStayAliveUntilUnboundAndGetHandsThemOut)
{
    IDirect3DDevice8*       dev = Device();
    // Taken before anything is created, so the checks below count just the three objects of this
    // test, whatever the device itself owns.
    const int               base = platctl::LiveD3DObjects();
    IDirect3DTexture8*      tex = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8*  ib = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex));
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(240, 0, 0, D3DPOOL_MANAGED, &vb));
    ASSERT_EQ(D3D_OK, dev->CreateIndexBuffer(60, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib));
    // Stage 3, stream 2, stride 24 and base vertex 7 are all different from the defaults, so a
    // getter that answers from the wrong slot is noticed.
    ASSERT_EQ(D3D_OK, dev->SetTexture(3, tex));
    ASSERT_EQ(D3D_OK, dev->SetStreamSource(2, vb, 24));
    ASSERT_EQ(D3D_OK, dev->SetIndices(ib, 7));
    EXPECT_EQ(base + 3, platctl::LiveD3DObjects());

    IDirect3DBaseTexture8* gotTex = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetTexture(3, &gotTex));
    EXPECT_EQ(static_cast<IDirect3DBaseTexture8*>(tex), gotTex);
    // The reference from CreateTexture is the one left. If binding counted as well, this would be
    // 2.
    EXPECT_EQ(1u, gotTex->Release()) << "the binding is not a reference of the application";
    IDirect3DVertexBuffer8* gotVb = nullptr;
    UINT                    stride = 0;
    ASSERT_EQ(D3D_OK, dev->GetStreamSource(2, &gotVb, &stride));
    EXPECT_EQ(vb, gotVb);
    EXPECT_EQ(24u, stride);
    gotVb->Release();
    IDirect3DIndexBuffer8* gotIb = nullptr;
    UINT                   baseVertex = 0;
    ASSERT_EQ(D3D_OK, dev->GetIndices(&gotIb, &baseVertex));
    EXPECT_EQ(ib, gotIb);
    EXPECT_EQ(7u, baseVertex);
    gotIb->Release();

    // Released by the application, they live on while bound.
    EXPECT_EQ(0u, tex->Release());
    EXPECT_EQ(0u, vb->Release());
    EXPECT_EQ(0u, ib->Release());
    EXPECT_EQ(base + 3, platctl::LiveD3DObjects());
    // The application holds no reference at this point, yet the getter can hand the bound texture
    // out again. The Release that follows takes the count back to 0 without destroying it.
    ASSERT_EQ(D3D_OK, dev->GetTexture(3, &gotTex));
    EXPECT_EQ(static_cast<IDirect3DBaseTexture8*>(tex), gotTex);
    gotTex->Release();
    // With no references left, clearing each binding is what destroys its object, and the live
    // count returns to where it began.
    ASSERT_EQ(D3D_OK, dev->SetTexture(3, nullptr));
    ASSERT_EQ(D3D_OK, dev->SetStreamSource(2, nullptr, 0));
    ASSERT_EQ(D3D_OK, dev->SetIndices(nullptr, 0));
    EXPECT_EQ(base, platctl::LiveD3DObjects());
}

// The order of destruction is the point: the texture lives through its binding, the device through
// the vertex buffer, and the last Release brings all three down together.
TEST_F(D3DDevice, ADeviceReleasedWithBoundResourcesTakesThemAlong)
{
    // TakeDevice leaves the releasing to the test, which needs to see what Release returns.
    IDirect3DDevice8*       dev = TakeDevice();
    IDirect3DTexture8*      tex = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    // A level count of 0 asks for the full mip chain.
    ASSERT_EQ(D3D_OK, dev->CreateTexture(8, 8, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &tex));
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vb));
    dev->SetTexture(0, tex);
    dev->SetStreamSource(0, vb, 16);
    // From here on the binding at stage 0 is what keeps the texture alive.
    tex->Release();
    // The application still holds the vertex buffer: it keeps the device alive.
    EXPECT_EQ(1u, dev->Release());
    // Read after the application has let go of the device. That the vertex buffer still holds it
    // is what makes the difference of three possible below.
    const int before = platctl::LiveD3DObjects();
    EXPECT_EQ(0u, vb->Release()); // the device goes, and with it the bound texture
    EXPECT_EQ(before - 3, platctl::LiveD3DObjects()) << "vertex buffer, device and texture";
}

// SetTexture must check the pool, the kind of object, the stage number and the owning device; the
// stream limits are checked along with it.
TEST_F(D3DDevice, TexturesMustBeTheDevicesAndSampleable)
{
    IDirect3DDevice8*  dev = Device();
    IDirect3DTexture8* sys = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetTexture(0, sys)) << "system memory cannot be sampled";
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb));
    // A live object of the same device, but of the wrong kind. The cast gets it past the compiler,
    // so the device has to find out for itself what it was given.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetTexture(0, reinterpret_cast<IDirect3DBaseTexture8*>(vb)));
    // Null at a valid stage clears the binding, so it is the stage number that is refused here.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetTexture(8, nullptr));

    // Another device's texture is refused.
    D3DDeviceConfig c;
    // Windowed, because this device has to exist beside the fixture's full-screen one.
    c.windowed = true;
    c.format = D3DFMT_X8R8G8B8;
    IDirect3DDevice8* other = nullptr;
    ASSERT_EQ(D3D_OK, CreateDevice(c, &other));
    IDirect3DTexture8* foreign = nullptr;
    ASSERT_EQ(D3D_OK, other->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &foreign));
    // Pool and format are fine for sampling, so the foreign owner is the one thing that can be
    // wrong.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetTexture(0, foreign));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetStreamSource(16, vb, 16));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetStreamSource(0, vb, 256)) << "beyond MaxStreamStride";
    // A resource keeps its device alive, so both releases are needed before the second device can
    // go.
    foreign->Release();
    other->Release();
    vb->Release();
    sys->Release();
}

// ---- Scenes, Clear, Present, front buffer -------------------------------------------------------

TEST_F(D3DDevice, ScenesDoNotNest)
{
    IDirect3DDevice8* dev = Device();
    // Refused calls must not change the scene state: BeginScene still works after this one, and
    // the open scene can still be ended after the nested BeginScene and the early Present.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->EndScene()) << "no scene to end";
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Present(nullptr, nullptr, nullptr, nullptr))
        << "a frame is presented after its scene";
    ASSERT_EQ(D3D_OK, dev->EndScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->EndScene());
    // The same call that was refused inside the scene succeeds once the scene has ended.
    EXPECT_EQ(D3D_OK, dev->Present(nullptr, nullptr, nullptr, nullptr));
    // Scenes follow each other freely.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(D3D_OK, dev->BeginScene());
        EXPECT_EQ(D3D_OK, dev->EndScene());
    }
}

// Bad arguments must be answered with an error. Where the colour goes is left to the next test.
TEST_F(D3DDevice, ClearValidatesItsFlagsAndRectangles)
{
    IDirect3DDevice8* dev = Device();
    const D3DRECT     r{0, 0, 10, 10};
    EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.f, 0));
    EXPECT_EQ(D3D_OK, dev->Clear(1, &r, D3DCLEAR_TARGET, 0, 1.f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Clear(0, nullptr, 0, 0, 1.f, 0)) << "nothing to clear";
    // Target, depth and stencil use the bits 1, 2 and 4, so 0x10 is a flag that does not exist.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Clear(0, nullptr, 0x10, 0, 1.f, 0));
    // A count of 2 without a list. The opposite, a list with a count of 0, is legal and clears
    // nothing.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.f, 0))
        << "D16 has no stencil";
    // Depth values must lie between 0 and 1.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0));
    // Without a depth buffer there is no depth to clear.
    ASSERT_EQ(D3D_OK, dev->SetRenderTarget(nullptr, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0));
    EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0));
}

// Clears red through a viewport onto a black background and compares the whole picture, so colour
// that spills over is found as surely as colour that is lacking.
TEST_F(D3DDevice, ClearRectanglesAreClippedToTheViewport)
{
    struct Case
    {
        const char* what;
        // Kept apart from withRects because a count of 0 has two meanings: with a null list the
        // whole viewport is cleared, with a real list nothing is.
        DWORD       count;
        bool        withRects;
        D3DRECT     rect;
        RECT        cleared; // the pixels that take the colour; empty for none
    };
    // The viewport covers [100, 300) x [100, 200).
    const Case cases[] = {
        {"no list: the whole viewport", 0, false, {}, {100, 100, 300, 200}},
        {"a rectangle inside", 1, true, {120, 110, 130, 115}, {120, 110, 130, 115}},
        {"a rectangle beyond the target", 1, true, {250, 150, 5000, 5000}, {250, 150, 300, 200}},
        {"a rectangle outside the viewport", 1, true, {0, 0, 50, 50}, {0, 0, 0, 0}},
        {"an upside-down rectangle", 1, true, {150, 150, 120, 120}, {0, 0, 0, 0}},
        {"a list with no rectangles in it", 0, true, {120, 110, 130, 115}, {0, 0, 0, 0}},
    };
    IDirect3DDevice8*  dev = Device();
    const D3DVIEWPORT8 vp{100, 100, 200, 100, 0.f, 1.f};
    const D3DCOLOR     black = D3DCOLOR_XRGB(0, 0, 0), red = D3DCOLOR_XRGB(255, 0, 0);
    for (const Case& c : cases)
    {
        const D3DVIEWPORT8 full{0, 0, 640, 480, 0.f, 1.f};
        // Clear is clipped to the viewport, so the full one must be back before the black fill;
        // otherwise red from the case before could remain around the small viewport.
        ASSERT_EQ(D3D_OK, dev->SetViewport(&full));
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, black, 1.f, 0));
        ASSERT_EQ(D3D_OK, dev->SetViewport(&vp));
        EXPECT_EQ(D3D_OK, dev->Clear(c.count, c.withRects ? &c.rect : nullptr, D3DCLEAR_TARGET,
                                     red, 1.f, 0))
            << c.what;
        UINT                        w = 0, h = 0;
        const std::vector<D3DCOLOR> pixels = BackBufferPixels(&w, &h);
        ASSERT_EQ(640u, w);
        int wrong = 0;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
            {
                // Rectangles include left and top but not right and bottom: {120, 110, 130, 115}
                // covers 10 x 5 = 50 pixels. {250, 150, 5000, 5000} is cut down to 50 x 50. An
                // empty rectangle {0, 0, 0, 0} contains no pixel, so the whole picture must stay
                // black.
                const bool inside = LONG(x) >= c.cleared.left && LONG(x) < c.cleared.right &&
                                    LONG(y) >= c.cleared.top && LONG(y) < c.cleared.bottom;
                // Counts the wrong pixels and checks the sum once; an expectation per pixel would
                // mean 307200 of them for each case.
                wrong += pixels[size_t(y) * w + x] != (inside ? red : black);
            }
        EXPECT_EQ(0, wrong) << c.what;
    }
}

// Drawing must stay invisible until Present, which then carries the whole picture over.
TEST_F(D3DDevice, PresentCopiesTheBackBufferToTheFrontBuffer)
{
    IDirect3DDevice8* dev = Device();
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(10, 20, 30), 1.f, 0));
    const D3DRECT r{100, 50, 110, 60};
    // A second colour at a known place shows that positions survive the copy and not just the
    // background.
    ASSERT_EQ(D3D_OK, dev->Clear(1, &r, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 0, 0), 1.f, 0));
    EXPECT_EQ(D3DCOLOR_XRGB(10, 20, 30), BackBufferPixel(0, 0));
    EXPECT_EQ(D3DCOLOR_XRGB(200, 0, 0), BackBufferPixel(105, 55));
    EXPECT_EQ(D3DCOLOR_XRGB(0, 0, 0), FrontBufferPixel(105, 55)) << "not presented yet";

    ASSERT_EQ(D3D_OK, dev->Present(nullptr, nullptr, nullptr, nullptr));
    UINT                  w = 0, h = 0;
    std::vector<D3DCOLOR> front = FrontBufferPixels(&w, &h);
    ASSERT_EQ(640u, w);
    ASSERT_EQ(480u, h);
    EXPECT_EQ(D3DCOLOR_XRGB(10, 20, 30), front[0]);
    EXPECT_EQ(D3DCOLOR_XRGB(200, 0, 0), front[55 * 640 + 105]);
    // (110, 60) is the first pixel past the rectangle's corner, as right and bottom are excluded,
    // so it has to show the background.
    EXPECT_EQ(D3DCOLOR_XRGB(10, 20, 30), front[60 * 640 + 110]);

    // Full screen with a discard chain, only the whole buffer can be presented.
    const RECT part{0, 0, 10, 10};
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Present(&part, nullptr, nullptr, nullptr));
}

// Reads the display back into system memory and checks the alpha, the first and last rows, and
// then which destination surfaces are turned away.
TEST_F(D3DDevice, GetFrontBufferFillsAnImageSurfaceOfTheDisplaySize)
{
    IDirect3DDevice8* dev = Device();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.f, 0);
    // Marks the leftmost pixel of the last row. A picture that is upside down or uses the wrong
    // pitch would not have this colour there.
    const D3DRECT r{0, 479, 1, 480};
    dev->Clear(1, &r, D3DCLEAR_TARGET, D3DCOLOR_XRGB(250, 251, 252), 1.f, 0);
    dev->Present(nullptr, nullptr, nullptr, nullptr);

    IDirect3DSurface8* shot = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(640, 480, D3DFMT_A8R8G8B8, &shot));
    ASSERT_EQ(D3D_OK, dev->GetFrontBuffer(shot));
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(D3D_OK, shot->LockRect(&lr, nullptr, D3DLOCK_READONLY));
    const DWORD* top = static_cast<const DWORD*>(lr.pBits);
    // Pitch is in bytes, so the offset is added to a BYTE pointer before the cast to DWORD.
    const DWORD* bottom =
        reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + 479 * lr.Pitch);
    EXPECT_EQ(D3DCOLOR_ARGB(255, 1, 2, 3), top[0]) << "opaque: the display has no alpha";
    EXPECT_EQ(D3DCOLOR_ARGB(255, 250, 251, 252), bottom[0]);
    shot->UnlockRect();
    shot->Release();

    struct Case
    {
        UINT      w, h;
        D3DFORMAT format;
    };
    // Each case misses one requirement: the size, the alpha channel in the format, the colour
    // depth, and a width that is off by a single pixel.
    for (const Case& c : {Case{320, 240, D3DFMT_A8R8G8B8}, Case{640, 480, D3DFMT_X8R8G8B8},
                          Case{640, 480, D3DFMT_R5G6B5}, Case{641, 480, D3DFMT_A8R8G8B8}})
    {
        IDirect3DSurface8* s = nullptr;
        ASSERT_EQ(D3D_OK, dev->CreateImageSurface(c.w, c.h, c.format, &s));
        EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetFrontBuffer(s))
            << c.w << "x" << c.h << " " << c.format;
        s->Release();
    }
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetFrontBuffer(nullptr));

    // Only an image surface takes the copy: not a render target of the right size and format,
    // and not one that is locked.
    IDirect3DSurface8* rt = nullptr;
    ASSERT_EQ(D3D_OK,
              dev->CreateRenderTarget(640, 480, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, TRUE, &rt));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetFrontBuffer(rt)) << "a render target";
    rt->Release();
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(640, 480, D3DFMT_A8R8G8B8, &shot));
    ASSERT_EQ(D3D_OK, shot->LockRect(&lr, nullptr, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetFrontBuffer(shot)) << "a locked surface";
    shot->UnlockRect();
    // The same surface works once it is unlocked, so the lock was the reason for the refusal.
    EXPECT_EQ(D3D_OK, dev->GetFrontBuffer(shot));
    shot->Release();
}

// Colours pass through 5 and 6 bits per channel and come back as 8.
TEST_F(D3DDevice, A16BitBackBufferPresentsItsColours)
{
    ReleaseDevice();
    D3DDeviceConfig c;
    c.format = D3DFMT_R5G6B5;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(D3D_OK, CreateDevice(c, &dev));
    // 0 and 255 survive the narrow channels exactly: 255 becomes 31 and expands to 255 again. A
    // value such as 10 would come back rounded, and the equality checks would not hold.
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 255), 1.f, 0));
    ASSERT_EQ(D3D_OK, dev->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DCOLOR_XRGB(255, 0, 255), FrontBufferPixel(0, 0, dev));
    EXPECT_EQ(D3DCOLOR_XRGB(255, 0, 255), BackBufferPixel(639, 479, dev));
    std::vector<DWORD> pixels;
    UINT               w = 0, h = 0;
    // Passes the address of a local vector as if it were a device. The reader has to answer false
    // for a pointer it does not know.
    EXPECT_FALSE(
        platctl::D3DReadFrontBuffer(reinterpret_cast<IDirect3DDevice8*>(&pixels), pixels, w, h))
        << "not a device of ours";
    dev->Release();
}

// ---- Render targets and copies ------------------------------------------------------------------

TEST_F(D3DDevice, SetRenderTargetChecksTheSurfacesAndResetsTheViewport)
{
    // Three surfaces, each unsuitable in some role: the image surface as target and as depth
    // buffer, and the 128x128 depth surface for a target 256 wide. The automatic 640x480 depth
    // buffer is larger than the target, which is allowed.
    IDirect3DDevice8*  dev = Device();
    IDirect3DSurface8* rt = nullptr;
    IDirect3DSurface8* smallDepth = nullptr;
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(D3D_OK,
              dev->CreateRenderTarget(256, 128, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, TRUE, &rt));
    ASSERT_EQ(D3D_OK, dev->CreateDepthStencilSurface(128, 128, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                                     &smallDepth));
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(256, 128, D3DFMT_X8R8G8B8, &image));
    IDirect3DSurface8* depth = nullptr;
    dev->GetDepthStencilSurface(&depth);

    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetRenderTarget(image, depth)) << "not a render target";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetRenderTarget(rt, smallDepth))
        << "depth smaller than target";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetRenderTarget(rt, image)) << "not a depth buffer";
    ASSERT_EQ(D3D_OK, dev->SetRenderTarget(rt, depth));
    D3DVIEWPORT8 vp{};
    dev->GetViewport(&vp);
    // The viewport held 640x480 before. If it were kept, it would reach beyond the new target and
    // break the rule that the viewport lies inside it.
    EXPECT_EQ(256u, vp.Width);
    EXPECT_EQ(128u, vp.Height);
    IDirect3DSurface8* got = nullptr;
    dev->GetRenderTarget(&got);
    EXPECT_EQ(rt, got);
    got->Release();
    ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                                 D3DCOLOR_XRGB(0, 255, 0), 1.f, 0));
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(D3D_OK, rt->LockRect(&lr, nullptr, D3DLOCK_READONLY));
    // The top byte of X8R8G8B8 carries no defined value, so it is masked off before comparing.
    EXPECT_EQ(0x0000FF00u, static_cast<const DWORD*>(lr.pBits)[0] & 0x00FFFFFF);
    rt->UnlockRect();

    // Null keeps the target; the render target stays alive while set.
    ASSERT_EQ(D3D_OK, dev->SetRenderTarget(nullptr, depth));
    // The application's last reference goes while the device still has the surface set, as with
    // bound textures.
    EXPECT_EQ(0u, rt->Release());
    dev->GetRenderTarget(&got);
    EXPECT_EQ(rt, got) << "still set, still alive";
    got->Release();

    IDirect3DSurface8* back = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Putting the back buffer in place again lets go of rt, which the application has already
    // released.
    ASSERT_EQ(D3D_OK, dev->SetRenderTarget(back, depth));
    back->Release();
    depth->Release();
    smallDepth->Release();
    image->Release();
}

// Covers a partial copy, a whole copy and the arguments that are refused.
TEST_F(D3DDevice, CopyRectsCopiesBetweenSurfacesOfOneFormat)
{
    IDirect3DDevice8*  dev = Device();
    IDirect3DSurface8* a = nullptr;
    IDirect3DSurface8* b = nullptr;
    IDirect3DSurface8* other = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &a));
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &b));
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(8, 8, D3DFMT_R5G6B5, &other));
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(D3D_OK, a->LockRect(&lr, nullptr, 0));
    // Each pixel holds y * 8 + x, a different number from 0 to 63, so a copied pixel tells where
    // it came from.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] =
                DWORD(y * 8 + x);
    a->UnlockRect();

    // Right and bottom are excluded, so this is the 2x2 block at (1, 2), which lands on (5, 6) to
    // (6, 7). The pixel from (1, 2) is 17 and that from (2, 3) is 26.
    const RECT  rect{1, 2, 3, 4};
    const POINT at{5, 6};
    ASSERT_EQ(D3D_OK, dev->CopyRects(a, &rect, 1, b, &at));
    ASSERT_EQ(D3D_OK, b->LockRect(&lr, nullptr, D3DLOCK_READONLY));
    // Captures lr by reference and so follows whichever lock was taken last. It may be called only
    // while b is locked.
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch)[x];
    };
    EXPECT_EQ(DWORD(2 * 8 + 1), pixel(5, 6));
    EXPECT_EQ(DWORD(3 * 8 + 2), pixel(6, 7));
    // The pixel just left of the copied block must still be empty.
    EXPECT_EQ(0u, pixel(4, 6));
    b->UnlockRect();

    ASSERT_EQ(D3D_OK, dev->CopyRects(a, nullptr, 0, b, nullptr)) << "the whole surface";
    b->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(DWORD(63), pixel(7, 7));
    b->UnlockRect();

    // The right edge, 9, passes the width of 8. With far as the target point the source is fine,
    // but the 2x2 block would end at 9.
    const RECT  outside{6, 6, 9, 8};
    const POINT far{7, 7};
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CopyRects(a, nullptr, 0, other, nullptr))
        << "formats differ";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CopyRects(a, &outside, 1, b, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CopyRects(a, &rect, 1, b, &far));
    // Rectangle and point are the ones that worked above, so the identical surface is what is
    // wrong.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CopyRects(a, &rect, 1, a, &at)) << "onto itself";
    // A count of 1 needs a rectangle; null goes with a count of 0.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CopyRects(a, nullptr, 1, b, nullptr));
    a->Release();
    b->Release();
    other->Release();
}

// The destination has fewer levels than the source and starts at a smaller size, so the copy must
// match levels by size and not by index.
TEST_F(D3DDevice, UpdateTextureCopiesASystemMemoryTextureIntoTheDefaultPool)
{
    IDirect3DDevice8* dev = Device();
    IDirect3DTexture8* sys = nullptr;
    IDirect3DTexture8* dst = nullptr;
    IDirect3DTexture8* managed = nullptr;
    // The full chain has the levels 8, 4, 2 and 1. The destination has 4 and 2, which correspond
    // to source levels 1 and 2.
    ASSERT_EQ(D3D_OK, dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys));
    ASSERT_EQ(D3D_OK, dev->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dst));
    ASSERT_EQ(D3D_OK, dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed));
    D3DLOCKED_RECT lr {};
    ASSERT_EQ(D3D_OK, sys->LockRect(1, &lr, nullptr, 0));   // the 4x4 level
    // One recognisable pixel, the second of the first row, with four different bytes, so that
    // swapped channels would show.
    static_cast<DWORD*>(lr.pBits)[1] = 0x87654321;
    sys->UnlockRect(1);
    // The destination's 4x4 top level takes the source's 4x4 level, and so on down.
    ASSERT_EQ(D3D_OK, dev->UpdateTexture(sys, dst));
    IDirect3DSurface8* level = nullptr;
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(D3D_OK, dst->GetSurfaceLevel(0, &level));
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &image));
    // A plain texture in the default pool cannot be locked, so its level is copied into an image
    // surface and read there.
    ASSERT_EQ(D3D_OK, dev->CopyRects(level, nullptr, 0, image, nullptr));
    ASSERT_EQ(D3D_OK, image->LockRect(&lr, nullptr, D3DLOCK_READONLY));
    EXPECT_EQ(0x87654321u, static_cast<const DWORD*>(lr.pBits)[1]);
    image->UnlockRect();

    // Format and size match the source, which leaves the managed pool as the reason for the
    // refusal.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->UpdateTexture(sys, managed)) << "into the default pool only";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->UpdateTexture(dst, sys)) << "from system memory only";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->UpdateTexture(nullptr, dst));
    image->Release();
    level->Release();
    managed->Release();
    dst->Release();
    sys->Release();
}

// ---- Device loss --------------------------------------------------------------------------------

TEST_F(D3DDevice, ALostDeviceAcceptsDrawsAndDropsThem)
{
    // Goes through the whole cycle: working, lost, restored but not yet reset, working again. The
    // order matters because the answer of each call depends on the stage reached.
    IDirect3DDevice8* dev = Device();
    ASSERT_EQ(D3D_OK, dev->TestCooperativeLevel());
    // A known colour from before the loss. Whatever is dropped later must leave it in place.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(9, 9, 9), 1.f, 0);

    platctl::LoseDevice();
    EXPECT_EQ(D3DERR_DEVICELOST, dev->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, dev->Present(nullptr, nullptr, nullptr, nullptr));
    // Reports success although nothing is written, so an application can go on drawing and learn
    // of the loss from Present or TestCooperativeLevel.
    EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 0, 0), 1.f, 0));
    EXPECT_EQ(D3DCOLOR_XRGB(9, 9, 9), BackBufferPixel(0, 0)) << "nothing was drawn";
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_EQ(D3D_OK, dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
    // A white triangle, clockwise on screen so that it is not culled. It covers (10, 10), the
    // pixel checked below, and would turn it white if it were drawn.
    struct V
    {
        float x, y, z, rhw;
        DWORD c;
    } tri[3] = {{0, 0, 0, 1, 0xFFFFFFFF}, {100, 0, 0, 1, 0xFFFFFFFF}, {0, 100, 0, 1, 0xFFFFFFFF}};
    EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(V)));
    EXPECT_EQ(D3D_OK, dev->EndScene());
    EXPECT_EQ(D3DCOLOR_XRGB(9, 9, 9), BackBufferPixel(10, 10));
    IDirect3DSurface8* shot = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(640, 480, D3DFMT_A8R8G8B8, &shot));
    // Unlike drawing, reading the display back has a result to deliver and so reports the loss.
    EXPECT_EQ(D3DERR_DEVICELOST, dev->GetFrontBuffer(shot));
    shot->Release();

    D3DPRESENT_PARAMETERS p = PresentParams(Config());
    EXPECT_EQ(D3DERR_DEVICELOST, dev->Reset(&p)) << "the window is still away";
    EXPECT_EQ(D3DERR_DEVICELOST, dev->TestCooperativeLevel());

    platctl::RestoreDevice();
    // Getting the display back is not enough. The answer changes from lost to not reset, Present
    // keeps failing, and Reset is what makes the device usable again.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, dev->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, dev->Present(nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(D3D_OK, dev->Reset(&p));
    EXPECT_EQ(D3D_OK, dev->TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, dev->Present(nullptr, nullptr, nullptr, nullptr));
}

// ---- Injection and trace on the device ----------------------------------------------------------

TEST_F(D3DDevice, InjectedFailuresAndTheTraceCoverDeviceMethods)
{
    // Injection is keyed by the interface and method name, so these strings must match the names
    // that the layer records.
    IDirect3DDevice8* dev = Device();
    // The 2 picks the second call: the first CreateTexture succeeds, and the next one fails with
    // the given code.
    platctl::FailCall("IDirect3DDevice8::CreateTexture", D3DERR_OUTOFVIDEOMEMORY, 2);
    IDirect3DTexture8* a = nullptr;
    IDirect3DTexture8* b = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a));
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY,
              dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b));
    // An injected failure must look like a real one to the caller, down to the null out pointer.
    EXPECT_EQ(nullptr, b);
    a->Release();

    // A refused state call changes nothing.
    platctl::FailCall("IDirect3DDevice8::SetRenderState", E_FAIL);
    EXPECT_EQ(E_FAIL, dev->SetRenderState(D3DRS_LIGHTING, FALSE));
    DWORD v = 0;
    dev->GetRenderState(D3DRS_LIGHTING, &v);
    // Lighting is on by default, so TRUE shows that the failed call did not reach the stored
    // state.
    EXPECT_EQ(DWORD(TRUE), v);

    // Recording starts here, so the trace holds the five calls that follow and none of those
    // above.
    platctl::SetD3DTrace(true);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    // 3 is no known state. The call is refused, yet it must still be recorded, along with its
    // result and with the bare number in place of a name.
    dev->SetRenderState(D3DRENDERSTATETYPE(3), 1);
    dev->BeginScene();
    dev->EndScene();
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    ASSERT_EQ(5u, trace.size());
    EXPECT_EQ("IDirect3DDevice8::SetRenderState", trace[0].method);
    EXPECT_EQ("D3DRS_LIGHTING, 0", trace[0].args);
    EXPECT_EQ(D3D_OK, trace[0].result);
    // State names are spelled out while values are printed as numbers; 2 is D3DTEXF_LINEAR.
    EXPECT_EQ("1, D3DTSS_MAGFILTER, 2", trace[1].args);
    EXPECT_EQ("3, 1", trace[2].args);
    EXPECT_EQ(D3DERR_INVALIDCALL, trace[2].result);
    EXPECT_EQ("IDirect3DDevice8::BeginScene", trace[3].method);
    EXPECT_EQ("IDirect3DDevice8::EndScene", trace[4].method);
    // Two of these calls are in the trace. The third is the one that failed by injection before
    // tracing was switched on, so the counter runs independently of the trace and includes failed
    // calls.
    EXPECT_EQ(3, platctl::D3DCallCount("IDirect3DDevice8::SetRenderState"));
}

// A round of brief checks on methods that need no test of their own. They share one device, so a
// state changed for one check has to be put right before the next where it matters.
TEST_F(D3DDevice, SmallMethodsAnswerSensibly)
{
    IDirect3DDevice8* dev = Device();
    D3DCAPS8          a{}, b{};
    ASSERT_EQ(D3D_OK, dev->GetDeviceCaps(&a));
    ASSERT_EQ(D3D_OK, D3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &b));
    EXPECT_EQ(0, memcmp(&a, &b, sizeof a));
    D3DDEVICE_CREATION_PARAMETERS cp{};
    ASSERT_EQ(D3D_OK, dev->GetCreationParameters(&cp));
    EXPECT_EQ(0u, cp.AdapterOrdinal);
    EXPECT_EQ(D3DDEVTYPE_HAL, cp.DeviceType);
    EXPECT_EQ(Window(), cp.hFocusWindow);
    // 16 << 20 is 16777216 bytes, or 16 MB.
    EXPECT_GT(dev->GetAvailableTextureMem(), 16u << 20);
    D3DRASTER_STATUS rs{};
    ASSERT_EQ(D3D_OK, dev->GetRasterStatus(&rs));
    EXPECT_LT(rs.ScanLine, 480u);

    D3DGAMMARAMP ramp{};
    dev->GetGammaRamp(&ramp);
    EXPECT_EQ(0u, ramp.red[0]);
    EXPECT_EQ(65535u, ramp.green[255]) << "an identity ramp";
    // Changes one entry away from the identity ramp, so reading 7 proves that the new ramp was
    // stored.
    ramp.blue[10] = 7;
    dev->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
    D3DGAMMARAMP back{};
    dev->GetGammaRamp(&back);
    EXPECT_EQ(7u, back.blue[10]);

    DWORD passes = 0;
    ASSERT_EQ(D3D_OK, dev->ValidateDevice(&passes));
    EXPECT_EQ(1u, passes);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    EXPECT_EQ(D3DERR_UNSUPPORTEDCOLOROPERATION, dev->ValidateDevice(&passes));
    // The operation is valid again before the filter is made invalid. With both wrong, the error
    // code would not tell which check had answered.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_GAUSSIANCUBIC);
    EXPECT_EQ(D3DERR_UNSUPPORTEDTEXTUREFILTER, dev->ValidateDevice(&passes));

    D3DDEVINFO_D3DVERTEXSTATS stats{};
    EXPECT_EQ(D3D_OK, dev->GetInfo(D3DDEVINFOID_VERTEXSTATS, &stats, sizeof stats));
    D3DDEVINFO_VCACHE cache{};
    // S_FALSE is a success code that says the query is known but there is nothing to report, so
    // the test compares for the exact value.
    EXPECT_EQ(S_FALSE, dev->GetInfo(D3DDEVINFOID_VCACHE, &cache, sizeof cache));

    // ShowCursor returns the previous visibility: hidden at first, then visible because of the
    // call before.
    EXPECT_FALSE(dev->ShowCursor(TRUE));
    EXPECT_TRUE(dev->ShowCursor(FALSE));
    IDirect3DSurface8* cursor = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(32, 32, D3DFMT_A8R8G8B8, &cursor));
    EXPECT_EQ(D3D_OK, dev->SetCursorProperties(0, 0, cursor));
    // The hot spot has to lie within the cursor image, whose columns run from 0 to 31.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetCursorProperties(32, 0, cursor));
    cursor->Release();

    IDirect3DSwapChain8*  chain = reinterpret_cast<IDirect3DSwapChain8*>(1);
    D3DPRESENT_PARAMETERS p = PresentParams(Config());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateAdditionalSwapChain(&p, &chain))
        << "a full-screen device has one swap chain";
    // chain began as a junk pointer, so null here was written by the refused call.
    EXPECT_EQ(nullptr, chain);
    IDirect3DCubeTexture8* cube = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              dev->CreateCubeTexture(16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube));
    DWORD handle = 0;
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreatePixelShader(nullptr, &handle));
    // Handle 0 stands for no pixel shader, so setting it succeeds although creating one is
    // refused.
    EXPECT_EQ(D3D_OK, dev->SetPixelShader(0));
}

// A palette exists once its entries have been set. Until then it can be neither selected nor read.
TEST_F(D3DDevice, PalettesKeepTheirEntries)
{
    IDirect3DDevice8* dev = Device();
    PALETTEENTRY      entries[256];
    // Red rises while green falls, so each entry is different and a shifted or swapped copy fails
    // the comparison. The flags byte carries the alpha, and 0xFF is opaque.
    for (int i = 0; i < 256; ++i)
        entries[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), 7, 0xFF};
    UINT current = 0;
    ASSERT_EQ(D3D_OK, dev->GetCurrentTexturePalette(&current));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetCurrentTexturePalette(3)) << "palette 3 was never set";
    ASSERT_EQ(D3D_OK, dev->SetPaletteEntries(3, entries));
    ASSERT_EQ(D3D_OK, dev->SetCurrentTexturePalette(3));
    dev->GetCurrentTexturePalette(&current);
    EXPECT_EQ(3u, current);
    PALETTEENTRY back[256]{};
    ASSERT_EQ(D3D_OK, dev->GetPaletteEntries(3, back));
    EXPECT_EQ(0, memcmp(entries, back, sizeof back));
    // Setting palette 3 must not bring its neighbour into being.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetPaletteEntries(4, back));
    // One entry of 256 that is not opaque is enough for the whole palette to be refused, so the
    // check must look at each of them.
    entries[9].peFlags = 0x80;
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetPaletteEntries(4, entries))
        << "without alpha palettes every entry is opaque";
}

} // namespace
