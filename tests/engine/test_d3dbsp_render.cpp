// qD3DBsp's drawing: frustum planes from known matrices, box culling at its boundaries, the
// back-to-front walk read from the device trace, the states a frame leaves behind, set-up and
// per-polygon failures through injection, devices that keep their transforms (no culling),
// and one rasterised frame probed pixel by pixel.
#include "qbsptest.h"

#include "d3d/qd3dcamera.h"
#include "math/qmatrix44.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <map>

namespace
{

using namespace bsptest;

using BspRenderTest = BspTest;

void ExpectPlane(const qPlane_tag& plane, float a, float b, float c, float d, const char* name)
{
    EXPECT_NEAR(a, plane.vNormal.x, 1e-5f) << name;
    EXPECT_NEAR(b, plane.vNormal.y, 1e-5f) << name;
    EXPECT_NEAR(c, plane.vNormal.z, 1e-5f) << name;
    EXPECT_NEAR(d, plane.fD, 1e-5f * std::max(1.0f, std::fabs(d))) << name;
}

TEST_F(BspRenderTest, FrustumPlanesComeFromViewTimesProjection)
{
    auto level = NewLevel();
    SetSquareProjection();
    level->Create_ViewFrustum();
    const float h = std::sqrt(0.5f);
    const float q = 100.0f / 99.0f;
    qPlane_tag* f = level->Frustum();
    ExpectPlane(f[0], -h, 0, -h, 0, "left");
    ExpectPlane(f[1], h, 0, -h, 0, "right");
    ExpectPlane(f[2], 0, h, -h, 0, "top");
    ExpectPlane(f[3], 0, -h, -h, 0, "bottom");
    // Fourth plus third column: the plane lies at z = q / (1 + q), not at the near distance.
    ExpectPlane(f[4], 0, 0, -1, q / (1 + q), "near");
    ExpectPlane(f[5], 0, 0, 1, -100, "far");

    // The camera moved to z = -10: the view translates by +10, the planes follow.
    qMatrix44 view;
    view.Translate(0, 0, 10);
    SetTransform(D3DTS_VIEW, view);
    level->Create_ViewFrustum();
    ExpectPlane(f[0], -h, 0, -h, -10 * h, "left moved");
    ExpectPlane(f[5], 0, 0, 1, -90, "far moved");
}

TEST_F(BspRenderTest, BoxCullingAtTheBoundaries)
{
    auto        level = NewLevel();
    qPlane_tag* f = level->Frustum();
    // The cube |x|, |y|, |z| <= 1 with outward normals.
    const float normals[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, 1, 0},
                                 {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int i = 0; i < 6; ++i)
    {
        f[i].vNormal.Set(normals[i][0], normals[i][1], normals[i][2]);
        f[i].fD = -1;
    }
    struct Case
    {
        qVector3    lo, hi;
        int         result;
        const char* what;
    } cases[] = {
        {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, CULL_INSIDE, "inside"},
        {{0, 0, 0}, {1, 1, 1}, CULL_INSIDE, "far corner exactly on the planes"},
        {{1, 0, 0}, {2, 0.5f, 0.5f}, CULL_INTERSECT, "near corner exactly on a plane"},
        {{0.5f, 0, 0}, {1.5f, 0.5f, 0.5f}, CULL_INTERSECT, "crossing one plane"},
        {{-2, -2, -2}, {2, 2, 2}, CULL_INTERSECT, "around the frustum"},
        {{0.5f, 2, 0}, {1.5f, 3, 0.5f}, CULL_OUTSIDE, "crossing one, outside another"},
        {{-3, -3, -3}, {-2, -2, -2}, CULL_OUTSIDE, "outside"},
        {{0, 0, 1.001f}, {0, 0, 5}, CULL_OUTSIDE, "beyond the far plane"},
    };
    for (const Case& c : cases)
    {
        qBox_tag box;
        box.vMin = c.lo;
        box.vMax = c.hi;
        EXPECT_EQ(c.result, level->Cull_AABB(&box)) << c.what;
    }
}

// The three walls: each polygon is one scene (texture, begin, draw, end), the far subtree first.
class BspOrderTest : public ThreeWallsTest
{
protected:
    void SetUp() override
    {
        ThreeWallsTest::SetUp();
        for (qPoly_tag* p : level->Polygons())
            depthOf[PointerText(p->aVertices)] = int(p->aVertices[0].z);
    }

