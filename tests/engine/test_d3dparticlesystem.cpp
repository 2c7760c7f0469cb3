// qD3DParticleSystem simulation and rendering on the platform device: the library's own random
// steps for the first particles, emission with its carry (supress, inactive, a full array),
// lifetimes, colour conversion, position steps, a moving emitter, the point buffer's contents,
// the render states in their order, failed locks, names, copies and the system's age.
#include "qrestest.h"

#include "d3d/qd3dparticlesystem.h"
#include "test_d3dparticlesystem_common.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

using restest::ExpectNoReports;
using restest::ExpectReports;
using restest::Report;

struct Point
{
    float x, y, z, size;
    DWORD color;
};
static_assert(sizeof(Point) == 20, "the point vertex is 20 bytes");

using particletest::Colour;

class ParticleTest : public restest::EngineDeviceTest
{
protected:
    void SetUpControls() override { platctl::UseSteppedClock(0); } // timeGetTime starts at 0

    // A system that spawns plain particles at the origin: long-lived, white, size 1, no
    // variation, unless a test changes them. Init reads the clock: the time base starts at 0.
    static void Plain(qD3DParticleSystem& s, float rate, DWORD capacity = 100,
                      float lifetime = 100.0f)
    {
        s.Set_Emitter_EmitPerSec(rate);
        s.Set_Emitter_Supress(false);
        s.Set_Emitter_Inactive(false);
        s.Set_Par_Lifetime(lifetime);
        s.Set_Par_LifetimeVar(0.0f);
        s.Set_Par_SizeStart(1.0f);
        s.Set_Par_SizeEnd(1.0f);
        s.Set_Par_SizeVar(0.0f);
        s.Set_Par_ColorStart(Colour(1, 1, 1, 1));
        s.Set_Par_ColorEnd(Colour(1, 1, 1, 1));
        s.Set_Par_ColorVar(Colour(0, 0, 0, 0));
        char name[] = "plain";
        ASSERT_TRUE(s.Init(name, 7, qVector3(), qVector3(), false, capacity));
    }

    static unsigned long Live(qD3DParticleSystem& s)
    {
        unsigned long n = 0;
        s.Get_Emitter_NumParticle(n);
        return n;
    }

    // The points that Render draws: the system renders in a scene, and the buffer then bound
    // to stream 0 is read back for as many points as the draw call names.
    std::vector<Point> Drawn(qD3DParticleSystem& s, std::vector<platctl::D3DCallRecord>* calls = nullptr)
    {
        EXPECT_EQ(D3D_OK, pDev->BeginScene());
        platctl::ClearD3DTrace();
        platctl::SetD3DTrace(true);
        EXPECT_TRUE(s.Render());
        platctl::SetD3DTrace(false);
        const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
        EXPECT_EQ(D3D_OK, pDev->EndScene());
        if (calls)
            *calls = trace;
        unsigned count = 0;
        for (const platctl::D3DCallRecord& c : trace)
        {
            if (c.method == "IDirect3DDevice8::DrawPrimitive")
            {
                EXPECT_EQ(1, std::sscanf(c.args.c_str(), "D3DPT_POINTLIST, 0, %u", &count)) << c.args;
            }
        }
        std::vector<Point> points;
        if (count == 0)
            return points;
        IDirect3DVertexBuffer8* vb = nullptr;
        UINT                    stride = 0;
        EXPECT_EQ(D3D_OK, pDev->GetStreamSource(0, &vb, &stride));
        if (!vb)
            return points;
        EXPECT_EQ(20u, stride);
        BYTE* data = nullptr;
        EXPECT_EQ(D3D_OK, vb->Lock(0, 0, &data, D3DLOCK_READONLY));
        const Point* p = reinterpret_cast<const Point*>(data);
        points.assign(p, p + count);
        vb->Unlock();
        vb->Release();
        return points;
    }
};

// ---- the random steps -------------------------------------------------------------------------

// The stated sequence holds for a fresh library only, so the check runs in a process of its
// own: the test starts its own executable again for just this test.
bool InFreshChild()
{
    return std::getenv("QUARN_PARTICLE_FRESH_CHILD") != nullptr;
}

