// qD3DBsp, part two: Init and the tree build. The polygon set of a node is split by the plane
// of one of its own polygons (the one that balances front and back best and splits least)
// until no polygon has others on both sides; leaves keep the polygons, and every node keeps
// the box of its polygons. Nodes come from the pool inside the object.
#include "d3d/qd3dbsp_internal.h"

#include "system/qreport.h"

#include <cmath>
#include <cstdlib>
#include <new>

#if defined(__GNUC__)
#define QBSP_NOINLINE __attribute__((noinline))
#else
#define QBSP_NOINLINE
#endif

namespace
{

// Appends a copy of poly to a child's array, growing it when a split made more pieces than
// the parent had polygons.
bool Append(qNode_tag* child, int* room, const qPoly_tag& poly)
{
    if (child->iNumPolys >= *room)
    {
        const int  grown = *room + *room / 2 + 4;
        qPoly_tag* polys = qbsp::ResizePolys(child->pPolys, grown);
        if (!polys)
            return false;
        for (int i = *room; i < grown; ++i)
            new (polys + i) qPoly_tag;
        child->pPolys = polys;
        *room = grown;
    }
    child->pPolys[child->iNumPolys++] = poly;
    return true;
}

// Fan piece 'piece' of an outline of 'count' vertices: vertex 0 and a run of at most 14 of the
// following ones, sharing its first vertex with the previous piece's last, so that the pieces
// together cover the outline's fan (0, 1, 2), (0, 2, 3), ... exactly once. The plane and the
// texture come from the caller.
int PieceCount(int count)
{
    if (count < 3)
        return 0;
    const int trianglesPerPiece = qbsp::MAX_FAN_VERTICES - 2;
    return (count - 2 + trianglesPerPiece - 1) / trianglesPerPiece;
}

void MakePiece(const qVertex_Bsp_tag* outline, int count, int piece, qPoly_tag& out)
{
    const int trianglesPerPiece = qbsp::MAX_FAN_VERTICES - 2;
    const int first = 1 + piece * trianglesPerPiece;
    int       last = first + trianglesPerPiece; // inclusive
    if (last > count - 1)
        last = count - 1;
    out.aVertices[0] = outline[0];
    int n = 1;
    for (int i = first; i <= last; ++i)
        out.aVertices[n++] = outline[i];
    out.iNumVertices = n;
    out.iNumIndices = 0;
    for (int i = 1; i + 1 < n; ++i)
    {
        out.awIndices[out.iNumIndices++] = 0;
        out.awIndices[out.iNumIndices++] = WORD(i);
        out.awIndices[out.iNumIndices++] = WORD(i + 1);
    }
}

// The polygon classification, here where the build's loops can inline it: the splitter search
// runs it for every pair of a node's polygons.
inline int ClassifyPolygon(const qPlane_tag& plane, const qPoly_tag& poly)
{
    const float nx = plane.vNormal.x, ny = plane.vNormal.y, nz = plane.vNormal.z, d = plane.fD;
    const int   n = poly.iNumVertices;
    int         front = 0, back = 0, on = 0;
    for (int i = 0; i < n; ++i)
    {
        const qVertex_Bsp_tag& v = poly.aVertices[i];
        const float            distance = nx * v.x + ny * v.y + nz * v.z + d;
        // A vertex on the plane counts for both sides: touching does not span.
        const bool isFront = distance > qbsp::POINT_EPSILON;
        const bool isBack = distance < -qbsp::POINT_EPSILON;
        front += !isBack;
        back += !isFront;
        on += !isFront && !isBack;
    }
    if (on == n)
        return BSP_COPLANAR;
    if (front == n)
        return BSP_FRONT;
    if (back == n)
        return BSP_BACK;
    return BSP_SPANNING;
}

} // namespace

