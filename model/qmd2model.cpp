// qMd2Model: construction, copies, freeing, the counts and the mesh builder that turns the
// decoded keyframes into drawable triangle lists. Reading the file is in qmd2model_load.cpp,
// drawing in qmd2model_render.cpp.
#include "model/qmd2model.h"

#include "model/qmd2model_internal.h"

#include <cstring>
#include <new>
#include <utility>

qMd2Model::qMd2Model()
    : m_pTriangles(nullptr), m_ppFramePositions(nullptr), m_iFrameCount(0), m_iVertexCount(0),
      m_iTriangleCount(0)
{
}

qMd2Model::qMd2Model(const qMd2Model& other)
    : m_pTriangles(nullptr), m_ppFramePositions(nullptr), m_iFrameCount(other.m_iFrameCount),
      m_iVertexCount(other.m_iVertexCount), m_iTriangleCount(other.m_iTriangleCount),
      m_Anims(other.m_Anims)
{
    for (int f = 0; f < MAX_FRAMES; ++f)
        m_Meshes[f] = other.m_Meshes[f];
    CopyArraysFrom(other);
}

qMd2Model& qMd2Model::operator=(const qMd2Model& other)
{
    if (this == &other)
        return *this;
    Destroy();
    m_iFrameCount = other.m_iFrameCount;
    m_iVertexCount = other.m_iVertexCount;
    m_iTriangleCount = other.m_iTriangleCount;
    for (int f = 0; f < MAX_FRAMES; ++f)
        m_Meshes[f] = other.m_Meshes[f];
    m_Anims = other.m_Anims;
    CopyArraysFrom(other);
    return *this;
}

qMd2Model::~qMd2Model()
{
    Destroy();
}

// Duplicates the other model's triangle and frame arrays (when it holds them), so that the
// copy frees only its own. Without memory the copy holds no arrays, as after Destroy: it still
// draws, since drawing needs only the meshes and counts.
void qMd2Model::CopyArraysFrom(const qMd2Model& other)
{
    if (!other.m_pTriangles || !other.m_ppFramePositions)
        return;
    qmd2::Arrays copy;
    if (!copy.Allocate(other.m_iTriangleCount, other.m_iFrameCount, other.m_iVertexCount))
        return;
    std::memcpy(copy.triangles, other.m_pTriangles,
                sizeof(STriangle) * (size_t)other.m_iTriangleCount);
    std::memcpy(copy.frames[0], other.m_ppFramePositions[0],
                sizeof(float) * 3 * (size_t)other.m_iVertexCount * (size_t)other.m_iFrameCount);
    copy.SwapInto(m_pTriangles, m_ppFramePositions);
}

void qMd2Model::Destroy()
{
    qmd2::Arrays old;
    old.SwapInto(m_pTriangles, m_ppFramePositions); // old frees them on leaving
}

int qMd2Model::GetFrameCount()
{
    return m_iFrameCount;
}

int qMd2Model::GetVertexCount()
{
    return m_iVertexCount;
}

int qMd2Model::GetTriangleCount()
{
    return m_iTriangleCount;
}

void qMd2Model::AddAnimation(const SMd2Anim& anim)
{
    try
    {
        m_Anims.push_back(anim);
    }
    catch (...)
    {
        // Without memory the list stays as it was; nothing crosses the library's interface.
    }
}

int qMd2Model::Init()
{
    // Built into fresh meshes first and swapped in at the end, so that running out of memory
    // half way leaves the meshes of the last model intact. Meshes past the frame count are
    // emptied: a smaller model does not keep the larger one's vertices alive.
    try
    {
        std::vector<SMesh> built((size_t)m_iFrameCount);
        const size_t       perFrame = 3 * (size_t)m_iTriangleCount;
        for (int f = 0; f < m_iFrameCount; ++f)
        {
            std::vector<SMd2Vertex>& mesh = built[(size_t)f].m_Vertices;
            mesh.resize(perFrame);
            const float* positions = m_ppFramePositions[f];
            SMd2Vertex*  out = mesh.data();
            for (int t = 0; t < m_iTriangleCount; ++t)
            {
                const STriangle& tri = m_pTriangles[t];
                for (int c = 0; c < 3; ++c, ++out)
                {
                    const float* p = positions + 3 * (size_t)tri.m_iVertex[c];
                    // The file's z is the engine's up axis: y and z change places.
                    out->x = p[0];
                    out->y = p[2];
                    out->z = p[1];
                    out->color = 0xFFFFFFFFu;
                    out->u = tri.m_fTex[2 * c];
                    out->v = tri.m_fTex[2 * c + 1];
                }
            }
        }
        for (int f = 0; f < MAX_FRAMES; ++f)
        {
            if (f < m_iFrameCount)
                m_Meshes[f].m_Vertices.swap(built[(size_t)f].m_Vertices);
            else
                std::vector<SMd2Vertex>().swap(m_Meshes[f].m_Vertices);
        }
    }
    catch (...)
    {
        return 0;
    }
    return 1;
}
