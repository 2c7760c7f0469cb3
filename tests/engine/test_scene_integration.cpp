// End-to-end scenes: device manager, camera, lights, fog, buffers and texture manager driven
// together as a game's frame loop drives them on the headless virtual adapter, probed in the
// manager's screenshot, to catch faults that only show where the parts meet.
#include "d3dmanager_testing.h"

#include "d3d/qd3dcamera.h"
#include "d3d/qd3dindexbuffer.h"
#include "d3d/qd3dlight.h"
#include "d3d/qd3dmanager.h"
#include "d3d/qd3dvertexbuffer.h"
#include "d3d/qtexman.h"
#include "math/qmatrix44.h"
#include "math/qvector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace mgrtest;

const UINT  kWidth = 640;
const UINT  kHeight = 480;
const float kPi = 3.14159265358979f;

// ---- Vertex layouts -----------------------------------------------------------------------

// The layout shared by the level and the model: position, diffuse, u/v.
struct TexVertex
{
    float x, y, z;
    DWORD diffuse;
    float u, v;
};
static_assert(sizeof(TexVertex) == 24, "the shared vertex is 24 bytes");
const DWORD kTexFVF = 0x142;

struct NormalVertex
{
    float x, y, z;
    float nx, ny, nz;
};
const DWORD kNormalFVF = D3DFVF_XYZ | D3DFVF_NORMAL;

struct ColorVertex
{
    float x, y, z;
    DWORD diffuse;
};
const DWORD kColorFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// ---- Colours ------------------------------------------------------------------------------