    // The depths of the walls in the order they were drawn, checking the scene around each.
    std::vector<int> DrawOrder()
    {
        std::vector<int>                          order;
        const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
        for (size_t i = 0; i < trace.size(); ++i)
        {
            if (trace[i].method != "IDirect3DDevice8::DrawIndexedPrimitiveUP")
                continue;
            EXPECT_TRUE(i >= 2 && trace[i - 1].method == "IDirect3DDevice8::BeginScene" &&
                        trace[i - 2].method == "IDirect3DDevice8::SetTexture");
            EXPECT_TRUE(i + 1 < trace.size() &&
                        trace[i + 1].method == "IDirect3DDevice8::EndScene");
            // "D3DPT_TRIANGLELIST, 0, 4, 2, <indices>, 101, <vertices>, 24"
            const std::string& args = trace[i].args;
            EXPECT_EQ(0u, args.find("D3DPT_TRIANGLELIST, 0, 4, 2, ")) << args;
            const size_t end = args.rfind(", 24");
            const size_t start = args.rfind(", ", end - 1) + 2;
            order.push_back(depthOf[args.substr(start, end - start)]);
        }
        return order;
    }

    std::map<std::string, int> depthOf;
};

TEST_F(BspOrderTest, FarSubtreeFirstAndTheCameraOnThePlaneCountsAsInFront)
{
    NoCulling();
    struct Case
    {
        float            z;
        std::vector<int> order;
    } cases[] = {
        {0, {30, 10, 20}},          // in front of z = 20 (normal -z): back child first
        {40, {10, 20, 30}},         // behind: front child first
        {20.000005f, {30, 10, 20}}, // on the plane within the tolerance: as in front
        {20.0001f, {10, 20, 30}},
    };
    for (const Case& c : cases)
    {
        platctl::SetD3DTrace(true);
        platctl::ClearD3DTrace();
        qVector3 camera(0, 0, c.z);
        EXPECT_TRUE(level->Render(camera));
        EXPECT_EQ(c.order, DrawOrder()) << "camera at z = " << c.z;
    }
}

TEST_F(BspOrderTest, SubtreesOutsideTheFrustumAreSkipped)
{
    SetSquareProjection();
    platctl::SetD3DTrace(true);
    qVector3 camera(0, 0, 0);
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ((std::vector<int>{30, 10, 20}), DrawOrder());

    // From z = 25 looking +z only the wall at 30 is in view: the front child's box is behind.
    qMatrix44 view;
    view.Translate(0, 0, -25);
    SetTransform(D3DTS_VIEW, view);
    platctl::ClearD3DTrace();
    camera.Set(0, 0, 25);
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ(std::vector<int>{30}, DrawOrder());

    // Past all walls looking +z: nothing.
    qMatrix44 past;
    past.Translate(0, 0, -40);
    SetTransform(D3DTS_VIEW, past);
    platctl::ClearD3DTrace();
    camera.Set(0, 0, 40);
    EXPECT_TRUE(level->Render(camera));
    EXPECT_TRUE(DrawOrder().empty());
}

TEST_F(BspOrderTest, AFrameLeavesWorldIdentityTheLevelFormatLightingOnAndTheLastTexture)
{
    NoCulling();
    qMatrix44 world;
    world.Translate(5, 6, 7);
    SetTransform(D3DTS_WORLD, world);
    ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_LIGHTING, FALSE));
    ASSERT_EQ(D3D_OK, pDev->SetVertexShader(D3DFVF_XYZ));
    qVector3 camera(0, 0, 0);
    ClearLog();
    EXPECT_TRUE(level->Render(camera));
    platctl::ClearFailures();
    EXPECT_TRUE(GetTransform(D3DTS_WORLD) == qMatrix44());
    DWORD value = 0;
    EXPECT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_LIGHTING, &value));
    EXPECT_EQ(DWORD(TRUE), value);
    EXPECT_EQ(D3D_OK, pDev->GetVertexShader(&value));
    EXPECT_EQ(0x142u, value);
    IDirect3DBaseTexture8* stage0 = nullptr;
    ASSERT_EQ(D3D_OK, pDev->GetTexture(0, &stage0));
    EXPECT_NE(nullptr, stage0);
    if (stage0)
        stage0->Release();
    EXPECT_EQ(D3D_OK, level->Result());
    restest::ExpectNoReports();
}

