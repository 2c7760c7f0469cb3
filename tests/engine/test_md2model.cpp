// qMd2Model against small MD2 files written by the tests: the meshes it builds (corner order,
// axis swap, texture-coordinate scaling), drawing by frame and by animation name as the device
// trace sees it, every malformed header and truncation leaving the model as it was, reloads,
// copies, and the debug library's log lines.
#include "qrestest.h"
#include "md2file.h"

#include "model/qmd2model.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using md2file::Frame;
using md2file::Model;

using Md2ModelTest = restest::EngineDeviceTest;

void Write(const std::string& path, const Model& m)
{
    qtest::WriteFile(path, md2file::Bytes(m));
}

int LoadFile(qMd2Model& model, const std::string& path)
{
    std::vector<char> p(path.begin(), path.end());
    p.push_back('\0');
    return model.Load(p.data());
}

// One triangle (0, 1, 2) over three vertices, one frame with scale (1, 2, 3) and
// translation (10, 20, 30).
Model OneTriangle()
{
    Model m;
    m.texCoords = {{0, 0}, {64, 32}, {128, 64}};
    m.triangles = {{0, 1, 2, 0, 1, 2}};
    Frame f;
    f.scale[0] = 1;
    f.scale[1] = 2;
    f.scale[2] = 3;
    f.translate[0] = 10;
    f.translate[1] = 20;
    f.translate[2] = 30;
    f.name = "stand01";
    f.vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    m.frames = {f};
    return m;
}

// What one draw through the device sent: the calls, and the vertices it pointed at (read
// from the pointer that the trace prints, while the model still holds them).
struct Draw
{
    std::vector<platctl::D3DCallRecord> calls;
    std::vector<SMd2Vertex>             vertices;
};

std::vector<SMd2Vertex> VerticesOf(const platctl::D3DCallRecord& call)
{
    char         type[32] = {};
    unsigned     count = 0, stride = 0;
    void*        data = nullptr;
    if (std::sscanf(call.args.c_str(), "%31[^,], %u, %p, %u", type, &count, &data, &stride) != 4 ||
        !data)
        return {};
    const SMd2Vertex* v = static_cast<const SMd2Vertex*>(data);
    return std::vector<SMd2Vertex>(v, v + 3 * count);
}

template <class F> Draw Traced(F&& render, int& result)
{
    platctl::ClearD3DTrace();
    platctl::SetD3DTrace(true);
    EXPECT_EQ(D3D_OK, pDev->BeginScene());
    platctl::ClearD3DTrace();
    result = render();
    platctl::SetD3DTrace(false);
    Draw d;
    d.calls = platctl::D3DTrace();
    EXPECT_EQ(D3D_OK, pDev->EndScene());
    for (const platctl::D3DCallRecord& c : d.calls)
        if (c.method == "IDirect3DDevice8::DrawPrimitiveUP")
            d.vertices = VerticesOf(c);
    return d;
}

Draw DrawFrame(qMd2Model& model, int frame, int* result = nullptr)
{
    int        r = 0;
    const Draw d = Traced([&] { return model.Render(frame); }, r);
    if (result)
        *result = r;
    return d;
}

Draw DrawNamed(qMd2Model& model, const char* name, int advance, int* result = nullptr)
{
    std::string n(name);
    int         r = 0;
    const Draw  d = Traced([&] { return model.Render(&n[0], advance); }, r);
    if (result)
        *result = r;
    return d;
}

void ExpectVertex(const SMd2Vertex& v, float x, float y, float z, float u, float t)
{
    EXPECT_FLOAT_EQ(x, v.x);
    EXPECT_FLOAT_EQ(y, v.y);
    EXPECT_FLOAT_EQ(z, v.z);
    EXPECT_EQ(0xFFFFFFFFu, v.color);
    EXPECT_FLOAT_EQ(u, v.u);
    EXPECT_FLOAT_EQ(t, v.v);
}

