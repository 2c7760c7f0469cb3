// qD3DBsp's debug view (debug library only): the render flags and their expansions, leaf boxes
// as line strips, leaf culling, cull and fill modes, untextured drawing, the observer camera one
// frame late, the statistics, and the failures of box scenes. The release library has none of
// it, so its build of this suite holds no test.
#include "qbsptest.h"

#include "math/qmatrix44.h"

#include <cstring>

namespace
{

using namespace bsptest;

#ifdef _DEBUG

// The three walls (two leaves: {10, 20} and {30}), and the camera at the origin looking +z
// through a 90 degree frustum to z = 100.
class BspDebugTest : public ThreeWallsTest
{
protected:
    void SetUp() override
    {
        ThreeWallsTest::SetUp();
        SetSquareProjection();
        platctl::SetD3DTrace(true);
    }

    // Draws of each primitive type in the trace since it was last cleared.
    int Draws(const char* primitive)
    {
        int n = 0;
        for (const platctl::D3DCallRecord& r : Traced("DrawIndexedPrimitiveUP"))
            n += r.args.find(primitive) == 0 && r.result == D3D_OK;
        return n;
    }
    int Boxes() { return Draws("D3DPT_LINESTRIP"); }
    int Polys() { return Draws("D3DPT_TRIANGLELIST"); }

    // The values the trace shows one render state set to, in order.
    std::vector<std::string> StateValues(const std::string& state)
    {
        std::vector<std::string> out;
        for (const platctl::D3DCallRecord& r : Traced("SetRenderState"))
            if (r.args.find(state + ", ") == 0)
                out.push_back(r.args.substr(state.size() + 2));
        return out;
    }

    bool Special(unsigned long flags, qVector3 camera = qVector3())
    {
        platctl::ClearD3DTrace();
        return level->Render_Special(camera, flags);
    }
};

TEST_F(BspDebugTest, FlagsAreStoredWithTheirExpansions)
{
    struct Case
    {
        unsigned long given, stored;
    } cases[] = {{0, 0},
                 {BSP_BOXESONLY, BSP_BOXESONLY | BSP_LEAFCULL | BSP_SHOWBOXES},
                 {BSP_LEAFTEST, BSP_LEAFTEST | BSP_NOCULL | BSP_LEAFCULL | BSP_SHOWBOXES},
                 {BSP_LEAFTEST | BSP_BOXESONLY, 0x76},
                 {0x80000008, 0x80000008}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Special(c.given));
        EXPECT_EQ(c.stored, level->Flags()) << std::hex << c.given;
    }
}

TEST_F(BspDebugTest, LeafCullingAndBoxes)
{
    // Behind the wall at 30 looking +z sees nothing: the camera at z = 35.
    struct Case
    {
        unsigned long flags;
        bool          behind; // camera at z = 35 looking +z instead of at the origin
        int           boxes, polys;
        const char*   what;
    } cases[] = {
        {0, false, 0, 3, "plain"},
        {BSP_LEAFCULL, false, 0, 0, "leaf culling alone draws nothing"},
        {BSP_SHOWBOXES, false, 2, 3, "boxes before polygons"},
        {BSP_BOXESONLY, false, 2, 0, "only boxes"},
        {BSP_BOXESONLY, true, 0, 0, "only boxes of leaves node culling lets through"},
        {BSP_LEAFTEST, true, 2, 0, "boxes of all leaves, polygons of visible leaves"},
        {BSP_NOCULL, true, 0, 3, "no node culling"},
        {BSP_NOCULL | BSP_LEAFCULL, true, 0, 0, "leaves test their own boxes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        qMatrix44 view;
        view.Translate(0, 0, c.behind ? -35.0f : 0.0f);
        SetTransform(D3DTS_VIEW, view);
        qVector3 camera(0, 0, c.behind ? 35.0f : 0.0f);
        EXPECT_TRUE(Special(c.flags, camera));
        EXPECT_EQ(c.boxes, Boxes());
        EXPECT_EQ(c.polys, Polys());
    }
}

TEST_F(BspDebugTest, LeafTestDrawsPolygonsOfTheLeavesInView)
{
    // From z = 25 only the leaf {30} is in view; every box is drawn.
    qMatrix44 view;
    view.Translate(0, 0, -25);
    SetTransform(D3DTS_VIEW, view);
    qVector3 camera(0, 0, 25);
    EXPECT_TRUE(Special(BSP_LEAFTEST, camera));
    EXPECT_EQ(2, Boxes());
    EXPECT_EQ(1, Polys());
}

TEST_F(BspDebugTest, BoxesAreOneLineStripOfTheLeafsCorners)
{
    EXPECT_TRUE(Special(BSP_SHOWBOXES));
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    int                                       strips = 0;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const platctl::D3DCallRecord& r = trace[i];
        if (r.method != "IDirect3DDevice8::DrawIndexedPrimitiveUP" ||
            r.args.find("D3DPT_LINESTRIP") != 0)
            continue;
        ++strips;
        // 8 vertices, 15 lines, 16-bit indices, stride 24; untextured, in a scene of its own.
        EXPECT_EQ(0u, r.args.find("D3DPT_LINESTRIP, 0, 8, 15, ")) << r.args;
        EXPECT_NE(std::string::npos, r.args.find(", 101, ")) << r.args;
        EXPECT_EQ(r.args.size() - 4, r.args.rfind(", 24"));
        ASSERT_GE(i, 2u);
        EXPECT_EQ("IDirect3DDevice8::BeginScene", trace[i - 1].method);
        EXPECT_EQ("IDirect3DDevice8::SetTexture", trace[i - 2].method);
        EXPECT_EQ("0, " + PointerText(nullptr), trace[i - 2].args);
        EXPECT_EQ("IDirect3DDevice8::EndScene", trace[i + 1].method);
    }
    EXPECT_EQ(2, strips);
}

