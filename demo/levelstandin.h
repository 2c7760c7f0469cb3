// STAND-IN for the engine's BSP level (qD3DBsp), used only while that subsystem is not in the
// tree: reads the same level file and draws every polygon with its texture, without a tree and
// without culling. Removed once qD3DBsp is merged.
#ifndef QDEMO_LEVELSTANDIN_H
#define QDEMO_LEVELSTANDIN_H

#include <quarneng.h>

#include <vector>

namespace demo
{

class LevelStandIn
{
public:
    bool Init(const char* dir, const char* file);
    void Shutdown();
    bool Render(const qVector3& eye);
    int  PolysLoaded() const { return int(m_polys.size()); }
    int  PolysDrawn() const { return m_drawn; }

private:
    struct Vertex
    {
        float x, y, z;
        DWORD diffuse;
        float u, v;
    };
    struct Poly
    {
        std::vector<Vertex> vertices;
        std::vector<WORD>   indices;
        unsigned short      texture;
    };
    std::vector<Poly>  m_polys;
    qD3DTextureManager m_textures;
    int                m_drawn = 0;
};

} // namespace demo

#endif