struct Rgb
{
    int r, g, b;
};
Rgb Split(uint32_t c)
{
    return Rgb{int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
}
std::string Text(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}
int Diff(Rgb a, Rgb b)
{
    return std::max(std::abs(a.r - b.r), std::max(std::abs(a.g - b.g), std::abs(a.b - b.b)));
}
::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance)
{
    if (Diff(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << Text(actual) << ", expected " << Text(expected) << " +- " << tolerance;
}

// ---- Bitmaps ------------------------------------------------------------------------------

void Put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}
uint32_t Get(const std::string& s, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t((unsigned char)s[at + i]) << (8 * i);
    return v;
}

// A 24-bit bottom-up bitmap whose left half is one colour and right half another.
void WriteSplitBitmap(const std::string& name, int w, int h, uint32_t left, uint32_t right)
{
    const uint32_t row = (uint32_t(w) * 3 + 3) & ~3u;
    std::string    s = "BM";
    Put(s, 54 + row * h, 4);
    Put(s, 0, 4);
    Put(s, 54, 4);
    Put(s, 40, 4);
    Put(s, w, 4);
    Put(s, h, 4);
    Put(s, 1, 2);
    Put(s, 24, 2);
    Put(s, 0, 4);
    Put(s, row * h, 4);
    Put(s, 2835, 4);
    Put(s, 2835, 4);
    Put(s, 0, 4);
    Put(s, 0, 4);
    for (int y = 0; y < h; ++y)
    {
        std::string line;
        for (int x = 0; x < w; ++x)
            Put(line, x < w / 2 ? left : right, 3);
        line.resize(row, '\0');
        s += line;
    }
    qtest::WriteFile(name, s);
}

// A screenshot as read back from its file: pixels as 0xRRGGBB, rows top-down.
struct Picture
{
    int                   width = 0;
    int                   height = 0;
    std::vector<uint32_t> pixels;

    Rgb At(int x, int y) const { return Split(pixels[size_t(y) * width + x]); }
};

::testing::AssertionResult ReadBitmap(const std::string& name, Picture& out)
{
    const std::string s = qtest::ReadFile(name);
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M')
        return ::testing::AssertionFailure() << name << " is no bitmap (" << s.size() << " bytes)";
    const uint32_t offset = Get(s, 10, 4);
    const int      w = int(Get(s, 18, 4));
    const int      h = int(Get(s, 22, 4)); // positive: bottom-up
    const uint32_t bits = Get(s, 28, 2);
    if (bits != 24 || w <= 0 || h <= 0)
        return ::testing::AssertionFailure() << name << ": " << bits << " bits, " << w << "x" << h;
    const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    if (s.size() < offset + row * h)
        return ::testing::AssertionFailure() << name << " is cut short";
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
    {
        const size_t line = offset + row * size_t(h - 1 - y);
        for (int x = 0; x < w; ++x)
            out.pixels[size_t(y) * w + x] = Get(s, line + size_t(x) * 3, 3);
    }
    return ::testing::AssertionSuccess();
}

// ---- The game ------------------------------------------------------------------------------

// A game's start-up and shut-down around each scene: the manager on the virtual adapter without
// the dialog, then the rendering objects, all shut down in the game's order at the end.
class SceneTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_mgr.Init(Window(), EngineModule(), kWidth, kHeight, 32, 16, 0, false, false,
                               nullptr));
        ASSERT_NE(nullptr, pDev);
        m_tex.reset(new qD3DTextureManager);
    }
    void TearDown() override
    {
        ShutdownAll();
        ManagerTest::TearDown();
    }

    // Everything the game made, before the manager; the texture manager releases in its
    // destructor.
    void ShutdownAll()
    {
        m_vb.Shutdown();
        m_ib.Shutdown();
        m_tex.reset();
        m_mgr.Shutdown();
    }

    // Camera at pos turned by yaw about Y, and the game's projection: 90 degrees vertical,
    // viewport aspect (height / width), near 0.5, far 100.
    void SetView(float x, float y, float z, float yaw)
    {
        m_cam.Activate(x, y, z);
        m_cam.Rotate(0.0f, yaw, 0.0f);
        ASSERT_TRUE(m_cam.Update());
        qMatrix44 proj;
        proj.SetProjMatrix(kPi / 2.0f, float(kHeight) / float(kWidth), 0.5f, 100.0f);
        ASSERT_EQ(D3D_OK,
                  pDev->SetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(&proj)));
    }

    // Where a point in front of the camera at the origin looking along +Z lands on the screen
    // with the projection above: x' = x / z over the half-width 4/3, y' = y / z.
    static int ScreenX(float x, float z) { return int(kWidth / 2 + x / z * 0.75f * kWidth / 2); }
    static int ScreenY(float y, float z) { return int(kHeight / 2 - y / z * kHeight / 2); }

    // The vertices in a buffer of the pool given, the indices in a managed one, both bound.
    template <typename V>
    void FillBuffers(const std::vector<V>& vertices, const std::vector<WORD>& indices, DWORD fvf,
                     D3DPOOL vertexPool = D3DPOOL_MANAGED)
    {
        unsigned char* vdata = (unsigned char*)vertices.data();
        ASSERT_TRUE(m_vb.Init(sizeof(V), (unsigned)vertices.size(), D3DUSAGE_WRITEONLY, fvf,
                              vertexPool, unsigned(vertices.size() * sizeof(V)), &vdata, 0));
        unsigned char* idata = (unsigned char*)indices.data();
        const unsigned ibytes = unsigned(indices.size() * sizeof(WORD));
        ASSERT_TRUE(m_ib.Init(ibytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ibytes,
                              &idata, 0));
        Bind();
    }
    void Bind()
    {
        ASSERT_TRUE(m_vb.BindStream(0));
        ASSERT_TRUE(m_vb.SetShader());
        ASSERT_TRUE(m_ib.SetIndices(0));
    }

    // One frame: clear to the colour, the draws inside one scene, present.
    template <typename Draw> void Frame(D3DCOLOR clear, Draw draw)
    {
        ASSERT_EQ(D3D_OK,
                  pDev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0));
        ASSERT_EQ(D3D_OK, pDev->BeginScene());
        draw();
        ASSERT_EQ(D3D_OK, pDev->EndScene());
        ASSERT_EQ(D3D_OK, pDev->Present(nullptr, nullptr, nullptr, nullptr));
    }
    // Quad q (four vertices, six indices) of the bound buffers.
    static void DrawQuad(int q)
    {
        ASSERT_EQ(D3D_OK, pDev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4 * q, 4, 6 * q, 2));
    }

    void Shot(Picture& picture)
    {
        ASSERT_TRUE(m_mgr.ScreenShot("frame.bmp"));
        ASSERT_TRUE(ReadBitmap("frame.bmp", picture));
        ASSERT_EQ(int(kWidth), picture.width);
        ASSERT_EQ(int(kHeight), picture.height);
    }

    // Nothing went wrong on the way: no error box, and in the debug library a log that reports
    // the start-up and no failure; the release library writes nothing.
    void ExpectQuiet()
    {
        EXPECT_TRUE(platctl::MessageBoxes().empty())
            << platctl::MessageBoxes().size()
            << " boxes, first: " << platctl::MessageBoxes().front().text;
        const std::string log = Log();
        if (!kLogs)
        {
            EXPECT_EQ("", log);
            return;
        }
        EXPECT_NE(std::string::npos, log.find("D3DManager::Init -> OK")) << log;
        for (const char* bad : {"failed", "Fehler", "Kein", "Konnte", "Kann ", "Unkompatibel"})
            EXPECT_EQ(std::string::npos, log.find(bad)) << bad << " in the log:\n" << log;
    }

    qD3DManager                         m_mgr;
    qD3DCamera                          m_cam;
    qD3DLight                           m_light;
    qD3DVertexBuffer                    m_vb;
    qD3DIndexBuffer                     m_ib;
    std::unique_ptr<qD3DTextureManager> m_tex;
};

