// qMd2Model: a keyframed model read from an MD2 file. Loading turns every keyframe into a
// ready-made triangle list (one SMesh per frame), so drawing a frame is one vertex-format call
// and one DrawPrimitiveUP through pDev; the game sets texture, transform, states and scene.
#ifndef QMD2MODEL_H
#define QMD2MODEL_H

#include "system/qexport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace qmd2
{
struct Arrays; // the loader's owner of the triangle and frame arrays (qmd2model_internal.h)
}

// The shared 24-byte vertex of the models and levels, flexible vertex format 0x142
// (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1).
struct QEXPORT SMd2Vertex
{
    float         x, y, z; // position, y and z already swapped into the engine's axes
    DWORD         color;   // diffuse, always 0xFFFFFFFF (32 bits on every system)
    float         u, v;    // texture coordinates, normalised by the largest one used

    // Left unset on purpose: the mesh builder sizes a mesh first and then writes every vertex,
    // and an initialising constructor would write each of them twice.
    SMd2Vertex() {}
    SMd2Vertex(float px, float py, float pz, DWORD c, float tu, float tv)
        : x(px), y(py), z(pz), color(c), u(tu), v(tv)
    {
    }
};

static_assert(sizeof(SMd2Vertex) == 24, "the shared vertex is 24 bytes");

// The drawable vertex list of one keyframe: three vertices per triangle, in triangle order.
struct QEXPORT SMesh
{
    std::vector<SMd2Vertex> m_Vertices; // copied with the mesh
};

// A named range of frames for Render by name. The drawn frames run from first to last - 1;
// Render by name writes back only the current frame.
struct QEXPORT SMd2Anim
{
    int         m_iFirstFrame = 0;     // first frame of the range
    int         m_iLastFrame = 0;      // the frame at which the range starts over
    std::string m_strName;             // looked up with an exact, case-sensitive comparison
    float       m_fCurrentFrame = 0.f; // truncated toward zero when drawn
    float       m_fFramesPerStep = 0.f; // added to the current frame by an advancing Render
};

class QEXPORT qMd2Model
{
public:
    enum
    {
        MAX_FRAMES = 512,    // keyframes (the mesh array)
        MAX_SKINS = 32,      // skin names in the file
        MAX_TEXCOORDS = 2048, // texture-coordinate table entries
        MAX_VERTICES = 2070, // vertices per keyframe: a frame record of at most 8320 bytes
        FVF = 0x142          // the vertex format of SMd2Vertex
    };

    qMd2Model();
    // A copy owns arrays of its own (duplicated), so each model frees exactly what it holds.
    qMd2Model(const qMd2Model& other);
    qMd2Model& operator=(const qMd2Model& other);
    ~qMd2Model();

    // 1 when the file was read and the meshes built; 0 for a file that cannot be opened, a
    // header beyond the limits, an index outside its table, a file shorter than its sections or
    // no memory, and the model is then as it was. Arrays of an earlier Load are freed first.
    int  Load(char* path);
    // Frees the triangle and frame position arrays; counts, meshes and animations stay, so the
    // last model can still be drawn.
    void Destroy();

    // Draws keyframe frame; 1 when the draw call succeeded, 0 for a frame outside the model
    // (no device call) or a failed draw.
    int Render(int frame);
    // Steps the first animation named name (when advance is not 0) and draws its current
    // frame; the vertex format is set whether or not the name is found.
    int Render(char* name, int advance);

    int GetFrameCount();
    int GetVertexCount();
    int GetTriangleCount();

    // Appends a record to the animation list searched by Render by name (the file holds none).
    void AddAnimation(const SMd2Anim& anim);

private:
    friend struct qmd2::Arrays;

    // One triangle as drawn: corners in drawing order, each with its own texture coordinates.
    struct STriangle
    {
        int   m_iVertex[3]; // vertex indices of corners 0, 1, 2
        float m_fTex[6];    // s0, t0, s1, t1, s2, t2, normalised
    };

    int  Init();          // builds the meshes from the triangles and frame positions
    void CopyArraysFrom(const qMd2Model& other);

    STriangle* m_pTriangles;        // triangle count records; owned
    float**    m_ppFramePositions;  // frame count pointers to vertex count x, y, z; owned
    int        m_iFrameCount;       // keyframes
    int        m_iVertexCount;      // vertices per keyframe, as the header gives it
    int        m_iTriangleCount;    // triangles per keyframe
    SMesh      m_Meshes[MAX_FRAMES]; // mesh f draws keyframe f
    std::vector<SMd2Anim> m_Anims;  // named frame ranges
};

#endif
