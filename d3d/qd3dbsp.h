// qD3DBsp: the engine's level. A text polygon file is read into the root node, split into a BSP
// tree by planes of its own polygons, and drawn every frame back to front with view-frustum
// culling of whole subtrees. The debug library adds a debug view (render flags, statistics).
#ifndef QD3DBSP_H
#define QD3DBSP_H

#include "d3d/qtexman.h"
#include "math/qvector3.h"
#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

// Capacity of the node pool inside the level object; the root is a member of its own.
const int MAX_NODES = 10000;

// Answers of Classify_Point and Classify_Poly (spanning: polygons only).
const int BSP_FRONT = 0;
const int BSP_BACK = 1;
const int BSP_COPLANAR = 2;
const int BSP_SPANNING = 3;

// Answers of Cull_AABB.
const int CULL_INSIDE = 0;
const int CULL_OUTSIDE = 1;
const int CULL_INTERSECT = 2;

// Render flags of the debug view (Render_Special); other bits are stored and do nothing.
const unsigned long BSP_WIREFRAME = 0x1;         // wireframe fill during the walk
const unsigned long BSP_NOCULL = 0x2;            // no box test for nodes
const unsigned long BSP_LEAFCULL = 0x4;          // leaves test their own box (see Render_Leaf)
const unsigned long BSP_SHOWBOXES = 0x10;        // leaves draw their box as lines
const unsigned long BSP_LEAFTEST = 0x20;         // NOCULL | LEAFCULL | SHOWBOXES
const unsigned long BSP_BOXESONLY = 0x40;        // LEAFCULL | SHOWBOXES
const unsigned long BSP_CULL_NONE = 0x100;       // cull mode none during the walk
const unsigned long BSP_CULL_CCW = 0x200;        // counter-clockwise
const unsigned long BSP_CULL_CW = 0x400;         // clockwise
const unsigned long BSP_UNTEXTURED = 0x1000;     // no texture on stage 0
const unsigned long BSP_OBSERVER = 0x10000;      // view from above the camera
const unsigned long BSP_OBSERVER_UP = 0x20000;   // observer height + 0.1 per frame
const unsigned long BSP_OBSERVER_DOWN = 0x40000; // observer height - 0.1 per frame

// A plane: the points p with vNormal * p + fD = 0; positive distances lie in front.
struct QEXPORT qPlane_tag
{
    qVector3 vNormal; // unit normal
    float    fD;      // plane constant; left unset by the constructor

    qPlane_tag();
    qPlane_tag(const qPlane_tag& other);
    qPlane_tag& operator=(const qPlane_tag& other);
};

// Axis-aligned bounding box.
struct QEXPORT qBox_tag
{
    qVector3 vMin;    // smallest corner
    qVector3 vMax;    // largest corner
    qVector3 vCentre; // (vMin + vMax) / 2 for boxes the tree builder makes

    qBox_tag();
    qBox_tag(const qBox_tag& other);
    qBox_tag& operator=(const qBox_tag& other);
};

// The 24-byte vertex shared with the MD2 model: flexible vertex format 0x142.
struct QEXPORT qVertex_Bsp_tag
{
    float x, y, z; // position
    DWORD diffuse; // ARGB colour
    float tu, tv;  // texture coordinates

    qVertex_Bsp_tag& operator=(const qVertex_Bsp_tag& other);
};

// One polygon of the level, drawn as an indexed triangle list.
struct QEXPORT qPoly_tag
{
    qVertex_Bsp_tag aVertices[20];   // at most 20 vertices
    int             iNumVertices;    // vertices in use
    WORD            awIndices[40];   // triangle list into aVertices (at most 13 triangles)
    int             iNumIndices;     // indices in use, three per triangle
    qPlane_tag      Plane;           // the polygon's plane
    bool            bUsedAsSplitter; // has served as a splitting plane of the tree
    WORD            wTexture;        // id in the level's texture manager, 0xFFFF for none

    qPoly_tag(); // constructs Plane only
    qPoly_tag(const qPoly_tag& other);
    qPoly_tag& operator=(const qPoly_tag& other);
};

// One node of the BSP tree.
struct QEXPORT qNode_tag
{
    qPlane_tag Plane;     // splitting plane of an inner node
    bool       bIsLeaf;   // true for a leaf
    int        iNumPolys; // polygons in pPolys
    qPoly_tag* pPolys;    // malloc'd polygons: a leaf's (or the whole level before the build)
    qNode_tag* pFront;    // child on the side the normal points to
    qNode_tag* pBack;     // child behind the plane
    qBox_tag   Box;       // bounding box of the node's polygons

    qNode_tag(); // an empty inner node
    qNode_tag(const qNode_tag& other);
    qNode_tag& operator=(const qNode_tag& other);
};