int RunFreshChild(const std::string& filter)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("QUARN_PARTICLE_FRESH_CHILD", "1", 1);
        const std::string arg = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "particle-child", arg.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ParticleTest, FirstTwoParticlesTakeTheStatedStepsWhateverTheGameSeeds)
{
    if (!InFreshChild())
    {
        EXPECT_EQ(0, RunFreshChild("ParticleTest.FirstTwoParticlesTakeTheStatedStepsWhateverTheGameSeeds"));
        return;
    }
    // The game's own seeding and draws reach neither the library's generator nor its state.
    std::srand(4711);
    for (int i = 0; i < 10; ++i)
        (void)std::rand();

    // Every setting shows its step: lifetime 1 + k; each colour channel k x 0.1; size 1 + k;
    // position k x (1, 2, 0); force k x (0, 0, 1); velocity k x (1, 0, 0).
    qD3DParticleSystem s;
    s.Set_Emitter_EmitPerSec(2.0f);
    s.Set_Emitter_Supress(false);
    s.Set_Emitter_Inactive(false);
    s.Set_Par_Lifetime(1.0f);
    s.Set_Par_LifetimeVar(1.0f);
    s.Set_Par_ColorStart(Colour(0, 0, 0, 0));
    s.Set_Par_ColorVar(Colour(0.1f, 0.1f, 0.1f, 0.1f));
    s.Set_Par_ColorEnd(Colour(0, 0, 0, 0));
    s.Set_Par_SizeStart(1.0f);
    s.Set_Par_SizeVar(1.0f);
    s.Set_Par_SizeEnd(1.0f);
    s.Set_Par_PosVar(qVector3(1, 2, 0));
    s.Set_Par_ForceVar(qVector3(0, 0, 1));
    s.Set_Par_VelVar(qVector3(1, 0, 0));
    ASSERT_TRUE(s.Init(nullptr, 1, qVector3(), qVector3(), false, 10));
    ASSERT_TRUE(s.Update(1.0f)); // 2 emissions
    ASSERT_EQ(2u, Live(s));

    struct Steps
    {
        int life, a, r, g, b, size, pos, force, vel;
    };
    const Steps expected[2] = {{1, 2, 4, 0, 4, 4, 3, 3, 2}, {4, 0, 0, 1, 2, 1, 1, 0, 2}};
    const auto channel = [](int k) { return (DWORD)(int)((0.0f + k * 0.1f) * 255.0f) & 0xFFu; };
    std::vector<Point> points = Drawn(s);
    ASSERT_EQ(2u, points.size());
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const Steps& k = expected[i];
        EXPECT_EQ(float(k.pos), points[i].x);
        EXPECT_EQ(float(2 * k.pos), points[i].y);
        EXPECT_EQ(0.0f, points[i].z);
        EXPECT_EQ(float(1 + k.size), points[i].size);
        EXPECT_EQ(channel(k.a) << 24 | channel(k.r) << 16 | channel(k.g) << 8 | channel(k.b),
                  points[i].color);
    }
    // One second on: velocity k x (1, 0, 0) plus the force's k x (0, 0, 1) for one second.
    s.Set_Emitter_EmitPerSec(0.0f);
    ASSERT_TRUE(s.Update(2.0f));
    points = Drawn(s);
    ASSERT_EQ(2u, points.size());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(float(expected[i].pos + expected[i].vel), points[i].x) << i;
        EXPECT_EQ(float(expected[i].force), points[i].z) << i;
    }
    // Lifetimes 2 and 5: alive through the step that brings the age to exactly the lifetime.
    const float         times[] = {3, 4, 5, 6, 7};
    const unsigned long live[] = {2, 1, 1, 1, 0};
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(s.Update(times[i]));
        EXPECT_EQ(live[i], Live(s)) << "at " << times[i];
    }
}

// ---- emission ---------------------------------------------------------------------------------

TEST_F(ParticleTest, EmissionCarriesFractionsFromFrameToFrame)
{
    qD3DParticleSystem s;
    Plain(s, 10.0f);
    // Steps of 0.25 s at 10 per second: 2.5 owed, 2 spawned and 0.5 carried; then 3 and 0.
    const unsigned long live[] = {2, 5, 7, 10, 12};
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(s.Update(0.25f * (i + 1)));
        EXPECT_EQ(live[i], Live(s)) << "step " << i + 1;
    }
    ExpectNoReports();
}

