// State blocks of the platform's IDirect3DDevice8: recording keeps exactly the calls made and
// leaves the device alone, Capture re-reads exactly the recorded states, Apply restores them,
// the predefined pixel and vertex blocks hold Direct3D 8's lists, and tokens follow the rules.
#include "qd3dtest.h"

#include <platctl.h>

#include <cstring>

namespace
{

// This fixture exercises state blocks on the device that Device() supplies, and its small readers
// let the tests check a state in one expression. The tests mostly follow one pattern: record or
// create a block, change the device so that a restore becomes visible, apply the block, then read
// back both the states it should hold and some it should not. Device state set by one step carries
// into the next, so the order of set, capture and apply calls inside a test is part of what is
// being checked.
class StateBlocks : public qtest::D3DTest
{
protected:
    // The marker value is returned if the getter fails without writing, so the caller's comparison
    // fails too instead of matching a plausible state. EXPECT is used because gtest's ASSERT
    // macros cannot return from a function that yields a value.
    DWORD RS(D3DRENDERSTATETYPE s)
    {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(D3D_OK, Device()->GetRenderState(s, &v));
        return v;
    }
    // Works like RS, but for one texture stage. The stage is passed explicitly because the same
    // state type has its own value, and sometimes its own default, on each stage.
    DWORD TSS(DWORD stage, D3DTEXTURESTAGESTATETYPE t)
    {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(D3D_OK, Device()->GetTextureStageState(stage, t, &v));
        return v;
    }
    // The caller owns the one reference returned and has to release it. The managed pool lets the
    // texture outlive a device reset.
    IDirect3DTexture8* MakeTexture()
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(D3D_OK,
                  Device()->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t));
        return t;
    }
    // Returns the texture bound to a stage purely for identity checks. The caller gets no
    // reference and must not release the result.
    IDirect3DBaseTexture8* Bound(DWORD stage)
    {
        IDirect3DBaseTexture8* t = nullptr;
        EXPECT_EQ(D3D_OK, Device()->GetTexture(stage, &t));
        // GetTexture adds a reference to what it returns. Giving it back here keeps the reference
        // counts unchanged by the check, which matters to tests that compare counts or live
        // objects.
        if (t)
            t->Release();
        return t;
    }
};