// The node pool makes the object large (about a megabyte): keep it static or on the heap.
class QEXPORT qD3DBsp
{
public:
    qD3DBsp();
    // A copy is deep: its node pointers point into its own pool, its leaves own their own
    // polygon arrays and its texture manager holds references of its own.
    qD3DBsp(const qD3DBsp& other);
    qD3DBsp& operator=(const qD3DBsp& other);
    // Frees the polygon arrays that Shutdown did not free, and the texture manager.
    ~qD3DBsp();

    // Reads dir + file (no separator is inserted) and builds the tree; false when the file
    // cannot be read or is malformed. A loaded level is shut down and emptied first.
    bool Init(char* dir, char* file);
    // Draws the tree with frustum culling, outside the game's own scene (each polygon has a
    // scene of its own). False without drawing when there is no tree.
    bool Render(qVector3& camera);
#ifdef _DEBUG
    // Render under the debug view's flags; leaves lighting off.
    bool Render_Special(qVector3& camera, unsigned long flags);
#endif
    // Releases the textures and frees the leaves' polygons; the level then has no tree.
    void Shutdown();

protected:
    bool       LoadLevelData(char* dir, char* file);
    qPlane_tag PolyToPlane(qPoly_tag* poly);
    void       Kill_recursive(qNode_tag* node);

    void     Create_BSP_Tree(qNode_tag* node);
    qBox_tag Create_BoundingBox(qPoly_tag* polys, long count);
    bool     Find_Splitter(qPoly_tag* polys, long count, qPlane_tag* plane);
    int      Classify_Point(qPlane_tag plane, qVector3 point);
    int      Classify_Poly(qPlane_tag plane, qPoly_tag* poly);
    void     Split_Poly(qPoly_tag* poly, qPlane_tag* plane, qPoly_tag* front, qPoly_tag* back);
    bool     IntersectionPoint(qVector3* start, qVector3* end, qVector3* onPlane, qVector3* normal,
                               qVector3* intersection, float* t);

    void Create_ViewFrustum();
    int  Cull_AABB(qBox_tag* box);
    void Render_recursive(qNode_tag* node, qVector3& camera);
    void Render_Leaf(qNode_tag* leaf);

#ifdef _DEBUG
    qVector3      m_vObserver;       // camera position of the last Render_Special
    float         m_fObserverHeight; // y of the observer camera
    unsigned long m_dwRenderFlags;   // flags of the last Render_Special, expanded
    int           m_iLeavesDrawn;    // per frame: leaves whose polygons were drawn
    int           m_iTrisDrawn;      // per frame: triangles drawn
    int           m_iVertsDrawn;     // per frame: vertices submitted
    int           m_iIndicesDrawn;   // per frame: indices submitted
    int           m_iPolysDrawn;     // per frame: polygons drawn
    int           m_iLeafCount;      // leaves made by the build
    int           m_iTrisLoaded;     // triangles read from the file
    int           m_iVertsLoaded;    // vertices read from the file
    int           m_iIndicesLoaded;  // indices read from the file
    int           m_iNodesBuilt;     // nodes processed by the build
    int           m_iPolysLoaded;    // polygons read from the file
    int           m_iSplits;         // polygons split by the build
    int           m_iNodeCount;      // nodes of the tree, the root included
#endif
    qNode_tag          m_Root;                // root of the tree
    qD3DTextureManager m_TexMan;              // the level's own textures
    qNode_tag          m_NodePool[MAX_NODES]; // every node but the root
    int                m_iNodesUsed;          // pool nodes handed out
    qPlane_tag         m_Frustum[6];          // left, right, top, bottom, near, far
    HRESULT            m_hr;                  // result of the last Direct3D call

private:
    // The frame's set-up shared by Render and Render_Special: frustum, world identity, the
    // vertex format and lighting off; false (reported) when a state cannot be set.
    bool Begin_Frame();
#ifdef _DEBUG
    // The debug view's leaf box: one line strip over its twelve edges.
    void Render_Box(qNode_tag* leaf);
    // The observer camera replaces the view transform (inside Create_ViewFrustum).
    void Set_ObserverView();
#endif
    // Frees every polygon array of the root and the pool and puts root, pool and counts back to
    // the constructed state (textures are the caller's).
    void ResetTree();
    // Copies other's tree into this emptied object, duplicating the polygon arrays.
    void CopyTree(const qD3DBsp& other);
    // The outlines of the two sides of a split, before they are cut into fans that fit a
    // polygon record (each holds up to 42 vertices).
    void Split_Outline(qPoly_tag* poly, qPlane_tag* plane, qVertex_Bsp_tag* front, int* frontCount,
                       qVertex_Bsp_tag* back, int* backCount);
    // Appends the pieces of a spanning polygon to the two children's growing arrays; false
    // when memory runs out.
    bool SplitInto(qPoly_tag* poly, qPlane_tag* plane, qNode_tag* front, int* frontRoom,
                   qNode_tag* back, int* backRoom);
};

#endif
