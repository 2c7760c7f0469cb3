// Builds the figure's keyframes from six boxes (torso, head, two arms, two legs) posed per
// frame, and hands them to the tools' MD2 writer, which lays them out in file order behind the
// header, as a reader walks them.
#include "md2figure.h"

#include "textures.h"

#include "md2file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace assetgen
{
namespace
{

const float kPi = 3.14159265f;

struct V3
{
    float x, y, z;
};
V3    operator+(V3 a, V3 b) { return V3{a.x + b.x, a.y + b.y, a.z + b.z}; }
V3    operator-(V3 a, V3 b) { return V3{a.x - b.x, a.y - b.y, a.z - b.z}; }
V3    Cross(V3 a, V3 b) { return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One body part: a box of half extents `half` hanging from `pivot` (its centre sits at
// pivot + offset), turned about the x axis through the pivot by the pose's angle.
struct Part
{
    V3        pivot;
    V3        offset;
    V3        half;
    SkinField skin;
};

enum PartId
{
    kTorso,
    kHead,
    kArmLeft,
    kArmRight,
    kLegLeft,
    kLegRight,
    kPartCount
};

// Model space of the game: x right, y up, z forward, in metres; 1.8 m tall.
const Part kParts[kPartCount] = {
    {{0.0f, 0.85f, 0.0f}, {0.0f, 0.3f, 0.0f}, {0.22f, 0.3f, 0.12f}, kSkinTorso},
    {{0.0f, 1.45f, 0.0f}, {0.0f, 0.17f, 0.0f}, {0.12f, 0.14f, 0.12f}, kSkinHead},
    {{-0.3f, 1.42f, 0.0f}, {0.0f, -0.3f, 0.0f}, {0.06f, 0.3f, 0.06f}, kSkinArms},
    {{0.3f, 1.42f, 0.0f}, {0.0f, -0.3f, 0.0f}, {0.06f, 0.3f, 0.06f}, kSkinArms},
    {{-0.11f, 0.85f, 0.0f}, {0.0f, -0.425f, 0.0f}, {0.08f, 0.425f, 0.08f}, kSkinLegs},
    {{0.11f, 0.85f, 0.0f}, {0.0f, -0.425f, 0.0f}, {0.08f, 0.425f, 0.08f}, kSkinLegs},
};

struct Pose
{
    float angle[kPartCount]; // swing about x through the pivot, radians (forward positive)
    float roll[kPartCount];  // swing about z (sideways), radians
    float lift;              // whole body raised by this much
};

Pose Stand(int i, int n)
{
    const float t = 2.0f * kPi * i / n;
    Pose        p{};
    p.angle[kArmLeft] = 0.05f * std::sin(t);
    p.angle[kArmRight] = -0.05f * std::sin(t);
    p.lift = 0.01f * std::sin(t);
    return p;
}

Pose Run(int i, int n)
{
    const float t = 2.0f * kPi * i / n;
    Pose        p{};
    const float s = std::sin(t);
    p.angle[kLegLeft] = 0.6f * s;
    p.angle[kLegRight] = -0.6f * s;
    p.angle[kArmLeft] = -0.7f * s;
    p.angle[kArmRight] = 0.7f * s;
    p.angle[kTorso] = 0.1f;
    p.lift = 0.05f * std::fabs(std::cos(t));
    return p;
}

Pose Wave(int i, int n)
{
    const float t = 2.0f * kPi * i / n;
    Pose        p{};
    p.roll[kArmRight] = 2.6f + 0.35f * std::sin(t); // the arm up over the head, waving
    return p;
}

// Turns v about the x axis by a and then about the z axis by r.
V3 Turn(V3 v, float a, float r)
{
    const V3 x{v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
    return V3{x.x * std::cos(r) - x.y * std::sin(r), x.x * std::sin(r) + x.y * std::cos(r), x.z};
}

// The eight corners of every part in one pose, in model space.
std::vector<V3> PoseVertices(const Pose& pose)
{
    std::vector<V3> out;
    for (int part = 0; part < kPartCount; ++part)
    {
        const Part& p = kParts[part];
        // Arms and head ride on the torso's lean.
        const bool onTorso = part == kHead || part == kArmLeft || part == kArmRight;
        for (int c = 0; c < 8; ++c)
        {
            const V3 local{(c & 1) ? p.half.x : -p.half.x, (c & 2) ? p.half.y : -p.half.y,
                           (c & 4) ? p.half.z : -p.half.z};
            V3 v = Turn(local + p.offset, pose.angle[part], pose.roll[part]) + p.pivot;
            if (onTorso)
            {
                const V3 hip = kParts[kTorso].pivot;
                v = Turn(v - hip, pose.angle[kTorso], 0.0f) + hip;
            }
            v.y += pose.lift;
            out.push_back(v);
        }
    }
    return out;
}

// The MD2 file is z-up (the engine swaps y and z when it builds its meshes).
V3 ToFile(V3 m) { return V3{m.x, m.z, m.y}; }

} // namespace

std::vector<Md2Animation> FigureAnimations()
{
    return {{"stand", 4}, {"run", 6}, {"wave", 4}};
}

std::vector<unsigned char> MakeFigureMd2(const std::string& skinName, int skinSize)
{
    // Faces of a box as corner quads (bits: 1 = +x, 2 = +y, 4 = +z).
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

    // Texture coordinates: the four corners of each skin field, in skin pixels.
    std::vector<int16_t> st;
    for (int f = 0; f < kSkinFieldCount; ++f)
    {
        const int16_t s0 = int16_t(f * skinSize / kSkinFieldCount);
        const int16_t s1 = int16_t((f + 1) * skinSize / kSkinFieldCount);
        const int16_t corners[4][2] = {{s0, 0}, {s1, 0}, {s1, int16_t(skinSize)}, {s0, int16_t(skinSize)}};
        for (const auto& c : corners)
        {
            st.push_back(c[0]);
            st.push_back(c[1]);
        }
    }

    // Frames, in animation order.
    struct Frame
    {
        std::string     name;
        std::vector<V3> verts; // file axes
    };
    std::vector<Frame> frames;
    for (const Md2Animation& anim : FigureAnimations())
        for (int i = 0; i < anim.frames; ++i)
        {
            const Pose pose = anim.name == "run"    ? Run(i, anim.frames)
                              : anim.name == "wave" ? Wave(i, anim.frames)
                                                    : Stand(i, anim.frames);
            Frame f;
            char  name[17];
            std::snprintf(name, sizeof name, "%s%02d", anim.name.c_str(), i + 1);
            f.name = name;
            for (const V3& v : PoseVertices(pose))
                f.verts.push_back(ToFile(v));
            frames.push_back(f);
        }

    // Triangles: every face as two, wound so that the engine's mesh (corners reversed, axes
    // swapped, which cancel out) shows the outside: in file axes (b - a) x (c - a) points out.
    struct Tri
    {
        int16_t v[3], t[3];
    };
    std::vector<Tri>       tris;
    const std::vector<V3>& rest = frames[0].verts;
    for (int part = 0; part < kPartCount; ++part)
    {
        V3 centre{0, 0, 0};
        for (int c = 0; c < 8; ++c)
            centre = centre + rest[part * 8 + c];
        centre = V3{centre.x / 8, centre.y / 8, centre.z / 8};
        const int16_t uv = int16_t(kParts[part].skin * 4);
        for (const auto& face : kFaces)
        {
            const int q[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& tri : q)
            {
                Tri t;
                for (int k = 0; k < 3; ++k)
                {
                    t.v[k] = int16_t(part * 8 + face[tri[k]]);
                    t.t[k] = int16_t(uv + tri[k]);
                }
                const V3 a = rest[t.v[0]], b = rest[t.v[1]], c = rest[t.v[2]];
                const V3 mid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
                if (Dot(Cross(b - a, c - a), mid - centre) < 0)
                {
                    std::swap(t.v[1], t.v[2]);
                    std::swap(t.t[1], t.t[2]);
                }
                tris.push_back(t);
            }
        }
    }

    md2file::Model model;
    model.skins = 1;
    model.skinNames = {skinName};
    model.skinWidth = skinSize;
    model.skinHeight = skinSize;
    model.glCommands = false; // the engine draws from the triangles alone
    for (size_t i = 0; i + 1 < st.size(); i += 2)
        model.texCoords.push_back({st[i], st[i + 1]});
    for (const Tri& t : tris)
        model.triangles.push_back({t.v[0], t.v[1], t.v[2], t.t[0], t.t[1], t.t[2]});
    // Each frame packs its vertices into bytes over its own bounding box.
    for (const Frame& f : frames)
    {
        V3 lo = f.verts[0], hi = f.verts[0];
        for (const V3& v : f.verts)
        {
            lo = V3{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = V3{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        const V3 scale{std::max(hi.x - lo.x, 1e-4f) / 255.0f, std::max(hi.y - lo.y, 1e-4f) / 255.0f,
                       std::max(hi.z - lo.z, 1e-4f) / 255.0f};
        md2file::Frame out;
        out.scale[0] = scale.x;
        out.scale[1] = scale.y;
        out.scale[2] = scale.z;
        out.translate[0] = lo.x;
        out.translate[1] = lo.y;
        out.translate[2] = lo.z;
        out.name = f.name;
        auto q = [](float p, float l, float s) {
            return (uint8_t)std::clamp(int(std::lround((p - l) / s)), 0, 255);
        };
        for (const V3& v : f.verts)
            out.vertices.push_back({q(v.x, lo.x, scale.x), q(v.y, lo.y, scale.y), q(v.z, lo.z, scale.z)});
        model.frames.push_back(out);
    }
    return md2file::Bytes(model);
}

} // namespace assetgen
