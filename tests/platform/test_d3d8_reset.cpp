// Reset of the platform's IDirect3DDevice8: refused while the application holds default-pool
// resources (the device then waits for a good reset), every state back to its default, state
// blocks gone, managed resources kept, and the new presentation in place.
#include "qd3dtest.h"

#include <platctl.h>

#include <cstring>

namespace
{

using qtest::D3DDeviceConfig;

// Fixture whose ResetTo turns a config into presentation parameters and resets the shared device
// with them, so a test names only the config it wants. ResetSame goes back to Config(), the
// 640-wide mode that the viewport and display checks below expect.
class DeviceReset : public qtest::D3DTest
{
protected:
    HRESULT ResetTo(const D3DDeviceConfig& c)
    {
        // Reset takes a non-const pointer and may write into the structure, so a fresh local is
        // filled for each call.
        D3DPRESENT_PARAMETERS p = PresentParams(c);
        return Device()->Reset(&p);
    }
    HRESULT ResetSame() { return ResetTo(Config()); }
};

TEST_F(DeviceReset, ApplicationHeldDefaultPoolResourcesBlockIt)
{
    IDirect3DDevice8*       dev = Device();
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(8400, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                              D3DPOOL_DEFAULT, &vb));
    // The held buffer is the only obstacle: the same call succeeds below once vb is released.
    EXPECT_EQ(D3DERR_INVALIDCALL, ResetSame());
    EXPECT_EQ(D3DERR_DEVICENOTRESET, dev->TestCooperativeLevel())
        << "a failed reset leaves the device waiting for a good one";
    // The same waiting state answers with two codes: TestCooperativeLevel says the device can be
    // reset, while Present only says that it is lost.
    EXPECT_EQ(D3DERR_DEVICELOST, dev->Present(nullptr, nullptr, nullptr, nullptr));
    vb->Release();
    ASSERT_EQ(D3D_OK, ResetSame());
    EXPECT_EQ(D3D_OK, dev->TestCooperativeLevel());

    // Every kind of default-pool resource counts, the device's own surfaces while held.
    struct Holder
    {
        const char* what;
        // Returns an object with one reference that the loop must release. The lambdas drop the
        // HRESULT, so a null pointer is how a failed call shows.
        IUnknown* (*make)(IDirect3DDevice8* dev);
    };
    const Holder holders[] = {
        {"a render target",
         [](IDirect3DDevice8* d) -> IUnknown*
         {
             IDirect3DSurface8* s = nullptr;
             d->CreateRenderTarget(64, 64, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, &s);
             return s;
         }},
        {"a depth buffer",
         [](IDirect3DDevice8* d) -> IUnknown*
         {
             IDirect3DSurface8* s = nullptr;
             d->CreateDepthStencilSurface(64, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, &s);
             return s;
         }},
        {"a default-pool texture",
         [](IDirect3DDevice8* d) -> IUnknown*
         {
             IDirect3DTexture8* t = nullptr;
             // Usage is 0 here, so it is the pool alone that makes this texture count.
             d->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t);
             return t;
         }},
        {"an index buffer",
         [](IDirect3DDevice8* d) -> IUnknown*
         {
             IDirect3DIndexBuffer8* b = nullptr;
             d->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b);
             return b;
         }},
        {"the back buffer",
         [](IDirect3DDevice8* d) -> IUnknown*
         {
             IDirect3DSurface8* s = nullptr;
             // GetBackBuffer adds a reference, and that reference is what blocks. The surface
             // merely existing can't, or no reset would ever succeed.
             d->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &s);
             return s;
         }},
        {"the automatic depth buffer",
         [](IDirect3DDevice8* d) -> IUnknown*
         {
             IDirect3DSurface8* s = nullptr;
             d->GetDepthStencilSurface(&s);
             return s;
         }},
    };
    for (const Holder& h : holders)
    {
        IUnknown* held = h.make(dev);
        ASSERT_NE(nullptr, held) << h.what;
        // A refused reset leaves the device waiting, so the good reset after the release is also
        // what readies it for the next holder.
        EXPECT_EQ(D3DERR_INVALIDCALL, ResetSame()) << h.what;
        held->Release();
        EXPECT_EQ(D3D_OK, ResetSame()) << h.what;
    }
}

TEST_F(DeviceReset, ResourcesOnlyTheDeviceStillBindsDoNotBlockIt)
{
    // The font's pattern: its draws leave its vertex buffer on stream 0, it releases the buffer
    // before the reset, and the reset must go through.
    IDirect3DDevice8*       dev = Device();
    // Counted before anything is created, so the later counts show exactly what the bindings keep
    // alive.
    const int               base = platctl::LiveD3DObjects();
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(8400, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                              D3DPOOL_DEFAULT, &vb));
    // With a 28-byte stride the 8400 bytes hold 300 vertices.
    dev->SetStreamSource(0, vb, 28);
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                         D3DPOOL_DEFAULT, &rt));
    dev->SetTexture(0, rt);
    vb->Release();
    rt->Release();
    // The application's references are gone by now; the two objects live on only through stream 0
    // and texture stage 0.
    EXPECT_EQ(base + 2, platctl::LiveD3DObjects());
    ASSERT_EQ(D3D_OK, ResetSame());
    EXPECT_EQ(base, platctl::LiveD3DObjects()) << "the reset dropped the bindings";
    // Starts as a non-null dummy, so the null checked below can only have been written by
    // GetStreamSource.
    IDirect3DVertexBuffer8* bound = reinterpret_cast<IDirect3DVertexBuffer8*>(1);
    UINT                    stride = 9;
    dev->GetStreamSource(0, &bound, &stride);
    EXPECT_EQ(nullptr, bound);
}