// Texture halves: u below 0.5 and above.
const uint32_t kLeftTexel = 0xC86432;  // (200, 100, 50)
const uint32_t kRightTexel = 0x3264C8; // (50, 100, 200)
const D3DCOLOR kClear = 0xFF102030;

// Two quads facing +Z (seen from a camera behind them looking along -Z): the front one at z 0,
// two units square with u running along +x and white diffuse, and a larger one at z -1 in
// green diffuse. Wound clockwise as the camera sees them.
std::vector<TexVertex> FacingMinusZQuads()
{
    return {
        {-1, -1, 0, 0xFFFFFFFF, 0, 1},  {-1, 1, 0, 0xFFFFFFFF, 0, 0},
        {1, 1, 0, 0xFFFFFFFF, 1, 0},    {1, -1, 0, 0xFFFFFFFF, 1, 1},
        {-2, -2, -1, 0xFF00FF00, 0, 1}, {-2, 2, -1, 0xFF00FF00, 0, 0},
        {2, 2, -1, 0xFF00FF00, 1, 0},   {2, -2, -1, 0xFF00FF00, 1, 1},
    };
}
const std::vector<WORD> kTwoQuadIndices = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};

// The textured scene: from (0, 0, 2) turned half round, the camera looks along -Z at the quad,
// so world -x is on the screen's right.
TEST_F(SceneTest, TexturedQuadThroughEveryPartReachesTheScreenshot)
{
    // The documented device states right after Init.
    DWORD v = 0;
    ASSERT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_LIGHTING, &v));
    EXPECT_EQ(DWORD(FALSE), v);
    ASSERT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_AMBIENT, &v));
    EXPECT_EQ(0xFFFFFFFFu, v);
    ASSERT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_CULLMODE, &v));
    EXPECT_EQ(DWORD(D3DCULL_CCW), v);
    ASSERT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_ZENABLE, &v));
    EXPECT_EQ(DWORD(D3DZB_TRUE), v);
    ASSERT_EQ(D3D_OK, pDev->GetTextureStageState(0, D3DTSS_MAGFILTER, &v));
    EXPECT_EQ(DWORD(D3DTEXF_LINEAR), v);
    ASSERT_EQ(D3D_OK, pDev->GetTextureStageState(0, D3DTSS_MINFILTER, &v));
    EXPECT_EQ(DWORD(D3DTEXF_LINEAR), v);

    SetView(0, 0, 2, kPi);
    // The view transform the camera set takes its eye to the origin and the world origin two
    // units straight ahead.
    D3DMATRIX view;
    ASSERT_EQ(D3D_OK, pDev->GetTransform(D3DTS_VIEW, &view));
    qMatrix44 vm(&view._11);
    qVector3  eye = vm * qVector3(0, 0, 2);
    qVector3  ahead = vm * qVector3(0, 0, 0);
    EXPECT_NEAR(0.0f, eye.x, 1e-5f);
    EXPECT_NEAR(0.0f, eye.z, 1e-5f);
    EXPECT_NEAR(0.0f, ahead.x, 1e-5f);
    EXPECT_NEAR(0.0f, ahead.y, 1e-5f);
    EXPECT_NEAR(2.0f, ahead.z, 1e-5f);

    WriteSplitBitmap("halves.bmp", 8, 8, kLeftTexel, kRightTexel);
    const unsigned short id = m_tex->LoadFromFile("halves.bmp");
    ASSERT_NE(0xFFFF, id);
    ASSERT_TRUE(m_tex->BindTexture(id, 0));
    FillBuffers(FacingMinusZQuads(), kTwoQuadIndices, kTexFVF);

    // The front quad first, then the one behind it: only the depth test keeps the front one.
    Frame(kClear,
          []
          {
              DrawQuad(0);
              DrawQuad(1);
          });
    Picture p;
    Shot(p);

    // Front quad: 2 units away, x in [-1, 1] -> screen 200..440, y 120..360.
    const int cx = ScreenX(0, 2), cy = ScreenY(0, 2);
    // u < 0.5 is world x < 0, which the turned camera shows on the right.
    EXPECT_TRUE(Near(p.At(ScreenX(0.5f, 2), cy), Split(kLeftTexel), 4)) << "right of centre";
    EXPECT_TRUE(Near(p.At(ScreenX(-0.5f, 2), cy), Split(kRightTexel), 4)) << "left of centre";
    // The centre lies on the seam between the halves: a blend of both (red plus blue stays
    // 250, green 100), never the back quad behind it, which would have neither red nor blue.
    const Rgb centre = p.At(cx, cy);
    EXPECT_NEAR(250, centre.r + centre.b, 6) << Text(centre);
    EXPECT_NEAR(100, centre.g, 3) << Text(centre);
    // Back quad, 3 units away, x in [-2, 2]: seen beside the front one, texel times green.
    EXPECT_TRUE(Near(p.At(ScreenX(1.7f, 3), cy), Rgb{0, 100, 0}, 4)) << "back quad, right";
    EXPECT_TRUE(Near(p.At(ScreenX(-1.7f, 3), cy), Rgb{0, 100, 0}, 4)) << "back quad, left";
    // Outside both quads: the clear colour exactly.
    EXPECT_TRUE(Near(p.At(5, 5), Split(kClear), 0)) << "corner";
    EXPECT_TRUE(Near(p.At(kWidth - 3, kHeight - 3), Split(kClear), 0)) << "corner";

    ExpectQuiet();
}