// Records one state of each of several kinds, including a stage state, a texture and a transform,
// so that each setter's recording path is covered. The values differ from the defaults, otherwise
// the checks before and after the apply could not tell the two apart.
TEST_F(StateBlocks, RecordingKeepsTheCallsAndLeavesTheDeviceAlone)
{
    IDirect3DDevice8*  dev = Device();
    IDirect3DTexture8* tex = MakeTexture();
    ASSERT_EQ(D3D_OK, dev->BeginStateBlock());
    EXPECT_EQ(D3D_OK, dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
    EXPECT_EQ(D3D_OK, dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    EXPECT_EQ(D3D_OK, dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD));
    EXPECT_EQ(D3D_OK, dev->SetTexture(0, tex));
    D3DMATRIX m{};
    // A diagonal of 3 cannot be confused with the identity matrix, so reading _11 back is enough
    // to show that the recorded view matrix arrived.
    m._11 = m._22 = m._33 = m._44 = 3.f;
    EXPECT_EQ(D3D_OK, dev->SetTransform(D3DTS_VIEW, &m));
    DWORD token = 0;
    ASSERT_EQ(D3D_OK, dev->EndStateBlock(&token));
    EXPECT_NE(0u, token);

    // Nothing changed on the device while recording.
    EXPECT_EQ(DWORD(FALSE), RS(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(DWORD(D3DZB_TRUE), RS(D3DRS_ZENABLE));
    EXPECT_EQ(DWORD(D3DTOP_DISABLE), TSS(1, D3DTSS_COLOROP));
    EXPECT_EQ(nullptr, Bound(0));

    // Apply sets exactly the recorded states.
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(token));
    EXPECT_EQ(DWORD(TRUE), RS(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(DWORD(D3DZB_FALSE), RS(D3DRS_ZENABLE));
    EXPECT_EQ(DWORD(D3DTOP_ADD), TSS(1, D3DTSS_COLOROP));
    EXPECT_EQ(static_cast<IDirect3DBaseTexture8*>(tex), Bound(0));
    D3DMATRIX view{};
    dev->GetTransform(D3DTS_VIEW, &view);
    EXPECT_EQ(3.f, view._11);
    EXPECT_EQ(DWORD(FALSE), RS(D3DRS_LIGHTING)) << "not recorded, not touched";
    // Only stage 1's colour operation was recorded, so stage 0 must still have its default. This
    // catches a block that ignores the stage index.
    EXPECT_EQ(DWORD(D3DTOP_MODULATE), TSS(0, D3DTSS_COLOROP));

    // Unbinding first drops the device's hold on the texture, then the block's goes with the
    // delete, and the test's own reference is released last.
    dev->SetTexture(0, nullptr);
    ASSERT_EQ(D3D_OK, dev->DeleteStateBlock(token));
    tex->Release();
}

// Follows three generations of each value. The source blend is recorded as SRCALPHA, captured as
// DESTCOLOR and then overwritten with ONE, so only a working capture followed by a working apply
// can give DESTCOLOR at the end.
TEST_F(StateBlocks, CaptureRereadsOnlyTheRecordedStates)
{
    IDirect3DDevice8* dev = Device();
    dev->BeginStateBlock();
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    DWORD token = 0;
    ASSERT_EQ(D3D_OK, dev->EndStateBlock(&token));

    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    // This state is changed before the capture but is absent from the block. If the capture stored
    // everything, the apply would bring back INVDESTCOLOR instead of leaving the later ZERO.
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTCOLOR);
    ASSERT_EQ(D3D_OK, dev->CaptureStateBlock(token));

    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    // LINEAR is also the value first recorded, so a capture that did nothing would leave LINEAR
    // here and fail the check for POINT.
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(token));
    EXPECT_EQ(DWORD(D3DBLEND_DESTCOLOR), RS(D3DRS_SRCBLEND)) << "the captured value";
    EXPECT_EQ(DWORD(D3DTEXF_POINT), TSS(0, D3DTSS_MINFILTER));
    EXPECT_EQ(DWORD(D3DBLEND_ZERO), RS(D3DRS_DESTBLEND)) << "never recorded: untouched by apply";
}

TEST_F(StateBlocks, TheFontsSaveAndDrawBlocksRestoreTheCallersStates)
{
    // Two blocks with the same thirty calls: one saves the caller's states, one sets the font's.
    IDirect3DDevice8*  dev = Device();
    IDirect3DTexture8* glyphs = MakeTexture();
    // Takes the token by reference because gtest's ASSERT needs a function returning void. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto               record = [&](DWORD& token)
    {
        dev->BeginStateBlock();
        dev->SetTexture(0, glyphs);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        dev->SetRenderState(D3DRS_ALPHAREF, 8);
        dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        dev->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        dev->SetRenderState(D3DRS_CLIPPING, TRUE);
        dev->SetRenderState(D3DRS_EDGEANTIALIAS, FALSE);
        dev->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        dev->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
        dev->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
        dev->SetRenderState(D3DRS_FOGENABLE, FALSE);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        ASSERT_EQ(D3D_OK, dev->EndStateBlock(&token));
    };
    DWORD save = 0, draw = 0;
    // Both blocks start out identical and hold the font's values. The first one becomes the saved
    // copy only when it is captured later; applying it before that would set the font's states.
    record(save);
    record(draw);
    EXPECT_NE(save, draw);
    // The blocks hold the glyph texture: the application's reference may go.
    EXPECT_EQ(0u, glyphs->Release());

    // The game's states.
    IDirect3DTexture8* game = MakeTexture();
    dev->SetTexture(0, game);
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);

    // The capture has to come before the draw block is applied. In the other order the save block
    // would read the font's states and the caller's would be lost.
    ASSERT_EQ(D3D_OK, dev->CaptureStateBlock(save));
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(draw));
    EXPECT_EQ(DWORD(D3DZB_FALSE), RS(D3DRS_ZENABLE));
    EXPECT_EQ(DWORD(D3DCULL_CCW), RS(D3DRS_CULLMODE));
    EXPECT_EQ(DWORD(D3DTEXF_POINT), TSS(0, D3DTSS_MAGFILTER));
    EXPECT_EQ(DWORD(8), RS(D3DRS_ALPHAREF));
    // The application has no reference left, so this binding works only because the draw block
    // kept the texture alive.
    EXPECT_EQ(static_cast<IDirect3DBaseTexture8*>(glyphs), Bound(0));
    // The font's own tweak between the applies (linear filtering) is undone as well.
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(save));
    EXPECT_EQ(DWORD(D3DZB_TRUE), RS(D3DRS_ZENABLE));
    EXPECT_EQ(DWORD(D3DCULL_NONE), RS(D3DRS_CULLMODE));
    EXPECT_EQ(DWORD(D3DTEXF_LINEAR), TSS(0, D3DTSS_MAGFILTER));
    // The caller never set the minification filter, so the capture read the default POINT.
    // Restoring therefore covers states the caller left alone, as long as they were recorded.
    EXPECT_EQ(DWORD(D3DTEXF_POINT), TSS(0, D3DTSS_MINFILTER));
    EXPECT_EQ(DWORD(D3DTOP_ADD), TSS(1, D3DTSS_COLOROP));
    // The save block was recorded with 8, but the capture replaced that with the device's 0.
    // Reading 0 shows that the captured value is applied, not the recorded one.
    EXPECT_EQ(DWORD(0), RS(D3DRS_ALPHAREF));
    EXPECT_EQ(static_cast<IDirect3DBaseTexture8*>(game), Bound(0));
    EXPECT_EQ(DWORD(FALSE), RS(D3DRS_LIGHTING)) << "not part of the blocks";

    // Deleting the blocks lets the glyph texture go.
    const int live = platctl::LiveD3DObjects();
    dev->DeleteStateBlock(save);
    EXPECT_EQ(live, platctl::LiveD3DObjects()) << "the draw block still holds it";
    dev->DeleteStateBlock(draw);
    EXPECT_EQ(live - 1, platctl::LiveD3DObjects());
    dev->SetTexture(0, nullptr);
    game->Release();
}