TEST_F(ParticleTest, SupressHoldsEmissionsAndReleasesThemIntoFreeSlots)
{
    struct Case
    {
        DWORD         capacity;
        unsigned long afterRelease; // spawned by the first step without supress
        unsigned long next;         // one more step at rate 2
    };
    // Three held seconds at rate 2 owe 6; the fourth adds 2: 8 spawned as far as slots allow,
    // the rest dropped (the carry keeps only the fraction).
    const Case cases[] = {{20, 8, 10}, {5, 5, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        qD3DParticleSystem s;
        Plain(s, 2.0f, c.capacity);
        s.Set_Emitter_Supress(true);
        for (int t = 1; t <= 3; ++t)
        {
            ASSERT_TRUE(s.Update((float)t));
            EXPECT_EQ(0u, Live(s));
        }
        s.Set_Emitter_Supress(false);
        ASSERT_TRUE(s.Update(4.0f));
        EXPECT_EQ(c.afterRelease, Live(s));
        ASSERT_TRUE(s.Update(5.0f));
        EXPECT_EQ(c.next, Live(s));
    }
}

TEST_F(ParticleTest, InactiveStopsEmissionAndEmptiesTheCarryButTheLivingGoOn)
{
    qD3DParticleSystem s;
    Plain(s, 1.0f);
    s.Set_Par_Vel(qVector3(0, 1, 0));
    ASSERT_TRUE(s.Update(1.0f));
    ASSERT_EQ(1u, Live(s));
    ASSERT_TRUE(s.Update(1.5f)); // 0.5 carried
    EXPECT_EQ(1u, Live(s));
    s.Set_Emitter_Inactive(true);
    ASSERT_TRUE(s.Update(2.0f)); // would have owed 1
    EXPECT_EQ(1u, Live(s));
    std::vector<Point> points = Drawn(s);
    ASSERT_EQ(1u, points.size());
    EXPECT_FLOAT_EQ(1.0f, points[0].y); // still moving
    s.Set_Emitter_Inactive(false);
    ASSERT_TRUE(s.Update(2.5f)); // 0.5 owed: the carry was emptied
    EXPECT_EQ(1u, Live(s));
    ASSERT_TRUE(s.Update(3.0f));
    EXPECT_EQ(2u, Live(s));
}

TEST_F(ParticleTest, AFullArrayDropsEmissionsAndKeepsOnlyTheFraction)
{
    qD3DParticleSystem s;
    Plain(s, 11.0f, 4, 0.25f);
    ASSERT_TRUE(s.Update(0.5f)); // 5.5 owed, 4 slots: 1 dropped, 0.5 carried
    EXPECT_EQ(4u, Live(s));
    s.Set_Emitter_EmitPerSec(0.0f);
    ASSERT_TRUE(s.Update(1.0f)); // all die; 0.5 owed spawns nothing
    EXPECT_EQ(0u, Live(s));
    s.Set_Emitter_EmitPerSec(1.0f);
    ASSERT_TRUE(s.Update(1.5f)); // 0.5 + 0.5
    EXPECT_EQ(1u, Live(s));
}

TEST_F(ParticleTest, BackwardTimeAndNegativeRatesOweNothing)
{
    qD3DParticleSystem s;
    Plain(s, 2.0f, 10, 1.5f);
    ASSERT_TRUE(s.Update(1.0f));
    ASSERT_EQ(2u, Live(s));
    // Back in time: no ageing (a negative age would mark the slot free), no emission.
    ASSERT_TRUE(s.Update(0.5f));
    EXPECT_EQ(2u, Live(s));
    EXPECT_EQ(2u, Drawn(s).size());
    // A negative rate owes nothing, and leaves no debt for later frames.
    s.Set_Emitter_EmitPerSec(-100.0f);
    ASSERT_TRUE(s.Update(1.0f));
    EXPECT_EQ(2u, Live(s));
    s.Set_Emitter_EmitPerSec(2.0f);
    ASSERT_TRUE(s.Update(1.5f));
    EXPECT_EQ(3u, Live(s));
}

// ---- particles ------------------------------------------------------------------------------

TEST_F(ParticleTest, LifetimesOfZeroOrLessEndAtTheNextUpdate)
{
    for (float lifetime : {0.0f, -1.0f})
    {
        SCOPED_TRACE(lifetime);
        qD3DParticleSystem s;
        Plain(s, 1.0f, 10, lifetime);
        s.Set_Par_ColorEnd(Colour(0, 0, 0, 0)); // a change over no time would divide by zero
        s.Set_Par_SizeEnd(5.0f);
        ASSERT_TRUE(s.Update(1.0f));
        ASSERT_EQ(1u, Live(s));
        const std::vector<Point> points = Drawn(s);
        ASSERT_EQ(1u, points.size());
        EXPECT_EQ(0xFFFFFFFFu, points[0].color);
        EXPECT_EQ(1.0f, points[0].size);
        s.Set_Emitter_EmitPerSec(0.0f);
        ASSERT_TRUE(s.Update(1.0f)); // no time passes, and still it ends
        EXPECT_EQ(0u, Live(s));
    }
}

TEST_F(ParticleTest, ParticleRecordAgesMovesAndFadesUntilItsLifetime)
{
    qParticle p;
    p.m_vVel = qVector3(1, 0, 0);
    p.m_vForce = qVector3(0, 2, 0);
    p.m_fLifetime = 1.0f;
    p.m_fAge = 0.0f;
    p.m_Color = Colour(1, 1, 1, 1);
    p.m_ColorDelta = Colour(-1, -0.5f, 0, -1);
    p.m_fSize = 2.0f;
    p.m_fSizeDelta = -1.0f;
    ASSERT_TRUE(p.Update(0.5f));
    EXPECT_FLOAT_EQ(0.5f, p.m_vPos.x);
    EXPECT_FLOAT_EQ(0.5f, p.m_vPos.y); // the new velocity (0 + 2 x 0.5) moves it
    EXPECT_FLOAT_EQ(0.0f, p.m_vPrevPos.x);
    EXPECT_FLOAT_EQ(0.5f, p.m_Color.r);
    EXPECT_FLOAT_EQ(0.75f, p.m_Color.g);
    EXPECT_FLOAT_EQ(1.5f, p.m_fSize);
    ASSERT_TRUE(p.Update(0.5f)); // age exactly 1
    EXPECT_FALSE(p.Update(0.001f));
    EXPECT_EQ(-1.0f, p.m_fAge);
    qParticle nan = p;
    nan.m_fAge = 0.0f;
    nan.m_fLifetime = std::nanf("");
    EXPECT_FALSE(nan.Update(0.0f));
}

TEST_F(ParticleTest, ColourChannelsConvertWithoutClamping)
{
    struct Case
    {
        D3DCOLORVALUE colour;
        DWORD         packed;
    };
    const Case cases[] = {
        {Colour(1.0f, 1.5f, -0.1f, 1.0f), 0xFFFF7EE7u}, // 255, 382 mod 256 = 126, -25 = 231
        {Colour(0.5f, 0.25f, 0.0f, 0.75f), 0xBF7F3F00u},
        {Colour(1e20f, std::nanf(""), 2.0f, -1e20f), 0x000000FEu}, // beyond int range: 0
    };
    for (const Case& c : cases)
    {
        qD3DParticleSystem s;
        Plain(s, 1.0f);
        s.Set_Par_ColorStart(c.colour);
        ASSERT_TRUE(s.Update(1.0f));
        const std::vector<Point> points = Drawn(s);
        ASSERT_EQ(1u, points.size());
        EXPECT_EQ(c.packed, points[0].color) << std::hex << points[0].color;
    }
}

TEST_F(ParticleTest, PositionVariationPlacesParticlesInWholeStepsAlongIt)
{
    qD3DParticleSystem s;
    Plain(s, 50.0f, 100);
    s.Set_System_Pos(qVector3(10, 0, -5));
    s.Set_Par_PosVar(qVector3(1, 2, 0));
    ASSERT_TRUE(s.Update(1.0f));
    const std::vector<Point> points = Drawn(s);
    ASSERT_EQ(50u, points.size());
    std::set<int> steps;
    for (const Point& p : points)
    {
        const int k = (int)(p.x - 10.0f);
        EXPECT_EQ(10.0f + k, p.x);
        EXPECT_EQ(2.0f * k, p.y);
        EXPECT_EQ(-5.0f, p.z);
        steps.insert(k);
    }
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4}), steps);
}