bool qD3DBsp::Init(char* dir, char* file)
{
    qReportLog("qD3DBsp::Init -> Starte Bausm Erstellung {\n");
    // A level object may be loaded again: the old tree, its pool nodes, its textures and the
    // build counts go first, so that nothing of the old level leaks into the new one.
    Shutdown();
    m_TexMan = qD3DTextureManager();
    QBSP_DEBUG_ONLY(m_iTrisLoaded = m_iVertsLoaded = m_iIndicesLoaded = m_iPolysLoaded = 0);
    QBSP_DEBUG_ONLY(m_iLeafCount = m_iNodesBuilt = m_iSplits = 0);
    QBSP_DEBUG_ONLY(m_iNodeCount = 1);

    if (!LoadLevelData(dir, file))
    {
        qReportLog("qD3DBsp:: Init -> Fehler: LoadLevelData failed\n");
        m_TexMan = qD3DTextureManager(); // the textures of a half-read file go too
        return false;
    }
    Create_BSP_Tree(&m_Root);
    qReportLog("   BSP Baum erstellt: \n");
    QBSP_DEBUG_ONLY(qReportFormat("   -> Anzahl Splits: %d\n", m_iSplits));
    QBSP_DEBUG_ONLY(qReportFormat("   -> Anzahl Nodes: %d\n", m_iNodeCount));
    qReportLog(" } \n");
    return true;
}

int qD3DBsp::Classify_Point(qPlane_tag plane, qVector3 point)
{
    const float distance = plane.vNormal * point + plane.fD;
    if (distance > qbsp::POINT_EPSILON)
        return BSP_FRONT;
    if (distance < -qbsp::POINT_EPSILON)
        return BSP_BACK;
    return BSP_COPLANAR;
}

int qD3DBsp::Classify_Poly(qPlane_tag plane, qPoly_tag* poly)
{
    return ClassifyPolygon(plane, *poly);
}

qBox_tag qD3DBsp::Create_BoundingBox(qPoly_tag* polys, long count)
{
    qBox_tag box; // an empty level's root keeps the zero box
    if (!polys || count <= 0)
        return box;
    const qVertex_Bsp_tag& first = polys[0].aVertices[0];
    qVector3               lo(first.x, first.y, first.z);
    qVector3               hi = lo;
    for (long i = 0; i < count; ++i)
    {
        const qPoly_tag& poly = polys[i];
        for (int j = 0; j < poly.iNumVertices; ++j)
        {
            const qVertex_Bsp_tag& v = poly.aVertices[j];
            const qVector3         p(v.x, v.y, v.z);
            lo.Minimum(p);
            hi.Maximum(p);
        }
    }
    box.vMin = lo;
    box.vMax = hi;
    box.vCentre = (lo + hi) * 0.5f;
    return box;
}

bool qD3DBsp::Find_Splitter(qPoly_tag* polys, long count, qPlane_tag* plane)
{
    long best = 1000000;
    long chosen = -1;
    for (long i = 0; i < count; ++i)
    {
        if (polys[i].bUsedAsSplitter)
            continue;
        const qPlane_tag& candidate = polys[i].Plane;
        long              front = 0, back = 0, spanning = 0;
        for (long j = 0; j < count; ++j)
        {
            if (j == i)
                continue;
            switch (ClassifyPolygon(candidate, polys[j]))
            {
            case BSP_FRONT:
                ++front;
                break;
            case BSP_BACK:
                ++back;
                break;
            case BSP_SPANNING:
                ++spanning;
                break;
            default:
                break;
            }
        }
        const long score = std::labs(front - back) + 3 * spanning;
        // Only a plane with polygons on both of its sides divides the set; ties keep the
        // earlier candidate.
        if (score < best && ((front > 0 && back > 0) || spanning > 0))
        {
            best = score;
            chosen = i;
        }
    }
    if (chosen < 0)
        return false;
    polys[chosen].bUsedAsSplitter = true;
    *plane = polys[chosen].Plane;
    return true;
}

bool qD3DBsp::IntersectionPoint(qVector3* start, qVector3* end, qVector3* onPlane, qVector3* normal,
                                qVector3* intersection, float* t)
{
    qVector3    direction = *end - *start;
    const float denominator = direction * *normal;
    if (std::fabs(denominator) < qbsp::SEGMENT_EPSILON)
        return false;
    *t = ((*onPlane - *start) * *normal) / denominator;
    if (*t < 0.0f || *t > 1.0f)
        return false;
    *intersection = *start + direction * *t;
    return true;
}

