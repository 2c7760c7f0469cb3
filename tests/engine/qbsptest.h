// Shared pieces of the BSP level suites (test_d3dbsp_*.cpp): a probe that opens the level's
// protected parts, level-file text builders, small texture files, and the fixture with the
// engine's device globals set (restest::EngineDeviceTest).
#ifndef QBSPTEST_H
#define QBSPTEST_H

#include "qrestest.h"

#include "d3d/qd3dbsp.h"
#include "math/qmatrix44.h"

#include <gtest/gtest.h>
#include <platctl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bsptest
{

using restest::Crlf;
using restest::kDebug;

// The level object with its protected members open to the tests. It is large (the node pool):
// tests keep it on the heap.
class Probe : public qD3DBsp
{
public:
    using qD3DBsp::Classify_Point;
    using qD3DBsp::Classify_Poly;
    using qD3DBsp::Create_BoundingBox;
    using qD3DBsp::Create_BSP_Tree;
    using qD3DBsp::Create_ViewFrustum;
    using qD3DBsp::Cull_AABB;
    using qD3DBsp::Find_Splitter;
    using qD3DBsp::IntersectionPoint;
    using qD3DBsp::LoadLevelData;
    using qD3DBsp::PolyToPlane;
    using qD3DBsp::Split_Poly;

    qNode_tag&          Root() { return m_Root; }
    qNode_tag*          Pool() { return m_NodePool; }
    int&                NodesUsed() { return m_iNodesUsed; }
    qPlane_tag*         Frustum() { return m_Frustum; }
    qD3DTextureManager& TexMan() { return m_TexMan; }
    HRESULT             Result() const { return m_hr; }
#ifdef _DEBUG
    int& Splits()
    {
        return m_iSplits;
    }
    int& NodeCount()
    {
        return m_iNodeCount;
    }
    int& LeafCount()
    {
        return m_iLeafCount;
    }
    int& NodesBuilt()
    {
        return m_iNodesBuilt;
    }
    int& PolysLoaded()
    {
        return m_iPolysLoaded;
    }
    int& VertsLoaded()
    {
        return m_iVertsLoaded;
    }
    int& TrisLoaded()
    {
        return m_iTrisLoaded;
    }
    int& IndicesLoaded()
    {
        return m_iIndicesLoaded;
    }
    int& LeavesDrawn()
    {
        return m_iLeavesDrawn;
    }
    int& PolysDrawn()
    {
        return m_iPolysDrawn;
    }
    int& TrisDrawn()
    {
        return m_iTrisDrawn;
    }
    int& VertsDrawn()
    {
        return m_iVertsDrawn;
    }
    int& IndicesDrawn()
    {
        return m_iIndicesDrawn;
    }
    unsigned long& Flags()
    {
        return m_dwRenderFlags;
    }
    float& ObserverHeight()
    {
        return m_fObserverHeight;
    }
#endif

    bool Load(const std::string& dir, const std::string& file)
    {
        std::vector<char> d(dir.begin(), dir.end()), f(file.begin(), file.end());
        d.push_back('\0');
        f.push_back('\0');
        return Init(d.data(), f.data());
    }

    // Every leaf below a node, front subtree first.
    void Leaves(qNode_tag* node, std::vector<qNode_tag*>& out)
    {
        if (node->bIsLeaf)
        {
            out.push_back(node);
            return;
        }
        if (node->pFront)
            Leaves(node->pFront, out);
        if (node->pBack)
            Leaves(node->pBack, out);
    }
    std::vector<qNode_tag*> Leaves()
    {
        std::vector<qNode_tag*> out;
        Leaves(&m_Root, out);
        return out;
    }
    // Every polygon of every leaf.
    std::vector<qPoly_tag*> Polygons()
    {
        std::vector<qPoly_tag*> out;
        for (qNode_tag* leaf : Leaves())
            for (int i = 0; i < leaf->iNumPolys; ++i)
                out.push_back(&leaf->pPolys[i]);
        return out;
    }
};

inline std::unique_ptr<Probe> NewLevel()
{
    return std::unique_ptr<Probe>(new Probe);
}

// ---- Level file text -------------------------------------------------------------------------

struct V
{
    float x, y, z, u, v;
};

inline std::string Num(float f)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", f);
    return buffer;
}

// One record: the vertices, a fan of white triangles over them (or the given triangles), the
// texture name.
inline std::string Record(const std::vector<V>& vertices, const std::string& texture,
                          const std::string& triangles = "")
{
    std::string s = std::to_string(vertices.size()) + "\n";
    for (const V& v : vertices)
        s += Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + " " + Num(v.u) + " " + Num(v.v) + "\n";
    if (triangles.empty())
    {
        s += std::to_string(vertices.size() - 2) + "\n";
        for (size_t i = 1; i + 1 < vertices.size(); ++i)
            s += "0 " + std::to_string(i) + " " + std::to_string(i + 1) + " -1\n";
    }
    else
    {
        s += triangles;
    }
    return s + texture + "\n";
}