TEST_F(DeviceReset, EveryStateGoesBackToItsDefault)
{
    IDirect3DDevice8*  dev = Device();
    IDirect3DTexture8* tex = nullptr;
    // Managed, because the test holds this texture across the reset and a default-pool one would
    // make the reset fail.
    ASSERT_EQ(D3D_OK, dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex));
    // The values set from here to SetVertexShader differ from the defaults checked after the
    // reset, so a state that was left alone would show.
    dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    // The default coordinate index of a stage is the stage's own number, so 0 is a change on stage
    // 3 but would not be one on stage 0.
    dev->SetTextureStageState(3, D3DTSS_TEXCOORDINDEX, 0);
    D3DMATRIX m{};
    m._11 = 5.f;
    dev->SetTransform(D3DTS_PROJECTION, &m);
    const D3DVIEWPORT8 vp{1, 2, 30, 40, 0.2f, 0.4f};
    dev->SetViewport(&vp);
    D3DMATERIAL8 mat{};
    mat.Power = 3.f;
    dev->SetMaterial(&mat);
    // Enabling a light that was never set makes Direct3D create it with default values. GetLight
    // failing afterwards therefore shows that the light itself is gone, not just switched off.
    dev->LightEnable(2, TRUE);
    dev->SetTexture(0, tex);
    dev->SetVertexShader(D3DFVF_XYZ);

    ASSERT_EQ(D3D_OK, ResetSame());
    DWORD v = 0;
    dev->GetRenderState(D3DRS_AMBIENT, &v);
    EXPECT_EQ(0u, v);
    dev->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(DWORD(TRUE), v);
    dev->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(DWORD(D3DCULL_CCW), v);
    dev->GetRenderState(D3DRS_ZENABLE, &v);
    // This state was not changed above; the default is D3DZB_TRUE because the device has an
    // automatic depth buffer.
    EXPECT_EQ(DWORD(D3DZB_TRUE), v);
    dev->GetTextureStageState(0, D3DTSS_MAGFILTER, &v);
    EXPECT_EQ(DWORD(D3DTEXF_POINT), v);
    dev->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(3u, v);
    D3DMATRIX proj{};
    dev->GetTransform(D3DTS_PROJECTION, &proj);
    // The matrix set above had 5 in _11 and 0 in _44, so both elements must have changed to read 1
    // as in the identity.
    EXPECT_EQ(1.f, proj._11);
    EXPECT_EQ(1.f, proj._44);
    D3DVIEWPORT8 gotVp{};
    dev->GetViewport(&gotVp);
    EXPECT_EQ(0u, gotVp.X);
    EXPECT_EQ(640u, gotVp.Width);
    EXPECT_EQ(1.f, gotVp.MaxZ);
    D3DMATERIAL8 gotMat{};
    dev->GetMaterial(&gotMat);
    EXPECT_EQ(0.f, gotMat.Power);
    D3DLIGHT8 l{};
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->GetLight(2, &l)) << "lights are gone";
    IDirect3DBaseTexture8* bound = nullptr;
    dev->GetTexture(0, &bound);
    EXPECT_EQ(nullptr, bound);
    // Starts at 1 so that the 0 must come from the call.
    DWORD shader = 1;
    dev->GetVertexShader(&shader);
    EXPECT_EQ(0u, shader);
    tex->Release();
}

TEST_F(DeviceReset, StateBlockTokensBecomeInvalid)
{
    IDirect3DDevice8* dev = Device();
    // One token comes from recording and one from capturing the current state; both kinds must die
    // with the reset.
    DWORD             recorded = 0, created = 0;
    dev->BeginStateBlock();
    dev->SetRenderState(D3DRS_FOGENABLE, TRUE);
    ASSERT_EQ(D3D_OK, dev->EndStateBlock(&recorded));
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_ALL, &created));
    ASSERT_EQ(D3D_OK, ResetSame());
    for (DWORD token : {recorded, created})
    {
        EXPECT_EQ(D3DERR_INVALIDCALL, dev->ApplyStateBlock(token));
        EXPECT_EQ(D3DERR_INVALIDCALL, dev->CaptureStateBlock(token));
        EXPECT_EQ(D3DERR_INVALIDCALL, dev->DeleteStateBlock(token));
    }
    DWORD fresh = 0;
    ASSERT_EQ(D3D_OK, dev->CreateStateBlock(D3DSBT_PIXELSTATE, &fresh));
    // The old numbers are not handed out again here, so a stale token can't reach the new block by
    // accident.
    EXPECT_NE(recorded, fresh);
    EXPECT_NE(created, fresh);
    dev->DeleteStateBlock(fresh);

    // A reset in the middle of a recording drops the recording.
    dev->BeginStateBlock();
    ASSERT_EQ(D3D_OK, ResetSame());
    DWORD token = 0;
    // EndStateBlock is only valid after BeginStateBlock, so the refusal shows that the reset ended
    // the recording.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->EndStateBlock(&token));
}