// Walks through the refusals in two phases, first with no recording open and then during one. The
// calls are ordered so that each refusal has a single cause.
TEST_F(StateBlocks, TokensAndRecordingFollowTheRules)
{
    IDirect3DDevice8* dev = Device();
    DWORD             token = 0;
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->EndStateBlock(&token)) << "nothing recorded";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->ApplyStateBlock(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CaptureStateBlock(12345));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DeleteStateBlock(12345));
    // Zero is not a member of the enumeration, whose values begin at 1, so the type is refused
    // even though the output pointer is valid.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateStateBlock(D3DSTATEBLOCKTYPE(0), &token));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateStateBlock(D3DSBT_ALL, nullptr));

    DWORD made = 0;
    // A real token is needed for the next phase. With an unknown one, the refusals during
    // recording would prove nothing about recording.
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_PIXELSTATE, &made));
    ASSERT_EQ(D3D_OK, dev->BeginStateBlock());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->BeginStateBlock()) << "no nesting";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->ApplyStateBlock(made));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CaptureStateBlock(made));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DeleteStateBlock(made));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateStateBlock(D3DSBT_ALL, &token));
    // A refused end must not close the recording or discard it, which the successful end that
    // follows confirms.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->EndStateBlock(nullptr));
    ASSERT_EQ(D3D_OK, dev->EndStateBlock(&token)) << "still recording after the refused end";
    EXPECT_NE(made, token);

    // An empty block applies and captures as a no-op; deleted tokens stay invalid.
    EXPECT_EQ(D3D_OK, dev->ApplyStateBlock(token));
    EXPECT_EQ(D3D_OK, dev->CaptureStateBlock(token));
    EXPECT_EQ(D3D_OK, dev->DeleteStateBlock(token));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->ApplyStateBlock(token));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DeleteStateBlock(token));
    // Created after the earlier token was deleted, because that is when a freed number could be
    // handed out again. A stale token would then silently refer to a different block.
    DWORD next = 0;
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_VERTEXSTATE, &next));
    EXPECT_NE(token, next) << "tokens are not reused";
    dev->DeleteStateBlock(next);
    // This block is still there to delete, since the attempt during recording was refused.
    dev->DeleteStateBlock(made);
}

