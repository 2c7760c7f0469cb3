// Draw calls of the platform's IDirect3DDevice8: the checks against the scene, the vertex
// format, the bound streams and indices and the primitive counts (Direct3D 8's answers; what
// is drawn is the rasteriser's), user-memory draws unsetting stream 0 and the indices, vertex
// shader declarations, and ProcessVertices.
#include "qd3dtest.h"

#include <platctl.h>

#include <cstring>

namespace
{

using qtest::D3DDeviceConfig;

const DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE; // 20 bytes

// Memory image of one kFvf vertex: four floats fill bytes 0 to 15 and the colour follows at 16, 20
// bytes in all. Buffers are filled and read by casting to this type, so the members must keep the
// order and sizes of the format.
struct ScreenVertex
{
    float x, y, z, rhw;
    DWORD colour;
};

// Each test starts with m_vb on stream 0, m_ib as the indices with base 0, and kFvf as the vertex
// format. Both buffers hold exactly twelve elements, and the limits in the case tables are worked
// out from that number, so changing a buffer's size means revisiting the tables.
class DrawCalls : public qtest::D3DTest
{
protected:
    void SetUp() override
    {
        qtest::D3DTest::SetUp();
        // A fatal assertion in the base only leaves the base's own function, so the failure has to
        // be looked for here before the device is used.
        if (HasFatalFailure())
            return;
        // Twelve vertices: four triangles of a quad's corners, white.
        ASSERT_EQ(D3D_OK, Device()->CreateVertexBuffer(12 * sizeof(ScreenVertex), 0, kFvf,
                                                       D3DPOOL_MANAGED, &m_vb));
        BYTE* data = nullptr;
        ASSERT_EQ(D3D_OK, m_vb->Lock(0, 0, &data, 0));
        // The six corners are written twice: vertices 6 to 11 repeat 0 to 5, so a draw with base
        // vertex 6 has a complete quad to work on.
        for (int i = 0; i < 12; ++i)
            reinterpret_cast<ScreenVertex*>(data)[i] = m_vertices[i % 6];
        m_vb->Unlock();
        ASSERT_EQ(D3D_OK,
                  Device()->CreateIndexBuffer(12 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_ib));
        ASSERT_EQ(D3D_OK, m_ib->Lock(0, 0, &data, 0));
        // The values run 0 to 5 twice and never name vertices 6 to 11 by themselves; only a base
        // vertex reaches those.
        for (WORD i = 0; i < 12; ++i)
            reinterpret_cast<WORD*>(data)[i] = WORD(i % 6);
        m_ib->Unlock();
        Device()->SetStreamSource(0, m_vb, sizeof(ScreenVertex));
        Device()->SetIndices(m_ib, 0);
        Device()->SetVertexShader(kFvf);
        Device()->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed, so the device and either buffer may be
        // null here. The buffers are unbound before they are released, so the device no longer
        // refers to them when the fixture gives up its references.
        if (Device())
        {
            Device()->SetStreamSource(0, nullptr, 0);
            Device()->SetIndices(nullptr, 0);
        }
        if (m_vb)
            m_vb->Release();
        if (m_ib)
            m_ib->Release();
        qtest::D3DTest::TearDown();
    }