TEST_F(DeviceReset, ManagedResourcesSurviveWithTheirContents)
{
    IDirect3DDevice8*  dev = Device();
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex));
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(D3D_OK, tex->LockRect(0, &lr, nullptr, 0));
    static_cast<DWORD*>(lr.pBits)[0] = 0xCAFEF00D;
    tex->UnlockRect(0);
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb));
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateImageSurface(8, 8, D3DFMT_X8R8G8B8, &image));
    // Taken while the texture, buffer and image are held, so an object lost or recreated on the
    // side would change the count.
    const int live = platctl::LiveD3DObjects();

    ASSERT_EQ(D3D_OK, ResetSame());
    EXPECT_EQ(live, platctl::LiveD3DObjects());
    ASSERT_EQ(D3D_OK, tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY));
    EXPECT_EQ(0xCAFEF00Du, static_cast<DWORD*>(lr.pBits)[0]);
    tex->UnlockRect(0);
    EXPECT_EQ(D3D_OK, dev->SetTexture(0, tex)) << "still the device's texture";
    // Unbinding first leaves the application's reference as the last one when tex is released
    // below.
    dev->SetTexture(0, nullptr);
    image->Release();
    vb->Release();
    tex->Release();
}

TEST_F(DeviceReset, ANewModeBringsNewBuffersAndTheViewportOverThem)
{
    IDirect3DDevice8* dev = Device();
    D3DDeviceConfig   c;
    c.width = 800;
    c.height = 600;
    c.format = D3DFMT_R5G6B5;
    c.depthFormat = D3DFMT_D24S8;
    c.swapEffect = D3DSWAPEFFECT_FLIP;
    ASSERT_EQ(D3D_OK, ResetTo(c));
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back));
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(800u, desc.Width);
    EXPECT_EQ(600u, desc.Height);
    EXPECT_EQ(D3DFMT_R5G6B5, desc.Format);
    back->Release();
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetDepthStencilSurface(&depth));
    depth->GetDesc(&desc);
    EXPECT_EQ(D3DFMT_D24S8, desc.Format);
    depth->Release();
    // Clearing stencil is an error without stencil bits, so success shows that the device really
    // draws with the new depth buffer.
    EXPECT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.f, 0)) << "D24S8 has stencil";
    D3DVIEWPORT8 vp{};
    dev->GetViewport(&vp);
    EXPECT_EQ(800u, vp.Width);
    EXPECT_EQ(600u, vp.Height);
    D3DDISPLAYMODE mode{};
    D3D()->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(800u, mode.Width);
    EXPECT_EQ(D3DFMT_R5G6B5, mode.Format);
    // The Win32 screen width has to follow the mode that Direct3D set.
    EXPECT_EQ(800, GetSystemMetrics(SM_CXSCREEN));

    // Parameters CreateDevice would refuse are refused, and the device waits for good ones.
    D3DDeviceConfig bad = c;
    // 800x600 was accepted just above; one extra column makes a size that is no display mode.
    bad.width = 801;
    EXPECT_EQ(D3DERR_INVALIDCALL, ResetTo(bad));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, dev->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->Reset(nullptr));
    // Recovers from both refusals, and from 800x600 back to the fixture's 640-wide mode.
    ASSERT_EQ(D3D_OK, ResetSame());
    EXPECT_EQ(D3D_OK, dev->TestCooperativeLevel());
    dev->GetViewport(&vp);
    EXPECT_EQ(640u, vp.Width);
    D3D()->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(640u, mode.Width);
}

TEST_F(DeviceReset, AFullScreenDeviceCanResetIntoAWindow)
{
    // Copied before the reset, to compare with what the display returns to.
    D3DDISPLAYMODE  desktop = platctl::D3DAdapters()[0].desktop;
    D3DDeviceConfig w;
    w.windowed = true;
    w.width = 320;
    w.height = 200;
    // A windowed back buffer uses the desktop's format, since the window does not change the
    // display mode.
    w.format = desktop.Format;
    ASSERT_EQ(D3D_OK, ResetTo(w));
    D3DDISPLAYMODE mode{};
    D3D()->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(desktop.Width, mode.Width) << "a window gives the display back";
    UINT fw = 0, fh = 0;
    FrontBufferPixels(&fw, &fh);
    EXPECT_EQ(desktop.Width, fw) << "windowed, the front buffer is the desktop";
    EXPECT_EQ(desktop.Height, fh);
}

} // namespace
