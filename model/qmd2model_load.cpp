// qMd2Model::Load: reads an MD2 file whose sections follow the header in the order skins,
// texture coordinates, triangles, frames. Every count is checked against the model's limits
// and the file's real size before anything is allocated, so a hostile header cannot make the
// loader reserve more than the file can fill; the model changes only when all was read.
#include "model/qmd2model.h"

#include "model/qmd2model_internal.h"
#include "system/qreport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace
{

// The 68-byte file header: seventeen little-endian 32-bit signed integers.
struct Md2Header
{
    int32_t ident;          // format identifier, not tested
    int32_t version;        // not tested
    int32_t skinWidth;      // not used: coordinates are scaled by the largest one used
    int32_t skinHeight;     // not used
    int32_t frameSize;      // not used: a frame record is 40 + 4 x vertex count bytes
    int32_t numSkins;       // 64-byte skin names to skip
    int32_t numVertices;    // vertices per frame
    int32_t numTexCoords;   // texture-coordinate table entries
    int32_t numTriangles;   // triangles
    int32_t numGlCommands;  // not used
    int32_t numFrames;      // keyframes
    int32_t offsetSkins;    // the offsets are not used: the sections are read in order
    int32_t offsetTexCoords;
    int32_t offsetTriangles;
    int32_t offsetFrames;
    int32_t offsetGlCommands;
    int32_t offsetEnd;
};
const size_t kHeaderSize = 68;
const size_t kSkinNameSize = 64;
const size_t kTexCoordSize = 4;   // s, t: signed 16-bit
const size_t kTriangleSize = 12;  // a, b, c, ta, tb, tc: signed 16-bit
const size_t kFrameHeadSize = 40; // scale, translate, 16-byte name

inline int32_t Int32At(const unsigned char* p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                     (uint32_t)p[3] << 24);
}

inline int Int16At(const unsigned char* p)
{
    return (int16_t)(uint16_t)((unsigned)p[0] | (unsigned)p[1] << 8);
}

inline float FloatAt(const unsigned char* p)
{
    const uint32_t bits = (uint32_t)Int32At(p);
    float          f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

Md2Header ParseHeader(const unsigned char* p)
{
    int32_t fields[17];
    for (int i = 0; i < 17; ++i)
        fields[i] = Int32At(p + 4 * i);
    Md2Header h;
    static_assert(sizeof(h) == sizeof(fields), "the header is seventeen integers");
    std::memcpy(&h, fields, sizeof(h));
    return h;
}

// The bytes from the header's end to the last frame's end, or -1 when a count is negative or
// beyond the model's limits.
int64_t SectionBytes(const Md2Header& h)
{
    if (h.numSkins < 0 || h.numVertices < 0 || h.numTexCoords < 0 || h.numTriangles < 0 ||
        h.numFrames < 0)
        return -1;
    if (h.numSkins > qMd2Model::MAX_SKINS || h.numTexCoords > qMd2Model::MAX_TEXCOORDS ||
        h.numVertices > qMd2Model::MAX_VERTICES || h.numFrames > qMd2Model::MAX_FRAMES)
        return -1;
    const int64_t frameBytes = (int64_t)kFrameHeadSize + 4 * (int64_t)h.numVertices;
    return (int64_t)h.numSkins * (int64_t)kSkinNameSize +
           (int64_t)h.numTexCoords * (int64_t)kTexCoordSize +
           (int64_t)h.numTriangles * (int64_t)kTriangleSize + (int64_t)h.numFrames * frameBytes;
}

// The file's length, or -1. Only the length is taken; the sections are then read in order.
int64_t FileLength(FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(f);
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};

// Triangles with their corners reversed (file corner c first), texture coordinates normalised
// by the largest s and t that any triangle uses. False for an index outside its table.
bool DecodeTriangles(const unsigned char* p, const Md2Header& h, const unsigned char* texCoords,
                     qmd2::Arrays::Triangle* out)
{
    int maxS = 0, maxT = 0;
    for (int i = 0; i < h.numTriangles; ++i, p += kTriangleSize)
    {
        qmd2::Arrays::Triangle& tri = out[i];
        for (int c = 0; c < 3; ++c)
        {
            const int file = 2 - c; // corner 0 takes file corner c, corner 2 file corner a
            const int vertex = Int16At(p + 2 * file);
            const int tex = Int16At(p + 6 + 2 * file);
            if (vertex < 0 || vertex >= h.numVertices || tex < 0 || tex >= h.numTexCoords)
                return false;
            const int s = Int16At(texCoords + kTexCoordSize * (size_t)tex);
            const int t = Int16At(texCoords + kTexCoordSize * (size_t)tex + 2);
            maxS = s > maxS ? s : maxS;
            maxT = t > maxT ? t : maxT;
            tri.m_iVertex[c] = vertex;
            tri.m_fTex[2 * c] = (float)s;
            tri.m_fTex[2 * c + 1] = (float)t;
        }
    }
    // The largest coordinate used maps to 1; the skin size in the header plays no part. When
    // no corner has a positive coordinate on an axis, that axis is 0 (no division by zero).
    for (int i = 0; i < h.numTriangles; ++i)
        for (int c = 0; c < 3; ++c)
        {
            float* st = out[i].m_fTex + 2 * c;
            st[0] = maxS > 0 ? st[0] / (float)maxS : 0.0f;
            st[1] = maxT > 0 ? st[1] / (float)maxT : 0.0f;
        }
    return true;
}

void DecodeFrames(const unsigned char* p, const Md2Header& h, float** frames)
{
    const size_t frameBytes = kFrameHeadSize + 4 * (size_t)h.numVertices;
    for (int f = 0; f < h.numFrames; ++f, p += frameBytes)
    {
        const float scale[3] = {FloatAt(p), FloatAt(p + 4), FloatAt(p + 8)};
        const float move[3] = {FloatAt(p + 12), FloatAt(p + 16), FloatAt(p + 20)};
        if (qReportEnabled)
        {
            char name[17];
            std::memcpy(name, p + 24, 16);
            name[16] = '\0';
            qReportLog(name);
            qReportLog("\n");
        }
        const unsigned char* v = p + kFrameHeadSize;
        float*               out = frames[f];
        for (int j = 0; j < h.numVertices; ++j, v += 4, out += 3)
        {
            out[0] = (float)v[0] * scale[0] + move[0];
            out[1] = (float)v[1] * scale[1] + move[1];
            out[2] = (float)v[2] * scale[2] + move[2];
        }
    }
}

} // namespace