    IDirect3DVertexBuffer8* m_vb = nullptr;
    IDirect3DIndexBuffer8*  m_ib = nullptr;
    // Two triangles cover the square from (10, 10) to (60, 60), split along the diagonal from (60,
    // 10) to (10, 60). The positions are already in pixels, which lets the tests name the back
    // buffer pixels that must change.
    const ScreenVertex      m_vertices[6] = {
             {10, 10, 0.5f, 1, 0xFFFFFFFF}, {60, 10, 0.5f, 1, 0xFFFFFFFF},
             {10, 60, 0.5f, 1, 0xFFFFFFFF}, {60, 10, 0.5f, 1, 0xFFFFFFFF},
             {60, 60, 0.5f, 1, 0xFFFFFFFF}, {10, 60, 0.5f, 1, 0xFFFFFFFF}};
};

TEST_F(DrawCalls, DrawPrimitiveChecksItsArguments)
{
    IDirect3DDevice8* dev = Device();
    // The stream, stride and format from SetUp are all valid, which leaves the missing scene as
    // the reason for the refusal.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1))
        << "outside a scene";
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    struct Case
    {
        D3DPRIMITIVETYPE type;
        UINT             start, count;
        HRESULT          expected;
    };
    // A draw passes when start plus the vertices it needs is at most 12. Lists need 3 per triangle
    // or 2 per line, strips and fans count + 2, line strips count + 1, points 1 each. The fan from
    // 2 with 8 triangles needs 10 and ends exactly at 12; the strip of 11 triangles needs 13 and
    // fails.
    const Case cases[] = {
        {D3DPT_TRIANGLELIST, 0, 4, D3D_OK}, // all twelve vertices
        {D3DPT_TRIANGLELIST, 3, 3, D3D_OK},
        {D3DPT_TRIANGLELIST, 3, 4, D3DERR_INVALIDCALL}, // one vertex too many
        {D3DPT_TRIANGLELIST, 12, 1, D3DERR_INVALIDCALL},
        {D3DPT_TRIANGLELIST, 0xFFFFFFF0, 1, D3DERR_INVALIDCALL}, // no wrap-around
        {D3DPT_TRIANGLESTRIP, 0, 10, D3D_OK},
        {D3DPT_TRIANGLESTRIP, 0, 11, D3DERR_INVALIDCALL},
        {D3DPT_TRIANGLEFAN, 2, 8, D3D_OK},
        {D3DPT_POINTLIST, 11, 1, D3D_OK},
        {D3DPT_LINELIST, 0, 6, D3D_OK},
        {D3DPT_LINESTRIP, 0, 12, D3DERR_INVALIDCALL},
        {D3DPT_TRIANGLELIST, 0, 0, D3DERR_INVALIDCALL}, // no primitives
        {D3DPRIMITIVETYPE(0), 0, 1, D3DERR_INVALIDCALL},
        {D3DPRIMITIVETYPE(7), 0, 1, D3DERR_INVALIDCALL},
        {D3DPT_TRIANGLELIST, 0, 0x7FFFFFFF, D3DERR_INVALIDCALL}, // beyond MaxPrimitiveCount
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, dev->DrawPrimitive(c.type, c.start, c.count))
            << c.type << " " << c.start << " " << c.count;

    // The stream's stride must hold the vertex format; a wider one is fine.
    dev->SetStreamSource(0, m_vb, 16);
    // At a stride of 16 the colour, which occupies bytes 16 to 19, would lie in the next vertex.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    dev->SetStreamSource(0, m_vb, 40);
    // The vertex count follows from the bound stride, not from the buffer's own format: 240 bytes
    // at a stride of 40 hold six vertices, enough for two triangles, while three would need nine.
    EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 3));
    dev->SetStreamSource(0, nullptr, 0);
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1)) << "no stream";
    // The good binding is put back so that the lock is the only thing wrong with the next draw.
    dev->SetStreamSource(0, m_vb, sizeof(ScreenVertex));

    // A locked buffer is not drawn from.
    BYTE* data = nullptr;
    ASSERT_EQ(D3D_OK, m_vb->Lock(0, 0, &data, D3DLOCK_READONLY));
    // Even a read-only lock blocks the draw. The buffer must be unlocked again before later code
    // can use it.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    m_vb->Unlock();
    ASSERT_EQ(D3D_OK, dev->EndScene());
}