void qD3DBsp::Split_Outline(qPoly_tag* poly, qPlane_tag* plane, qVertex_Bsp_tag* front,
                            int* frontCount, qVertex_Bsp_tag* back, int* backCount)
{
    int         nf = 0, nb = 0;
    qVector3    onPlane = plane->vNormal * -plane->fD;
    qVector3    normal = plane->vNormal;
    const int   n = poly->iNumVertices;
    const auto& v = poly->aVertices;
    auto        position = [&](int i) { return qVector3(v[i].x, v[i].y, v[i].z); };

    const int side0 = Classify_Point(*plane, position(0));
    if (side0 != BSP_BACK)
        front[nf++] = v[0];
    if (side0 != BSP_FRONT)
        back[nb++] = v[0];

    for (int i = 1; i <= n; ++i)
    {
        const int cur = i == n ? 0 : i;
        const int side = Classify_Point(*plane, position(cur));
        if (side == BSP_COPLANAR)
        {
            if (cur != 0)
            {
                back[nb++] = v[cur];
                front[nf++] = v[cur];
            }
            continue;
        }
        qVector3 a = position(i - 1), b = position(cur), hit;
        float    t = 0.0f;
        if (IntersectionPoint(&a, &b, &onPlane, &normal, &hit, &t))
        {
            qVertex_Bsp_tag made;
            made.x = hit.x;
            made.y = hit.y;
            made.z = hit.z;
            made.diffuse = v[0].diffuse;
            made.tu = v[i - 1].tu + t * (v[cur].tu - v[i - 1].tu);
            made.tv = v[i - 1].tv + t * (v[cur].tv - v[i - 1].tv);
            back[nb++] = made;
            front[nf++] = made;
        }
        if (cur != 0)
        {
            if (side == BSP_FRONT)
                front[nf++] = v[cur];
            else
                back[nb++] = v[cur];
        }
    }
    *frontCount = nf;
    *backCount = nb;
}

void qD3DBsp::Split_Poly(qPoly_tag* poly, qPlane_tag* plane, qPoly_tag* front, qPoly_tag* back)
{
    qVertex_Bsp_tag outline[2][qbsp::MAX_OUTLINE];
    int             count[2] = {0, 0};
    Split_Outline(poly, plane, outline[0], &count[0], outline[1], &count[1]);
    qPoly_tag* part[2] = {front, back};
    for (int s = 0; s < 2; ++s)
    {
        // A side larger than one record keeps its first fan piece here; the tree build uses
        // every piece.
        qPoly_tag& p = *part[s];
        if (count[s] >= 3)
        {
            MakePiece(outline[s], count[s], 0, p);
        }
        else
        {
            for (int i = 0; i < count[s]; ++i)
                p.aVertices[i] = outline[s][i];
            p.iNumVertices = count[s];
            p.iNumIndices = 0;
        }
        p.wTexture = poly->wTexture;
        p.bUsedAsSplitter = poly->bUsedAsSplitter;
        if (!qbsp::FindPlane(p, p.Plane))
            p.Plane = poly->Plane; // a sliver lies in its source's plane all the same
    }
}

QBSP_NOINLINE bool qD3DBsp::SplitInto(qPoly_tag* poly, qPlane_tag* plane, qNode_tag* front,
                                      int* frontRoom, qNode_tag* back, int* backRoom)
{
    qVertex_Bsp_tag outline[2][qbsp::MAX_OUTLINE];
    int             count[2] = {0, 0};
    Split_Outline(poly, plane, outline[0], &count[0], outline[1], &count[1]);
    qNode_tag* child[2] = {front, back};
    int*       room[2] = {frontRoom, backRoom};
    for (int s = 0; s < 2; ++s)
    {
        // A side of fewer than three vertices (an edge too flat to cut) has no area: dropped.
        const int pieces = PieceCount(count[s]);
        qPoly_tag part;
        part.wTexture = poly->wTexture;
        part.bUsedAsSplitter = poly->bUsedAsSplitter;
        for (int k = 0; k < pieces; ++k)
        {
            MakePiece(outline[s], count[s], k, part);
            if (k == 0 && !qbsp::FindPlane(part, part.Plane))
                part.Plane = poly->Plane;
            if (!Append(child[s], room[s], part))
                return false;
        }
    }
    return true;
}