TEST_F(Md2ModelTest, OneFrameBecomesReversedTrianglesWithSwappedAxesAndScaledCoordinates)
{
    Write("one.md2", OneTriangle());
    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "one.md2"));
    EXPECT_EQ(1, model.GetFrameCount());
    EXPECT_EQ(3, model.GetVertexCount());
    EXPECT_EQ(1, model.GetTriangleCount());

    int        result = 0;
    const Draw d = DrawFrame(model, 0, &result);
    EXPECT_EQ(1, result);
    ASSERT_EQ(2u, d.calls.size());
    EXPECT_EQ("IDirect3DDevice8::SetVertexShader", d.calls[0].method);
    EXPECT_EQ("0x142", d.calls[0].args);
    EXPECT_EQ("IDirect3DDevice8::DrawPrimitiveUP", d.calls[1].method);
    EXPECT_EQ(0u, d.calls[1].args.find("D3DPT_TRIANGLELIST, 1, ")) << d.calls[1].args;
    EXPECT_EQ(", 24", d.calls[1].args.substr(d.calls[1].args.size() - 4));
    EXPECT_EQ(D3D_OK, d.calls[1].result);

    // File corners a, b, c come out as c, b, a; file (x, y, z) becomes (x, z, y); the largest
    // s (128) and t (64) map to 1.
    ASSERT_EQ(3u, d.vertices.size());
    ExpectVertex(d.vertices[0], 7 + 10, 9 * 3 + 30, 8 * 2 + 20, 1.0f, 1.0f);
    ExpectVertex(d.vertices[1], 4 + 10, 6 * 3 + 30, 5 * 2 + 20, 0.5f, 0.5f);
    ExpectVertex(d.vertices[2], 1 + 10, 3 * 3 + 30, 2 * 2 + 20, 0.0f, 0.0f);

    for (int frame : {1, -1, 512})
    {
        SCOPED_TRACE(frame);
        const Draw none = DrawFrame(model, frame, &result);
        EXPECT_EQ(0, result);
        EXPECT_TRUE(none.calls.empty());
    }
    restest::ExpectLog("Animationsnamen f\xfcr: one.md2  \nstand01\n");
}

TEST_F(Md2ModelTest, SeveralFramesEachDrawTheirOwnPositions)
{
    Model m = OneTriangle();
    m.triangles.push_back({2, 0, 1, 2, 0, 1});
    for (int f = 1; f < 4; ++f)
    {
        Frame fr = m.frames[0];
        fr.translate[0] = 100.0f * f;
        fr.name = "run0" + std::to_string(f);
        m.frames.push_back(fr);
    }
    m.frames[3].name = "exactly16chars!!"; // no terminator in the file
    Write("four.md2", m);
    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "four.md2"));
    EXPECT_EQ(4, model.GetFrameCount());
    EXPECT_EQ(2, model.GetTriangleCount());
    for (int f = 0; f < 4; ++f)
    {
        SCOPED_TRACE(f);
        int        result = 0;
        const Draw d = DrawFrame(model, f, &result);
        EXPECT_EQ(1, result);
        ASSERT_EQ(6u, d.vertices.size());
        const float dx = f == 0 ? 10.0f : 100.0f * f;
        ExpectVertex(d.vertices[0], 7 + dx, 57, 36, 1.0f, 1.0f); // triangle 0, file corner c
        ExpectVertex(d.vertices[3], 4 + dx, 48, 30, 0.5f, 0.5f); // triangle 1, file corner c = 1
        ExpectVertex(d.vertices[5], 7 + dx, 57, 36, 1.0f, 1.0f); // triangle 1, file corner a = 2
    }
    restest::ExpectLog("Animationsnamen f\xfcr: four.md2  \nstand01\nrun01\nrun02\nexactly16chars!!\n");
}