// Membership of render and stage states in the predefined blocks.
struct Membership
{
    D3DRENDERSTATETYPE state;
    DWORD              changed; // a value different from the default
    bool               pixel;
    bool               vertex;
};

// Each changed value must differ from the state's default, because a state counts as restored when
// it no longer reads as that value. States holding floats are given as their bit patterns, since
// SetRenderState takes a DWORD: 0x3F000000 is 0.5 and 0x40000000 is 2. To add a state, pick a
// non-default value and set the flags to match its lists.
const Membership kRenderStateMembership[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE, true, false},
    {D3DRS_FILLMODE, D3DFILL_WIREFRAME, true, false},
    {D3DRS_SHADEMODE, D3DSHADE_FLAT, true, true},
    {D3DRS_ZWRITEENABLE, FALSE, true, false},
    {D3DRS_ALPHATESTENABLE, TRUE, true, false},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, true, false},
    {D3DRS_DESTBLEND, D3DBLEND_ONE, true, false},
    {D3DRS_ZFUNC, D3DCMP_ALWAYS, true, false},
    {D3DRS_ALPHAREF, 9, true, false},
    {D3DRS_ALPHAFUNC, D3DCMP_LESS, true, false},
    {D3DRS_ALPHABLENDENABLE, TRUE, true, false},
    {D3DRS_STENCILENABLE, TRUE, true, false},
    {D3DRS_STENCILREF, 3, true, false},
    {D3DRS_TEXTUREFACTOR, 0x12345678, true, false},
    {D3DRS_WRAP0, D3DWRAP_U, true, false},
    {D3DRS_COLORWRITEENABLE, 1, true, false},
    {D3DRS_BLENDOP, D3DBLENDOP_MAX, true, false},
    {D3DRS_ZBIAS, 2, true, false},
    {D3DRS_FOGSTART, 0x3F000000, true, true},
    {D3DRS_FOGEND, 0x40000000, true, true},
    {D3DRS_FOGDENSITY, 0x3E000000, true, true},
    {D3DRS_CULLMODE, D3DCULL_NONE, false, true},
    {D3DRS_FOGENABLE, TRUE, false, true},
    {D3DRS_FOGCOLOR, 0xFF00FF00, false, true},
    {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR, false, true},
    {D3DRS_FOGVERTEXMODE, D3DFOG_EXP, false, true},
    {D3DRS_RANGEFOGENABLE, TRUE, false, true},
    {D3DRS_SPECULARENABLE, TRUE, false, true},
    {D3DRS_LIGHTING, FALSE, false, true},
    {D3DRS_AMBIENT, 0xFFFFFFFF, false, true},
    {D3DRS_CLIPPING, FALSE, false, true},
    {D3DRS_COLORVERTEX, FALSE, false, true},
    {D3DRS_NORMALIZENORMALS, TRUE, false, true},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL, false, true},
    {D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS, false, true},
    {D3DRS_POINTSIZE, 0x40000000, false, true},
    {D3DRS_POINTSPRITEENABLE, TRUE, false, true},
    {D3DRS_POINTSCALEENABLE, TRUE, false, true},
    {D3DRS_POINTSCALE_C, 0x3F800000, false, true},
    {D3DRS_POINTSIZE_MIN, 0, false, true},
    {D3DRS_POINTSIZE_MAX, 0x41000000, false, true},
    {D3DRS_TWEENFACTOR, 0x3F000000, false, true},
};

// Moves the device away from the defaults in one go. Stage 2 is used for the stage states because
// its default coordinate index is 2, which differs both from the 5 set here and from the zero of a
// cleared value.
void ChangeEveryListedState(IDirect3DDevice8* dev)
{
    for (const Membership& m : kRenderStateMembership)
        dev->SetRenderState(m.state, m.changed);
    dev->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);                   // pixel
    dev->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 5);                      // both
    dev->SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2); // both
    dev->SetTextureStageState(2, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);           // pixel
}