TEST_F(BspOrderTest, SetUpFailuresAreReportedAndStopTheFrame)
{
    NoCulling();
    const HRESULT bad = D3DERR_INVALIDCALL;
    struct Case
    {
        const char* method;
        int         nth;
        const char* text;
        int         draws;    // polygons drawn before the failure
        DWORD       lighting; // afterwards, having been TRUE before
    } cases[] = {
        {"SetTransform", 1, "qD3DBsp::Render -> SetTransform of World failed\n", 0, TRUE},
        {"SetVertexShader", 1, "qD3DBsp::Render -> SetVertexShader failed\n", 0, TRUE},
        {"SetRenderState", 1, "qD3DBsp::Render -> SetRenderState failed\n", 0, TRUE},
        {"SetRenderState", 2, "qD3DBsp::Render -> SetRenderState failed\n", 3, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " #" + std::to_string(c.nth));
        ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_LIGHTING, TRUE));
        ClearLog();
        platctl::ClearMessageBoxes();
        const int draws = DrawCalls();
        platctl::FailCall(std::string("IDirect3DDevice8::") + c.method, bad, c.nth);
        qVector3 camera(0, 0, 0);
        EXPECT_FALSE(level->Render(camera));
        EXPECT_EQ(c.draws, DrawCalls() - draws);
        EXPECT_EQ(bad, level->Result());
        restest::ExpectReports({{restest::CodeName(bad), c.text}});
        DWORD value = 0;
        EXPECT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_LIGHTING, &value));
        EXPECT_EQ(c.lighting, value);
    }
}