TEST_F(DrawCalls, ADrawNeedsAVertexFormat)
{
    IDirect3DDevice8* dev = Device();
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    const DWORD invalid[] = {0,
                             D3DFVF_DIFFUSE,                // no position
                             D3DFVF_XYZ | D3DFVF_RESERVED0, // a shader handle bit
                             D3DFVF_XYZ | 0x2000,           // reserved bits
                             D3DFVF_XYZ | (9 << D3DFVF_TEXCOUNT_SHIFT),
                             D3DFVF_XYZRHW | D3DFVF_NORMAL,
                             D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4};
    // The format is judged when it is set, without a draw. The loop runs with kFvf current, which
    // the check after it relies on.
    for (DWORD fvf : invalid)
        EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetVertexShader(fvf)) << std::hex << fvf;
    DWORD current = 0;
    dev->GetVertexShader(&current);
    EXPECT_EQ(kFvf, current) << "refused formats change nothing";
    for (DWORD fvf : {DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), DWORD(0x144), DWORD(0x112),
                      DWORD(0x62), DWORD(D3DFVF_XYZB2 | D3DFVF_NORMAL),
                      DWORD(D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1))})
        EXPECT_EQ(D3D_OK, dev->SetVertexShader(fvf)) << std::hex << fvf;
    // The wide 0x112 vertex (32 bytes) does not fit the 20-byte stride of the stream.
    dev->SetVertexShader(0x112);
    // Setting the format does not look at the stream; the draw is what compares the two. Going
    // back to kFvf makes the same draw pass without binding the stream again.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    dev->SetVertexShader(kFvf);
    EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    dev->EndScene();
}

TEST_F(DrawCalls, DrawIndexedPrimitiveChecksIndicesAndVertexRange)
{
    IDirect3DDevice8* dev = Device();
    // Outside the scene this fails with arguments that are valid otherwise: the first case below
    // succeeds with the same range and even more triangles.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 2));
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    struct Case
    {
        UINT    minIndex, numVertices, startIndex, count, base;
        HRESULT expected;
    };
    // Three limits apply. startIndex + 3 * count must stay within the 12 indices: 6 + 6 fits, 6 +
    // 9 does not. Each index read must lie from minIndex up to, but not including, minIndex +
    // numVertices. That range moved by the base must fit the 12 vertices: base 6 ends at 12, base
    // 7 at 13.
    const Case cases[] = {
        {0, 6, 0, 4, 0, D3D_OK},
        {0, 6, 6, 2, 0, D3D_OK},
        {0, 6, 6, 3, 0, D3DERR_INVALIDCALL}, // past the index buffer
        {0, 6, 0, 2, 6, D3D_OK},             // base vertex 6: vertices 6..11
        {0, 6, 0, 2, 7, D3DERR_INVALIDCALL}, // vertex 12 does not exist
        {0, 5, 0, 2, 0, D3DERR_INVALIDCALL}, // index 5 outside the named range
        {1, 5, 0, 2, 0, D3DERR_INVALIDCALL}, // index 0 below it
        {0, 0, 0, 2, 0, D3DERR_INVALIDCALL}, // no vertices
        {0, 6, 0, 0, 0, D3DERR_INVALIDCALL}, // no primitives
        {0, 0xFFFFFFFF, 0, 2, 0, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        // In Direct3D 8 the base vertex belongs to SetIndices and is not an argument of the draw,
        // so the buffer is bound anew for each case.
        dev->SetIndices(m_ib, c.base);
        EXPECT_EQ(c.expected, dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.minIndex,
                                                        c.numVertices, c.startIndex, c.count))
            << c.minIndex << " " << c.numVertices << " " << c.startIndex << " " << c.count
            << " base " << c.base;
    }
    dev->SetIndices(nullptr, 0);
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 2))
        << "no indices";

    // 32-bit indices beyond the vertex buffer are refused, never read past it.
    IDirect3DIndexBuffer8* wide = nullptr;
    // Twelve bytes are three 32-bit indices, one triangle.
    ASSERT_EQ(D3D_OK, dev->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &wide));
    BYTE* data = nullptr;
    wide->Lock(0, 0, &data, 0);
    const DWORD idx[3] = {0, 1, 100000};
    memcpy(data, idx, sizeof idx);
    wide->Unlock();
    dev->SetIndices(wide, 0);
    // The two calls fail on different limits. Here the named range 0 to 100000 covers the large
    // index but is far bigger than the vertex buffer; in the next call the range 0 to 11 fits the
    // buffer and the index 100000 falls outside it.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 100001, 0, 1));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 12, 0, 1));
    // The local index buffer is unbound before its release, so the device is not left with it as
    // its current indices.
    dev->SetIndices(nullptr, 0);
    wide->Release();
    dev->EndScene();
}