TEST_F(ParticleTest, AMovingEmitterSpawnsWhereThisFrameMovedIt)
{
    qD3DParticleSystem s;
    Plain(s, 0.0f);
    char name[] = "mover";
    ASSERT_TRUE(s.Init(name, 1, qVector3(1, 0, 0), qVector3(2, 0, 4), true, 10));
    s.Set_Emitter_EmitPerSec(1.0f);
    ASSERT_TRUE(s.Update(1.0f));
    qVector3 pos;
    s.Get_System_Pos(pos);
    EXPECT_EQ(3.0f, pos.x);
    EXPECT_EQ(4.0f, pos.z);
    std::vector<Point> points = Drawn(s);
    ASSERT_EQ(1u, points.size());
    EXPECT_EQ(3.0f, points[0].x);
    EXPECT_EQ(4.0f, points[0].z);
    s.Set_System_Moving(false);
    ASSERT_TRUE(s.Update(2.0f));
    s.Get_System_Pos(pos);
    EXPECT_EQ(3.0f, pos.x);
}

// ---- the point buffer and drawing --------------------------------------------------------------

TEST_F(ParticleTest, PointBufferIsCreatedLockedAndFilledWithTheLivingInSlotOrder)
{
    qD3DParticleSystem s;
    platctl::SetD3DTrace(true);
    platctl::ClearD3DTrace();
    Plain(s, 1.0f, 8, 2.5f);
    s.Set_Par_Vel(qVector3(0, 1, 0));
    ASSERT_TRUE(s.Update(1.0f)); // slot 0
    platctl::SetD3DTrace(false);
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    ASSERT_EQ(3u, trace.size());
    EXPECT_EQ("IDirect3DDevice8::CreateVertexBuffer", trace[0].method);
    EXPECT_EQ(0u, trace[0].args.find("160, 0x248, 0x62, 0, ")) << trace[0].args;
    EXPECT_EQ("IDirect3DVertexBuffer8::Lock", trace[1].method);
    EXPECT_EQ(0u, trace[1].args.find("0, 0, ")) << trace[1].args;
    EXPECT_EQ(", 0x1000", trace[1].args.substr(trace[1].args.size() - 8)) << trace[1].args;
    EXPECT_EQ("IDirect3DVertexBuffer8::Unlock", trace[2].method);

    ASSERT_TRUE(s.Update(2.0f)); // slot 1; slot 0 at y = 1
    ASSERT_TRUE(s.Update(3.0f)); // slot 2
    ASSERT_TRUE(s.Update(4.0f)); // slot 0 dies (age 3 > 2.5) and is refilled at once
    EXPECT_EQ(3u, Live(s));
    std::vector<Point> points = Drawn(s);
    ASSERT_EQ(3u, points.size());
    EXPECT_EQ(0.0f, points[0].y); // the new particle in slot 0
    EXPECT_EQ(2.0f, points[1].y); // slot 1, two seconds old
    EXPECT_EQ(1.0f, points[2].y); // slot 2
    s.Set_Emitter_EmitPerSec(0.0f);
    ASSERT_TRUE(s.Update(5.0f)); // slot 1 dies: slots 0 and 2 are packed together
    points = Drawn(s);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(1.0f, points[0].y);
    EXPECT_EQ(2.0f, points[1].y);
    for (const Point& p : points)
    {
        EXPECT_EQ(1.0f, p.size);
        EXPECT_EQ(0xFFFFFFFFu, p.color);
    }
    ExpectNoReports();
}

