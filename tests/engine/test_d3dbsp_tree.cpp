// qD3DBsp's tree build: point and polygon classification with their tolerances, the splitter
// choice (score, ties, the both-sides rule), coplanar routing by facing, splits (part sizes,
// colours and texture coordinates, edges on the plane, parts too large for one record), the
// segment intersection, single-leaf levels, and the pool limit.
#include "qbsptest.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace
{

using namespace bsptest;

using BspTreeTest = BspTest;

qPlane_tag Plane(float nx, float ny, float nz, float d)
{
    qPlane_tag p;
    p.vNormal.Set(nx, ny, nz);
    p.fD = d;
    return p;
}

qPoly_tag Poly(const std::vector<V>& vertices, DWORD colour = 0xFFFFFFFF)
{
    qPoly_tag p;
    p.iNumVertices = int(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        qVertex_Bsp_tag& v = p.aVertices[i];
        v.x = vertices[i].x;
        v.y = vertices[i].y;
        v.z = vertices[i].z;
        v.tu = vertices[i].u;
        v.tv = vertices[i].v;
        v.diffuse = colour + DWORD(i);
    }
    p.iNumIndices = 0;
    p.bUsedAsSplitter = false;
    p.wTexture = 7;
    return p;
}

// Twice the area of a polygon's triangles, summed.
float FanArea(const qPoly_tag& p)
{
    float area = 0;
    for (int i = 0; i + 2 < p.iNumIndices; i += 3)
    {
        const qVertex_Bsp_tag& a = p.aVertices[p.awIndices[i]];
        const qVertex_Bsp_tag& b = p.aVertices[p.awIndices[i + 1]];
        const qVertex_Bsp_tag& c = p.aVertices[p.awIndices[i + 2]];
        qVector3 e1(b.x - a.x, b.y - a.y, b.z - a.z), e2(c.x - a.x, c.y - a.y, c.z - a.z);
        area += (e1 % e2).Len();
    }
    return area;
}

TEST_F(BspTreeTest, PointsWithinTheToleranceLieOnThePlane)
{
    auto             level = NewLevel();
    const qPlane_tag plane = Plane(0, 0, 1, 0);
    struct Case
    {
        float z;
        int   side;
    } cases[] = {{0.0f, BSP_COPLANAR},   {0.00001f, BSP_COPLANAR}, {-0.00001f, BSP_COPLANAR},
                 {0.000011f, BSP_FRONT}, {-0.000011f, BSP_BACK},   {5.0f, BSP_FRONT},
                 {-5.0f, BSP_BACK}};
    for (const Case& c : cases)
        EXPECT_EQ(c.side, level->Classify_Point(plane, qVector3(3, -2, c.z))) << c.z;
    // The distance includes the plane constant: z = 2 lies on z - 2 = 0.
    EXPECT_EQ(BSP_COPLANAR, level->Classify_Point(Plane(0, 0, 1, -2), qVector3(0, 0, 2)));
}

TEST_F(BspTreeTest, PolygonsTouchingThePlaneBelongToTheirSide)
{
    auto             level = NewLevel();
    const qPlane_tag plane = Plane(0, 0, 1, 0);
    struct Case
    {
        std::vector<float> z;
        int                result;
    } cases[] = {
        {{0, 0, 0}, BSP_COPLANAR},  {{0, 0.00001f, -0.00001f}, BSP_COPLANAR},
        {{1, 2, 3}, BSP_FRONT},     {{0, 0, 1}, BSP_FRONT},
        {{-1, -1, -1}, BSP_BACK},   {{0, -1, 0, -2}, BSP_BACK},
        {{1, -1, 0}, BSP_SPANNING}, {{0.0001f, -0.0001f, 0}, BSP_SPANNING},
    };
    for (const Case& c : cases)
    {
        std::vector<V> v;
        for (size_t i = 0; i < c.z.size(); ++i)
            v.push_back({float(i), float(i * i), c.z[i], 0, 0});
        qPoly_tag p = Poly(v);
        EXPECT_EQ(c.result, level->Classify_Poly(plane, &p)) << c.z.size() << " vertices";
    }
}

TEST_F(BspTreeTest, SegmentsMeetThePlaneIncludingTheirEnds)
{
    auto     level = NewLevel();
    qVector3 onPlane(0, 0, 0), normal(0, 0, 1), hit;
    struct Case
    {
        qVector3 a, b;
        bool     meets;
        float    t;
    } cases[] = {
        {{0, 0, -1}, {0, 0, 1}, true, 0.5f},
        {{2, 0, 0}, {2, 0, 4}, true, 0.0f},    // starts on the plane
        {{1, 1, -4}, {1, 1, 0}, true, 1.0f},   // ends on it
        {{0, 0, 1}, {0, 0, 2}, false, -1.0f},  // t < 0
        {{0, 0, -2}, {0, 0, -1}, false, 2.0f}, // t > 1
        // Nearly parallel: dot 0.00009 below 0.0001, although the ends lie on both sides.
        {{0, 0, -0.00004f}, {100, 0, 0.00005f}, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        qVector3 a = c.a, b = c.b;
        float    t = 99.0f;
        EXPECT_EQ(c.meets, level->IntersectionPoint(&a, &b, &onPlane, &normal, &hit, &t));
        if (c.meets || c.t != 0.0f)
        {
            EXPECT_FLOAT_EQ(c.t, t);
        }
        if (c.meets)
        {
            EXPECT_FLOAT_EQ(c.a.x + (c.b.x - c.a.x) * c.t, hit.x);
            EXPECT_NEAR(0.0f, hit.z, 1e-6f);
        }
    }
}

TEST_F(BspTreeTest, OneInFrontTwoBehindGivesThreeAndFourVertices)
{
    auto level = NewLevel();
    // Vertex 0 in front (z = 2), 1 and 2 behind (z = -2): cut at z = 0.
    qPoly_tag  src = Poly({{0, 0, 2, 0, 0}, {4, 0, -2, 1, 0}, {0, 4, -2, 0, 1}}, 0xFF000010);
    qPlane_tag plane = Plane(0, 0, 1, 0);
    qPoly_tag  front, back;
    level->Split_Poly(&src, &plane, &front, &back);

    ASSERT_EQ(3, front.iNumVertices);
    ASSERT_EQ(3, front.iNumIndices);
    ASSERT_EQ(4, back.iNumVertices);
    ASSERT_EQ(6, back.iNumIndices);
    const WORD fan[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fan[i], back.awIndices[i]);
    // Front: v0, the cut of edge 0-1, the cut of edge 2-0. Back: cut 0-1, v1, v2, cut 2-0.
    EXPECT_EQ(2.0f, front.aVertices[0].z);
    EXPECT_FLOAT_EQ(2.0f, front.aVertices[1].x);
    EXPECT_FLOAT_EQ(0.5f, front.aVertices[1].tu); // half way from (0, 0) to (1, 0)
    EXPECT_FLOAT_EQ(2.0f, front.aVertices[2].y);
    EXPECT_FLOAT_EQ(0.5f, front.aVertices[2].tv);
    EXPECT_FLOAT_EQ(2.0f, back.aVertices[0].x);
    EXPECT_EQ(4.0f, back.aVertices[1].x);
    EXPECT_EQ(4.0f, back.aVertices[2].y);
    EXPECT_FLOAT_EQ(2.0f, back.aVertices[3].y);
    // New vertices take the colour of the source's first vertex; old ones keep theirs.
    EXPECT_EQ(0xFF000010u, front.aVertices[1].diffuse);
    EXPECT_EQ(0xFF000010u, back.aVertices[0].diffuse);
    EXPECT_EQ(0xFF000011u, back.aVertices[1].diffuse);
    EXPECT_EQ(7, front.wTexture);
    EXPECT_EQ(7, back.wTexture);
    // The parts lie in the source's plane and face the same way.
    const qPlane_tag srcPlane = level->PolyToPlane(&src);
    for (qPoly_tag* part : {&front, &back})
    {
        EXPECT_NEAR(srcPlane.vNormal.x, part->Plane.vNormal.x, 1e-5f);
        EXPECT_NEAR(srcPlane.vNormal.z, part->Plane.vNormal.z, 1e-5f);
        EXPECT_NEAR(srcPlane.fD, part->Plane.fD, 1e-5f);
    }
}

TEST_F(BspTreeTest, AnEdgeStartingOnThePlaneRepeatsItsVertexInBothParts)
{
    auto level = NewLevel();
    // Vertex 1 lies on z = 0; the edge 1-2 meets the plane at t = 0.
    qPoly_tag  src = Poly({{0, 0, 2, 0, 0}, {4, 0, 0, 1, 0}, {4, 4, -4, 1, 1}, {0, 4, -2, 0, 1}});
    qPlane_tag plane = Plane(0, 0, 1, 0);
    qPoly_tag  front, back;
    level->Split_Poly(&src, &plane, &front, &back);
    // Front: v0, v1, v1 again (t = 0), cut of 3-0. Back: v1, v1 again, v2, v3, cut of 3-0.
    ASSERT_EQ(4, front.iNumVertices);
    ASSERT_EQ(5, back.iNumVertices);
    EXPECT_EQ(4.0f, front.aVertices[1].x);
    EXPECT_EQ(4.0f, front.aVertices[2].x);
    EXPECT_EQ(0.0f, front.aVertices[2].z);
    EXPECT_EQ(4.0f, back.aVertices[0].x);
    EXPECT_EQ(4.0f, back.aVertices[1].x);
    EXPECT_EQ(0.0f, back.aVertices[1].y);
    EXPECT_EQ(6, front.iNumIndices);
    EXPECT_EQ(9, back.iNumIndices);
    // The repeated leading vertices of the back part still give it its source's plane.
    EXPECT_FALSE(std::isnan(back.Plane.vNormal.z));
    EXPECT_NEAR(level->PolyToPlane(&src).vNormal.z, back.Plane.vNormal.z, 1e-5f);
}

TEST_F(BspTreeTest, SplitterScoreTiesAndTheBothSidesRule)
{
    auto level = NewLevel();
    // Polygons as walls x = const facing +x; a wall's front is larger x.
    auto wall = [](float x, bool plusX = true)
    {
        qPoly_tag p =
            Poly(plusX ? std::vector<V>{{x, 0, 0, 0, 0}, {x, 1, 0, 0, 0}, {x, 1, 1, 0, 0}}
                       : std::vector<V>{{x, 0, 0, 0, 0}, {x, 1, 1, 0, 0}, {x, 1, 0, 0, 0}});
        p.Plane = qPlane_tag();
        p.Plane.vNormal.Set(plusX ? 1.0f : -1.0f, 0, 0);
        p.Plane.fD = plusX ? -x : x;
        return p;
    };
    {
        // x = 1, 2, 3, 4: the outer two have everything on one side; 2 and 3 tie with score 1
        // (|1 - 2|): the earlier wins.
        qPoly_tag  polys[4] = {wall(1), wall(2), wall(3), wall(4)};
        qPlane_tag out;
        ASSERT_TRUE(level->Find_Splitter(polys, 4, &out));
        EXPECT_EQ(-2.0f, out.fD);
        EXPECT_TRUE(polys[1].bUsedAsSplitter);
        EXPECT_FALSE(polys[2].bUsedAsSplitter);
        // Asked again, the used one is passed over: now 3 is the choice.
        ASSERT_TRUE(level->Find_Splitter(polys, 4, &out));
        EXPECT_EQ(-3.0f, out.fD);
    }
    {
        // Everything in front of or in the plane of the first: never chosen, whatever the
        // score; a polygon whose neighbours span it counts them three times but is a splitter.
        qPoly_tag  polys[3] = {wall(0), wall(1), wall(0)};
        qPlane_tag out;
        EXPECT_FALSE(level->Find_Splitter(polys, 3, &out)) << "front and coplanar only";
    }
    {
        qPoly_tag spanning = Poly({{-1, 0, 5, 0, 0}, {1, 0, 5, 0, 0}, {1, 1, 5, 0, 0}});
        spanning.Plane = level->PolyToPlane(&spanning); // z = 5, everything else spans nothing
        qPoly_tag  polys[2] = {spanning, wall(0)};
        qPlane_tag out;
        ASSERT_TRUE(level->Find_Splitter(polys, 2, &out)) << "a spanned plane divides";
        EXPECT_EQ(1.0f, out.vNormal.x) << "the wall, which the other polygon spans";
    }
    qPlane_tag out;
    qPoly_tag  one = wall(0);
    EXPECT_FALSE(level->Find_Splitter(&one, 1, &out));
}

TEST_F(BspTreeTest, CoplanarPolygonsGoToTheSideTheyFace)
{
    WriteTexture("t.ppm");
    // Walls z = 10 and z = 30 facing -z; at z = 20 the splitter (facing -z), then a polygon in
    // the same plane facing +z, then one facing -z.
    qtest::WriteFile("level.txt", WallZ(0, 0, 1, 1, 10, "t.ppm") + WallZ(0, 0, 1, 1, 20, "t.ppm") +
                                      WallZ(0, 0, 1, 1, 30, "t.ppm") +
                                      WallZ(2, 0, 3, 1, 20, "t.ppm", true) +
                                      WallZ(4, 0, 5, 1, 20, "t.ppm"));
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    qNode_tag& root = level->Root();
    ASSERT_FALSE(root.bIsLeaf);
    EXPECT_EQ(-1.0f, root.Plane.vNormal.z);
    EXPECT_EQ(20.0f, root.Plane.fD);
    EXPECT_EQ(nullptr, root.pPolys) << "inner nodes keep no polygons";
    // Front (z < 20): z = 10, the splitter, the same-facing one. Back: z = 30, the +z one.
    std::vector<qPoly_tag*> front, back;
    std::vector<qNode_tag*> leaves;
    level->Leaves(root.pFront, leaves);
    for (qNode_tag* l : leaves)
        for (int i = 0; i < l->iNumPolys; ++i)
            front.push_back(&l->pPolys[i]);
    leaves.clear();
    level->Leaves(root.pBack, leaves);
    for (qNode_tag* l : leaves)
        for (int i = 0; i < l->iNumPolys; ++i)
            back.push_back(&l->pPolys[i]);
    ASSERT_EQ(3u, front.size());
    ASSERT_EQ(2u, back.size());
    int facingPlus = 0;
    for (qPoly_tag* p : back)
        facingPlus += p->Plane.vNormal.z > 0;
    EXPECT_EQ(1, facingPlus);
    for (qPoly_tag* p : front)
        EXPECT_LE(p->aVertices[0].z, 20.0f);

    // A normal dot product of exactly 0 goes to the front. Only a record whose plane was set
    // by hand has one: P lies in the splitter's plane but claims a sideways normal.
    auto       probe = NewLevel();
    qPoly_tag* polys = static_cast<qPoly_tag*>(std::malloc(sizeof(qPoly_tag) * 4));
    new (polys + 0) qPoly_tag(Poly({{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}})); // S
    new (polys + 1) qPoly_tag(Poly({{2, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}})); // P
    new (polys + 2)
        qPoly_tag(Poly({{0, 0, -5, 0, 0}, {0, 1, -5, 0, 0}, {1, 1, -5, 0, 0}}));          // front
    new (polys + 3) qPoly_tag(Poly({{0, 0, 5, 0, 0}, {0, 1, 5, 0, 0}, {1, 1, 5, 0, 0}})); // back
    for (int i = 0; i < 4; ++i)
    {
        polys[i].Plane = probe->PolyToPlane(&polys[i]);
        polys[i].bUsedAsSplitter = i != 0;
    }
    polys[1].Plane.vNormal.Set(1, 0, 0);
    qNode_tag& node = probe->Root();
    node.pPolys = polys;
    node.iNumPolys = 4;
    probe->Create_BSP_Tree(&node);
    ASSERT_FALSE(node.bIsLeaf);
    ASSERT_EQ(3, node.pFront->iNumPolys) << "S, P and the polygon in front";
    EXPECT_EQ(2.0f, node.pFront->pPolys[1].aVertices[0].x);
    EXPECT_EQ(1, node.pBack->iNumPolys);
}

TEST_F(BspTreeTest, SingleLeafLevels)
{
    WriteTexture("t.ppm");
    // A closed box seen from inside: six walls facing in, a convex set.
    const std::string room =
        WallZ(-5, -5, 5, 5, 5, "t.ppm") + WallZ(-5, -5, 5, 5, -5, "t.ppm", true) +
        WallX(5, -5, -5, 5, 5, "t.ppm") + WallX(-5, -5, -5, 5, 5, "t.ppm", true);
    for (const std::string& text : {WallZ(0, 0, 1, 1, 0, "t.ppm"), room})
    {
        qtest::WriteFile("level.txt", text);
        auto level = NewLevel();
        ASSERT_TRUE(level->Load("", "level.txt"));
        EXPECT_TRUE(level->Root().bIsLeaf);
        EXPECT_EQ(nullptr, level->Root().pFront);
        EXPECT_EQ(0, level->NodesUsed());
#ifdef _DEBUG
        EXPECT_EQ(1, level->NodeCount());
        EXPECT_EQ(0, level->Splits());
        EXPECT_EQ(1, level->LeafCount());
        EXPECT_EQ(1, level->NodesBuilt());
#endif
    }
}

// A spanning polygon of 20 vertices whose larger side gets 21: that side is cut into fans of
// at most 15 vertices, each with the texture and plane, covering the same area.
TEST_F(BspTreeTest, SplitPartsLargerThanARecordBecomeSeveralPolygons)
{
    WriteTexture("t.ppm");
    std::vector<V> circle;
    for (int i = 0; i < 20; ++i)
    {
        const float a = -2.0f * 3.14159265f * float(i) / 20.0f; // clockwise seen from -z
        circle.push_back({10 * std::cos(a), 10 * std::sin(a), 0, 0, 0});
    }
    // The cutter: a wall x = 9 facing -x, wholly in front of the disc's plane (z >= 0).
    // The file allows 13 triangles: the disc brings one, its outline is what gets split.
    qtest::WriteFile("level.txt",
                     Record(circle, "t.ppm", "1\n0 1 2 -1\n") + WallX(9, -20, 0, 20, 10, "t.ppm"));
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    ASSERT_FALSE(level->Root().bIsLeaf);
    EXPECT_EQ(1.0f, -level->Root().Plane.vNormal.x) << "the wall is the splitter";
    float area = 0;
    int   discParts = 0;
    for (qPoly_tag* p : level->Polygons())
    {
        ASSERT_LE(p->iNumVertices, 20);
        ASSERT_LE(p->iNumIndices, 40);
        EXPECT_EQ(3 * (p->iNumVertices - 2), p->iNumIndices);
        for (int i = 0; i < p->iNumIndices; ++i)
            ASSERT_LT(p->awIndices[i], p->iNumVertices);
        if (p->aVertices[0].z == 0.0f && p->aVertices[1].z == 0.0f && p->aVertices[2].z == 0.0f)
        {
            ++discParts;
            area += FanArea(*p);
            EXPECT_EQ(0, p->wTexture);
            EXPECT_NEAR(-1.0f, p->Plane.vNormal.z, 1e-5f);
        }
    }
    EXPECT_EQ(3, discParts) << "the small side in one fan, the large side in two";
    float whole = 0; // twice the disc's area, from its own fan
    for (size_t i = 1; i + 1 < circle.size(); ++i)
    {
        qVector3 e1(circle[i].x - circle[0].x, circle[i].y - circle[0].y, 0);
        qVector3 e2(circle[i + 1].x - circle[0].x, circle[i + 1].y - circle[0].y, 0);
        whole += (e1 % e2).Len();
    }
    EXPECT_NEAR(whole, area, 1e-3f * whole);
}

TEST_F(BspTreeTest, ThePoolLimitMakesLeavesThatKeepTheirPolygons)
{
    WriteTexture("t.ppm");
    auto level = NewLevel();
    qtest::WriteFile("level.txt", WallZ(0, 0, 1, 1, 10, "t.ppm") + WallZ(0, 0, 1, 1, 20, "t.ppm") +
                                      WallZ(0, 0, 1, 1, 30, "t.ppm"));
    ASSERT_TRUE(level->LoadLevelData(const_cast<char*>(""), const_cast<char*>("level.txt")));
    level->NodesUsed() = MAX_NODES - 2;
    ClearLog();
    level->Create_BSP_Tree(&level->Root());
    EXPECT_TRUE(Logged("   Fehler: MAX_NODES erreicht \n"));
    qNode_tag& root = level->Root();
    EXPECT_TRUE(root.bIsLeaf);
    EXPECT_EQ(3, root.iNumPolys);
    EXPECT_NE(nullptr, root.pPolys);
    EXPECT_EQ(MAX_NODES - 2, level->NodesUsed());

    // One short of the limit still builds.
    auto other = NewLevel();
    ASSERT_TRUE(other->LoadLevelData(const_cast<char*>(""), const_cast<char*>("level.txt")));
    other->NodesUsed() = MAX_NODES - 3;
    ClearLog();
    other->Create_BSP_Tree(&other->Root());
    EXPECT_FALSE(other->Root().bIsLeaf);
    EXPECT_EQ(MAX_NODES - 1, other->NodesUsed());
    EXPECT_EQ(std::string::npos, Log().find("MAX_NODES"));
    // Put the pool back into a state the destructor walks: nodes below were never handed out.
    other->Shutdown();
    level->Shutdown();
}

TEST_F(BspTreeTest, BoxesSpanEveryUsedVertex)
{
    auto      level = NewLevel();
    qPoly_tag polys[2] = {
        Poly({{1, 2, 3, 0, 0}, {-4, 5, 0, 0, 0}, {0, 0, 9, 0, 0}}),
        Poly({{7, -1, 2, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, -8, 0, 0, 0}})};
    polys[1].iNumVertices = 3; // the fourth vertex is not in use
    qBox_tag box = level->Create_BoundingBox(polys, 2);
    EXPECT_EQ(-4.0f, box.vMin.x);
    EXPECT_EQ(-1.0f, box.vMin.y);
    EXPECT_EQ(0.0f, box.vMin.z);
    EXPECT_EQ(7.0f, box.vMax.x);
    EXPECT_EQ(5.0f, box.vMax.y);
    EXPECT_EQ(9.0f, box.vMax.z);
    EXPECT_EQ(1.5f, box.vCentre.x);
}

TEST_F(BspTreeTest, RoomsWithPillarsSplitIntoAConsistentTree)
{
    WriteTexture("t.ppm");
    // Two rooms joined along x with a pillar in each: enough for splits.
    std::string text;
    for (int r = 0; r < 2; ++r)
    {
        const float x0 = r * 20.0f;
        text +=
            WallZ(x0, 0, x0 + 20, 10, 20, "t.ppm") + WallZ(x0, 0, x0 + 20, 10, 0, "t.ppm", true);
        text += WallX(x0 + 9, 0, 9, 10, 11, "t.ppm") + WallX(x0 + 11, 0, 9, 10, 11, "t.ppm", true);
        text += WallZ(x0 + 9, 0, x0 + 11, 10, 9, "t.ppm") +
                WallZ(x0 + 9, 0, x0 + 11, 10, 11, "t.ppm", true);
    }
    text += WallX(0, 0, 0, 10, 20, "t.ppm", true) + WallX(40, 0, 0, 10, 20, "t.ppm");
    qtest::WriteFile("level.txt", text);
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    // Every inner node has both children, every leaf its polygons, and the boxes nest.
    std::function<void(qNode_tag*, int&)> check = [&](qNode_tag* node, int& leaves)
    {
        if (node->bIsLeaf)
        {
            ++leaves;
            EXPECT_GT(node->iNumPolys, 0);
            EXPECT_NE(nullptr, node->pPolys);
            return;
        }
        ASSERT_NE(nullptr, node->pFront);
        ASSERT_NE(nullptr, node->pBack);
        EXPECT_EQ(nullptr, node->pPolys);
        for (qNode_tag* child : {node->pFront, node->pBack})
        {
            EXPECT_GE(child->Box.vMin.x, node->Box.vMin.x - 1e-4f);
            EXPECT_LE(child->Box.vMax.x, node->Box.vMax.x + 1e-4f);
            check(child, leaves);
        }
    };
    int leaves = 0;
    check(&level->Root(), leaves);
    EXPECT_GT(leaves, 1);
    EXPECT_EQ(2 * (leaves - 1), level->NodesUsed());
#ifdef _DEBUG
    EXPECT_EQ(leaves, level->LeafCount());
    EXPECT_EQ(1 + level->NodesUsed(), level->NodeCount());
    EXPECT_EQ(1 + level->NodesUsed(), level->NodesBuilt());
    EXPECT_EQ(14, level->PolysLoaded());
    EXPECT_EQ(14 + level->Splits(), int(level->Polygons().size()));
#endif
}

} // namespace
