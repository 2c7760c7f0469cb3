// Flexible vertex formats of the platform's Direct3D 8: the one layout function (offsets of
// position, blend weights, normal, point size, colours and texture coordinate sets), the
// validity rules built on it, and the places that read vertices through it.
#include "d3d8/fvf.h"
#include "qd3dtest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using qp::d3d::DescribeFvf;
using qp::d3d::FvfLayout;
using qp::d3d::kFvfAbsent;

// Stands for an element the format lacks. It cannot be 0, because 0 is a real offset: the position
// sits there, and so does the diffuse colour when there is no position.
constexpr UINT X = kFvfAbsent;

TEST(FvfLayoutTable, OffsetsFollowDirect3DOrder)
{
    struct Case
    {
        DWORD       fvf;
        UINT        size, position, blend, blendCount, normal, psize, diffuse, specular;
        UINT        texCount;
        UINT        tex0, dim0, tex1, dim1;
        const char* what;
    };
    // Offsets are running sums of the element sizes. In the row with every element, the position
    // takes 12 bytes, two weights reach 20, the normal 32, the point size 36, the diffuse colour
    // 40 and the specular colour 44. In the row with two texture sets, one float at 12 puts the
    // second set at 16, and its four floats end at 32.
    const Case cases[] = {
        {D3DFVF_XYZ, 12, 0, X, 0, X, X, X, X, 0, X, 0, X, 0, "position only"},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20, 0, X, 0, X, X, 16, X, 0, X, 0, X, 0, "screen space"},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, 0, X, 0, 12, X, X, X, 1, 24, 2, X, 0,
         "lit, one set"},
        {D3DFVF_XYZB2 | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 44, 0, 12,
         2, 20, 32, 36, 40, 0, X, 0, X, 0, "every element in order"},
        {D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4, 32, 0, 12, 5, X, X, X, X, 0, X, 0, X, 0,
         "five weights, the last holding indices"},
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE4(1), 32, 0, X, 0,
         X, X, X, X, 2, 12, 1, 16, 4, "sets of one and four floats"},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE1(1), 24, 0, X, 0,
         X, X, X, X, 1, 12, 3, X, 0, "size bits of unused sets are ignored"},
        {D3DFVF_DIFFUSE, 4, X, X, 0, X, X, 0, X, 0, X, 0, X, 0, "no position: buffers may hold it"},
    };
    for (const Case& c : cases)
    {
        FvfLayout l;
        // A format without a layout ends the test at once, since comparing its fields would say
        // nothing.
        ASSERT_TRUE(DescribeFvf(c.fvf, l)) << c.what;
        EXPECT_EQ(c.size, l.size) << c.what;
        EXPECT_EQ(c.position, l.position) << c.what;
        EXPECT_EQ(c.blend, l.blend) << c.what;
        EXPECT_EQ(c.blendCount, l.blendCount) << c.what;
        EXPECT_EQ(c.normal, l.normal) << c.what;
        EXPECT_EQ(c.psize, l.psize) << c.what;
        EXPECT_EQ(c.diffuse, l.diffuse) << c.what;
        EXPECT_EQ(c.specular, l.specular) << c.what;
        EXPECT_EQ(c.texCount, l.texCount) << c.what;
        EXPECT_EQ(c.tex0, l.tex[0]) << c.what;
        EXPECT_EQ(c.dim0, l.texDims[0]) << c.what;
        EXPECT_EQ(c.tex1, l.tex[1]) << c.what;
        EXPECT_EQ(c.dim1, l.texDims[1]) << c.what;
        // The position kind is a value in a field of several bits, not a flag of its own.
        // D3DFVF_XYZB1 shares a bit with D3DFVF_XYZRHW, so the field is masked and compared whole.
        EXPECT_EQ((c.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW, l.rhw) << c.what;
    }
}

TEST(FvfLayoutTable, EightSetsFillTheVertexAndMoreHaveNoLayout)
{
    FvfLayout l;
    ASSERT_TRUE(DescribeFvf(D3DFVF_XYZ | D3DFVF_TEX8, l));
    EXPECT_EQ(8u, l.texCount);
    for (UINT i = 0; i < 8; ++i)
    {
        // Sets without size bits have two floats, 8 bytes. They start after the 12-byte position,
        // so set 7 lies at 68 and the vertex ends at 76.
        EXPECT_EQ(12 + 8 * i, l.tex[i]);
        EXPECT_EQ(2u, l.texDims[i]);
    }
    EXPECT_EQ(12u + 64u, l.size);

    const DWORD broken[] = {D3DFVF_XYZ | (9 << D3DFVF_TEXCOUNT_SHIFT),
                            D3DFVF_XYZ | D3DFVF_RESERVED0, D3DFVF_XYZ | 0x2000};
    for (DWORD fvf : broken)
    {
        EXPECT_FALSE(DescribeFvf(fvf, l)) << std::hex << fvf;
        // The layout still holds the eight-set result when the loop starts, so a size of 0 shows
        // that a failed call clears it and does not leave old values behind.
        EXPECT_EQ(0u, l.size) << std::hex << fvf;
    }
}