TEST_F(BspOrderTest, FailedScenesOfOnePolygonAreLoggedAndTheOthersDrawn)
{
    NoCulling();
    struct Case
    {
        const char* method;
        int         good; // draws that succeed
        const char* log;
    } cases[] = {
        // Outside a scene the draw and the end are invalid as well.
        {"BeginScene", 2,
         "qD3DBsp::RenderLeaf -> BeginScene failed \n"
         "qD3DBsp::RenderLeaf -> DrawIndexedPrimitiveUP failed \n"
         "qD3DBsp::RenderLeaf -> EndScene failed \n"},
        {"DrawIndexedPrimitiveUP", 2, "qD3DBsp::RenderLeaf -> DrawIndexedPrimitiveUP failed \n"},
        {"EndScene", 3, "qD3DBsp::RenderLeaf -> EndScene failed \n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        ClearLog();
        platctl::SetD3DTrace(true);
        platctl::ClearD3DTrace();
        // The last polygon's call fails, so that an unended scene leaves nothing behind to
        // spoil the others.
        platctl::FailCall(std::string("IDirect3DDevice8::") + c.method, D3DERR_INVALIDCALL, 3);
        qVector3 camera(0, 0, 0);
        EXPECT_TRUE(level->Render(camera));
        int good = 0;
        for (const platctl::D3DCallRecord& r : Traced("DrawIndexedPrimitiveUP"))
            good += r.result == D3D_OK;
        EXPECT_EQ(c.good, good);
        restest::ExpectLog(c.log);
        if (std::string(c.method) == "EndScene")
            pDev->EndScene(); // close the scene the failed call left open
    }
}

// One leaf: its polygons in file order. A polygon read with no triangles has nothing to draw and
// makes no (invalid) draw call, which would fail and be logged every frame.
TEST_F(BspRenderTest, ALeafDrawsInFileOrderAndSkipsPolygonsWithoutTriangles)
{
    WriteTexture("t.ppm");
    qtest::WriteFile("level.txt", WallZ(0, 0, 1, 1, 5, "t.ppm") +
                                      Record({{2, 0, 5, 0, 0}, {2, 1, 5, 0, 0}, {3, 1, 5, 0, 0}},
                                             "t.ppm", "0\n") +
                                      WallZ(4, 0, 5, 1, 5, "t.ppm"));
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    ASSERT_TRUE(level->Root().bIsLeaf);
    ASSERT_EQ(3, level->Root().iNumPolys);
    NoCulling();
    platctl::SetD3DTrace(true);
    ClearLog();
    qVector3 camera;
    EXPECT_TRUE(level->Render(camera));
    const std::vector<platctl::D3DCallRecord> draws = Traced("DrawIndexedPrimitiveUP");
    ASSERT_EQ(2u, draws.size());
    EXPECT_NE(std::string::npos,
              draws[0].args.find(PointerText(level->Root().pPolys[0].aVertices)));
    EXPECT_NE(std::string::npos,
              draws[1].args.find(PointerText(level->Root().pPolys[2].aVertices)));
    EXPECT_EQ(2u, Traced("BeginScene").size());
    restest::ExpectNoReports();
}

// A pure device hands back no transforms; nor does a device whose reads fail. Either way the
// level draws whole instead of against a frustum made of identity matrices.
TEST_F(BspRenderTest, UnreadableTransformsMeanNoCulling)
{
    WriteTexture("t.ppm");
    // Behind the camera, and far outside the clip volume of identity transforms.
    qtest::WriteFile("level.txt", WallZ(-1, -1, 1, 1, -50, "t.ppm"));
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    SetSquareProjection();
    qVector3 camera(0, 0, 0);
    int      draws = DrawCalls();
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ(0, DrawCalls() - draws);
    NoCulling();
    draws = DrawCalls();
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ(1, DrawCalls() - draws);
}

class BspPureTest : public restest::PureDeviceTest
{
};

TEST_F(BspPureTest, APureDeviceDrawsTheWholeLevel)
{
    WriteTexture("t.ppm");
    qtest::WriteFile("level.txt", WallZ(-1, -1, 1, 1, -50, "t.ppm"));
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    qMatrix44 p;
    p.SetProjMatrix(kPi / 2, 1.0f, 1.0f, 100.0f);
    D3DMATRIX d;
    std::memcpy(&d, p.m, sizeof(d));
    ASSERT_EQ(D3D_OK, pDev->SetTransform(D3DTS_PROJECTION, &d));
    const int draws = DrawCalls();
    qVector3  camera(0, 0, 0);
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ(1, DrawCalls() - draws);
    level.reset();
}

// One frame through the rasteriser, z-buffering off so that only the order of drawing decides:
// the blue square at z = 5 comes first in the file but lies in the subtree nearer the camera,
// so it is drawn last, over the red and green halves at z = 10.
TEST_F(BspRenderTest, ARasterisedFrameShowsTheNearestPolygonOnTop)
{
    WriteTexture("red.ppm", 0xFF0000);
    WriteTexture("green.ppm", 0x00FF00);
    WriteTexture("blue.ppm", 0x0000FF);
    qtest::WriteFile("level.txt", WallZ(-2, -2, 2, 2, 5, "blue.ppm") +
                                      WallZ(-30, -30, 0, 30, 10, "red.ppm") +
                                      WallZ(0, -30, 30, 30, 10, "green.ppm") +
                                      WallZ(100, 0, 101, 1, 7, "red.ppm")); // the splitter
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    ASSERT_FALSE(level->Root().bIsLeaf);

    qMatrix44 p;
    p.SetProjMatrix(kPi / 2, 480.0f / 640.0f, 1.0f, 100.0f);
    SetTransform(D3DTS_PROJECTION, p);
    qD3DCamera camera;
    camera.Activate(0, 0, 0);
    ASSERT_TRUE(camera.Update());
    ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    ASSERT_EQ(D3D_OK, pDev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    qVector3 eye = camera.GetPos();
    ASSERT_TRUE(level->Render(eye));

    EXPECT_EQ(0xFF0000FFu, BackBufferPixel(320, 240)) << "centre: the near square";
    EXPECT_EQ(0xFFFF0000u, BackBufferPixel(100, 240)) << "left half";
    EXPECT_EQ(0xFF00FF00u, BackBufferPixel(540, 240)) << "right half";
    EXPECT_EQ(0xFFFF0000u, BackBufferPixel(100, 50));
    EXPECT_EQ(0xFF00FF00u, BackBufferPixel(540, 430));
}

} // namespace