// A rectangle in the plane z = const, wound so that its normal is (0, 0, -1) (facing a camera
// at smaller z) or (0, 0, 1) with 'facingPlusZ'.
inline std::string WallZ(float x0, float y0, float x1, float y1, float z, const std::string& tex,
                         bool facingPlusZ = false)
{
    std::vector<V> v = {{x0, y0, z, 0, 1}, {x0, y1, z, 0, 0}, {x1, y1, z, 1, 0}, {x1, y0, z, 1, 1}};
    if (facingPlusZ)
        v = {v[0], v[3], v[2], v[1]};
    return Record(v, tex);
}

// A rectangle in the plane x = const, normal (-1, 0, 0) or (1, 0, 0).
inline std::string WallX(float x, float y0, float z0, float y1, float z1, const std::string& tex,
                         bool facingPlusX = false)
{
    std::vector<V> v = {{x, y0, z0, 0, 1}, {x, y1, z0, 0, 0}, {x, y1, z1, 1, 0}, {x, y0, z1, 1, 1}};
    if (!facingPlusX)
        v = {v[0], v[3], v[2], v[1]};
    return Record(v, tex);
}

// A 2 x 2 binary PPM of one colour (0xRRGGBB).
inline void WriteTexture(const std::string& name, unsigned colour = 0x808080)
{
    std::string bytes = "P6\n2 2\n255\n";
    for (int i = 0; i < 4; ++i)
    {
        bytes += char((colour >> 16) & 0xFF);
        bytes += char((colour >> 8) & 0xFF);
        bytes += char(colour & 0xFF);
    }
    qtest::WriteFile(name, bytes);
}

const float kPi = 3.14159265358979f;

// Transforms of the engine's device as qMatrix44.
inline void SetTransform(D3DTRANSFORMSTATETYPE state, const qMatrix44& m)
{
    D3DMATRIX d;
    std::memcpy(&d, m.m, sizeof(d));
    ASSERT_EQ(D3D_OK, pDev->SetTransform(state, &d));
}

inline qMatrix44 GetTransform(D3DTRANSFORMSTATETYPE state)
{
    D3DMATRIX d;
    EXPECT_EQ(D3D_OK, pDev->GetTransform(state, &d));
    qMatrix44 m;
    std::memcpy(m.m, &d, sizeof(d));
    return m;
}

// A 90 degree square projection from z = 1 to z = 100, the camera at the origin looking +z.
inline void SetSquareProjection()
{
    qMatrix44 p;
    p.SetProjMatrix(kPi / 2, 1.0f, 1.0f, 100.0f);
    SetTransform(D3DTS_PROJECTION, p);
    SetTransform(D3DTS_VIEW, qMatrix44());
}

// The level's device calls of one method, from the trace.
inline std::vector<platctl::D3DCallRecord> Traced(const std::string& method)
{
    std::vector<platctl::D3DCallRecord> out;
    for (const platctl::D3DCallRecord& r : platctl::D3DTrace())
        if (r.method == "IDirect3DDevice8::" + method)
            out.push_back(r);
    return out;
}

inline int DrawCalls()
{
    return platctl::D3DCallCount("IDirect3DDevice8::DrawIndexedPrimitiveUP");
}

// A pointer as the trace prints it.
inline std::string PointerText(const void* p)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%p", p);
    return buffer;
}

class BspTest : public restest::EngineDeviceTest
{
protected:
    // The device hands back no transform from now on, so the level culls nothing.
    static void NoCulling()
    {
        platctl::FailCall("IDirect3DDevice8::GetTransform", D3DERR_INVALIDCALL, 1, 0);
    }
    std::string Log() const { return qtest::ReadFile("debug.txt"); }
    void        ClearLog() const { qtest::WriteFile("debug.txt", std::string()); }
    // True when the debug log holds the text (always true in the release library, which
    // writes nothing; the release side checks for an empty log instead).
    ::testing::AssertionResult Logged(const std::string& text) const
    {
        const std::string log = Log();
        if (!kDebug)
        {
            if (log.empty())
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "release library wrote: " << log;
        }
        if (log.find(Crlf(text)) != std::string::npos)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "log lacks \"" << text << "\"; log:\n" << log;
    }
};

// Walls at z = 10, 20 and 30 facing -z, loaded: the middle one splits, its front child holds it
// and the wall at 10, the back child the wall at 30.
class ThreeWallsTest : public BspTest
{
protected:
    void SetUp() override
    {
        BspTest::SetUp();
        WriteTexture("t.ppm");
        qtest::WriteFile("level.txt", WallZ(-1, -1, 1, 1, 10, "t.ppm") +
                                          WallZ(-1, -1, 1, 1, 20, "t.ppm") +
                                          WallZ(-1, -1, 1, 1, 30, "t.ppm"));
        level = NewLevel();
        ASSERT_TRUE(level->Load("", "level.txt"));
    }
    void TearDown() override
    {
        level.reset(); // its textures go before the device
        BspTest::TearDown();
    }

    std::unique_ptr<Probe> level;
};

} // namespace bsptest

#endif
