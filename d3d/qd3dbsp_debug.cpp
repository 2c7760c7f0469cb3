// qD3DBsp, part four (debug library only): the debug view. Render_Special draws the level under
// render flags (wireframe, cull modes, node and leaf culling, leaf boxes, untextured polygons)
// and an observer camera above the game's, while culling still follows the game's camera.
#include "d3d/qd3dbsp_internal.h"

#ifdef _DEBUG

#include "d3d/qd3dglobals.h"
#include "math/qmatrix44.h"
#include "system/qreport.h"

#include <cstring>

namespace
{
const DWORD BOX_COLOUR = 0xFF6464FF;
// One strip over all twelve edges of the corners below (three of them twice).
const WORD BOX_STRIP[16] = {0, 1, 2, 3, 5, 6, 7, 4, 5, 3, 0, 6, 7, 1, 2, 4};

// Render flags that switch a cull mode, in the order they are applied: the last one wins.
struct CullFlag
{
    unsigned long flag;
    DWORD         mode;
};
const CullFlag CULL_FLAGS[] = {
    {BSP_CULL_NONE, D3DCULL_NONE}, {BSP_CULL_CCW, D3DCULL_CCW}, {BSP_CULL_CW, D3DCULL_CW}};
const unsigned long ANY_CULL_FLAG = BSP_CULL_NONE | BSP_CULL_CCW | BSP_CULL_CW;
} // namespace

void qD3DBsp::Set_ObserverView()
{
    if (m_dwRenderFlags & BSP_OBSERVER_UP)
        m_fObserverHeight += 0.1f;
    if (m_dwRenderFlags & BSP_OBSERVER_DOWN)
        m_fObserverHeight -= 0.1f;
    qMatrix44 view;
    view.Ident();
    qVector3 eye(m_vObserver.x, m_fObserverHeight, m_vObserver.z);
    qVector3 target = m_vObserver;
    qVector3 up(0.0f, 0.0f, 1.0f);
    view.SetViewMatrix(eye, target, up);
    D3DMATRIX matrix;
    std::memcpy(&matrix, view.m, sizeof(matrix));
    pDev->SetTransform(D3DTS_VIEW, &matrix);
}

void qD3DBsp::Render_Box(qNode_tag* leaf)
{
    const qVector3& a = leaf->Box.vMin;
    const qVector3& b = leaf->Box.vMax;
    const float     corners[8][3] = {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z},
                                     {b.x, a.y, a.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z},
                                     {a.x, b.y, a.z}, {a.x, b.y, b.z}};
    qVertex_Bsp_tag box[8];
    for (int i = 0; i < 8; ++i)
    {
        box[i].x = corners[i][0];
        box[i].y = corners[i][1];
        box[i].z = corners[i][2];
        box[i].diffuse = BOX_COLOUR;
        box[i].tu = box[i].tv = 0.0f;
    }
    static const qbsp::SceneTexts texts = {
        "qD3DBsp::RenderLeaf BOX-> BeginScene failed \n",
        "qD3DBsp::RenderLeaf BOX-> DrawIndexedPrimitiveUP failed \n",
        "qD3DBsp::RenderLeaf BOX-> EndScene failed \n"};
    m_TexMan.UnbindTexture(0);
    qbsp::DrawInScene(D3DPT_LINESTRIP, 8, 15, BOX_STRIP, box, texts, m_hr);
}

bool qD3DBsp::Render_Special(qVector3& camera, unsigned long flags)
{
    m_iLeavesDrawn = m_iTrisDrawn = m_iVertsDrawn = m_iIndicesDrawn = m_iPolysDrawn = 0;
    m_vObserver = camera;
    if (!pDev || !qbsp::HasTree(m_Root))
        return false;
    // The frustum step still sees the previous call's flags: a new observer shows next frame.
    if (!Begin_Frame())
        return false;

    if (flags & BSP_WIREFRAME)
        pDev->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    for (const CullFlag& cull : CULL_FLAGS)
    {
        if (flags & cull.flag)
            pDev->SetRenderState(D3DRS_CULLMODE, cull.mode);
    }
    if (flags & BSP_BOXESONLY)
        flags |= BSP_LEAFCULL | BSP_SHOWBOXES;
    if (flags & BSP_LEAFTEST)
        flags |= BSP_NOCULL | BSP_LEAFCULL | BSP_SHOWBOXES;
    m_dwRenderFlags = flags;

    Render_recursive(&m_Root, camera);

    if (flags & BSP_WIREFRAME)
        pDev->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    if (flags & ANY_CULL_FLAG)
        pDev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    return true;
}

#endif