TEST_F(DrawCalls, UserMemoryDrawsCheckTheirDataAndUnsetTheStream)
{
    IDirect3DDevice8* dev = Device();
    const WORD        indices[6] = {0, 1, 2, 3, 4, 5};
    // The data and stride are good, as the identical call inside the scene shows further down, so
    // the scene is what is missing.
    EXPECT_EQ(D3DERR_INVALIDCALL,
              dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, m_vertices, sizeof(ScreenVertex)));
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, nullptr, 20));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, m_vertices, 16))
        << "a stride shorter than the vertex";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, m_vertices, 20));
    IDirect3DVertexBuffer8* bound = nullptr;
    UINT                    stride = 0;
    // GetStreamSource adds a reference to the buffer it returns, which the Release below gives
    // back. Without it the buffer would outlive the fixture's own Release.
    dev->GetStreamSource(0, &bound, &stride);
    EXPECT_EQ(m_vb, bound) << "refused calls leave the stream";
    bound->Release();

    ASSERT_EQ(D3D_OK,
              dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, m_vertices, sizeof(ScreenVertex)));
    dev->GetStreamSource(0, &bound, &stride);
    EXPECT_EQ(nullptr, bound) << "a user-memory draw unsets stream 0";
    EXPECT_EQ(0u, stride);

    struct Case
    {
        UINT      minIndex, numVertices, count;
        D3DFORMAT format;
        UINT      stride;
        HRESULT   expected;
    };
    // Each refused row differs from the accepted first row in a single field, so each refusal has
    // one cause. Two triangles use indices 0 to 5, which is why six vertices suffice and five do
    // not; D3DFMT_D16 is a depth format and no index format; a stride of 12 cannot hold the
    // 20-byte vertex.
    const Case cases[] = {
        {0, 6, 2, D3DFMT_INDEX16, 20, D3D_OK},
        {0, 5, 2, D3DFMT_INDEX16, 20, D3DERR_INVALIDCALL}, // index 5 outside
        {0, 6, 2, D3DFMT_INDEX32, 20, D3DERR_INVALIDCALL}, // read as 32-bit: huge indices
        {0, 6, 2, D3DFMT_D16, 20, D3DERR_INVALIDCALL},
        {0, 6, 2, D3DFMT_INDEX16, 12, D3DERR_INVALIDCALL},
        {0, 0, 2, D3DFMT_INDEX16, 20, D3DERR_INVALIDCALL},
        {0, 6, 0, D3DFMT_INDEX16, 20, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected,
                  dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, c.minIndex, c.numVertices,
                                              c.count, indices, c.format, m_vertices, c.stride))
            << c.numVertices << " " << c.count << " " << c.format << " " << c.stride;
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 2, nullptr,
                                                              D3DFMT_INDEX16, m_vertices, 20));

    // The user-memory draws above have unset the stream, so both bindings are made again to give
    // the next draw something to clear. The base of 3 is not needed by that draw, which brings its
    // own indices.
    dev->SetStreamSource(0, m_vb, sizeof(ScreenVertex));
    dev->SetIndices(m_ib, 3);
    ASSERT_EQ(D3D_OK,
              dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 2, indices, D3DFMT_INDEX16,
                                          m_vertices, sizeof(ScreenVertex)));
    // The pointer starts as a non-null pattern so that a null afterwards can only have been
    // written by GetIndices. It is compared and never dereferenced.
    IDirect3DIndexBuffer8* ib = reinterpret_cast<IDirect3DIndexBuffer8*>(1);
    UINT                   base = 9;
    dev->GetIndices(&ib, &base);
    EXPECT_EQ(nullptr, ib) << "an indexed user-memory draw unsets the indices too";
    dev->GetStreamSource(0, &bound, &stride);
    EXPECT_EQ(nullptr, bound);
    dev->EndScene();
}