TEST_F(StateBlocks, PredefinedBlocksHoldDirect3D8sPixelAndVertexLists)
{
    IDirect3DDevice8* dev = Device();
    for (D3DSTATEBLOCKTYPE type : {D3DSBT_PIXELSTATE, D3DSBT_VERTEXSTATE, D3DSBT_ALL})
    {
        // Capture the defaults, change everything, apply: what comes back is the block's list.
        DWORD token = 0;
        // Creating a predefined block captures the current values at once, so the device has to be
        // at its defaults at the top of each pass.
        ASSERT_EQ(D3D_OK, dev->CreateStateBlock(type, &token));
        ChangeEveryListedState(dev);
        ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(token));
        // Written as exclusions so that the ALL type makes both flags true and is expected to
        // restore the rows of either list.
        const bool pixel = type != D3DSBT_VERTEXSTATE;
        const bool vertex = type != D3DSBT_PIXELSTATE;
        for (const Membership& m : kRenderStateMembership)
        {
            const bool restored = RS(m.state) != m.changed;
            // The comparison works in both directions. For the pixel block, ZENABLE must come
            // back, while CULLMODE must still read as the changed value; a block that restores too
            // much fails just like one that restores too little.
            EXPECT_EQ((m.pixel && pixel) || (m.vertex && vertex), restored)
                << "block " << type << " render state " << m.state;
        }
        // Compares two truth values, so for the vertex block the check demands that the changed
        // operation is still in place.
        EXPECT_EQ(pixel, TSS(2, D3DTSS_COLOROP) == D3DTOP_DISABLE) << type;
        EXPECT_EQ(pixel, TSS(2, D3DTSS_ADDRESSU) == D3DTADDRESS_WRAP) << type;
        // Needs no condition on the type, because the coordinate index and the transform flags are
        // in both lists and so return with each of the three blocks.
        EXPECT_EQ(2u, TSS(2, D3DTSS_TEXCOORDINDEX)) << type;
        EXPECT_EQ(DWORD(D3DTTFF_DISABLE), TSS(2, D3DTSS_TEXTURETRANSFORMFLAGS)) << type;
        dev->DeleteStateBlock(token);
        // Back to the defaults for the next type.
        D3DPRESENT_PARAMETERS p = PresentParams(Config());
        // Without the reset, states outside this block's list would keep their changed values, and
        // the next block would capture those as if they were the defaults.
        ASSERT_EQ(D3D_OK, dev->Reset(&p));
    }
}

