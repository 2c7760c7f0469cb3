// Pieces the sources of qD3DBsp share (internal header, not installed): the debug-only
// statistics and flags as one mechanism, the tolerances, and the plane finder and polygon array
// helpers that the reader, the tree build and the copy all use.
#ifndef QD3DBSP_INTERNAL_H
#define QD3DBSP_INTERNAL_H

#include "d3d/qd3dbsp.h"

// Statements on the debug members (counts, flags): compiled in the debug library only.
#ifdef _DEBUG
#define QBSP_DEBUG_ONLY(...) __VA_ARGS__
#define QBSP_RENDER_FLAGS (m_dwRenderFlags)
#else
#define QBSP_DEBUG_ONLY(...) ((void)0)
#define QBSP_RENDER_FLAGS (0ul)
#endif

namespace qbsp
{

const float POINT_EPSILON = 0.00001f;  // a point this close to a plane lies on it
const float SEGMENT_EPSILON = 0.0001f; // an edge this parallel to a plane does not meet it
const WORD  NO_TEXTURE = 0xFFFF;
const int   MAX_POLY_VERTICES = 20;
const int   MAX_POLY_INDICES = 40;
// A fan of n vertices needs 3 (n - 2) index slots: 40 slots hold at most 15 vertices.
const int MAX_FAN_VERTICES = MAX_POLY_INDICES / 3 + 2;
// A split outline: every edge can add a new vertex and its end to each side, plus vertex 0.
const int MAX_OUTLINE = 2 * MAX_POLY_VERTICES + 2;

// The log lines of a failed scene call, per kind of draw.
struct SceneTexts
{
    const char* begin; // BeginScene failed
    const char* draw;  // DrawIndexedPrimitiveUP failed
    const char* end;   // EndScene failed
};

// One indexed triangle or line draw from user memory in a scene of its own (16-bit indices,
// the 24-byte vertex). Every result goes to hr; a failure is logged and the next call made all
// the same.
void DrawInScene(D3DPRIMITIVETYPE type, UINT vertices, UINT primitives, const WORD* indices,
                 const qVertex_Bsp_tag* data, const SceneTexts& texts, HRESULT& hr);

// A level has a tree once Init has built one: a root leaf or a root with both children.
inline bool HasTree(const qNode_tag& root)
{
    return root.bIsLeaf || (root.pFront && root.pBack);
}

// The plane through the first three vertices (in index order) that do not lie on one line, as
// normal * p + d = 0 with d taken at the third of them. False when the polygon has no such
// three (no area); the plane is then left as it was.
bool FindPlane(const qPoly_tag& poly, qPlane_tag& plane);

// Polygon arrays live in malloc'd memory, as the level has always kept them. These construct
// and copy the records in place; null when memory runs out (the old array is then untouched).
qPoly_tag* AllocPolys(int count);
qPoly_tag* ResizePolys(qPoly_tag* polys, int count);
qPoly_tag* DuplicatePolys(const qPoly_tag* polys, int count);
void       FreePolys(qPoly_tag* polys);

} // namespace qbsp

#endif