TEST_F(DrawCalls, ValidDrawsReachTheRasteriser)
{
    IDirect3DDevice8* dev = Device();
    // With depth testing and culling off, the pixels depend on the coverage of the triangles
    // alone, not on old depth values or on the winding.
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0);
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    ASSERT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    // (30, 30) lies inside the square from 10 to 60 and turns white; (100, 100) lies outside and
    // keeps the black of the Clear.
    EXPECT_EQ(D3DCOLOR_XRGB(255, 255, 255), BackBufferPixel(30, 30));
    EXPECT_EQ(D3DCOLOR_XRGB(0, 0, 0), BackBufferPixel(100, 100));
    D3DDEVINFO_D3DVERTEXSTATS stats{};
    ASSERT_EQ(D3D_OK, dev->GetInfo(D3DDEVINFOID_VERTEXSTATS, &stats, sizeof stats));
    // Two triangles were drawn, and the statistics must agree with the pixels.
    EXPECT_EQ(2u, stats.NumRenderedTriangles);

    // The viewport offsets pre-transformed vertices only through the caller; a draw with a
    // viewport left over from a bigger target stays inside the target.
    IDirect3DSurface8* small = nullptr;
    ASSERT_EQ(D3D_OK,
              dev->CreateRenderTarget(32, 32, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, TRUE, &small));
    // The returned surface carries a reference and is kept so that the original target can be
    // bound again at the end.
    IDirect3DSurface8* back = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    DWORD token = 0;
    dev->CreateStateBlock(D3DSBT_ALL, &token); // holds the 640x480 viewport
    // Setting a target resets the viewport to that target's size, so the block has to be captured
    // before this call and applied after it. That order produces a 640x480 viewport on a 32x32
    // surface.
    ASSERT_EQ(D3D_OK, dev->SetRenderTarget(small, nullptr));
    dev->ApplyStateBlock(token);
    dev->BeginScene();
    // The square reaches to 60 in both directions, beyond the 32x32 target, so the rasteriser has
    // to clip to the surface and not just to the viewport. The call must still succeed.
    EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    dev->EndScene();
    // The back buffer becomes the target again before the small surface is released, and later
    // drawing goes where BackBufferPixel looks.
    dev->SetRenderTarget(back, nullptr);
    dev->DeleteStateBlock(token);
    back->Release();
    small->Release();
}

// The benchmarks' switch: draws are checked, counted and traced, and no pixel changes; ResetAll
// turns it off again.
TEST_F(DrawCalls, WithoutRasterDrawsAreCheckedAndCountedButLeaveNoPixels)
{
    IDirect3DDevice8* dev = Device();
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0);
    // The target was cleared to black beforehand, so a black pixel at (30, 30) later shows that
    // the draws wrote nothing.
    platctl::SetD3DSkipRaster(true);
    platctl::SetD3DTrace(true);
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    // Five triangles need 15 vertices and the buffer holds 12.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 5)) << "still checked";
    EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, m_vertices, sizeof(ScreenVertex)));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    EXPECT_EQ(D3DCOLOR_XRGB(0, 0, 0), BackBufferPixel(30, 30));
    // The refused draw counts as a call, giving two; the user-memory draw goes under its own name.
    // The trace likewise keeps the refused call among its five entries.
    EXPECT_EQ(2, platctl::D3DCallCount("IDirect3DDevice8::DrawPrimitive"));
    EXPECT_EQ(5u, platctl::D3DTrace().size()); // begin, three draws, end
    D3DDEVINFO_D3DVERTEXSTATS stats{};
    ASSERT_EQ(D3D_OK, dev->GetInfo(D3DDEVINFOID_VERTEXSTATS, &stats, sizeof stats));
    // Only accepted draws add to the statistics: two triangles from the buffer and two from user
    // memory, none from the refused call.
    EXPECT_EQ(4u, stats.NumRenderedTriangles);

    platctl::ResetAll();
    // The user-memory draw unset stream 0 and ResetAll is not relied on to bring it back, so the
    // buffer is bound again before drawing.
    dev->SetStreamSource(0, m_vb, sizeof(ScreenVertex));
    ASSERT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_EQ(D3D_OK, dev->EndScene());
    EXPECT_EQ(D3DCOLOR_XRGB(255, 255, 255), BackBufferPixel(30, 30));
}