// Sets up bindings and a light, takes two blocks of the same moment, overwrites everything and
// then applies the narrower block before the full one. Applied the other way round, the full block
// would already have restored what the vertex block is tested for.
TEST_F(StateBlocks, TheAllBlockHoldsTransformsViewportMaterialLightsAndBindings)
{
    IDirect3DDevice8*       dev = Device();
    IDirect3DTexture8*      tex = MakeTexture();
    IDirect3DVertexBuffer8* vb = nullptr;
    // The size is four vertices of 24 bytes, matching the stride used below: 12 for the position,
    // 4 for the diffuse colour and 8 for one pair of texture coordinates.
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(96, 0, 0, D3DPOOL_MANAGED, &vb));
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0.f, 0.f, 1.f};
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1.f};
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    dev->SetTexture(1, tex);
    dev->SetStreamSource(0, vb, 24);
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);

    DWORD all = 0, vertex = 0;
    // Both blocks see the light on, the texture and buffer bound, and the transform, viewport and
    // material still at their defaults. Those are the values expected back later.
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_ALL, &all));
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_VERTEXSTATE, &vertex));

    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 2.f;
    dev->SetTransform(D3DTS_WORLD, &m);
    const D3DVIEWPORT8 vp{10, 10, 100, 100, 0.f, 0.5f};
    dev->SetViewport(&vp);
    D3DMATERIAL8 mat{};
    mat.Power = 5.f;
    dev->SetMaterial(&mat);
    // Starts from a copy so that only the red component differs. Reading 0.5 later then shows that
    // the light's values came back, separately from its switch.
    D3DLIGHT8 other = light;
    other.Diffuse.r = 1.f;
    dev->SetLight(0, &other);
    dev->LightEnable(0, FALSE);
    dev->SetTexture(1, nullptr);
    dev->SetStreamSource(0, nullptr, 0);
    // Direct3D 8 passes a vertex format through the same call as a shader handle, so the format
    // counts as the vertex shader state that the blocks store.
    dev->SetVertexShader(D3DFVF_XYZRHW);

    // The vertex block brings back the lights and the vertex shader only.
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(vertex));
    D3DLIGHT8 got{};
    BOOL      on = FALSE;
    dev->GetLight(0, &got);
    dev->GetLightEnable(0, &on);
    EXPECT_EQ(0.5f, got.Diffuse.r);
    EXPECT_TRUE(on);
    DWORD shader = 0;
    dev->GetVertexShader(&shader);
    EXPECT_EQ(DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), shader);
    D3DVIEWPORT8 gotVp{};
    dev->GetViewport(&gotVp);
    EXPECT_EQ(10u, gotVp.X) << "the viewport is not a vertex state";

    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(all));
    D3DMATRIX world{};
    dev->GetTransform(D3DTS_WORLD, &world);
    // The world matrix was never set before the block was created, so the identity is expected in
    // place of the diagonal of 2.
    EXPECT_EQ(1.f, world._11);
    dev->GetViewport(&gotVp);
    EXPECT_EQ(0u, gotVp.X);
    EXPECT_EQ(640u, gotVp.Width);
    D3DMATERIAL8 gotMat{};
    dev->GetMaterial(&gotMat);
    EXPECT_EQ(0.f, gotMat.Power);
    EXPECT_EQ(static_cast<IDirect3DBaseTexture8*>(tex), Bound(1));
    IDirect3DVertexBuffer8* gotVb = nullptr;
    UINT                    stride = 0;
    dev->GetStreamSource(0, &gotVb, &stride);
    // The buffer was unbound above, so finding it here shows that the block kept the binding along
    // with its stride of 24.
    EXPECT_EQ(vb, gotVb);
    EXPECT_EQ(24u, stride);
    // GetStreamSource adds a reference, which has to be returned or the buffer would outlive the
    // final release.
    if (gotVb)
        gotVb->Release();

    dev->DeleteStateBlock(all);
    dev->DeleteStateBlock(vertex);
    dev->SetTexture(1, nullptr);
    dev->SetStreamSource(0, nullptr, 0);
    tex->Release();
    vb->Release();
}