// Lights: a directional light along +Z and a grey material; of two quads facing the camera the
// one whose normals face the light gets ambient plus diffuse, the other ambient only.
TEST_F(SceneTest, DirectionalLightBrightensOnlyTheQuadWhoseNormalsFaceIt)
{
    SetView(0, 0, 0, 0.0f);
    const D3DCOLORVALUE white = {1, 1, 1, 1}, black = {0, 0, 0, 0};
    ASSERT_TRUE(m_light.Light_Set_Directional(0, white, black, black, qVector3(0, 0, 1)));
    ASSERT_TRUE(m_light.Light_Enable(0));
    D3DCOLORVALUE diffuse = {0.5f, 0.5f, 0.5f, 1}, ambient = {1, 1, 1, 1}, none = black;
    m_light.Material_Set(0, diffuse, ambient, none, none, 0.0f);
    ASSERT_TRUE(m_light.Material_Activate(0));
    ASSERT_TRUE(m_light.Set_AmbientColor(0xFF404040));
    ASSERT_TRUE(m_light.Enable_Lighting());
    EXPECT_TRUE(m_light.Get_Lighting());
    // No texture: the stage passes the lit colour on.
    ASSERT_EQ(D3D_OK, pDev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2));

    // Left quad: normals towards the camera, against the light's direction (lit). Right quad:
    // normals along it (ambient only). Both at z 4, wound clockwise for the camera.
    const std::vector<NormalVertex> quads = {
        {-3, -1, 4, 0, 0, -1}, {-3, 1, 4, 0, 0, -1}, {-1, 1, 4, 0, 0, -1}, {-1, -1, 4, 0, 0, -1},
        {1, -1, 4, 0, 0, 1},   {1, 1, 4, 0, 0, 1},   {3, 1, 4, 0, 0, 1},   {3, -1, 4, 0, 0, 1},
    };
    FillBuffers(quads, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, kNormalFVF);
    Frame(0xFF000000,
          []
          {
              DrawQuad(0);
              DrawQuad(1);
          });
    Picture p;
    Shot(p);

    const Rgb lit = p.At(ScreenX(-2, 4), ScreenY(0, 4));
    const Rgb dark = p.At(ScreenX(2, 4), ScreenY(0, 4));
    EXPECT_TRUE(Near(lit, Rgb{0xC0, 0xC0, 0xC0}, 3)) << "ambient 0x40 plus half of the light";
    EXPECT_TRUE(Near(dark, Rgb{0x40, 0x40, 0x40}, 3)) << "ambient only";
    EXPECT_TRUE(Near(p.At(ScreenX(0, 4), ScreenY(0, 4)), Rgb{0, 0, 0}, 0)) << "between the quads";

    ExpectQuiet();
}

