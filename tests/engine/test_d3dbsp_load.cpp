// qD3DBsp's level file reader: the sample square, token freedom, colour tokens, paths, growth,
// every malformed record (with its log line), missing files and textures, planes of polygons
// whose first vertices lie on one line, empty levels, reloading, copies and destruction.
#include "qbsptest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

using namespace bsptest;

using BspLoadTest = BspTest;

// One record of the level format: the vertex count, then x y z tu tv for each vertex, the triangle
// count, three vertex indices and a colour for each triangle, and last the texture name. The tests
// below rearrange or damage records of this shape.
const char kSquare[] = "4\n"
                       "0 0 0 0 1\n"
                       "0 10 0 0 0\n"
                       "10 10 0 1 0\n"
                       "10 0 0 1 1\n"
                       "2\n"
                       "0 1 2 -1\n"
                       "0 2 3 -1\n"
                       "wall.ppm\n";

// Checks that a level holds exactly the polygon of kSquare in a single leaf. The ASSERT macros
// return from this helper alone, so a caller goes on after a failed one. The square's texture must
// load and be the level's first, since wTexture is expected to be 0.
void ExpectSquare(Probe& level)
{
    qNode_tag& root = level.Root();
    ASSERT_TRUE(root.bIsLeaf);
    ASSERT_EQ(1, root.iNumPolys);
    const qPoly_tag& p = root.pPolys[0];
    ASSERT_EQ(4, p.iNumVertices);
    const float expected[4][5] = {
        {0, 0, 0, 0, 1}, {0, 10, 0, 0, 0}, {10, 10, 0, 1, 0}, {10, 0, 0, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const qVertex_Bsp_tag& v = p.aVertices[i];
        EXPECT_EQ(expected[i][0], v.x);
        EXPECT_EQ(expected[i][1], v.y);
        EXPECT_EQ(expected[i][2], v.z);
        EXPECT_EQ(expected[i][3], v.tu);
        EXPECT_EQ(expected[i][4], v.tv);
        // Both triangles carry the colour -1 and between them name all four vertices. White is
        // also what an unnamed vertex keeps, so this line can't tell the two apart; the colour
        // token test below does.
        EXPECT_EQ(0xFFFFFFFFu, v.diffuse);
    }
    ASSERT_EQ(6, p.iNumIndices);
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], p.awIndices[i]);
    EXPECT_EQ(0, p.wTexture);
    EXPECT_FALSE(p.bUsedAsSplitter);
    // (p1 - p0) x (p2 - p0) = (0, 10, 0) x (10, 10, 0) = (0, 0, -100); d at p2.
    EXPECT_EQ(0.0f, p.Plane.vNormal.x);
    // EXPECT_EQ compares floats with ==, so a component or distance that comes out as -0.0 still
    // equals 0.0f. Dividing (0, 0, -100) by its length 100 gives exactly -1 for z, which is why no
    // tolerance is needed.
    EXPECT_EQ(0.0f, p.Plane.vNormal.y);
    EXPECT_EQ(-1.0f, p.Plane.vNormal.z);
    EXPECT_EQ(0.0f, p.Plane.fD);
    EXPECT_EQ(0.0f, root.Box.vMin.x);
    EXPECT_EQ(10.0f, root.Box.vMax.y);
    // The middle of the box's x range: (0 + 10) / 2.
    EXPECT_EQ(5.0f, root.Box.vCentre.x);
}

TEST_F(BspLoadTest, SampleSquareLoadsWithTheFullLog)
{
    // The texture has to be on disk before Load. Without it the load still succeeds, but the log
    // gains failure lines and the polygon gets the id 0xFFFF instead of 0.
    WriteTexture("wall.ppm");
    qtest::WriteFile("level.txt", kSquare);
    ClearLog();
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    ExpectSquare(*level);
    // The root counts as a node here, so an unsplit level reports one node and no splits.
    restest::ExpectLog("qD3DBsp::Init -> Starte Bausm Erstellung {\n"
                       "   Lese Polygonliste aus \"level.txt\"\n"
                       "   New Texture: wall.ppm\n"
                       "\n   Polygone aus Leveldatei geladen \n"
                       "   BSP Baum erstellt: \n"
                       "   -> Anzahl Splits: 0\n"
                       "   -> Anzahl Nodes: 1\n"
                       " } \n");
}