TEST_F(DrawCalls, ADeclarationShaderDrawsLikeItsVertexFormat)
{
    IDirect3DDevice8* dev = Device();
    // The elements take 12, 4 and 8 bytes, a vertex of 24. The declaration itself is five tokens,
    // 20 bytes, which is the size expected from the query below.
    const DWORD       decl[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
                                D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR),
                                D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT2), D3DVSD_END()};
    DWORD             handle = 0;
    ASSERT_EQ(D3D_OK, dev->CreateVertexShader(decl, nullptr, &handle, 0));
    // Bit 0 is D3DFVF_RESERVED0, which SetVertexShader refuses in a vertex format, so a set bit
    // tells a handle apart from a format in the same DWORD.
    EXPECT_TRUE(handle & 1) << "handles never look like vertex formats";
    ASSERT_EQ(D3D_OK, dev->SetVertexShader(handle));
    DWORD size = 0;
    // A null buffer only asks for the size in bytes.
    ASSERT_EQ(D3D_OK, dev->GetVertexShaderDeclaration(handle, nullptr, &size));
    EXPECT_EQ(sizeof decl, size);
    DWORD copy[5] = {};
    // Four bytes are fewer than the 20 needed, which must give D3DERR_MOREDATA. The size is both
    // input and output, so it is set afresh before each call.
    size = 4;
    EXPECT_EQ(D3DERR_MOREDATA, dev->GetVertexShaderDeclaration(handle, copy, &size));
    size = sizeof copy;
    ASSERT_EQ(D3D_OK, dev->GetVertexShaderDeclaration(handle, copy, &size));
    EXPECT_EQ(0, memcmp(decl, copy, sizeof decl));

    struct V
    {
        float x, y, z;
        DWORD c;
        float u, v;
    } tri[3] = {};
    // The vertices are all zero, so the triangle has no area; only the answer of the draw is of
    // interest here.
    dev->BeginScene();
    EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(V)));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 20))
        << "the declaration's vertex is 24 bytes";
    dev->EndScene();

    ASSERT_EQ(D3D_OK, dev->DeleteVertexShader(handle));
    // Starting at 1 makes sure that the 0 is written by GetVertexShader. The handle is dead from
    // here on, and both using and deleting it again must fail.
    DWORD current = 1;
    dev->GetVertexShader(&current);
    EXPECT_EQ(0u, current) << "deleting the current shader unsets it";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetVertexShader(handle));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->DeleteVertexShader(handle));

    // Programs and declarations the fixed pipeline cannot follow are refused.
    const DWORD function[] = {D3DVS_VERSION(1, 1), D3DVS_END()};
    // The declaration is the one accepted above, so the refusal comes from passing a vertex
    // program with it, even one without instructions.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateVertexShader(decl, function, &handle, 0));
    // The elements and their order are fine by themselves; spreading them over two streams is what
    // is refused.
    const DWORD twoStreams[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
                                D3DVSD_STREAM(1), D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR),
                                D3DVSD_END()};
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateVertexShader(twoStreams, nullptr, &handle, 0));
    // The diffuse colour comes before the position, the reverse of the order in a flexible vertex
    // format.
    const DWORD outOfOrder[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR),
                                D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_END()};
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateVertexShader(outOfOrder, nullptr, &handle, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->CreateVertexShader(nullptr, nullptr, &handle, 0));
}