// Fog: linear table fog from 2 to 10 units in blue over two white quads, one 3 and one 8 units
// away; the factor (end - d) / (end - start) mixes each towards the fog colour.
TEST_F(SceneTest, LinearTableFogTintsTheFarQuadMoreThanTheNearOne)
{
    SetView(0, 0, 0, 0.0f);
    ASSERT_EQ(D3D_OK, pDev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2));
    ASSERT_TRUE(m_light.Fog_Set(D3DFOG_LINEAR, 0.0f, 2.0f, 10.0f, 0, 0, 255, 255, true));
    DWORD v = 0;
    ASSERT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_FOGENABLE, &v));
    EXPECT_EQ(DWORD(TRUE), v);

    // Near quad: z 3, x -1.5..-0.5, y -0.5..0.5. Far quad: z 8, x 1..3, y -1..1.
    const std::vector<ColorVertex> quads = {
        {-1.5f, -0.5f, 3, 0xFFFFFFFF}, {-1.5f, 0.5f, 3, 0xFFFFFFFF}, {-0.5f, 0.5f, 3, 0xFFFFFFFF},
        {-0.5f, -0.5f, 3, 0xFFFFFFFF}, {1, -1, 8, 0xFFFFFFFF},       {1, 1, 8, 0xFFFFFFFF},
        {3, 1, 8, 0xFFFFFFFF},         {3, -1, 8, 0xFFFFFFFF},
    };
    FillBuffers(quads, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, kColorFVF);
    Frame(0xFF000000,
          []
          {
              DrawQuad(0);
              DrawQuad(1);
          });
    Picture p;
    Shot(p);

    const Rgb fog = {0, 0, 255};
    const Rgb nearQuad = p.At(ScreenX(-1, 3), ScreenY(0, 3));
    const Rgb farQuad = p.At(ScreenX(2, 8), ScreenY(0, 8));
    EXPECT_LT(Diff(farQuad, fog), Diff(nearQuad, fog))
        << "near " << Text(nearQuad) << ", far " << Text(farQuad);
    // Factors 7/8 and 2/8 of white, the rest blue.
    EXPECT_TRUE(Near(nearQuad, Rgb{223, 223, 255}, 12)) << "near quad";
    EXPECT_TRUE(Near(farQuad, Rgb{64, 64, 255}, 12)) << "far quad";

    ExpectQuiet();
}