TEST_F(BspLoadTest, LineBreaksAndWhiteSpaceCarryNoMeaning)
{
    WriteTexture("wall.ppm");
    // The same tokens in three forms: all on one line, broken up in the middle of records by tabs,
    // carriage returns, form feeds and vertical tabs, and in the sample's own lines without the
    // last line break. The first and third end right after the texture name, so the end of the
    // file must also close a token.
    const std::vector<std::string> layouts = {
        "4 0 0 0 0 1 0 10 0 0 0 10 10 0 1 0 10 0 0 1 1 2 0 1 2 -1 0 2 3 -1 wall.ppm",
        "\r\n\t 4\r\n0\t0 0 0 1\n\n\n0 10 0 0\n0 10 10 0 1 0 10 0 0 1 1 2 0 1 2 -1\f0 2 3 "
        "-1\vwall.ppm\t\t \n\n",
        "4\n0 0 0 0 1\n0 10 0 0 0\n10 10 0 1 0\n10 0 0 1 1\n2\n0 1 2 -1\n0 2 3 -1\nwall.ppm"};
    for (const std::string& text : layouts)
    {
        SCOPED_TRACE(text);
        qtest::WriteFile("level.txt", text);
        auto level = NewLevel();
        ASSERT_TRUE(level->Load("", "level.txt"));
        ExpectSquare(*level);
    }
}

TEST_F(BspLoadTest, ColourTokensAreIntegerConstantsOfAnyBaseAndLaterTrianglesWin)
{
    WriteTexture("t.ppm");
    // The base follows the prefix as in C: 0777 is octal, 7 * 64 + 7 * 8 + 7 = 511 = 0x1FF. A
    // negative value wraps into the DWORD, so -0x1 becomes 0xFFFFFFFF. 9999999 has seven
    // characters, the longest colour the reader accepts.
    struct Case
    {
        const char* token;
        DWORD       colour;
    } cases[] = {{"-1", 0xFFFFFFFF},   {"0xFF00", 0x0000FF00},
                 {"0777", 0x000001FF}, {"0X1f", 0x1F},
                 {"+12", 12},          {"0", 0},
                 {"-0x1", 0xFFFFFFFF}, {"9999999", 9999999}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.token);
        // Vertex 0 and 2 are named by both triangles: the second's colour stays.
        qtest::WriteFile("level.txt", std::string("4 0 0 0 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 0 2 ") +
                                          "0 1 2 0x1234 2 3 0 " + c.token + " t.ppm");
        auto level = NewLevel();
        ASSERT_TRUE(level->Load("", "level.txt"));
        const qPoly_tag& p = level->Root().pPolys[0];
        EXPECT_EQ(c.colour, p.aVertices[0].diffuse);
        // Vertex 1 belongs to the first triangle alone (0 1 2), so nothing overwrites its 0x1234.
        // Vertex 3 belongs to the second alone and takes the colour under test.
        EXPECT_EQ(0x1234u, p.aVertices[1].diffuse);
        EXPECT_EQ(c.colour, p.aVertices[2].diffuse);
        EXPECT_EQ(c.colour, p.aVertices[3].diffuse);
    }
}

TEST_F(BspLoadTest, UnnamedVerticesStayWhite)
{
    WriteTexture("t.ppm");
    // Four vertices but a single triangle, 0 1 2, with the colour 0x10. Vertex 3 is in no
    // triangle, so no colour token reaches it and it must keep the initial white.
    qtest::WriteFile("level.txt", "4 0 0 0 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 0 1 0 1 2 0x10 t.ppm");
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    EXPECT_EQ(0xFFFFFFFFu, level->Root().pPolys[0].aVertices[3].diffuse);
}