TEST_F(ParticleTest, RenderSetsItsStatesInOrderDrawsAndRestoresBlending)
{
    qD3DParticleSystem s;
    Plain(s, 3.0f);
    ASSERT_TRUE(s.Update(1.0f));
    std::vector<platctl::D3DCallRecord> calls;
    ASSERT_EQ(3u, Drawn(s, &calls).size());
    const std::string one = std::to_string(0x3F800000u); // 1.0 as its bit pattern
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SetRenderState", "D3DRS_POINTSPRITEENABLE, 1"},
        {"SetRenderState", "D3DRS_POINTSCALEENABLE, 1"},
        {"SetRenderState", "D3DRS_POINTSIZE_MIN, 0"},
        {"SetRenderState", "D3DRS_POINTSCALE_A, 0"},
        {"SetRenderState", "D3DRS_POINTSCALE_B, 0"},
        {"SetRenderState", "D3DRS_POINTSCALE_C, " + one},
        {"SetRenderState", "D3DRS_LIGHTING, 0"},
        {"SetRenderState", "D3DRS_ALPHABLENDENABLE, 1"},
        {"SetRenderState", "D3DRS_ZWRITEENABLE, 0"},
        {"SetRenderState", "D3DRS_SRCBLEND, 3"},  // D3DBLEND_SRCCOLOR
        {"SetRenderState", "D3DRS_DESTBLEND, 4"}, // D3DBLEND_INVSRCCOLOR
        {"SetTransform", "D3DTS_WORLD, [1 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1]"},
        {"SetStreamSource", "0, "},
        {"SetVertexShader", "0x62"},
        {"DrawPrimitive", "D3DPT_POINTLIST, 0, 3"},
        {"SetRenderState", "D3DRS_ALPHABLENDENABLE, 0"},
        {"SetRenderState", "D3DRS_SRCBLEND, 2"},  // D3DBLEND_ONE
        {"SetRenderState", "D3DRS_DESTBLEND, 1"}, // D3DBLEND_ZERO
    };
    ASSERT_EQ(expected.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ("IDirect3DDevice8::" + expected[i].first, calls[i].method);
        EXPECT_EQ(0u, calls[i].args.find(expected[i].second)) << calls[i].args;
        EXPECT_EQ(D3D_OK, calls[i].result);
    }
    EXPECT_EQ(", 20", calls[12].args.substr(calls[12].args.size() - 4));
    DWORD value = 0;
    ASSERT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_POINTSPRITEENABLE, &value));
    EXPECT_EQ(1u, value);
    ExpectNoReports();
}