int qMd2Model::Load(char* path)
{
    if (!path)
        return 0;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file)
        return 0;

    const int64_t length = FileLength(file.get());
    if (length < (int64_t)kHeaderSize)
        return 0;
    unsigned char head[kHeaderSize];
    if (std::fread(head, 1, kHeaderSize, file.get()) != kHeaderSize)
        return 0;
    const Md2Header h = ParseHeader(head);
    const int64_t   sections = SectionBytes(h);
    if (sections < 0 || sections > length - (int64_t)kHeaderSize)
        return 0;

    // Everything up to the last frame in one read; the GL commands and what follows are not
    // needed. The size is bounded by the file's real length checked above.
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[(size_t)sections + 1]);
    qmd2::Arrays                     loaded;
    if (!body || !loaded.Allocate(h.numTriangles, h.numFrames, h.numVertices))
        return 0;
    if (std::fread(body.get(), 1, (size_t)sections, file.get()) != (size_t)sections)
        return 0;
    file.reset();

    const unsigned char* texCoords = body.get() + (size_t)h.numSkins * kSkinNameSize;
    const unsigned char* triangles = texCoords + (size_t)h.numTexCoords * kTexCoordSize;
    const unsigned char* frames = triangles + (size_t)h.numTriangles * kTriangleSize;
    if (!DecodeTriangles(triangles, h, texCoords, loaded.triangles))
        return 0;
    qReportFormat("Animationsnamen f\xfcr: %s  \n", path);
    DecodeFrames(frames, h, loaded.frames);

    // Swap the new arrays in; the earlier ones (of a Load without Destroy) go with 'loaded'
    // once the meshes are built, or come back if building them runs out of memory.
    const int oldCounts[3] = {m_iFrameCount, m_iVertexCount, m_iTriangleCount};
    loaded.SwapInto(m_pTriangles, m_ppFramePositions);
    m_iFrameCount = h.numFrames;
    m_iVertexCount = h.numVertices;
    m_iTriangleCount = h.numTriangles;
    if (!Init())
    {
        loaded.SwapInto(m_pTriangles, m_ppFramePositions);
        m_iFrameCount = oldCounts[0];
        m_iVertexCount = oldCounts[1];
        m_iTriangleCount = oldCounts[2];
        return 0;
    }
    return 1;
}