// The box of a flat leaf rasterised: its outline in the box colour around the wall.
TEST_F(BspDebugTest, BoxLinesShowInTheBoxColour)
{
    ASSERT_EQ(D3D_OK,
              pDev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0));
    qMatrix44 view;
    view.Translate(0, 0, -25); // only the leaf {30}: a 2 x 2 box face at z = 30 seen from 5 away
    SetTransform(D3DTS_VIEW, view);
    qVector3 camera(0, 0, 25);
    EXPECT_TRUE(Special(BSP_BOXESONLY, camera));
    // The box spans x and y from -1 to 1 at distance 5: a square of 2/5 of the half screen.
    const int      half = 320, edge = half - int(half * 0.2f); // x = -1 on screen
    const D3DCOLOR box = 0xFF6464FF;
    bool           found = false;
    for (int x = edge - 2; x <= edge + 2; ++x)
        found = found || BackBufferPixel(UINT(x), 240) == box;
    EXPECT_TRUE(found) << "no box line near x = " << edge;
    EXPECT_EQ(0xFF000000u, BackBufferPixel(320, 240)) << "boxes only: the wall is not drawn";
}

TEST_F(BspDebugTest, CullAndFillModesHoldDuringTheWalkOnly)
{
    EXPECT_TRUE(Special(BSP_CULL_NONE | BSP_CULL_CW | BSP_WIREFRAME));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), StateValues("D3DRS_CULLMODE"))
        << "none, then clockwise (the last one set wins), then counter-clockwise after";
    EXPECT_EQ((std::vector<std::string>{"2", "3"}), StateValues("D3DRS_FILLMODE"));
    DWORD value = 0;
    EXPECT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_CULLMODE, &value));
    EXPECT_EQ(DWORD(D3DCULL_CCW), value);
    EXPECT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_FILLMODE, &value));
    EXPECT_EQ(DWORD(D3DFILL_SOLID), value);
    EXPECT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_LIGHTING, &value));
    EXPECT_EQ(DWORD(FALSE), value) << "the debug view leaves lighting off";

    EXPECT_TRUE(Special(BSP_CULL_CCW));
    EXPECT_EQ((std::vector<std::string>{"3", "3"}), StateValues("D3DRS_CULLMODE"));
    EXPECT_TRUE(StateValues("D3DRS_FILLMODE").empty());
}

TEST_F(BspDebugTest, APlainRenderKeepsTheWalkFlagsButNotTheStates)
{
    EXPECT_TRUE(Special(BSP_SHOWBOXES | BSP_WIREFRAME | BSP_CULL_NONE));
    platctl::ClearD3DTrace();
    qVector3 camera;
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ(2, Boxes());
    EXPECT_EQ(3, Polys());
    EXPECT_TRUE(StateValues("D3DRS_FILLMODE").empty());
    EXPECT_TRUE(StateValues("D3DRS_CULLMODE").empty());
    DWORD value = 0;
    EXPECT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_LIGHTING, &value));
    EXPECT_EQ(DWORD(TRUE), value);
}

TEST_F(BspDebugTest, UntexturedPolygonsUnbindStageZero)
{
    EXPECT_TRUE(Special(BSP_UNTEXTURED));
    const std::vector<platctl::D3DCallRecord> textures = Traced("SetTexture");
    ASSERT_EQ(3u, textures.size());
    for (const platctl::D3DCallRecord& r : textures)
        EXPECT_EQ("0, " + PointerText(nullptr), r.args);
    EXPECT_TRUE(Special(0));
    for (const platctl::D3DCallRecord& r : Traced("SetTexture"))
        EXPECT_NE("0, " + PointerText(nullptr), r.args);
}

TEST_F(BspDebugTest, TheObserverViewShowsFromTheNextFrame)
{
    qMatrix44 game;
    game.Translate(-3, 0, 0);
    SetTransform(D3DTS_VIEW, game);
    qVector3 camera(3, 0, 0);
    EXPECT_TRUE(Special(BSP_OBSERVER, camera));
    EXPECT_TRUE(GetTransform(D3DTS_VIEW) == game) << "the first call still shows the game's view";

    SetTransform(D3DTS_VIEW, game); // the game sets its view every frame
    EXPECT_TRUE(Special(BSP_OBSERVER, camera));
    qMatrix44 expected;
    qVector3  eye(3, 50, 0), target = camera, up(0, 0, 1);
    expected.SetViewMatrix(eye, target, up);
    EXPECT_TRUE(GetTransform(D3DTS_VIEW) == expected);
    // Culling followed the game's camera, not the observer above: all three walls drawn.
    EXPECT_EQ(3, Polys());
}