void qD3DBsp::Create_BSP_Tree(qNode_tag* node)
{
    node->Box = Create_BoundingBox(node->pPolys, node->iNumPolys);
    QBSP_DEBUG_ONLY(++m_iNodesBuilt);

    bool split = Find_Splitter(node->pPolys, node->iNumPolys, &node->Plane);
    if (split && m_iNodesUsed >= MAX_NODES - 2)
    {
        qReportLog("   Fehler: MAX_NODES erreicht \n");
        split = false;
    }
    qNode_tag* front = nullptr;
    qNode_tag* back = nullptr;
    if (split)
    {
        front = &m_NodePool[m_iNodesUsed++];
        back = &m_NodePool[m_iNodesUsed++];
        *front = qNode_tag();
        *back = qNode_tag();
        int frontRoom = node->iNumPolys, backRoom = node->iNumPolys;
        front->pPolys = qbsp::AllocPolys(frontRoom);
        back->pPolys = qbsp::AllocPolys(backRoom);
        bool ok = front->pPolys && back->pPolys;
        for (int i = 0; ok && i < node->iNumPolys; ++i)
        {
            qPoly_tag& poly = node->pPolys[i];
            switch (ClassifyPolygon(node->Plane, poly))
            {
            case BSP_FRONT:
                ok = Append(front, &frontRoom, poly);
                break;
            case BSP_BACK:
                ok = Append(back, &backRoom, poly);
                break;
            case BSP_SPANNING:
                QBSP_DEBUG_ONLY(++m_iSplits);
                ok = SplitInto(&poly, &node->Plane, front, &frontRoom, back, &backRoom);
                break;
            default: // coplanar: by facing; the splitter itself goes to the front
            {
                const qVector3& a = poly.Plane.vNormal;
                const qVector3& b = node->Plane.vNormal;
                const float     facing = a.x * b.x + a.y * b.y + a.z * b.z;
                ok =
                    facing < 0.0f ? Append(back, &backRoom, poly) : Append(front, &frontRoom, poly);
                break;
            }
            }
        }
        if (!ok)
        {
            // The node keeps its polygons and becomes a leaf; the two pool nodes stay used.
            qReportLog("   Fehler: malloc() Front-/Backlist failed\n");
            qbsp::FreePolys(front->pPolys);
            qbsp::FreePolys(back->pPolys);
            *front = qNode_tag();
            *back = qNode_tag();
            split = false;
        }
    }
    if (!split)
    {
        // No splitter, or no children to be had: a leaf that keeps its polygons, so that every
        // inner node has both children.
        node->bIsLeaf = true;
        node->pFront = nullptr;
        node->pBack = nullptr;
        QBSP_DEBUG_ONLY(++m_iLeafCount);
        return;
    }

    QBSP_DEBUG_ONLY(m_iNodeCount += 2);
    qNode_tag* children[2] = {front, back};
    for (qNode_tag* child : children)
    {
        if (child->iNumPolys == 0)
        {
            qbsp::FreePolys(child->pPolys);
            child->pPolys = nullptr;
        }
        else if (qPoly_tag* shrunk = qbsp::ResizePolys(child->pPolys, child->iNumPolys))
        {
            child->pPolys = shrunk;
        }
    }
    node->pFront = front;
    node->pBack = back;
    qbsp::FreePolys(node->pPolys);
    node->pPolys = nullptr;
    node->bIsLeaf = false;

    Create_BSP_Tree(front);
    Create_BSP_Tree(back);
}
