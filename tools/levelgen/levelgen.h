// Level generator of the demo and the benchmarks: builds a walkable level of textured rooms,
// corridors and pillars as a polygon list and writes it in the engine's text level format.
// The same polygons can be taken in memory (a test or benchmark) or written to a file (CLI).
#ifndef QUARN_LEVELGEN_H
#define QUARN_LEVELGEN_H

#include <cstdio>
#include <string>
#include <vector>

namespace levelgen
{

struct Vec3
{
    float x, y, z;
};

struct Vertex
{
    float x, y, z; // position
    float u, v;    // texture coordinates
};

struct Triangle
{
    int         a, b, c; // vertex indices of the polygon
    std::string colour;  // colour token as the file carries it (at most 7 characters)
};

struct Polygon
{
    std::vector<Vertex>   vertices;  // 3 to 20, all in one plane
    std::vector<Triangle> triangles; // 0 to 13
    std::string           texture;   // file name relative to the level's directory
};

// A box-shaped room: floor at y 0, ceiling at `height`, walls facing inwards.
struct Room
{
    float minX, minZ, maxX, maxZ, height;
};

// Texture file names the level uses; the texture generator writes files of these names.
struct TextureSet
{
    std::string wall = "brick.bmp";
    std::string floor = "tiles.tga";
    std::string ceiling = "plaster.png";
    std::string pillar = "wood.jpg";
    std::string corridor = "metal.png";
};

struct Level
{
    std::vector<Polygon> polygons;
    Vec3                 start;    // a good camera start: inside the first room, eye height
    Vec3                 fountain; // where the demo places its particle fountain (floor level)
    Vec3                 figure;   // where the demo places its animated figure (floor level)
};

// The demo's level: three rooms joined by two corridors, pillars in the two larger rooms.
// `detail` (1 or more) subdivides floors and ceilings into detail x detail tiles, which gives
// benchmarks larger levels of the same layout.
Level MakeDemoLevel(const TextureSet& textures = TextureSet(), int detail = 1);

// A quad of four corners in order, textured with `uvScale` units per texture repeat, whose
// front face (clockwise as seen from the front, the side the engine draws) faces `facing`.
Polygon MakeQuad(const Vec3 corners[4], const Vec3& facing, const std::string& texture,
                 const std::string& colour, float uvScale);

// The level in the engine's text format: per polygon the vertex count, the vertices, the
// triangle count, the triangles with their colour tokens and the texture name, one item a line.
std::string FormatLevel(const Level& level);
// Writes FormatLevel to path; false (with errno set) when the file cannot be written.
bool WriteLevel(const Level& level, const std::string& path);

} // namespace levelgen

#endif