TEST_F(BspDebugTest, ObserverHeightDriftsPerFrame)
{
    EXPECT_TRUE(Special(BSP_OBSERVER | BSP_OBSERVER_UP));
    EXPECT_FLOAT_EQ(50.0f, level->ObserverHeight()) << "the flags count from the next frame";
    EXPECT_TRUE(Special(BSP_OBSERVER | BSP_OBSERVER_UP));
    EXPECT_TRUE(Special(BSP_OBSERVER | BSP_OBSERVER_UP | BSP_OBSERVER_DOWN));
    EXPECT_NEAR(50.2f, level->ObserverHeight(), 1e-4f);
    EXPECT_TRUE(Special(BSP_OBSERVER | BSP_OBSERVER_DOWN));
    EXPECT_NEAR(50.2f, level->ObserverHeight(), 1e-4f) << "up and down together cancel";
    EXPECT_TRUE(Special(0));
    EXPECT_NEAR(50.1f, level->ObserverHeight(), 1e-4f);
    EXPECT_TRUE(Special(BSP_OBSERVER_UP));
    EXPECT_NEAR(50.1f, level->ObserverHeight(), 1e-4f) << "without the observer, no drift";
}

TEST_F(BspDebugTest, StatisticsCountWhatIsLoadedBuiltAndDrawn)
{
    EXPECT_EQ(3, level->PolysLoaded());
    EXPECT_EQ(12, level->VertsLoaded());
    EXPECT_EQ(6, level->TrisLoaded());
    EXPECT_EQ(18, level->IndicesLoaded());
    EXPECT_EQ(3, level->NodesBuilt());
    EXPECT_EQ(2, level->LeafCount());
    EXPECT_EQ(3, level->NodeCount());
    EXPECT_EQ(0, level->Splits());

    qVector3 camera;
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ(2, level->LeavesDrawn());
    EXPECT_EQ(3, level->PolysDrawn());
    EXPECT_EQ(6, level->TrisDrawn());
    EXPECT_EQ(12, level->VertsDrawn());
    EXPECT_EQ(18, level->IndicesDrawn());
    // Per frame: counted from 0 again, here with the leaf {10, 20} behind the camera.
    qMatrix44 view;
    view.Translate(0, 0, -25);
    SetTransform(D3DTS_VIEW, view);
    camera.Set(0, 0, 25);
    EXPECT_TRUE(Special(0, camera));
    EXPECT_EQ(1, level->LeavesDrawn());
    EXPECT_EQ(1, level->PolysDrawn());
    EXPECT_EQ(2, level->TrisDrawn());
    // Leaf culling skips the leaf: not counted as drawn.
    EXPECT_TRUE(Special(BSP_LEAFCULL, camera));
    EXPECT_TRUE(Special(BSP_LEAFCULL, camera));
    EXPECT_EQ(0, level->LeavesDrawn());
}

TEST_F(BspDebugTest, FailedBoxScenesAreLoggedAndDrawingGoesOn)
{
    EXPECT_TRUE(Special(BSP_BOXESONLY)); // stores the flags
    ClearLog();
    platctl::FailCall("IDirect3DDevice8::DrawIndexedPrimitiveUP", D3DERR_INVALIDCALL, 1);
    EXPECT_TRUE(Special(BSP_BOXESONLY));
    EXPECT_EQ(1, Boxes());
    restest::ExpectLog("qD3DBsp::RenderLeaf BOX-> DrawIndexedPrimitiveUP failed \n");

    ClearLog();
    platctl::FailCall("IDirect3DDevice8::BeginScene", D3DERR_INVALIDCALL, 2);
    EXPECT_TRUE(Special(BSP_BOXESONLY));
    EXPECT_EQ(1, Boxes());
    restest::ExpectLog("qD3DBsp::RenderLeaf BOX-> BeginScene failed \n"
                       "qD3DBsp::RenderLeaf BOX-> DrawIndexedPrimitiveUP failed \n"
                       "qD3DBsp::RenderLeaf BOX-> EndScene failed \n");
}

TEST_F(BspDebugTest, SetUpFailuresKeepTheOldFlagsAndNoTreeDrawsNothing)
{
    EXPECT_TRUE(Special(BSP_SHOWBOXES));
    platctl::FailCall("IDirect3DDevice8::SetVertexShader", D3DERR_INVALIDCALL, 1);
    ClearLog();
    EXPECT_FALSE(Special(BSP_WIREFRAME));
    EXPECT_EQ(BSP_SHOWBOXES, level->Flags());
    restest::ExpectReports(
        {{restest::CodeName(D3DERR_INVALIDCALL), "qD3DBsp::Render -> SetVertexShader failed\n"}});

    level->Shutdown();
    qVector3 camera;
    EXPECT_FALSE(Special(0, camera));
    EXPECT_TRUE(Traced("DrawIndexedPrimitiveUP").empty());
}

#endif

} // namespace