TEST_F(ParticleTest, NothingToDrawMeansNoDeviceCall)
{
    qD3DParticleSystem never;
    EXPECT_TRUE(never.Render()); // not even initialised
    qD3DParticleSystem s;
    Plain(s, 0.0f);
    const int before = platctl::D3DCallCount("IDirect3DDevice8::SetRenderState");
    EXPECT_TRUE(s.Render()); // before the first Update
    ASSERT_TRUE(s.Update(1.0f));
    EXPECT_TRUE(s.Render()); // nobody alive
    EXPECT_EQ(before, platctl::D3DCallCount("IDirect3DDevice8::SetRenderState"));
    EXPECT_EQ(0, Calls("DrawPrimitive"));
}

TEST_F(ParticleTest, FailingDrawCallsAnswerFalseWithTheirReport)
{
    struct Case
    {
        const char* method;
        const char* text;
    };
    const Case cases[] = {
        {"IDirect3DDevice8::SetStreamSource", "qD3DParticleSystem::Render -> SetStreamSource failed\n"},
        {"IDirect3DDevice8::SetVertexShader", "qD3DParticleSystem::Render -> SetVertexShader failed\n"},
        {"IDirect3DDevice8::DrawPrimitive", "qD3DParticleSystem::Render -> DrawPrimitive failed\n"},
    };
    std::vector<Report> reports;
    qD3DParticleSystem  s;
    Plain(s, 1.0f);
    ASSERT_TRUE(s.Update(1.0f));
    ASSERT_EQ(D3D_OK, pDev->BeginScene());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        platctl::FailCall(c.method, D3DERR_INVALIDCALL);
        EXPECT_FALSE(s.Render());
        reports.push_back({restest::CodeName(D3DERR_INVALIDCALL), c.text});
        DWORD blend = 0;
        ASSERT_EQ(D3D_OK, pDev->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend));
        EXPECT_EQ(1u, blend); // the blending of the failed draw stays on
    }
    ASSERT_EQ(D3D_OK, pDev->EndScene());
    ExpectReports(reports);
}