TEST_F(DrawCalls, PatchesAreNotOffered)
{
    const float       segs[4] = {1, 1, 1, 1};
    D3DRECTPATCH_INFO rect{};
    D3DTRIPATCH_INFO  tri{};
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->DrawRectPatch(0, segs, &rect));
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->DrawTriPatch(0, segs, &tri));
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->DeletePatch(1));
}

// ProcessVertices runs on software vertex processing.
class SoftwareProcessing : public DrawCalls
{
protected:
    D3DDeviceConfig Config() const override
    {
        D3DDeviceConfig c;
        c.behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        return c;
    }
};

TEST_F(SoftwareProcessing, ProcessVerticesTransformsIntoAScreenSpaceBuffer)
{
    IDirect3DDevice8* dev = Device();
    // Matches D3DFVF_XYZ | D3DFVF_DIFFUSE: 12 bytes of position and the colour, 16 in all.
    struct In
    {
        float x, y, z;
        DWORD c;
    } in[2] = {{0.f, 0.f, 0.5f, 0xFF112233}, {1.f, 1.f, 0.f, 0xFF445566}};
    IDirect3DVertexBuffer8* src = nullptr;
    IDirect3DVertexBuffer8* dst = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(sizeof in, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                              D3DPOOL_SYSTEMMEM, &src));
    ASSERT_EQ(D3D_OK,
              dev->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kFvf, D3DPOOL_SYSTEMMEM, &dst));
    BYTE* data = nullptr;
    src->Lock(0, 0, &data, 0);
    memcpy(data, in, sizeof in);
    src->Unlock();
    dev->SetStreamSource(0, src, sizeof(In));
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Identity transforms: clip space is the 640x480 viewport.
    ASSERT_EQ(D3D_OK, dev->ProcessVertices(0, 1, 2, dst, 0));
    // The arguments are source start, destination index and count. Writing two vertices from slot
    // 3 would end at 5 in a buffer of four; reading two from source vertex 1 would end at 3 in a
    // buffer of two.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->ProcessVertices(0, 3, 2, dst, 0)) << "past the destination";
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->ProcessVertices(1, 0, 2, dst, 0)) << "past the source";
    ASSERT_EQ(D3D_OK, dst->Lock(0, 0, &data, D3DLOCK_READONLY));
    const ScreenVertex* out = reinterpret_cast<const ScreenVertex*>(data);
    // The valid call wrote from slot 1. Clip space maps as x = (cx + 1) * 320 and y = (1 - cy) *
    // 240, so (0, 0) lands at (320, 240) and (1, 1) at (640, 0), the top right corner. With w = 1
    // the depth stays 0.5 and rhw is 1.
    EXPECT_FLOAT_EQ(320.f, out[1].x);
    EXPECT_FLOAT_EQ(240.f, out[1].y);
    EXPECT_FLOAT_EQ(0.5f, out[1].z);
    EXPECT_FLOAT_EQ(1.f, out[1].rhw);
    EXPECT_EQ(0xFF112233u, out[1].colour);
    EXPECT_FLOAT_EQ(640.f, out[2].x);
    EXPECT_FLOAT_EQ(0.f, out[2].y);
    EXPECT_EQ(0xFF445566u, out[2].colour);
    dst->Unlock();
    // The fixture's buffer replaces the source on stream 0 before the source is released.
    dev->SetStreamSource(0, m_vb, sizeof(ScreenVertex));
    src->Release();
    dst->Release();
}

TEST_F(DrawCalls, ProcessVerticesNeedsSoftwareVertexProcessing)
{
    IDirect3DVertexBuffer8* dst = nullptr;
    ASSERT_EQ(D3D_OK, Device()->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kFvf,
                                                   D3DPOOL_SYSTEMMEM, &dst));
    Device()->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // One vertex into slot 0 is within both buffers. This test uses DrawCalls itself, without the
    // software behaviour flag that SoftwareProcessing sets.
    EXPECT_EQ(D3DERR_INVALIDCALL, Device()->ProcessVertices(0, 0, 1, dst, 0));
    dst->Release();
}

} // namespace