TEST_F(StateBlocks, ShaderConstantsAreRecordedAndBelongToTheirBlocks)
{
    IDirect3DDevice8* dev = Device();
    // Reads one register and returns its first component. The array starts at -1, a value the test
    // never sets, so a getter that writes nothing cannot pass for a cleared register.
    auto vs = [&](DWORD reg)
    {
        float c[4] = {-1.f, -1.f, -1.f, -1.f};
        EXPECT_EQ(D3D_OK, dev->GetVertexShaderConstant(reg, c, 1));
        return c[0];
    };
    auto ps = [&](DWORD reg)
    {
        float c[4] = {-1.f, -1.f, -1.f, -1.f};
        EXPECT_EQ(D3D_OK, dev->GetPixelShaderConstant(reg, c, 1));
        return c[0];
    };
    // Holds two registers of four floats, with 1 leading the first and 2 the second. Written from
    // register 4 with a count of 2, it puts 1 in register 4 and 2 in register 5.
    const float two[8] = {1.f, 0.f, 0.f, 0.f, 2.f, 0.f, 0.f, 0.f};
    const float three[4] = {3.f, 0.f, 0.f, 0.f};

    // Recorded registers stay in the block until it is applied; others are not touched.
    dev->BeginStateBlock();
    ASSERT_EQ(D3D_OK, dev->SetVertexShaderConstant(4, two, 2));
    ASSERT_EQ(D3D_OK, dev->SetPixelShaderConstant(1, three, 1));
    DWORD token = 0;
    ASSERT_EQ(D3D_OK, dev->EndStateBlock(&token));
    EXPECT_EQ(0.f, vs(4)) << "recording leaves the device alone";
    EXPECT_EQ(0.f, ps(1));
    // Register 6 lies directly after the recorded range, so a block that replays one register too
    // many would overwrite the 3 set here.
    dev->SetVertexShaderConstant(6, three, 1);
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(token));
    EXPECT_EQ(1.f, vs(4));
    EXPECT_EQ(2.f, vs(5));
    EXPECT_EQ(3.f, vs(6)) << "not recorded, not touched";
    EXPECT_EQ(3.f, ps(1));
    dev->DeleteStateBlock(token);

    // Vertex shader constants are vertex state, pixel shader constants pixel state.
    dev->SetVertexShaderConstant(0, two, 1);
    dev->SetPixelShaderConstant(0, two, 1);
    DWORD vertex = 0, pixel = 0;
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_VERTEXSTATE, &vertex));
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_PIXELSTATE, &pixel));
    dev->SetVertexShaderConstant(0, three, 1);
    dev->SetPixelShaderConstant(0, three, 1);
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(vertex));
    EXPECT_EQ(1.f, vs(0));
    EXPECT_EQ(3.f, ps(0));
    // Puts 3 back after the vertex block restored 1. Otherwise the register would read 1 whether
    // or not the pixel block had wrongly written it.
    dev->SetVertexShaderConstant(0, three, 1);
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(pixel));
    EXPECT_EQ(3.f, vs(0));
    EXPECT_EQ(1.f, ps(0));
    dev->DeleteStateBlock(vertex);
    dev->DeleteStateBlock(pixel);

    // A reset clears them with every other state.
    D3DPRESENT_PARAMETERS p = PresentParams(Config());
    ASSERT_EQ(D3D_OK, dev->Reset(&p));
    // Register 4 still had the 1 applied from the recorded block and pixel register 0 had the 1
    // from the pixel block, so zeros here come from the reset.
    EXPECT_EQ(0.f, vs(4));
    EXPECT_EQ(0.f, ps(0));
}

// A light's values and its on/off switch are separate recorded items. Light 3 is recorded with
// values only and light 4 with a switch only, and the apply must leave the other half of each
// alone.
TEST_F(StateBlocks, RecordedLightsApplyTheirPartsOnly)
{
    IDirect3DDevice8* dev = Device();
    D3DLIGHT8         light{};
    light.Type = D3DLIGHT_POINT;
    light.Range = 10.f;
    light.Attenuation0 = 1.f;
    dev->BeginStateBlock();
    dev->SetLight(3, &light);  // the light's values, not its switch
    dev->LightEnable(4, TRUE); // the switch of a light the device has not got
    DWORD token = 0;
    ASSERT_EQ(D3D_OK, dev->EndStateBlock(&token));
    D3DLIGHT8 got{};
    // A light exists on the device only once it has been set or enabled, so the refusal shows that
    // recording did not create it.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetLight(3, &got)) << "recording set nothing";

    dev->LightEnable(3, TRUE); // creates light 3 as the default light, switched on
    ASSERT_EQ(D3D_OK, dev->ApplyStateBlock(token));
    ASSERT_EQ(D3D_OK, dev->GetLight(3, &got));
    // The default light is directional, so the point type can only have come from the recorded
    // values replacing those of the light just created.
    EXPECT_EQ(D3DLIGHT_POINT, got.Type);
    BOOL on = FALSE;
    dev->GetLightEnable(3, &on);
    EXPECT_TRUE(on) << "the switch was not recorded";
    // Nothing outside the block touched light 4, so a successful read means that applying the
    // recorded switch created the light.
    ASSERT_EQ(D3D_OK, dev->GetLight(4, &got));
    EXPECT_EQ(D3DLIGHT_DIRECTIONAL, got.Type) << "enabled through the block: the default light";
    dev->GetLightEnable(4, &on);
    EXPECT_TRUE(on);
    dev->DeleteStateBlock(token);
}

} // namespace
