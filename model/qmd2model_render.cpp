// qMd2Model drawing: one keyframe by number, or the current frame of a named animation that
// is stepped first. Each draw is the vertex format and one DrawPrimitiveUP of the frame's mesh,
// straight from the game's memory; texture, transform, states and scene are the game's.
#include "model/qmd2model.h"

#include "d3d/qd3dglobals.h"

#include <cstring>

namespace
{

// The draw shared by both forms, for a frame already known to be in the model.
int DrawMesh(const SMesh& mesh, int triangles)
{
    const HRESULT hr = pDev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)triangles,
                                             mesh.m_Vertices.data(), sizeof(SMd2Vertex));
    return hr >= 0 ? 1 : 0;
}

} // namespace

int qMd2Model::Render(int frame)
{
    if (frame < 0 || frame >= m_iFrameCount || !pDev)
        return 0;
    pDev->SetVertexShader(FVF); // the result is not looked at
    return DrawMesh(m_Meshes[frame], m_iTriangleCount);
}

int qMd2Model::Render(char* name, int advance)
{
    SMd2Anim* anim = nullptr;
    if (name)
    {
        for (SMd2Anim& a : m_Anims)
        {
            if (std::strcmp(a.m_strName.c_str(), name) == 0)
            {
                anim = &a;
                break;
            }
        }
    }
    if (anim)
    {
        // The step comes before drawing, and the range starts over on reaching the last frame,
        // so the drawn frames run from first to last - 1.
        if (advance != 0)
            anim->m_fCurrentFrame += anim->m_fFramesPerStep;
        if (anim->m_fCurrentFrame >= (float)anim->m_iLastFrame)
            anim->m_fCurrentFrame = (float)anim->m_iFirstFrame;
    }
    if (!pDev)
        return 0;
    pDev->SetVertexShader(FVF); // set whether the name was found or not
    if (!anim)
        return 0;
    // Truncated toward zero; a frame beyond int's range (or not a number) is outside the model.
    const float current = anim->m_fCurrentFrame;
    if (!(current > -1.0f && current < (float)m_iFrameCount))
        return 0;
    const int frame = (int)current;
    if (frame < 0 || frame >= m_iFrameCount)
        return 0;
    return DrawMesh(m_Meshes[frame], m_iTriangleCount);
}