// The lost device, as the game meets it: the default-pool vertex buffer is released before the
// reset and made again after it; the managed texture survives; the scene draws again.
class LostDeviceSceneTest : public SceneTest
{
protected:
    static LostDeviceSceneTest*     s_test;
    static std::vector<std::string> s_events;

    static bool BeforeReset()
    {
        s_events.push_back("before");
        return s_test->m_vb.Shutdown();
    }
    static bool AfterReset()
    {
        s_events.push_back("after");
        std::vector<TexVertex> v = FacingMinusZQuads();
        unsigned char*         data = (unsigned char*)v.data();
        return s_test->m_vb.Init(sizeof(TexVertex), (unsigned)v.size(), D3DUSAGE_WRITEONLY, kTexFVF,
                                 D3DPOOL_DEFAULT, unsigned(v.size() * sizeof(TexVertex)), &data, 0);
    }
    // The pool of the buffer that the vertex buffer wrapper bound to stream 0.
    static D3DPOOL VertexPool()
    {
        IDirect3DVertexBuffer8* vb = nullptr;
        UINT                    stride = 0;
        if (FAILED(pDev->GetStreamSource(0, &vb, &stride)) || !vb)
            return D3DPOOL(-1);
        D3DVERTEXBUFFER_DESC desc = {};
        vb->GetDesc(&desc);
        vb->Release();
        return desc.Pool;
    }
    void SetUp() override
    {
        SceneTest::SetUp();
        s_test = this;
        s_events.clear();
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        s_test = nullptr;
    }
};
LostDeviceSceneTest*     LostDeviceSceneTest::s_test = nullptr;
std::vector<std::string> LostDeviceSceneTest::s_events;

