// qD3DBsp, part three: drawing. The view frustum comes from the device's view and projection
// transforms; the walk skips every subtree whose box lies outside it, visits the far side of
// each splitting plane first, and draws each polygon in a scene of its own from its record.
#include "d3d/qd3dbsp_internal.h"

#include "d3d/qd3dglobals.h"
#include "math/qmatrix44.h"
#include "system/qreport.h"

#include <cmath>
#include <cstring>

namespace
{
const DWORD BSP_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 0x142

// A transform as the device hands it back; false leaves the matrix as it was.
bool ReadTransform(D3DTRANSFORMSTATETYPE state, qMatrix44& matrix)
{
    D3DMATRIX m;
    if (FAILED(pDev->GetTransform(state, &m)))
        return false;
    std::memcpy(matrix.m, &m, sizeof(matrix.m));
    return true;
}
} // namespace

void qbsp::DrawInScene(D3DPRIMITIVETYPE type, UINT vertices, UINT primitives, const WORD* indices,
                       const qVertex_Bsp_tag* data, const SceneTexts& texts, HRESULT& hr)
{
    hr = pDev->BeginScene();
    if (FAILED(hr))
        qReportLog(texts.begin);
    hr = pDev->DrawIndexedPrimitiveUP(type, 0, vertices, primitives, indices, D3DFMT_INDEX16, data,
                                      sizeof(qVertex_Bsp_tag));
    if (FAILED(hr))
        qReportLog(texts.draw);
    hr = pDev->EndScene();
    if (FAILED(hr))
        qReportLog(texts.end);
}

bool qD3DBsp::Begin_Frame()
{
    qMatrix44 matrix;
    Create_ViewFrustum();
    matrix.Ident();

    D3DMATRIX world;
    std::memcpy(&world, matrix.m, sizeof(world));
    m_hr = pDev->SetTransform(D3DTS_WORLD, &world);
    if (FAILED(m_hr))
    {
        qReportError("qD3DBsp::Render -> SetTransform of World failed\n", m_hr);
        return false;
    }
    m_hr = pDev->SetVertexShader(BSP_FVF);
    if (FAILED(m_hr))
    {
        qReportError("qD3DBsp::Render -> SetVertexShader failed\n", m_hr);
        return false;
    }
    m_hr = pDev->SetRenderState(D3DRS_LIGHTING, FALSE);
    if (FAILED(m_hr))
    {
        qReportError("qD3DBsp::Render -> SetRenderState failed\n", m_hr);
        return false;
    }
    return true;
}

bool qD3DBsp::Render(qVector3& camera)
{
    QBSP_DEBUG_ONLY(m_iLeavesDrawn = m_iTrisDrawn = m_iVertsDrawn = m_iIndicesDrawn = 0);
    QBSP_DEBUG_ONLY(m_iPolysDrawn = 0);
    // A failed Init or a Shutdown leaves no tree to walk.
    if (!pDev || !qbsp::HasTree(m_Root))
        return false;
    if (!Begin_Frame())
        return false;

    Render_recursive(&m_Root, camera);

    m_hr = pDev->SetRenderState(D3DRS_LIGHTING, TRUE);
    if (FAILED(m_hr))
    {
        qReportError("qD3DBsp::Render -> SetRenderState failed\n", m_hr);
        return false;
    }
    return true;
}

void qD3DBsp::Create_ViewFrustum()
{
    qMatrix44  view, projection;
    const bool known =
        ReadTransform(D3DTS_VIEW, view) && ReadTransform(D3DTS_PROJECTION, projection);
    const qMatrix44 m = view * projection;
#ifdef _DEBUG
    if (m_dwRenderFlags & BSP_OBSERVER)
        Set_ObserverView();
#endif

    if (!known)
    {
        // A device that keeps its transforms to itself (a pure device) gives no frustum to
        // cull against: planes that every box lies inside, so the level draws whole.
        for (qPlane_tag& plane : m_Frustum)
        {
            plane.vNormal.Set(0.0f, 0.0f, 0.0f);
            plane.fD = -1.0f;
        }
        return;
    }

    // Column k of m as a plane (a, b, c, d); every plane is minus a sum or difference of the
    // fourth column and another one, so that its normal points out of the frustum.
    auto column = [&](int k, float* out)
    {
        for (int r = 0; r < 4; ++r)
            out[r] = m.m[4 * r + k];
    };
    float c1[4], c2[4], c3[4], c4[4];
    column(0, c1);
    column(1, c2);
    column(2, c3);
    column(3, c4);
    const float* other[6] = {c1, c1, c2, c2, c3, c3};
    const float sign[6] = {1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f}; // left right top bottom near far
    for (int p = 0; p < 6; ++p)
    {
        float plane[4];
        for (int r = 0; r < 4; ++r)
            plane[r] = -(c4[r] + sign[p] * other[p][r]);
        const float scale =
            1.0f / std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        m_Frustum[p].vNormal.Set(plane[0] * scale, plane[1] * scale, plane[2] * scale);
        m_Frustum[p].fD = plane[3] * scale;
    }
}