TEST_F(Md2ModelTest, TextureCoordinatesScaleByTheLargestUsedValue)
{
    struct Case
    {
        const char*                         name;
        std::vector<std::array<int16_t, 2>> table;
        std::array<int16_t, 6>              triangle;
        float                               u[3], v[3]; // mesh corners 0, 1, 2 (file c, b, a)
    };
    const Case cases[] = {
        {"unused entries do not count", {{64, 10}, {128, 20}, {32767, 32767}, {0, 40}},
         {0, 1, 2, 0, 1, 3}, {0.0f, 1.0f, 0.5f}, {1.0f, 0.5f, 0.25f}},
        {"largest s and t 0 give 0", {{0, 0}, {-5, 0}, {0, -7}}, {0, 1, 2, 0, 1, 2},
         {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"negative coordinates below the largest", {{-64, 16}, {128, 32}, {64, 0}},
         {0, 1, 2, 0, 1, 2}, {0.5f, 1.0f, -0.5f}, {0.0f, 1.0f, 0.5f}},
        {"one corner's entry used three times", {{256, 512}}, {0, 1, 2, 0, 0, 0},
         {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Model m = OneTriangle();
        m.texCoords = c.table;
        m.triangles = {c.triangle};
        Write("tc.md2", m);
        qMd2Model model;
        ASSERT_EQ(1, LoadFile(model, "tc.md2"));
        const Draw d = DrawFrame(model, 0);
        ASSERT_EQ(3u, d.vertices.size());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(c.u[i], d.vertices[i].u) << "corner " << i;
            EXPECT_FLOAT_EQ(c.v[i], d.vertices[i].v) << "corner " << i;
        }
    }
}

TEST_F(Md2ModelTest, UntestedHeaderFieldsDoNotStopALoad)
{
    Model m = OneTriangle();
    m.header[0] = 0x12345678; // identifier
    m.header[1] = 99;         // version
    m.header[2] = 1;          // skin width, height: the coordinates ignore them
    m.header[3] = 1;
    m.header[4] = 7777;       // frame size disagrees with 40 + 4 x vertices
    m.header[9] = -3;         // GL command count is not used
    m.header[12] = -1;        // offsets are not used: the sections follow in order
    m.skins = 2;
    Write("odd.md2", m);
    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "odd.md2"));
    const Draw d = DrawFrame(model, 0);
    ASSERT_EQ(3u, d.vertices.size());
    ExpectVertex(d.vertices[0], 17, 57, 36, 1.0f, 1.0f);

    // A file that ends with its last frame (no GL commands) is complete for the loader.
    std::vector<unsigned char> bytes = md2file::Bytes(OneTriangle());
    bytes.resize(bytes.size() - 4);
    qtest::WriteFile("nogl.md2", bytes);
    qMd2Model shorter;
    EXPECT_EQ(1, LoadFile(shorter, "nogl.md2"));
}

TEST_F(Md2ModelTest, ModelsAtEveryLimitLoad)
{
    Model m;
    m.skins = qMd2Model::MAX_SKINS;
    m.texCoords.assign(qMd2Model::MAX_TEXCOORDS, {1, 1});
    m.triangles = {{0, 2069, 1, 0, 2047, 1}};
    m.vertexCount = qMd2Model::MAX_VERTICES;
    Frame f;
    f.vertices.assign(qMd2Model::MAX_VERTICES, {1, 2, 3});
    m.frames.assign(qMd2Model::MAX_FRAMES, f);
    Write("big.md2", m);
    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "big.md2"));
    EXPECT_EQ(512, model.GetFrameCount());
    EXPECT_EQ(2070, model.GetVertexCount());
    int result = 0;
    DrawFrame(model, 511, &result);
    EXPECT_EQ(1, result);
}

