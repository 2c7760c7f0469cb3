// The demo's generated assets as the engine's readers take them: the level file within the
// limits of the level reader, quads that face the side they were asked to, the MD2 file's
// sections where its header says and its named animations, the particle file's twelve lines.
#include "levelgen.h"

#include "qtestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/qmd2model.h"

namespace
{

const std::string kAssets = QUARN_DEMO_ASSETS;

levelgen::Vec3 Normal(const levelgen::Vertex& a, const levelgen::Vertex& b,
                      const levelgen::Vertex& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return levelgen::Vec3{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

TEST(DemoLevel, FileKeepsWithinTheLevelReadersLimits)
{
    const std::string text = qtest::ReadFile(kAssets + "level.txt");
    ASSERT_FALSE(text.empty());
    // The build's file is the library's demo level, as the tool writes it.
    EXPECT_EQ(levelgen::FormatLevel(levelgen::MakeDemoLevel()), text);

    std::istringstream in(text);
    int                polygons = 0, n = 0;
    while (in >> n)
    {
        SCOPED_TRACE("polygon " + std::to_string(polygons));
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 20);
        std::vector<levelgen::Vertex> v(n);
        for (auto& x : v)
            ASSERT_TRUE(in >> x.x >> x.y >> x.z >> x.u >> x.v);
        int t = -1;
        ASSERT_TRUE(in >> t);
        ASSERT_GE(t, 0);
        ASSERT_LE(t, 13);
        for (int i = 0; i < t; ++i)
        {
            int         a, b, c;
            std::string colour;
            ASSERT_TRUE(in >> a >> b >> c >> colour);
            for (int k : {a, b, c})
                ASSERT_TRUE(k >= 0 && k < n) << k;
            // At most seven characters, read whole as an integer of automatic base.
            EXPECT_LE(colour.size(), 7u) << colour;
            char* end = nullptr;
            std::strtol(colour.c_str(), &end, 0);
            EXPECT_EQ('\0', *end) << colour;
        }
        std::string texture;
        ASSERT_TRUE(in >> texture);
        EXPECT_LE(texture.size(), 51u);
        EXPECT_TRUE(qtest::FileExists(kAssets + texture)) << texture;
        // A usable plane from the first three vertices, and every vertex in it.
        const levelgen::Vec3 nrm = Normal(v[0], v[1], v[2]);
        const float len = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z);
        ASSERT_GT(len, 1e-3f);
        for (const auto& p : v)
        {
            const float d = ((p.x - v[0].x) * nrm.x + (p.y - v[0].y) * nrm.y +
                             (p.z - v[0].z) * nrm.z) / len;
            EXPECT_NEAR(0.0f, d, 1e-4f);
        }
        ++polygons;
    }
    EXPECT_TRUE(in.eof()) << "trailing text after polygon " << polygons;
    EXPECT_GT(polygons, 40);
}

TEST(DemoLevel, QuadsFaceTheAskedSideWhicheverWayTheirCornersRun)
{
    // The engine draws the side from which the corners run clockwise, and takes the plane from
    // the first three: both follow the normal (p1 - p0) x (p2 - p0).
    const levelgen::Vec3 wall[4] = {{0, 0, 5}, {0, 3, 5}, {4, 3, 5}, {4, 0, 5}};
    const levelgen::Vec3 reversed[4] = {wall[3], wall[2], wall[1], wall[0]};
    struct Case
    {
        const levelgen::Vec3* corners;
        levelgen::Vec3        facing;
    };
    for (const Case& c : {Case{wall, {0, 0, -1}}, Case{wall, {0, 0, 1}}, Case{reversed, {0, 0, -1}},
                          Case{reversed, {0, 0, 1}}})
    {
        const levelgen::Polygon p = levelgen::MakeQuad(c.corners, c.facing, "t.bmp", "-1", 2.0f);
        ASSERT_EQ(4u, p.vertices.size());
        ASSERT_EQ(2u, p.triangles.size());
        const levelgen::Vec3 n = Normal(p.vertices[0], p.vertices[1], p.vertices[2]);
        EXPECT_GT(n.z * c.facing.z, 0.0f) << "facing " << c.facing.z;
        // Texture: two units per repeat, v growing downwards, u left to right as seen from
        // the front, so the same wall gets the same picture either way round.
        for (const levelgen::Vertex& v : p.vertices)
        {
            EXPECT_FLOAT_EQ(-v.y / 2.0f, v.v);
            EXPECT_FLOAT_EQ((c.facing.z < 0 ? v.x : -v.x) / 2.0f, v.u);
        }
    }
}

uint32_t Le(const std::string& s, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint32_t((unsigned char)s[at + i]) << (8 * i);
    return v;
}

TEST(DemoFigure, Md2SectionsLieWhereTheHeaderSaysAndNameTheAnimations)
{
    const std::string s = qtest::ReadFile(kAssets + "figure.md2");
    ASSERT_GE(s.size(), 68u);
    uint32_t h[17];
    for (int i = 0; i < 17; ++i)
        h[i] = Le(s, 4 * i, 4);
    EXPECT_EQ(0x32504449u, h[0]); // "IDP2"
    EXPECT_EQ(8u, h[1]);
    const uint32_t verts = h[6], st = h[7], tris = h[8], frames = h[10];
    EXPECT_EQ(40 + 4 * verts, h[4]);
    // The engine reads the sections one after the other behind the header, without seeking.
    EXPECT_EQ(68u, h[11]);
    EXPECT_EQ(h[11] + 64 * h[5], h[12]);
    EXPECT_EQ(h[12] + 4 * st, h[13]);
    EXPECT_EQ(h[13] + 12 * tris, h[14]);
    EXPECT_EQ(h[14] + h[4] * frames, h[16]);
    EXPECT_EQ(s.size(), h[16]);
    EXPECT_LE(frames, 512u);
    EXPECT_LE(verts, 2070u);
    for (uint32_t t = 0; t < tris; ++t)
        for (int k = 0; k < 6; ++k)
        {
            const uint32_t idx = Le(s, h[13] + 12 * t + 2 * k, 2);
            EXPECT_LT(idx, k < 3 ? verts : st) << "triangle " << t;
        }

    std::map<std::string, int> animations; // "run" -> frames named run01, run02, ...
    float                      tallest = 0;
    for (uint32_t f = 0; f < frames; ++f)
    {
        const size_t at = h[14] + size_t(h[4]) * f;
        const std::string name(s.c_str() + at + 24, strnlen(s.c_str() + at + 24, 16));
        ASSERT_GE(name.size(), 3u);
        const std::string base = name.substr(0, name.size() - 2);
        EXPECT_EQ(++animations[base], std::atoi(name.c_str() + base.size())) << name;
        float scaleZ, transZ;
        std::memcpy(&scaleZ, s.data() + at + 8, 4);
        std::memcpy(&transZ, s.data() + at + 20, 4);
        for (uint32_t v = 0; base == "stand" && v < verts; ++v)
            tallest = std::max(tallest, (unsigned char)s[at + 40 + 4 * v + 2] * scaleZ + transZ);
    }
    EXPECT_EQ((std::map<std::string, int>{{"run", 6}, {"stand", 4}, {"wave", 4}}), animations);
    EXPECT_NEAR(1.8f, tallest, 0.1f) << "standing, the figure is about 1.8 units tall (file z is up)";

    qMd2Model model;
    std::string path = kAssets + "figure.md2";
    ASSERT_EQ(1, model.Load(&path[0]));
    EXPECT_EQ(int(frames), model.GetFrameCount());
    EXPECT_EQ(int(tris), model.GetTriangleCount());
}

TEST(DemoFountain, PropertyFileHasTwelveCrLfLinesOfCommaSeparatedNumbers)
{
    const std::string text = qtest::ReadFile(kAssets + "fountain.txt");
    const int         fields[12] = {3, 1, 3, 3, 3, 3, 3, 3, 4, 4, 4, 2};
    size_t            at = 0;
    for (int line = 0; line < 12; ++line)
    {
        SCOPED_TRACE("line " + std::to_string(line + 1));
        const size_t end = text.find("\r\n", at);
        ASSERT_NE(std::string::npos, end);
        const std::string l = text.substr(at, end - at);
        int               count = 0;
        for (size_t p = 0; p <= l.size();)
        {
            size_t comma = l.find(',', p);
            if (comma == std::string::npos)
                comma = l.size();
            const std::string number = l.substr(p, comma - p);
            char*             stop = nullptr;
            std::strtod(number.c_str(), &stop);
            EXPECT_EQ('\0', *stop) << number;
            // The engine writes "%f": six decimals.
            EXPECT_EQ(6u, number.size() - number.find('.') - 1) << number;
            ++count;
            p = comma + 1;
        }
        EXPECT_EQ(fields[line], count) << l;
        at = end + 2;
    }
    EXPECT_EQ(text.size(), at) << "nothing after the twelfth line";
}

} // namespace
