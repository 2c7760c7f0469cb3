// Level generator: rooms are boxes seen from inside, walls with doorways are cut into the
// quads around the opening, corridors are tubes between two doorways, pillars are boxes seen
// from outside. Every polygon is a planar quad of two triangles with its front face inwards.
#include "levelgen.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace levelgen
{
namespace
{

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Colour tokens. The reader takes at most seven characters, so opaque tints are written as
// small negative numbers (0xFF000000 | rgb near white) and darker shades as plain decimals.
const char* kWhite = "-1";
const char* kWarm = "-999999";   // 0xFFF0BDC1: a warm tint for the floors
const char* kCool = "-986881";   // 0xFFF0F0FF: a cool tint for the corridors
const char* kShade = "-986896";  // 0xFFF0F0F0: ceilings a little darker

// One storey of a room or corridor is drawn from y 0 up; doorways are this high.
const float kDoorHeight = 3.0f;
const float kWallRepeat = 2.0f; // units per texture repeat on walls

struct Builder
{
    Level&            level;
    const TextureSet& tex;

    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 facing, const std::string& texture,
              const char* colour, float repeat)
    {
        const Vec3 corners[4] = {a, b, c, d};
        level.polygons.push_back(MakeQuad(corners, facing, texture, colour, repeat));
    }

    // A vertical wall strip between (x0, z0) and (x1, z1) from y0 to y1 facing `facing`.
    void Wall(float x0, float z0, float x1, float z1, float y0, float y1, Vec3 facing,
              const std::string& texture, const char* colour)
    {
        if (y1 - y0 <= 0.0f || (x0 == x1 && z0 == z1))
            return;
        Quad(Vec3{x0, y0, z0}, Vec3{x0, y1, z0}, Vec3{x1, y1, z1}, Vec3{x1, y0, z1}, facing,
             texture, colour, kWallRepeat);
    }

    // A horizontal rectangle at height y, split into detail x detail tiles.
    void Flat(float minX, float minZ, float maxX, float maxZ, float y, bool up,
              const std::string& texture, const char* colour, int detail)
    {
        const float dx = (maxX - minX) / detail;
        const float dz = (maxZ - minZ) / detail;
        for (int i = 0; i < detail; ++i)
            for (int j = 0; j < detail; ++j)
            {
                const float x0 = minX + dx * i, x1 = x0 + dx;
                const float z0 = minZ + dz * j, z1 = z0 + dz;
                Quad(Vec3{x0, y, z0}, Vec3{x0, y, z1}, Vec3{x1, y, z1}, Vec3{x1, y, z0},
                     Vec3{0.0f, up ? 1.0f : -1.0f, 0.0f}, texture, colour, 2.0f);
            }
    }

    // A wall along one side of a room, with doorways (start, end along the wall) cut out.
    // along: true for a wall running in x at fixed z, false for one running in z at fixed x.
    void DoorWall(bool alongX, float fixed, float from, float to, float height,
                  const std::vector<std::pair<float, float>>& doors, Vec3 facing)
    {
        float at = from;
        auto  strip = [&](float a, float b, float y0, float y1) {
            if (alongX)
                Wall(a, fixed, b, fixed, y0, y1, facing, tex.wall, kWhite);
            else
                Wall(fixed, a, fixed, b, y0, y1, facing, tex.wall, kWhite);
        };
        for (const auto& door : doors)
        {
            strip(at, door.first, 0.0f, height);
            strip(door.first, door.second, kDoorHeight, height); // lintel
            at = door.second;
        }
        strip(at, to, 0.0f, height);
    }

    void RoomBox(const Room& r, const std::vector<std::pair<float, float>> doors[4], int detail)
    {
        Flat(r.minX, r.minZ, r.maxX, r.maxZ, 0.0f, true, tex.floor, kWarm, detail);
        Flat(r.minX, r.minZ, r.maxX, r.maxZ, r.height, false, tex.ceiling, kShade, detail);
        // South (min z), north (max z), west (min x), east (max x); each faces the inside.
        DoorWall(true, r.minZ, r.minX, r.maxX, r.height, doors[0], Vec3{0, 0, 1});
        DoorWall(true, r.maxZ, r.minX, r.maxX, r.height, doors[1], Vec3{0, 0, -1});
        DoorWall(false, r.minX, r.minZ, r.maxZ, r.height, doors[2], Vec3{1, 0, 0});
        DoorWall(false, r.maxX, r.minZ, r.maxZ, r.height, doors[3], Vec3{-1, 0, 0});
    }

    // A corridor running along x (alongX) or z from `from` to `to`, centred on `centre`.
    void Corridor(bool alongX, float centre, float halfWidth, float from, float to)
    {
        const float lo = centre - halfWidth, hi = centre + halfWidth;
        if (alongX)
        {
            Flat(from, lo, to, hi, 0.0f, true, tex.corridor, kCool, 1);
            Flat(from, lo, to, hi, kDoorHeight, false, tex.corridor, kShade, 1);
            Wall(from, lo, to, lo, 0.0f, kDoorHeight, Vec3{0, 0, 1}, tex.corridor, kCool);
            Wall(from, hi, to, hi, 0.0f, kDoorHeight, Vec3{0, 0, -1}, tex.corridor, kCool);
        }
        else
        {
            Flat(lo, from, hi, to, 0.0f, true, tex.corridor, kCool, 1);
            Flat(lo, from, hi, to, kDoorHeight, false, tex.corridor, kShade, 1);
            Wall(lo, from, lo, to, 0.0f, kDoorHeight, Vec3{1, 0, 0}, tex.corridor, kCool);
            Wall(hi, from, hi, to, 0.0f, kDoorHeight, Vec3{-1, 0, 0}, tex.corridor, kCool);
        }
    }

    // A square pillar from the floor to `height`, its four sides facing outwards.
    void Pillar(float cx, float cz, float half, float height)
    {
        const float x0 = cx - half, x1 = cx + half, z0 = cz - half, z1 = cz + half;
        Wall(x0, z0, x1, z0, 0.0f, height, Vec3{0, 0, -1}, tex.pillar, kWhite);
        Wall(x0, z1, x1, z1, 0.0f, height, Vec3{0, 0, 1}, tex.pillar, kWhite);
        Wall(x0, z0, x0, z1, 0.0f, height, Vec3{-1, 0, 0}, tex.pillar, kWhite);
        Wall(x1, z0, x1, z1, 0.0f, height, Vec3{1, 0, 0}, tex.pillar, kWhite);
    }
};

} // namespace