// Every way a file can be refused; each leaves a loaded model exactly as it was.
TEST_F(Md2ModelTest, MalformedFilesFailAndLeaveTheModelAsItWas)
{
    const std::vector<unsigned char> good = md2file::Bytes(OneTriangle());
    struct Case
    {
        const char*                name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    const auto header = [&](int field, int32_t value) {
        Model m = OneTriangle();
        m.header[field] = value;
        return md2file::Bytes(m);
    };
    const char* countNames[] = {"skins", "vertices", "texture coordinates", "triangles"};
    const int   countFields[] = {5, 6, 7, 8};
    for (int i = 0; i < 4; ++i)
        cases.push_back({countNames[i], header(countFields[i], -1)});
    cases.push_back({"negative frames", header(10, -1)});
    cases.push_back({"33 skins", header(5, 33)});
    cases.push_back({"2049 texture coordinates", header(7, 2049)});
    cases.push_back({"2071 vertices", header(6, 2071)});
    cases.push_back({"513 frames", header(10, 513)});
    cases.push_back({"a hostile triangle count", header(8, 0x7FFFFFFF)});
    cases.push_back({"a hostile frame and vertex count", [&] {
                         Model m = OneTriangle();
                         m.header[6] = 2070;
                         m.header[10] = 512;
                         return md2file::Bytes(m);
                     }()});
    const auto triangle = [&](std::array<int16_t, 6> t) {
        Model m = OneTriangle();
        m.triangles = {t};
        return md2file::Bytes(m);
    };
    cases.push_back({"vertex index = vertex count", triangle({0, 1, 3, 0, 1, 2})});
    cases.push_back({"negative vertex index", triangle({-1, 1, 2, 0, 1, 2})});
    cases.push_back({"texture index = table size", triangle({0, 1, 2, 0, 3, 2})});
    cases.push_back({"negative texture index", triangle({0, 1, 2, -32768, 1, 2})});
    // Cut inside the header, the skins, the coordinates, the triangles and the frame (the GL
    // commands after the frames are not needed).
    Model withSkin = OneTriangle();
    withSkin.skins = 1;
    const std::vector<unsigned char> skinned = md2file::Bytes(withSkin);
    for (size_t cut : {size_t(0), size_t(67), size_t(68), size_t(68 + 63), size_t(68 + 64 + 11),
                       size_t(68 + 64 + 12 + 11),
                       size_t(68 + 64 + 12 + 12 + 52 - 1)}) // the frame's last byte
        cases.push_back({"cut", std::vector<unsigned char>(skinned.begin(), skinned.begin() + cut)});

    Write("good.md2", OneTriangle());
    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "good.md2"));
    const Draw before = DrawFrame(model, 0);
    ASSERT_EQ(3u, before.vertices.size());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
        qtest::WriteFile("bad.md2", c.bytes);
        EXPECT_EQ(0, LoadFile(model, "bad.md2"));
        EXPECT_EQ(1, model.GetFrameCount());
        EXPECT_EQ(3, model.GetVertexCount());
        EXPECT_EQ(1, model.GetTriangleCount());
        const Draw after = DrawFrame(model, 0);
        ASSERT_EQ(3u, after.vertices.size());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(before.vertices[i].x, after.vertices[i].x);
            EXPECT_EQ(before.vertices[i].y, after.vertices[i].y);
            EXPECT_EQ(before.vertices[i].u, after.vertices[i].u);
        }
        qMd2Model fresh;
        EXPECT_EQ(0, LoadFile(fresh, "bad.md2"));
        EXPECT_EQ(0, fresh.GetFrameCount());
    }
    EXPECT_EQ(0, LoadFile(model, "missing.md2"));
    EXPECT_EQ(0, model.Load(nullptr));
    EXPECT_EQ(1, model.GetFrameCount());
    // A refused file logs nothing: the only lines are those of the good load.
    restest::ExpectLog("Animationsnamen f\xfcr: good.md2  \nstand01\n");
}

TEST_F(Md2ModelTest, NamedAnimationStepsBeforeDrawingAndStartsOver)
{
    Model m = OneTriangle();
    for (int f = 1; f < 5; ++f)
    {
        Frame fr = m.frames[0];
        fr.translate[0] = 100.0f * f; // frame f draws its first vertex at x = 7 + 100 f
        m.frames.push_back(fr);
    }
    Write("anim.md2", m);
    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "anim.md2"));

    int result = 0;
    // An empty list: no draw, but the vertex format is set.
    Draw d = DrawNamed(model, "run", 1, &result);
    EXPECT_EQ(0, result);
    ASSERT_EQ(1u, d.calls.size());
    EXPECT_EQ("IDirect3DDevice8::SetVertexShader", d.calls[0].method);
    EXPECT_EQ("0x142", d.calls[0].args);

    SMd2Anim run;
    run.m_iFirstFrame = 0;
    run.m_iLastFrame = 4;
    run.m_strName = "run";
    run.m_fCurrentFrame = 0.0f;
    run.m_fFramesPerStep = 1.0f;
    model.AddAnimation(run);
    SMd2Anim shadow = run; // the same name later in the list is never used
    shadow.m_iFirstFrame = 4;
    shadow.m_iLastFrame = 5;
    model.AddAnimation(shadow);
    SMd2Anim half = run;
    half.m_strName = "half";
    half.m_iFirstFrame = 2;
    half.m_iLastFrame = 5;
    half.m_fCurrentFrame = 2.0f;
    half.m_fFramesPerStep = 0.5f;
    model.AddAnimation(half);

    const auto frameOf = [](const Draw& draw) {
        return draw.vertices.empty() ? -1 : (int)((draw.vertices[0].x - 7.0f) / 100.0f + 0.5f);
    };
    const int runFrames[] = {1, 2, 3, 0, 1, 2};
    for (int expected : runFrames)
    {
        d = DrawNamed(model, "run", 1, &result);
        EXPECT_EQ(1, result);
        EXPECT_EQ(expected, frameOf(d));
    }
    for (int i = 0; i < 3; ++i)
    {
        d = DrawNamed(model, "run", 0, &result); // no step: the current frame again
        EXPECT_EQ(2, frameOf(d));
    }
    const int halfFrames[] = {2, 3, 3, 4, 4, 2}; // 2.5, 3, 3.5, 4, 4.5, then 5 starts over
    for (int expected : halfFrames)
    {
        d = DrawNamed(model, "half", 1, &result);
        EXPECT_EQ(expected, frameOf(d));
    }
    d = DrawNamed(model, "Run", 1, &result); // names compare case-sensitively
    EXPECT_EQ(0, result);
    EXPECT_EQ(1u, d.calls.size());

    // A record whose frames lie outside the model sets the format and draws nothing.
    SMd2Anim beyond = run;
    beyond.m_strName = "beyond";
    beyond.m_iFirstFrame = 7;
    beyond.m_iLastFrame = 9;
    beyond.m_fCurrentFrame = 7.0f;
    model.AddAnimation(beyond);
    d = DrawNamed(model, "beyond", 0, &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1u, d.calls.size());
}