TEST_F(ParticleTest, AFailedLockAgesButSpawnsNothingAndDrawsTheLastFill)
{
    qD3DParticleSystem s;
    Plain(s, 2.0f, 10, 1.5f);
    s.Set_Par_Vel(qVector3(0, 1, 0));
    ASSERT_TRUE(s.Update(1.0f)); // 2 at y 0
    platctl::FailCall("IDirect3DVertexBuffer8::Lock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(s.Update(2.0f)); // aged to 1, the 2 owed are lost
    EXPECT_EQ(2u, Live(s));
    std::vector<Point> points = Drawn(s);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(0.0f, points[0].y); // the points of the last fill
    platctl::FailCall("IDirect3DVertexBuffer8::Lock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(s.Update(3.0f)); // both die (age 2 > 1.5)
    EXPECT_EQ(0u, Live(s));
    EXPECT_TRUE(s.Render());
    ASSERT_TRUE(s.Update(4.0f)); // emission again
    EXPECT_EQ(2u, Live(s));
    const Report lock{restest::CodeName(D3DERR_INVALIDCALL), "qD3DParticleSystem::Update -> Lock failed\n"};
    ExpectReports({lock, lock});
}

TEST_F(ParticleTest, AFailedUnlockAnswersFalseAndLeavesNothingToDraw)
{
    qD3DParticleSystem s;
    Plain(s, 2.0f);
    platctl::FailCall("IDirect3DVertexBuffer8::Unlock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(s.Update(1.0f));
    EXPECT_EQ(2u, Live(s));
    const int draws = Calls("DrawPrimitive");
    EXPECT_TRUE(s.Render());
    EXPECT_EQ(draws, Calls("DrawPrimitive"));
    ExpectReports({{restest::CodeName(D3DERR_INVALIDCALL), "qD3DParticleSystem::Update -> Unlock failed\n"}});
}

// ---- life cycle -------------------------------------------------------------------------------

TEST_F(ParticleTest, UpdateWithoutAPointBufferAnswersFalseWithoutTouchingTheDevice)
{
    qD3DParticleSystem s;
    s.Set_Emitter_EmitPerSec(10.0f);
    platctl::SetD3DTrace(true);
    platctl::ClearD3DTrace();
    EXPECT_FALSE(s.Update(1.0f));
    Plain(s, 10.0f);
    s.Shutdown();
    platctl::ClearD3DTrace();
    EXPECT_FALSE(s.Update(2.0f));
    EXPECT_TRUE(s.Render());
    EXPECT_TRUE(platctl::D3DTrace().empty());
    platctl::SetD3DTrace(false);
    EXPECT_EQ(0u, Live(s));
}

TEST_F(ParticleTest, InitFailuresAnswerFalse)
{
    qD3DParticleSystem s;
    char               name[] = "first";
    s.Set_System_Name(name);
    platctl::FailCall("IDirect3DDevice8::CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
    char other[] = "second";
    EXPECT_FALSE(s.Init(other, 3, qVector3(1, 1, 1), qVector3(), false, 10));
    char got[64];
    s.Get_System_Name(got);
    EXPECT_STREQ("first", got); // nothing else changed
    unsigned long capacity = 1;
    s.Get_System_MaxParticles(capacity);
    EXPECT_EQ(0u, capacity);
    // A capacity whose points overflow the buffer's 32-bit length is refused before the device.
    const int creates = Calls("CreateVertexBuffer");
    EXPECT_FALSE(s.Init(other, 3, qVector3(), qVector3(), false, 0x0CCCCCCDu));
    EXPECT_EQ(creates, Calls("CreateVertexBuffer"));
    EXPECT_FALSE(s.Init(other, 3, qVector3(), qVector3(), false, 0)); // no empty buffer
    const Report create{restest::CodeName(D3DERR_OUTOFVIDEOMEMORY),
                        "qD3DParticleSystem::Init -> CreateVertexBuffer failed\n"};
    const Report invalid{restest::CodeName(D3DERR_INVALIDCALL),
                         "qD3DParticleSystem::Init -> CreateVertexBuffer failed\n"};
    ExpectReports({create, invalid, invalid});
}

TEST_F(ParticleTest, NamesAreCutTo63CharactersAndNeverCopiedBeyondTheField)
{
    qD3DParticleSystem s;
    char               got[80];
    std::memset(got, 'X', sizeof(got));
    s.Get_System_Name(got); // before any name: empty
    EXPECT_EQ('\0', got[0]);
    EXPECT_EQ('X', got[1]);

    std::string long_name(70, 'n');
    long_name[62] = 'e';
    s.Set_System_Name(&long_name[0]);
    std::memset(got, 'X', sizeof(got));
    s.Get_System_Name(got);
    EXPECT_EQ(std::string(62, 'n') + "e", std::string(got));
    EXPECT_EQ('X', got[64]);

    char init_name[] = "fire";
    ASSERT_TRUE(s.Init(init_name, 2, qVector3(), qVector3(), false, 4));
    s.Get_System_Name(got);
    EXPECT_STREQ("fire", got);
    s.Shutdown();
    ASSERT_TRUE(s.Init(&long_name[0], 2, qVector3(), qVector3(), false, 4));
    s.Get_System_Name(got);
    EXPECT_EQ(63u, std::strlen(got));
    s.Shutdown();
    ASSERT_TRUE(s.Init(nullptr, 2, qVector3(), qVector3(), false, 4)); // keeps the name
    s.Get_System_Name(got);
    EXPECT_EQ(63u, std::strlen(got));
    s.Set_System_Name(nullptr);
    s.Get_System_Name(got);
    EXPECT_EQ(63u, std::strlen(got));
}

TEST_F(ParticleTest, CopiesOwnTheirBufferAndParticles)
{
    qD3DParticleSystem* original = new qD3DParticleSystem;
    Plain(*original, 2.0f);
    original->Set_Par_Vel(qVector3(0, 1, 0));
    ASSERT_TRUE(original->Update(1.0f));
    const int objects = platctl::LiveD3DObjects();

    qD3DParticleSystem copy(*original);
    EXPECT_EQ(objects + 1, platctl::LiveD3DObjects()); // a buffer of its own
    qD3DParticleSystem assigned;
    Plain(assigned, 0.0f);
    assigned = *original; // its own earlier buffer goes
    EXPECT_EQ(objects + 2, platctl::LiveD3DObjects());
    qD3DParticleSystem& alias = assigned;
    assigned = alias;
    EXPECT_EQ(objects + 2, platctl::LiveD3DObjects());

    // The copies draw what the original had, before and after the original is gone.
    EXPECT_EQ(2u, Drawn(copy).size());
    delete original;
    for (qD3DParticleSystem* s : {&copy, &assigned})
    {
        EXPECT_EQ(2u, Live(*s));
        ASSERT_TRUE(s->Update(2.0f));
        EXPECT_EQ(4u, Live(*s));
        const std::vector<Point> points = Drawn(*s);
        ASSERT_EQ(4u, points.size());
        EXPECT_EQ(1.0f, points[0].y);
        char name[64];
        s->Get_System_Name(name);
        EXPECT_STREQ("plain", name);
    }
    // A copy of a system that is not initialised holds nothing.
    qD3DParticleSystem bare;
    bare.Set_Emitter_EmitPerSec(5.0f);
    qD3DParticleSystem bareCopy(bare);
    float rate = 0;
    bareCopy.Get_Emitter_EmitPerSec(rate);
    EXPECT_EQ(5.0f, rate);
    EXPECT_FALSE(bareCopy.Update(1.0f));
    EXPECT_TRUE(copy.Shutdown());
    EXPECT_TRUE(copy.Shutdown());
}

TEST_F(ParticleTest, AgeCountsSecondsOfTheClockSinceInit)
{
    platctl::AdvanceClock(5000000000ull); // 5 s before Init
    qD3DParticleSystem s;
    Plain(s, 0.0f);
    float age = -1;
    s.Get_System_Age(age);
    EXPECT_FLOAT_EQ(0.0f, age);
    platctl::AdvanceClock(1500000000ull);
    s.Get_System_Age(age);
    EXPECT_FLOAT_EQ(1.5f, age);
    unsigned long capacity = 0;
    s.Get_System_MaxParticles(capacity);
    EXPECT_EQ(100u, capacity);
    s.Shutdown();
    s.Get_System_Age(age); // from the start time -1 of a system shut down
    EXPECT_FLOAT_EQ(6.501f, age);
    s.Get_System_MaxParticles(capacity);
    EXPECT_EQ(0u, capacity);
    qD3DParticleSystem fresh; // as after Shutdown
    fresh.Get_System_Age(age);
    EXPECT_FLOAT_EQ(6.501f, age);
}

} // namespace