TEST_F(BspLoadTest, DirectoryIsJoinedWithoutSeparatorAndNullMeansNone)
{
    WriteTexture("lvwall.ppm", 0x102030);
    WriteTexture("wall.ppm", 0x405060);
    qtest::WriteFile("lvlevel.txt", kSquare);
    qtest::WriteFile("level.txt", kSquare);
    auto joined = NewLevel();
    ClearLog();
    // "lv" and "level.txt" become "lvlevel.txt", so a real directory has to be passed with its
    // trailing slash. The same prefix goes before the texture name, giving "lvwall.ppm".
    ASSERT_TRUE(joined->Load("lv", "level.txt"));
    EXPECT_TRUE(Logged("   Lese Polygonliste aus \"lvlevel.txt\"\n   New Texture: lvwall.ppm\n"));

    auto plain = NewLevel();
    ClearLog();
    char file[] = "level.txt";
    // Init is called directly because the null directory is the case under test. The log must then
    // show both file names without a prefix.
    ASSERT_TRUE(plain->Init(nullptr, file));
    EXPECT_TRUE(Logged("   Lese Polygonliste aus \"level.txt\"\n   New Texture: wall.ppm\n"));
    ExpectSquare(*plain);
}

TEST_F(BspLoadTest, TwoHundredFiftyPolygonsGrowTheArrayAndKeepFileOrder)
{
    WriteTexture("t.ppm");
    std::string text;
    for (int i = 0; i < 250; ++i)
        text += WallZ(float(i), 0, float(i) + 1, 1, 5, "t.ppm"); // one plane, one facing
    qtest::WriteFile("level.txt", text);
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "level.txt"));
    qNode_tag& root = level->Root();
    ASSERT_TRUE(root.bIsLeaf) << "coplanar polygons facing one way never split";
    ASSERT_EQ(250, root.iNumPolys);
    // Wall i spans x from i to i + 1, so the x of its first vertex is its place in the file. A
    // polygon lost, repeated or swapped while the array grows shows up at its index.
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ(float(i), root.pPolys[i].aVertices[0].x) << i;
    // All 250 records name the same file, which must be held once and shared, not loaded for each
    // polygon.
    EXPECT_EQ(1, level->TexMan().GetNumTextures());
#ifdef _DEBUG
    // These counters exist in the debug library alone. Each wall adds 4 vertices, 2 triangles and
    // 6 indices: 250 * 4 = 1000, 250 * 2 = 500, 250 * 6 = 1500.
    EXPECT_EQ(250, level->PolysLoaded());
    EXPECT_EQ(1000, level->VertsLoaded());
    EXPECT_EQ(500, level->TrisLoaded());
    EXPECT_EQ(1500, level->IndicesLoaded());
#endif
}

TEST_F(BspLoadTest, WhiteSpaceOnlyAndEmptyFilesGiveOneEmptyLeaf)
{
    for (const char* text : {"", " \n\t\r\n  "})
    {
        qtest::WriteFile("level.txt", text);
        auto level = NewLevel();
        ASSERT_TRUE(level->Load("", "level.txt"));
        qNode_tag& root = level->Root();
        EXPECT_TRUE(root.bIsLeaf);
        EXPECT_EQ(0, root.iNumPolys);
        EXPECT_EQ(nullptr, root.pPolys);
        EXPECT_EQ(0.0f, root.Box.vMin.x);
        EXPECT_EQ(0.0f, root.Box.vMax.z);
        qVector3  camera;
        const int draws = DrawCalls();
        // An empty level still has a tree, its root leaf, so Render succeeds and draws nothing.
        // That differs from a failed load or a Shutdown, after which there is no tree and Render
        // returns false.
        EXPECT_TRUE(level->Render(camera));
        EXPECT_EQ(draws, DrawCalls());
    }
}

