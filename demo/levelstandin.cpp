// STAND-IN for qD3DBsp until it is in the tree (see levelstandin.h): the level file's tokens
// read in order, each polygon drawn in one scene of its own as the engine's level draws them.
#include "levelstandin.h"

#include <cstdio>
#include <string>

namespace demo
{

// Each record is a vertex count, that many x y z u v rows, a triangle count, rows of three indices
// and a colour, then a texture name. Reading ends where no further count can be read. A bad record
// returns false but keeps the polygons before it until Shutdown.
bool LevelStandIn::Init(const char* dir, const char* file)
{
    // Joined without a separator, so dir must end in a slash.
    const std::string path = std::string(dir) + file;
    FILE*             f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    int  n = 0;
    bool ok = true;
    while (ok && std::fscanf(f, " %d", &n) == 1)
    {
        Poly p;
        ok = n >= 3 && n <= 20;
        for (int i = 0; ok && i < n; ++i)
        {
            Vertex v{0, 0, 0, 0xFFFFFFFF, 0, 0};
            ok = std::fscanf(f, " %f %f %f %f %f", &v.x, &v.y, &v.z, &v.u, &v.v) == 5;
            p.vertices.push_back(v);
        }
        int t = 0;
        ok = ok && std::fscanf(f, " %d", &t) == 1 && t >= 0 && t <= 13;
        for (int i = 0; ok && i < t; ++i)
        {
            int      a, b, c;
            unsigned colour;
            ok = std::fscanf(f, " %d %d %d %i", &a, &b, &c, (int*)&colour) == 4 && a >= 0 &&
                 b >= 0 && c >= 0 && a < n && b < n && c < n;
            if (!ok)
                break;
            // The file colours triangles but the vertices store it, so a shared vertex keeps the
            // last colour: after triangles 0 1 2 and 0 2 3, vertex 1 has the first colour and 0, 2
            // and 3 the second.
            for (int k : {a, b, c})
            {
                p.indices.push_back(WORD(k));
                p.vertices[k].diffuse = colour;
            }
        }
        char name[52];
        ok = ok && std::fscanf(f, " %51s", name) == 1;
        if (ok)
        {
            p.texture = m_textures.LoadFromFile((std::string(dir) + name).c_str());
            m_polys.push_back(p);
        }
    }
    std::fclose(f);
    return ok && !m_polys.empty();
}

void LevelStandIn::Shutdown()
{
    m_textures.ReleaseTextureHandles();
    m_polys.clear();
}

bool LevelStandIn::Render(const qVector3& eye)
{
    (void)eye; // no tree, no culling: everything is drawn
    m_drawn = 0;
    qMatrix44 identity;
    pDev->SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX*>(&identity));
    // This format must match the field order of Vertex, which has no normal; hence lighting goes
    // off below.
    pDev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    pDev->SetRenderState(D3DRS_LIGHTING, FALSE);
    for (const Poly& p : m_polys)
    {
        m_textures.BindTexture(p.texture, 0);
        // Scenes do not nest, so Render must be called outside any open scene.
        pDev->BeginScene();
        pDev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(p.vertices.size()),
                                     UINT(p.indices.size() / 3), p.indices.data(), D3DFMT_INDEX16,
                                     p.vertices.data(), sizeof(Vertex));
        pDev->EndScene();
        ++m_drawn;
    }
    // Lighting is left on whatever it was before the call.
    pDev->SetRenderState(D3DRS_LIGHTING, TRUE);
    return true;
}

} // namespace demo