TEST_F(LostDeviceSceneTest, ResetWithCallbacksRestoresTheDefaultPoolBufferAndTheSceneDrawsAgain)
{
    WriteSplitBitmap("halves.bmp", 8, 8, kLeftTexel, kRightTexel);
    const unsigned short id = m_tex->LoadFromFile("halves.bmp");
    ASSERT_NE(0xFFFF, id);
    m_mgr.SetResetFuncs(BeforeReset, AfterReset);
    // The vertex buffer in the default pool, which must go before a reset; indices managed.
    FillBuffers(FacingMinusZQuads(), kTwoQuadIndices, kTexFVF, D3DPOOL_DEFAULT);

    // The game's per-frame set-up: a reset puts the device's states back to Direct3D's
    // defaults and the manager does not set its own again.
    auto prepare = [&]
    {
        SetView(0, 0, 2, kPi);
        ASSERT_TRUE(m_light.Disable_Lighting());
        ASSERT_TRUE(m_tex->BindTexture(id, 0));
        Bind();
    };
    auto draw = []
    {
        DrawQuad(0);
        DrawQuad(1);
    };
    prepare();
    Frame(kClear, draw);
    Picture before;
    Shot(before);
    const Rgb rightOfCentre = Split(kLeftTexel);
    ASSERT_TRUE(Near(before.At(ScreenX(0.5f, 2), ScreenY(0, 2)), rightOfCentre, 4));

    // Lost: nothing to reset yet, the game keeps running its loop. Its frame goes through
    // as on Windows, where only Present tells of the loss; no part reports an error.
    platctl::LoseDevice();
    EXPECT_TRUE(m_mgr.CheckReset());
    prepare();
    ASSERT_EQ(D3D_OK, pDev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    ASSERT_EQ(D3D_OK, pDev->BeginScene());
    draw();
    ASSERT_EQ(D3D_OK, pDev->EndScene());
    EXPECT_EQ(D3DERR_DEVICELOST, pDev->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_mgr.CheckReset());
    // The window is back: now the device can and must be reset.
    platctl::RestoreDevice();
    EXPECT_FALSE(m_mgr.CheckReset());
    const int textures = platctl::D3DCallCount("IDirect3DDevice8::CreateTexture");
    const int buffers = platctl::D3DCallCount("IDirect3DDevice8::CreateVertexBuffer");
    ASSERT_TRUE(m_mgr.Reset(0, 0, 0, false));
    EXPECT_EQ((std::vector<std::string>{"before", "after"}), s_events);
    EXPECT_EQ(buffers + 1, platctl::D3DCallCount("IDirect3DDevice8::CreateVertexBuffer"));
    EXPECT_EQ(textures, platctl::D3DCallCount("IDirect3DDevice8::CreateTexture"))
        << "a managed texture needs no reload";
    EXPECT_TRUE(m_mgr.CheckReset());

    // Draw the scene on a black clear so the old picture cannot pass for the new one.
    prepare();
    EXPECT_EQ(D3DPOOL_DEFAULT, VertexPool()) << "the buffer the after-reset callback made";
    Frame(0xFF000000, draw);
    Picture after;
    Shot(after);
    EXPECT_TRUE(Near(after.At(ScreenX(0.5f, 2), ScreenY(0, 2)), rightOfCentre, 4))
        << "the managed texture survived the reset";
    EXPECT_TRUE(Near(after.At(ScreenX(-0.5f, 2), ScreenY(0, 2)), Split(kRightTexel), 4));
    EXPECT_TRUE(Near(after.At(ScreenX(1.7f, 3), ScreenY(0, 2)), Rgb{0, 100, 0}, 4));
    EXPECT_TRUE(Near(after.At(5, 5), Rgb{0, 0, 0}, 0));

    if (kLogs)
    {
        EXPECT_NE(std::string::npos,
                  Log().find("D3DManager::CheckReset -> Ergebnis: Device not reset"));
        EXPECT_NE(std::string::npos, Log().find("D3DManager::Reset() -> OK"));
    }
    ExpectQuiet();
}

// Shutting down every part in the game's order leaves no Direct3D object alive, after a scene
// with every kind of resource in use.
TEST_F(SceneTest, ShutdownOfEveryPartLeavesNoDirect3DObjectAlive)
{
    WriteSplitBitmap("a.bmp", 8, 8, kLeftTexel, kRightTexel);
    WriteSplitBitmap("b.bmp", 4, 4, kRightTexel, kLeftTexel);
    const unsigned short a = m_tex->LoadFromFile("a.bmp");
    ASSERT_NE(0xFFFF, a);
    ASSERT_EQ(a, m_tex->LoadFromFile("a.bmp")); // shared slot, one more reference
    ASSERT_NE(0xFFFF, m_tex->LoadFromFile("b.bmp"));
    ASSERT_TRUE(m_tex->BindTexture(a, 0));
    SetView(0, 0, 2, kPi);
    FillBuffers(FacingMinusZQuads(), kTwoQuadIndices, kTexFVF, D3DPOOL_DEFAULT);
    ASSERT_TRUE(m_light.Light_Set_Directional(0, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                              qVector3(0, 0, 1)));
    ASSERT_TRUE(m_light.Light_Enable(0));
    Frame(kClear, [] { DrawQuad(0); });
    Picture p;
    Shot(p);
    EXPECT_GT(platctl::LiveD3DObjects(), 0);

    ShutdownAll();
    EXPECT_EQ(nullptr, pDev);
    EXPECT_EQ(nullptr, pD3D);
    EXPECT_EQ(0, platctl::LiveD3DObjects());
    ExpectQuiet();
    if (kLogs)
    {
        EXPECT_NE(std::string::npos, Log().find("D3DManager::Shutdown -> OK"));
    }
}

} // namespace
