// The one MD2 file writer of our tools, tests and benchmarks (the demo's figure, the MD2
// suites' models, the benchmark's model and the fuzz seeds): a description of skins, texture
// coordinates, triangles and frames, written as the 68-byte header followed by the sections in
// file order, with every header field open to override. Header only.
#ifndef QUARN_MD2FILE_H
#define QUARN_MD2FILE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace md2file
{

struct Frame
{
    float                             scale[3] = {1, 1, 1};
    float                             translate[3] = {0, 0, 0};
    std::string                       name = "frame";
    std::vector<std::array<uint8_t, 3>> vertices; // x, y, z bytes (the normal index is 0)
};

struct Model
{
    int                                 skins = 0;
    std::vector<std::string>            skinNames; // the first ones; the rest "skin<n>.pcx"
    int                                 skinWidth = 256;
    int                                 skinHeight = 256;
    std::vector<std::array<int16_t, 2>> texCoords; // s, t
    std::vector<std::array<int16_t, 6>> triangles; // a, b, c, ta, tb, tc
    std::vector<Frame>                  frames;
    int                                 vertexCount = -1; // -1: from the first frame
    bool                                glCommands = true; // a GL list of its end word alone
    // Header fields as written; a value other than kAuto replaces the derived one.
    static constexpr int32_t kAuto = INT32_MIN;
    int32_t header[17] = {kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto,
                          kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto};
};

inline void PutInt32(std::vector<unsigned char>& out, int32_t v)
{
    const uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(u >> (8 * i)));
}
inline void PutInt16(std::vector<unsigned char>& out, int16_t v)
{
    const uint16_t u = (uint16_t)v;
    out.push_back((unsigned char)u);
    out.push_back((unsigned char)(u >> 8));
}
inline void PutFloat(std::vector<unsigned char>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutInt32(out, (int32_t)bits);
}

inline std::vector<unsigned char> Bytes(const Model& m)
{
    const int vertices =
        m.vertexCount >= 0 ? m.vertexCount : (m.frames.empty() ? 0 : (int)m.frames[0].vertices.size());
    const int32_t frameSize = 40 + 4 * vertices;
    const int32_t offSkins = 68;
    const int32_t offTex = offSkins + 64 * m.skins;
    const int32_t offTri = offTex + 4 * (int32_t)m.texCoords.size();
    const int32_t offFrames = offTri + 12 * (int32_t)m.triangles.size();
    const int32_t offGl = offFrames + frameSize * (int32_t)m.frames.size();
    // With GL commands, one word, the list's terminating 0, so that every offset lies in the
    // file; without, the file ends behind the frames.
    const int32_t glWords = m.glCommands ? 1 : 0;
    const int32_t derived[17] = {0x32504449, 8, m.skinWidth, m.skinHeight, frameSize, m.skins,
                                 vertices, (int32_t)m.texCoords.size(),
                                 (int32_t)m.triangles.size(), glWords, (int32_t)m.frames.size(),
                                 offSkins, offTex, offTri, offFrames, offGl, offGl + 4 * glWords};
    std::vector<unsigned char> out;
    for (int i = 0; i < 17; ++i)
        PutInt32(out, m.header[i] == Model::kAuto ? derived[i] : m.header[i]);
    for (int s = 0; s < m.skins; ++s)
    {
        char name[64] = {};
        if (s < (int)m.skinNames.size())
            std::snprintf(name, sizeof(name), "%s", m.skinNames[(size_t)s].c_str());
        else
            std::snprintf(name, sizeof(name), "skin%d.pcx", s);
        out.insert(out.end(), name, name + 64);
    }
    for (const auto& st : m.texCoords)
    {
        PutInt16(out, st[0]);
        PutInt16(out, st[1]);
    }
    for (const auto& t : m.triangles)
        for (int16_t v : t)
            PutInt16(out, v);
    for (const Frame& f : m.frames)
    {
        for (float v : f.scale)
            PutFloat(out, v);
        for (float v : f.translate)
            PutFloat(out, v);
        char name[16] = {};
        std::memcpy(name, f.name.data(), f.name.size() < 16 ? f.name.size() : 16);
        out.insert(out.end(), name, name + 16);
        for (int j = 0; j < vertices; ++j)
        {
            const std::array<uint8_t, 3> v =
                j < (int)f.vertices.size() ? f.vertices[(size_t)j] : std::array<uint8_t, 3>{0, 0, 0};
            out.insert(out.end(), v.begin(), v.end());
            out.push_back(0); // normal index
        }
    }
    if (m.glCommands)
        PutInt32(out, 0); // the GL command list's end
    return out;
}

// A generated model: frames x (vertices on a grid, triangles over them), for benchmarks and
// seeds. Every triangle uses its own texture-coordinate entries.
inline Model Generated(int frames, int triangles, int vertices)
{
    Model    m;
    uint32_t seed = 1;
    auto     next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 256 && i < 2048; ++i)
        m.texCoords.push_back({(int16_t)(next() % 256), (int16_t)(next() % 256)});
    for (int t = 0; t < triangles; ++t)
        m.triangles.push_back({(int16_t)(next() % vertices), (int16_t)(next() % vertices),
                               (int16_t)(next() % vertices), (int16_t)(next() % 256),
                               (int16_t)(next() % 256), (int16_t)(next() % 256)});
    for (int f = 0; f < frames; ++f)
    {
        Frame fr;
        fr.scale[0] = 0.1f + f * 0.001f;
        fr.scale[1] = 0.2f;
        fr.scale[2] = 0.3f;
        fr.translate[0] = -12.5f;
        fr.translate[1] = 3.0f;
        fr.translate[2] = f * 0.5f;
        fr.name = "run" + std::to_string(f);
        for (int j = 0; j < vertices; ++j)
            fr.vertices.push_back({(uint8_t)next(), (uint8_t)next(), (uint8_t)next()});
        m.frames.push_back(fr);
    }
    return m;
}

} // namespace md2file

#endif