int qD3DBsp::Cull_AABB(qBox_tag* box)
{
    bool intersecting = false;
    for (const qPlane_tag& plane : m_Frustum)
    {
        const qVector3& n = plane.vNormal;
        // The near corner is the one least outside the plane, the far corner the most.
        const float nearX = n.x > 0.0f ? box->vMin.x : box->vMax.x;
        const float nearY = n.y > 0.0f ? box->vMin.y : box->vMax.y;
        const float nearZ = n.z > 0.0f ? box->vMin.z : box->vMax.z;
        const float farX = n.x > 0.0f ? box->vMax.x : box->vMin.x;
        const float farY = n.y > 0.0f ? box->vMax.y : box->vMin.y;
        const float farZ = n.z > 0.0f ? box->vMax.z : box->vMin.z;
        if (n.x * nearX + n.y * nearY + n.z * nearZ + plane.fD > 0.0f)
            return CULL_OUTSIDE;
        if (n.x * farX + n.y * farY + n.z * farZ + plane.fD > 0.0f)
            intersecting = true;
    }
    return intersecting ? CULL_INTERSECT : CULL_INSIDE;
}

void qD3DBsp::Render_recursive(qNode_tag* node, qVector3& camera)
{
    if (!(QBSP_RENDER_FLAGS & BSP_NOCULL) && Cull_AABB(&node->Box) == CULL_OUTSIDE)
        return;
    if (node->bIsLeaf)
    {
        Render_Leaf(node);
        return;
    }
    if (!node->pFront || !node->pBack)
        return;
    // The camera's own side last: back to front.
    if (Classify_Point(node->Plane, camera) == BSP_BACK)
    {
        Render_recursive(node->pFront, camera);
        Render_recursive(node->pBack, camera);
    }
    else
    {
        Render_recursive(node->pBack, camera);
        Render_recursive(node->pFront, camera);
    }
}

void qD3DBsp::Render_Leaf(qNode_tag* leaf)
{
    const unsigned long flags = QBSP_RENDER_FLAGS;
#ifdef _DEBUG
    if (flags & BSP_SHOWBOXES)
        Render_Box(leaf);
#endif
    if (flags & BSP_LEAFCULL)
    {
        // With node culling off the leaf tests its own box; with it on, only boxes are drawn.
        if (!(flags & BSP_NOCULL) || Cull_AABB(&leaf->Box) == CULL_OUTSIDE)
            return;
    }
    QBSP_DEBUG_ONLY(++m_iLeavesDrawn);
    for (int i = 0; i < leaf->iNumPolys; ++i)
    {
        qPoly_tag& poly = leaf->pPolys[i];
        // A polygon read without triangles has nothing to draw: a draw of no primitives is an
        // invalid call, and it would fail every frame.
        if (poly.iNumIndices < 3)
            continue;
        QBSP_DEBUG_ONLY(++m_iPolysDrawn, m_iTrisDrawn += poly.iNumIndices / 3);
        QBSP_DEBUG_ONLY(m_iVertsDrawn += poly.iNumVertices, m_iIndicesDrawn += poly.iNumIndices);
        if (flags & BSP_UNTEXTURED)
            m_TexMan.UnbindTexture(0);
        else
            m_TexMan.BindTexture(poly.wTexture, 0);

        static const qbsp::SceneTexts texts = {
            "qD3DBsp::RenderLeaf -> BeginScene failed \n",
            "qD3DBsp::RenderLeaf -> DrawIndexedPrimitiveUP failed \n",
            "qD3DBsp::RenderLeaf -> EndScene failed \n"};
        qbsp::DrawInScene(D3DPT_TRIANGLELIST, UINT(poly.iNumVertices), UINT(poly.iNumIndices / 3),
                          poly.awIndices, poly.aVertices, texts, m_hr);
    }
}