Polygon MakeQuad(const Vec3 corners[4], const Vec3& facing, const std::string& texture,
                 const std::string& colour, float uvScale)
{
    // The engine takes a polygon's plane from its first three vertices and draws the faces
    // that appear clockwise: both follow from a front normal (p1 - p0) x (p2 - p0) that points
    // to the viewer's side, so the corners are reversed when they run the other way.
    Vec3 c[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (Dot(Cross(Sub(c[1], c[0]), Sub(c[2], c[0])), facing) < 0.0f)
    {
        std::swap(c[1], c[3]);
    }
    // Texture coordinates from world positions: floors and ceilings map x and z, walls their
    // horizontal axis and the height (v grows downwards), so neighbouring polygons line up and
    // no texture is stretched or turned.
    const bool  flat = std::fabs(facing.y) > 0.5f;
    const float hx = -facing.z, hz = facing.x; // horizontal axis of a wall, left to right
    Polygon     p;
    p.texture = texture;
    for (int i = 0; i < 4; ++i)
    {
        const float u = flat ? c[i].x : c[i].x * hx + c[i].z * hz;
        const float v = flat ? c[i].z : -c[i].y;
        p.vertices.push_back(Vertex{c[i].x, c[i].y, c[i].z, u / uvScale, v / uvScale});
    }
    p.triangles.push_back(Triangle{0, 1, 2, colour});
    p.triangles.push_back(Triangle{0, 2, 3, colour});
    return p;
}

Level MakeDemoLevel(const TextureSet& textures, int detail)
{
    if (detail < 1)
        detail = 1;
    Level   level;
    Builder b{level, textures};

    // Hall A (start), hall B with four pillars to the north, room C to the east of B.
    const Room a{-6.0f, -6.0f, 6.0f, 6.0f, 4.0f};
    const Room bRoom{-8.0f, 14.0f, 8.0f, 30.0f, 5.0f};
    const Room c{16.0f, 18.0f, 28.0f, 30.0f, 4.5f};
    const float doorHalf = 1.5f;

    // Doorways per wall: south, north, west, east (start and end along the wall).
    std::vector<std::pair<float, float>> doorsA[4] = {{}, {{-doorHalf, doorHalf}}, {}, {}};
    std::vector<std::pair<float, float>> doorsB[4] = {
        {{-doorHalf, doorHalf}}, {}, {}, {{22.0f - doorHalf, 22.0f + doorHalf}}};
    std::vector<std::pair<float, float>> doorsC[4] = {
        {}, {}, {{22.0f - doorHalf, 22.0f + doorHalf}}, {}};
    b.RoomBox(a, doorsA, detail);
    b.RoomBox(bRoom, doorsB, detail);
    b.RoomBox(c, doorsC, detail);

    b.Corridor(false, 0.0f, doorHalf, a.maxZ, bRoom.minZ); // A to B, along z
    b.Corridor(true, 22.0f, doorHalf, bRoom.maxX, c.minX); // B to C, along x

    for (float px : {-4.0f, 4.0f})
        for (float pz : {18.5f, 25.5f})
            b.Pillar(px, pz, 0.6f, bRoom.height);
    b.Pillar(-3.5f, 3.0f, 0.5f, a.height);
    b.Pillar(25.0f, 27.0f, 0.5f, c.height);

    level.start = Vec3{0.0f, 1.7f, -4.5f};
    level.fountain = Vec3{0.0f, 0.0f, 22.0f};
    level.figure = Vec3{0.0f, 0.0f, 3.0f};
    return level;
}

std::string FormatLevel(const Level& level)
{
    std::string out;
    char        line[160];
    for (const Polygon& p : level.polygons)
    {
        std::snprintf(line, sizeof line, "%d\n", int(p.vertices.size()));
        out += line;
        for (const Vertex& v : p.vertices)
        {
            std::snprintf(line, sizeof line, "%g %g %g %g %g\n", v.x, v.y, v.z, v.u, v.v);
            out += line;
        }
        std::snprintf(line, sizeof line, "%d\n", int(p.triangles.size()));
        out += line;
        for (const Triangle& t : p.triangles)
        {
            std::snprintf(line, sizeof line, "%d %d %d %s\n", t.a, t.b, t.c, t.colour.c_str());
            out += line;
        }
        out += p.texture;
        out += '\n';
    }
    return out;
}

bool WriteLevel(const Level& level, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const std::string text = FormatLevel(level);
    const bool        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace levelgen