TEST(FvfLayoutTable, ValidityAndVertexSizeForDrawing)
{
    struct Case
    {
        DWORD       fvf;
        UINT        size; // 0: not a format the device draws with
        const char* what;
    };
    // Drawing is stricter than layout: D3DFVF_DIFFUSE alone has a layout in the first test but no
    // size here. For the accepted rows the sizes are 12 + 4 + 8 = 24 and 12 + 4 = 16, the single
    // weight being the one that holds the indices.
    const Case cases[] = {
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 24, "usual"},
        {D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4, 16, "indices need weights: here one"},
        {D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4, 0, "indices without weights"},
        {D3DFVF_XYZRHW | D3DFVF_LASTBETA_UBYTE4, 0, "indices on screen-space vertices"},
        {D3DFVF_XYZRHW | D3DFVF_NORMAL, 0, "a normal on a lit screen-space vertex"},
        {D3DFVF_DIFFUSE, 0, "no position"},
        {D3DFVF_XYZ | D3DFVF_RESERVED0, 0, "reserved bit"},
    };
    for (const Case& c : cases)
    {
        // Both functions must agree on each row: a valid format has a size and an invalid one
        // reports 0.
        EXPECT_EQ(c.size != 0, qp::d3d::FvfValid(c.fvf)) << c.what;
        EXPECT_EQ(c.size, qp::d3d::FvfVertexSize(c.fvf)) << c.what;
    }
}

// ProcessVertices writes into a buffer whose format the buffer factory accepts but the device
// does not draw with (a normal after a screen-space position): it must still find the colour.
class FvfProcessing : public qtest::D3DTest
{
protected:
    qtest::D3DDeviceConfig Config() const override
    {
        qtest::D3DDeviceConfig c;
        c.behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        return c;
    }
};

TEST_F(FvfProcessing, ProcessVerticesIntoABufferWithANormalAfterTheScreenPosition)
{
    IDirect3DDevice8* dev = Device();
    struct In
    {
        float x, y, z;
        DWORD colour;
    } in = {0.f, 0.f, 0.5f, 0xFF123456};
    // Mirrors outFvf: 16 bytes of screen position, 12 of normal, then the colour at 28, for 32
    // bytes in all. Code that passed over the normal would look for the colour at 16.
    struct Out
    {
        float x, y, z, rhw;
        float nx, ny, nz;
        DWORD colour;
    };
    const DWORD             outFvf = D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
    IDirect3DVertexBuffer8* src = nullptr;
    IDirect3DVertexBuffer8* dst = nullptr;
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(sizeof in, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                              D3DPOOL_SYSTEMMEM, &src));
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(2 * sizeof(Out), 0, outFvf, D3DPOOL_SYSTEMMEM, &dst));
    BYTE* data = nullptr;
    ASSERT_EQ(D3D_OK, src->Lock(0, 0, &data, 0));
    std::memcpy(data, &in, sizeof in);
    src->Unlock();
    // The destination is zeroed because a new buffer's contents are not defined, and the check on
    // vertex 0 at the end needs a known value.
    ASSERT_EQ(D3D_OK, dst->Lock(0, 0, &data, 0));
    std::memset(data, 0, 2 * sizeof(Out));
    dst->Unlock();
    dev->SetStreamSource(0, src, sizeof(In));
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    EXPECT_EQ(D3D_OK, dev->ProcessVertices(0, 1, 1, dst, 0));
    // The buffer has two slots, so index 1 is the last that takes a vertex; index 2 would end at
    // 3.
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->ProcessVertices(0, 2, 1, dst, 0)) << "past the end";
    ASSERT_EQ(D3D_OK, dst->Lock(0, 0, &data, D3DLOCK_READONLY));
    Out out[2];
    // The vertices are copied out because the locked pointer may not be used after Unlock.
    std::memcpy(out, data, sizeof out);
    dst->Unlock();
    // The origin of clip space lands in the middle of the 640x480 viewport.
    EXPECT_FLOAT_EQ(320.f, out[1].x);
    EXPECT_FLOAT_EQ(240.f, out[1].y);
    EXPECT_EQ(0xFF123456u, out[1].colour);
    EXPECT_EQ(0u, out[0].colour) << "the vertex before DestIndex is untouched";

    // The source is taken off the stream before it is released, as there is no fixture buffer to
    // put in its place.
    dev->SetStreamSource(0, nullptr, 0);
    src->Release();
    dst->Release();
}

} // namespace