TEST_F(Md2ModelTest, DestroyKeepsTheMeshesAndReloadDrawsOnlyTheNewModel)
{
    Model big = OneTriangle();
    big.triangles.push_back({0, 1, 2, 0, 1, 2});
    big.frames.push_back(big.frames[0]);
    Write("big.md2", big);
    Model small = OneTriangle();
    small.frames[0].translate[0] = -10;
    Write("small.md2", small);

    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "big.md2"));
    model.Destroy();
    model.Destroy(); // harmless twice
    int result = 0;
    Draw d = DrawFrame(model, 1, &result);
    EXPECT_EQ(1, result); // drawing needs only the meshes
    EXPECT_EQ(6u, d.vertices.size());

    ASSERT_EQ(1, LoadFile(model, "small.md2"));
    EXPECT_EQ(1, model.GetFrameCount());
    d = DrawFrame(model, 0, &result);
    ASSERT_EQ(3u, d.vertices.size());
    EXPECT_FLOAT_EQ(-3.0f, d.vertices[0].x);
    EXPECT_TRUE(DrawFrame(model, 1, &result).calls.empty());

    // A Load without Destroy frees the earlier arrays (the sanitizer build sees a leak else).
    ASSERT_EQ(1, LoadFile(model, "big.md2"));
    ASSERT_EQ(1, LoadFile(model, "small.md2"));
}

TEST_F(Md2ModelTest, CopiesDrawAloneAfterTheOriginalIsGone)
{
    Write("one.md2", OneTriangle());
    qMd2Model* original = new qMd2Model;
    ASSERT_EQ(1, LoadFile(*original, "one.md2"));
    SMd2Anim a;
    a.m_strName = "idle";
    a.m_iLastFrame = 1;
    original->AddAnimation(a);
    qMd2Model copy(*original);
    qMd2Model assigned;
    assigned = *original;
    qMd2Model& alias = assigned;
    assigned = alias; // self-assignment keeps the arrays
    delete original;

    for (qMd2Model* m : {&copy, &assigned})
    {
        EXPECT_EQ(1, m->GetFrameCount());
        const Draw d = DrawFrame(*m, 0);
        ASSERT_EQ(3u, d.vertices.size());
        ExpectVertex(d.vertices[0], 17, 57, 36, 1.0f, 1.0f);
        int result = 0;
        DrawNamed(*m, "idle", 1, &result);
        EXPECT_EQ(1, result);
        m->Destroy(); // each frees only its own arrays
    }
    ASSERT_EQ(1, LoadFile(copy, "one.md2"));
    const qMd2Model empty;
    qMd2Model       emptyCopy(empty);
    EXPECT_EQ(0, emptyCopy.GetFrameCount());
}

TEST_F(Md2ModelTest, AFailedDrawAnswersZeroAndLeavesTheFormatSet)
{
    Write("one.md2", OneTriangle());
    qMd2Model model;
    ASSERT_EQ(1, LoadFile(model, "one.md2"));
    platctl::FailCall("IDirect3DDevice8::DrawPrimitiveUP", D3DERR_INVALIDCALL);
    int result = 1;
    DrawFrame(model, 0, &result);
    EXPECT_EQ(0, result);
    DWORD fvf = 0;
    ASSERT_EQ(D3D_OK, pDev->GetVertexShader(&fvf));
    EXPECT_EQ(0x142u, fvf);
    // Outside a scene the device refuses the draw: the same answer.
    EXPECT_EQ(0, model.Render(0));
    EXPECT_TRUE(platctl::MessageBoxes().empty());
}

} // namespace