// Each malformed record fails the load, names its polygon and line, and keeps nothing.
TEST_F(BspLoadTest, MalformedRecordsFailWithTheirPosition)
{
    WriteTexture("t.ppm");
    const std::string good = "3 0 0 0 0 0 0 1 0 0 0 1 1 0 0 0 1 0 1 2 -1 t.ppm\n";
    // One character over the limit of 51.
    const std::string name52(52, 'n');
    struct Case
    {
        std::string second; // the second record, on lines 2 and following
        int         line;
        const char* what;
    } cases[] = {
        {"2 0 0 0 0 0 0 1 0 0 0 0 t.ppm", 2, "Eckenzahl nicht zwischen 3 und 20"},
        {"21", 2, "Eckenzahl nicht zwischen 3 und 20"},
        {"x3", 2, "Eckenzahl ist keine Zahl"},
        {"3.0 0 0 0 0 0", 2, "Eckenzahl ist keine Zahl"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 1x", 5, "Eckpunkt: Zahl erwartet"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n14", 6, "Dreieckszahl nicht zwischen 0 und 13"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n-1", 6, "Dreieckszahl nicht zwischen 0 und 13"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n1\n0 1 3 -1 t.ppm", 7,
         "Index nicht kleiner als die Eckenzahl"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n1\n0 -1 2 -1 t.ppm", 7,
         "Index nicht kleiner als die Eckenzahl"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n1\n0 1 2 0x123456 t.ppm", 7,
         "Farbe laenger als 7 Zeichen"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n1\n0 1 2 white t.ppm", 7, "Farbe ist keine Zahl"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n1\n0 1 2 -1\n" + name52, 8,
         "Texturname laenger als 51 Zeichen"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0 0 0\n1\n0 1 2 -1", 7, "Dateiende im Polygon"},
        {"3\n0 0 0 0 0\n0 1 0 0 0\n1 1 0", 5, "Dateiende im Polygon"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second);
        qtest::WriteFile("level.txt", good + c.second);
        ClearLog();
        auto level = NewLevel();
        EXPECT_FALSE(level->Load("", "level.txt"));
        // Two lines in a row: the reader's own message with polygon, line and cause, then Init's
        // note that loading failed. Matching them as one string also fixes their order.
        EXPECT_TRUE(Logged("Fehler: Leveldatei \"level.txt\", Polygon 2, Zeile " +
                           std::to_string(c.line) + ": " + c.what +
                           "\nqD3DBsp:: Init -> Fehler: LoadLevelData failed\n"));
        EXPECT_EQ(nullptr, level->Root().pPolys);
        EXPECT_EQ(0, level->Root().iNumPolys);
        EXPECT_EQ(0, level->TexMan().GetNumTextures()) << "the textures of the read part go";
        qVector3 camera;
        EXPECT_FALSE(level->Render(camera)) << "no tree, nothing drawn";
    }
}

TEST_F(BspLoadTest, OverlongPathsFail)
{
    WriteTexture("t.ppm");
    const std::string dir(250, 'd');
    auto              level = NewLevel();
    ClearLog();
    EXPECT_FALSE(level->Load(dir, "level.txt")); // 259 characters
    EXPECT_TRUE(Logged("Fehler: BSP Level Pfad laenger als 255 Zeichen\n"));

    // A level path that fits, with a texture name that makes the texture path too long: the
    // directory is a chain of short names, so that it exists and the file opens.
    std::string deep;
    // 40 * 6 = 240 characters. With "l.txt" the level path has 245 and fits. The texture name has
    // 30 + 4 = 34, within the limit for names, but joined to the directory it makes 274, so the
    // path check is the one that must catch it.
    for (int i = 0; i < 40; ++i)
        deep += "abcde/";
    ASSERT_EQ(0, std::system(("mkdir -p " + deep).c_str()));
    qtest::WriteFile(deep + "l.txt",
                     "3 0 0 0 0 0 0 1 0 0 0 1 1 0 0 0 1 0 1 2 -1 " + std::string(30, 't') + ".ppm");
    ClearLog();
    EXPECT_FALSE(level->Load(deep, "l.txt")); // 240 + 34
    EXPECT_TRUE(Logged("Polygon 1, Zeile 1: Texturpfad laenger als 255 Zeichen\n"));
}

TEST_F(BspLoadTest, MissingLevelFileFails)
{
    auto level = NewLevel();
    ClearLog();
    EXPECT_FALSE(level->Load("", "nothing.txt"));
    // The log has no "Lese Polygonliste" line, as there was no file to read from; the failure
    // comes right after the opening line.
    restest::ExpectLog("qD3DBsp::Init -> Starte Bausm Erstellung {\n"
                       "Fehler: BSP Level nicht gefunden\n"
                       "qD3DBsp:: Init -> Fehler: LoadLevelData failed\n");
}

TEST_F(BspLoadTest, MissingTextureGivesInvalidIdAndThePolygonIsStillDrawn)
{
    // Only the level file is written. The directory "lv" turns the texture name into "lvwall.ppm",
    // which doesn't exist.
    qtest::WriteFile("lvlevel.txt", kSquare);
    auto level = NewLevel();
    ClearLog();
    ASSERT_TRUE(level->Load("lv", "level.txt"));
    EXPECT_TRUE(Logged("TexMan::LoadFromFile -> D3DXCreateTextureFromFile failed\n"
                       "Fehler: INVALID_TEXTURE: lvwall.ppm\n"));
    ASSERT_EQ(1, level->Root().iNumPolys);
    // 0xFFFF marks a polygon without a texture. A missing image is therefore no load failure,
    // unlike a malformed record.
    EXPECT_EQ(0xFFFF, level->Root().pPolys[0].wTexture);

    platctl::SetD3DTrace(true);
    qVector3 camera(5, 5, -20);
    EXPECT_TRUE(level->Render(camera));
    EXPECT_EQ(1u, Traced("DrawIndexedPrimitiveUP").size());
    const std::vector<platctl::D3DCallRecord> textures = Traced("SetTexture");
    ASSERT_EQ(1u, textures.size());
    // Stage 0 must be set to null explicitly. If the call were skipped, the polygon would be drawn
    // with whatever texture was bound before it.
    EXPECT_EQ("0, " + PointerText(nullptr), textures[0].args) << "stage 0 left empty";
}

TEST_F(BspLoadTest, CollinearLeadingVerticesTakeTheNextPlaneAndAreaLessPolygonsAreDropped)
{
    WriteTexture("t.ppm");
    // First: (0,0,0) (1,0,0) (2,0,0) on one line, then (2,1,0): the plane of 0, 1 and 3.
    // Second: all on one line: dropped. Third: repeated first vertex, plane of 0, 2, 3.
    qtest::WriteFile("level.txt",
                     "4 0 0 0 0 0 1 0 0 0 0 2 0 0 0 0 2 1 0 0 0 2 0 1 2 -1 0 2 3 -1 t.ppm\n"
                     "3 0 0 0 0 0 1 1 1 0 0 2 2 2 0 0 1 0 1 2 -1 t.ppm\n"
                     "4 0 0 5 0 0 0 0 5 0 0 0 1 5 0 0 1 1 5 0 0 1 0 2 3 -1 t.ppm\n");
    auto level = NewLevel();
    ClearLog();
    ASSERT_TRUE(level->Load("", "level.txt"));
    // The message counts records of the file, dropped ones included.
    EXPECT_TRUE(Logged("   Polygon 2 (Zeile 2) ohne Flaeche verworfen\n"));
    qNode_tag& root = level->Root();
    // The two remaining polygons face each other: z = 5 lies in front of the +z plane at 0, and z
    // = 0 in front of the -z plane at 5. Neither plane parts them, so the root stays a leaf.
    ASSERT_TRUE(root.bIsLeaf);
    // The dropped record leaves no gap in the array, so index 1 below is the third record of the
    // file.
    ASSERT_EQ(2, root.iNumPolys);
    const qPlane_tag& a = root.pPolys[0].Plane;
    EXPECT_EQ(0.0f, a.vNormal.x);
    EXPECT_EQ(0.0f, a.vNormal.y);
    EXPECT_EQ(1.0f, a.vNormal.z); // (1,0,0) x (2,1,0)
    EXPECT_EQ(0.0f, a.fD);
    const qPlane_tag& b = root.pPolys[1].Plane;
    EXPECT_EQ(-1.0f, b.vNormal.z); // (0,1,0) x (1,1,0) from vertex 0
    EXPECT_EQ(5.0f, b.fD);
    // The repeated first vertex makes the first cross product zero. Normalising that would divide
    // by zero and give NaN, which the reader avoids by moving on to the next vertices.
    EXPECT_FALSE(std::isnan(b.vNormal.x));
}

TEST_F(BspLoadTest, PolyToPlaneOfTheFirstThreeVertices)
{
    // No level file is loaded: the plane is worked out from the polygon passed in, of which just
    // the vertex count and the positions are filled.
    auto      level = NewLevel();
    qPoly_tag p;
    p.iNumVertices = 3;
    const float pos[3][3] = {{1, 2, 3}, {1, 2, 5}, {4, 2, 3}};
    for (int i = 0; i < 3; ++i)
    {
        p.aVertices[i].x = pos[i][0];
        p.aVertices[i].y = pos[i][1];
        p.aVertices[i].z = pos[i][2];
    }
    // (0, 0, 2) x (3, 0, 0) = (0, 6, 0): normal +y, d = -(n . p2) = -2.
    qPlane_tag plane = level->PolyToPlane(&p);
    EXPECT_EQ(0.0f, plane.vNormal.x);
    EXPECT_EQ(1.0f, plane.vNormal.y);
    EXPECT_EQ(0.0f, plane.vNormal.z);
    EXPECT_EQ(-2.0f, plane.fD);
}

TEST_F(BspLoadTest, SecondInitStartsFromAnEmptyLevel)
{
    WriteTexture("a.ppm");
    WriteTexture("b.ppm");
    // Three parallel walls: one split node, two pool nodes.
    qtest::WriteFile("one.txt", WallZ(0, 0, 1, 1, 10, "a.ppm") + WallZ(0, 0, 1, 1, 20, "a.ppm") +
                                    WallZ(0, 0, 1, 1, 30, "a.ppm"));
    qtest::WriteFile("two.txt", WallZ(0, 0, 1, 1, 5, "b.ppm"));
    auto level = NewLevel();
    ASSERT_TRUE(level->Load("", "one.txt"));
    // NodesUsed counts nodes taken from the pool. The root is not one of them, so one split uses
    // two, and a level that is a single leaf uses none.
    EXPECT_EQ(2, level->NodesUsed());
    // There is no Shutdown in between: Init itself must drop the old tree, pool count and
    // textures. Leftovers would show as a second texture or as nodes still in use.
    ASSERT_TRUE(level->Load("", "two.txt"));
    EXPECT_EQ(0, level->NodesUsed());
    EXPECT_TRUE(level->Root().bIsLeaf);
    ASSERT_EQ(1, level->Root().iNumPolys);
    EXPECT_EQ(5.0f, level->Root().pPolys[0].aVertices[0].z);
    EXPECT_EQ(1, level->TexMan().GetNumTextures());
    char name[50];
    // The id stored in the polygon must lead to the new texture. A count of one alone would also
    // fit a stale "a.ppm".
    EXPECT_STREQ("b.ppm", level->TexMan().GetTextureName(name, level->Root().pPolys[0].wTexture));
#ifdef _DEBUG
    EXPECT_EQ(1, level->NodeCount());
    EXPECT_EQ(0, level->Splits());
    EXPECT_EQ(1, level->PolysLoaded());
#endif
    // The same file again after a Shutdown: textures are there to draw with.
    level->Shutdown();
    ASSERT_TRUE(level->Load("", "two.txt"));
    // Makes the transforms unreadable, so Render skips frustum culling and the wall is drawn
    // whatever view and projection the device holds.
    NoCulling();
    platctl::SetD3DTrace(true);
    qVector3 camera(0.5f, 0.5f, -10);
    EXPECT_TRUE(level->Render(camera));
    const std::vector<platctl::D3DCallRecord> textures = Traced("SetTexture");
    ASSERT_EQ(1u, textures.size());
    EXPECT_NE("0, " + PointerText(nullptr), textures[0].args);
}

TEST_F(BspLoadTest, ShutdownFreesTheLeavesAndReleasesTexturesAndRenderThenRefuses)
{
    WriteTexture("a.ppm");
    qtest::WriteFile("one.txt", WallZ(0, 0, 1, 1, 10, "a.ppm") + WallZ(0, 0, 1, 1, 20, "a.ppm") +
                                    WallZ(0, 0, 1, 1, 30, "a.ppm"));
    auto      level = NewLevel();
    // Taken after the level exists but before it loads, so the difference is what Load creates.
    // Shutdown has to bring the count back to exactly this number.
    const int live = platctl::LiveD3DObjects();
    ASSERT_TRUE(level->Load("", "one.txt"));
    EXPECT_LT(live, platctl::LiveD3DObjects());
    level->Shutdown();
    EXPECT_EQ(live, platctl::LiveD3DObjects()) << "the texture is released";
    EXPECT_EQ(nullptr, level->Root().pPolys);
    // The single split took two pool nodes, each a leaf with its own polygon array. Both pointers
    // must be null, or a second Shutdown or the destructor would free the arrays again.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(nullptr, level->Pool()[i].pPolys);
    const int draws = DrawCalls();
    const int shaders = platctl::D3DCallCount("IDirect3DDevice8::SetVertexShader");
    qVector3  camera;
    EXPECT_FALSE(level->Render(camera));
    EXPECT_EQ(draws, DrawCalls());
    // Render has to refuse before it touches the device's state, not merely draw nothing: the
    // vertex format isn't set either.
    EXPECT_EQ(shaders, platctl::D3DCallCount("IDirect3DDevice8::SetVertexShader"));
    level->Shutdown(); // twice is harmless
}

// Destruction without Shutdown frees the polygons (the sanitizer build sees any leak), and a
// copy owns its own tree: destroying the source leaves the copy whole.
TEST_F(BspLoadTest, CopiesAreDeepAndDestructionFreesThePolygons)
{
    WriteTexture("a.ppm");
    qtest::WriteFile("one.txt", WallZ(0, 0, 1, 1, 10, "a.ppm") + WallZ(0, 0, 1, 1, 20, "a.ppm") +
                                    WallZ(0, 0, 1, 1, 30, "a.ppm"));
    auto source = NewLevel();
    ASSERT_TRUE(source->Load("", "one.txt"));
    std::unique_ptr<Probe> copy(new Probe(*source));
    auto                   assigned = NewLevel();
    *assigned = *source;
    // Copy construction and assignment are separate paths, so both results go through the same
    // checks.
    for (Probe* c : {copy.get(), assigned.get()})
    {
        qNode_tag& root = c->Root();
        ASSERT_FALSE(root.bIsLeaf);
        // The child pointers must lead into the copy's own pool. Copied as they are, they would
        // still point into the source's nodes and dangle once the source is destroyed.
        EXPECT_EQ(&c->Pool()[0], root.pFront);
        EXPECT_EQ(&c->Pool()[1], root.pBack);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_NE(source->Pool()[i].pPolys, c->Pool()[i].pPolys);
            EXPECT_EQ(source->Pool()[i].iNumPolys, c->Pool()[i].iNumPolys);
        }
    }
    // The source goes before anything is drawn, so a polygon array or texture that the copy merely
    // shared would be gone by the time Render needs it.
    source.reset();
    NoCulling();
    platctl::SetD3DTrace(true);
    qVector3 camera(0.5f, 0.5f, 0);
    EXPECT_TRUE(copy->Render(camera));
    // All three walls, which takes the walk through the root and both of the copy's leaves.
    EXPECT_EQ(3u, Traced("DrawIndexedPrimitiveUP").size());
    EXPECT_NE("0, " + PointerText(nullptr), Traced("SetTexture")[0].args)
        << "the copy holds its own texture reference";
    // Assigning a level over a loaded one frees the old polygons first.
    *copy = *assigned;
    EXPECT_TRUE(copy->Render(camera));
}

} // namespace
