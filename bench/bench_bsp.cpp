// The BSP level: Init of generated levels (rooms with pillars, so that splits happen) of 1,000,
// 4,000 and 16,000 polygons with their splits and nodes; the polygon classification of the
// splitter search beside a kernel that does its arithmetic alone; and the per-frame walk of a
// 16,000-polygon level with culling, a quarter of it in view, against a device that records
// nothing and rasterises nothing. Prints a summary with the ratio and the targets.
#include "bench_device.h"

#include "d3d/qd3dbsp.h"
#include "d3d/qd3dglobals.h"
#include "math/qmatrix44.h"
#include "levelgen.h"

#include <benchmark/benchmark.h>
#include <d3d8.h>
#include <platctl.h>
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using P3 = levelgen::Vec3;

// ---- Level generation ------------------------------------------------------------------------

// Rooms of 18 x 18 x 10 on a grid (2 units apart), each with four walls of four panels facing
// in, a floor, a ceiling and a 2 x 2 pillar in its middle: 22 polygons per room. The last room
// is cut to make the count exact.
std::string RoomsLevel(int polygons)
{
    levelgen::Level level;
    const int       perRoom = 22;
    const int       rooms = (polygons + perRoom - 1) / perRoom;
    const int       columns = int(std::ceil(std::sqrt(double(rooms))));
    for (int r = 0; r < rooms && int(level.polygons.size()) < polygons; ++r)
    {
        const float x0 = float(r % columns) * 20 + 1, z0 = float(r / columns) * 20 + 1;
        const float x1 = x0 + 18, z1 = z0 + 18, h = 10;
        int         inRoom = 0;
        auto        add = [&](P3 a, P3 b, P3 c, P3 d, P3 f)
        {
            if (int(level.polygons.size()) >= polygons)
                return;
            const P3 corners[4] = {a, b, c, d};
            const std::string texture = "tex" + std::to_string(inRoom++ % 4) + ".ppm";
            level.polygons.push_back(levelgen::MakeQuad(corners, f, texture, "-1", 4.5f));
        };
        for (int p = 0; p < 4; ++p)
        {
            const float s0 = float(p) * 4.5f, s1 = s0 + 4.5f;
            add({x0 + s0, 0, z0}, {x0 + s0, h, z0}, {x0 + s1, h, z0}, {x0 + s1, 0, z0}, {0, 0, 1});
            add({x0 + s0, 0, z1}, {x0 + s0, h, z1}, {x0 + s1, h, z1}, {x0 + s1, 0, z1}, {0, 0, -1});
            add({x0, 0, z0 + s0}, {x0, h, z0 + s0}, {x0, h, z0 + s1}, {x0, 0, z0 + s1}, {1, 0, 0});
            add({x1, 0, z0 + s0}, {x1, h, z0 + s0}, {x1, h, z0 + s1}, {x1, 0, z0 + s1}, {-1, 0, 0});
        }
        add({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {0, 1, 0});
        add({x0, h, z0}, {x0, h, z1}, {x1, h, z1}, {x1, h, z0}, {0, -1, 0});
        const float px0 = x0 + 8, px1 = x0 + 10, pz0 = z0 + 8, pz1 = z0 + 10;
        add({px0, 0, pz0}, {px0, h, pz0}, {px1, h, pz0}, {px1, 0, pz0}, {0, 0, -1});
        add({px0, 0, pz1}, {px0, h, pz1}, {px1, h, pz1}, {px1, 0, pz1}, {0, 0, 1});
        add({px0, 0, pz0}, {px0, h, pz0}, {px0, h, pz1}, {px0, 0, pz1}, {-1, 0, 0});
        add({px1, 0, pz0}, {px1, h, pz0}, {px1, h, pz1}, {px1, 0, pz1}, {1, 0, 0});
    }
    return levelgen::FormatLevel(level);
}

// ---- The level with its protected parts open ---------------------------------------------------

class Level : public qD3DBsp
{
public:
    using qD3DBsp::Find_Splitter;
    using qD3DBsp::LoadLevelData;

    int        NodesUsed() const { return m_iNodesUsed; }
    qNode_tag& Root() { return m_Root; }
    void       ForgetRoot()
    {
        // LoadLevelData alone: the array is the root's, freed here so that Init can run again.
        std::free(static_cast<void*>(m_Root.pPolys));
        m_Root.pPolys = nullptr;
        m_Root.iNumPolys = 0;
    }
    int LeafPolygons(const qNode_tag* node)
    {
        if (node->bIsLeaf)
            return node->iNumPolys;
        return LeafPolygons(node->pFront) + LeafPolygons(node->pBack);
    }
};

// The classification arithmetic alone, on the same records: per candidate plane, per other
// polygon, the signed distance of each vertex, the front/back/on counts and the class.
long ClassifyKernel(const qPoly_tag* polys, long count)
{
    long result = 0;
    for (long i = 0; i < count; ++i)
    {
        const float nx = polys[i].Plane.vNormal.x, ny = polys[i].Plane.vNormal.y,
                    nz = polys[i].Plane.vNormal.z, d = polys[i].Plane.fD;
        long classes[4] = {0, 0, 0, 0};
        for (long j = 0; j < count; ++j)
        {
            if (j == i)
                continue;
            const qPoly_tag& p = polys[j];
            int              front = 0, back = 0, on = 0;
            for (int k = 0; k < p.iNumVertices; ++k)
            {
                const float dist =
                    nx * p.aVertices[k].x + ny * p.aVertices[k].y + nz * p.aVertices[k].z + d;
                const bool f = dist > 0.00001f, b = dist < -0.00001f;
                front += !b;
                back += !f;
                on += !f && !b;
            }
            const int n = p.iNumVertices;
            classes[on == n ? 2 : front == n ? 0 : back == n ? 1 : 3]++;
        }
        result += std::labs(classes[0] - classes[1]) + 3 * classes[3];
    }
    return result;
}

// ---- Device and files --------------------------------------------------------------------------

std::string g_dir;

void Setup()
{
    char dir[] = "/tmp/quarn_bench_bsp_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        std::abort();
    g_dir = dir;
    for (int t = 0; t < 4; ++t)
    {
        const std::string name = "tex" + std::to_string(t) + ".ppm";
        FILE*             f = std::fopen(name.c_str(), "wb");
        std::fprintf(f, "P6\n2 2\n255\n");
        for (int i = 0; i < 12; ++i)
            std::fputc(40 * t + i, f);
        std::fclose(f);
    }
    for (int n : {1000, 4000, 16000})
    {
        const std::string name = "rooms" + std::to_string(n) + ".txt";
        FILE*             f = std::fopen(name.c_str(), "w");
        const std::string text = RoomsLevel(n);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    if (!MakeBenchDevice("QuarnBenchBsp", &pD3D, &pDev))
        std::abort();
    platctl::SetD3DTrace(false);
    platctl::SetD3DSkipRaster(true);
}

void Teardown()
{
    pDev->Release();
    pD3D->Release();
    pDev = nullptr;
    pD3D = nullptr;
    for (int t = 0; t < 4; ++t)
        unlink(("tex" + std::to_string(t) + ".ppm").c_str());
    for (int n : {1000, 4000, 16000})
        unlink(("rooms" + std::to_string(n) + ".txt").c_str());
    if (chdir("/") == 0)
        rmdir(g_dir.c_str());
}

char* Name(std::string& s)
{
    return &s[0];
}

// Figures for the summary, by benchmark.
std::map<std::string, double> g_figures;

// ---- Benchmarks --------------------------------------------------------------------------------

void BM_Init(benchmark::State& state)
{
    const int   n = int(state.range(0));
    std::string dir = "", file = "rooms" + std::to_string(n) + ".txt";
    Level*      level = new Level;
    for (auto _ : state)
    {
        if (!level->Init(Name(dir), Name(file)))
            state.SkipWithError("Init failed");
    }
    const int leafPolys = level->LeafPolygons(&level->Root());
    state.counters["polygons"] = n;
    state.counters["nodes"] = 1 + level->NodesUsed();
    state.counters["splits"] = leafPolys - n; // each split turns one polygon into two
    g_figures["nodes" + std::to_string(n)] = 1 + level->NodesUsed();
    g_figures["splits" + std::to_string(n)] = leafPolys - n;
    level->Shutdown();
    delete level;
}

// The polygons of a level file read into the root, not built; every pair of them classified
// counts once.
Level* LoadOnly(benchmark::State& state)
{
    std::string dir = "", file = "rooms" + std::to_string(state.range(0)) + ".txt";
    Level*      level = new Level;
    if (!level->LoadLevelData(Name(dir), Name(file)))
        state.SkipWithError("load failed");
    return level;
}

void CountClassifications(benchmark::State& state, Level* level)
{
    const double n = double(state.range(0));
    state.counters["ns_per_classification"] = benchmark::Counter(
        n * (n - 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    level->ForgetRoot();
    delete level;
}

// The splitter search of the root of a level: every polygon against every other one, the
// build's inner loop, through Find_Splitter and Classify_Poly.
void BM_ClassifyInBuild(benchmark::State& state)
{
    Level*     level = LoadOnly(state);
    qNode_tag& root = level->Root();
    for (auto _ : state)
    {
        for (int i = 0; i < root.iNumPolys; ++i)
            root.pPolys[i].bUsedAsSplitter = false;
        qPlane_tag plane;
        benchmark::DoNotOptimize(level->Find_Splitter(root.pPolys, root.iNumPolys, &plane));
        benchmark::DoNotOptimize(plane);
    }
    CountClassifications(state, level);
}

void BM_ClassifyKernel(benchmark::State& state)
{
    Level*     level = LoadOnly(state);
    qNode_tag& root = level->Root();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClassifyKernel(root.pPolys, root.iNumPolys));
    CountClassifications(state, level);
}

// One frame of the 16,000-polygon level from the middle of the grid looking +x with a 90
// degree field of view: about a quarter of the rooms lie in the frustum.
void BM_Render(benchmark::State& state)
{
    std::string dir = "", file = "rooms16000.txt";
    Level*      level = new Level;
    if (!level->Init(Name(dir), Name(file)))
        state.SkipWithError("Init failed");
    const qBox_tag& box = level->Root().Box;
    qVector3        eye(box.vCentre.x, 5, box.vCentre.z), at(box.vCentre.x + 1, 5, box.vCentre.z),
        up(0, 1, 0);
    qMatrix44 view, projection;
    view.SetViewMatrix(eye, at, up);
    projection.SetProjMatrix(3.14159265f / 2, 1.0f, 1.0f, 10000.0f);
    pDev->SetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX*>(view.m));
    pDev->SetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(projection.m));
    const int before = platctl::D3DCallCount("IDirect3DDevice8::DrawIndexedPrimitiveUP");
    int       frames = 0;
    for (auto _ : state)
    {
        level->Render(eye);
        ++frames;
    }
    const int    draws = platctl::D3DCallCount("IDirect3DDevice8::DrawIndexedPrimitiveUP") - before;
    const double drawn = frames ? double(draws) / frames : 0;
    const int    total = level->LeafPolygons(&level->Root());
    state.counters["drawn"] = drawn;
    state.counters["visible_share"] = drawn / total;
    g_figures["drawn"] = drawn;
    g_figures["total"] = total;
    level->Shutdown();
    delete level;
}

BENCHMARK(BM_Init)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Init)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ClassifyInBuild)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClassifyKernel)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Collects the real time per iteration of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
        {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            auto it = r.counters.find("ns_per_classification");
            if (it != r.counters.end())
                perClass[r.benchmark_name()] = it->second.value * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> perClass;
};

} // namespace

int main(int argc, char** argv)
{
    Setup();
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nBSP level summary\n");
    for (int n : {1000, 4000, 16000})
    {
        for (const auto& t : reporter.times)
        {
            if (t.first.find("BM_Init/" + std::to_string(n)) == 0)
                std::printf("  Init %5d polygons: %9.1f ms, %5.0f splits, %5.0f nodes\n", n,
                            t.second, g_figures["splits" + std::to_string(n)],
                            g_figures["nodes" + std::to_string(n)]);
        }
    }
    double build = 0, kernel = 0;
    for (const auto& c : reporter.perClass)
    {
        if (c.first.find("BM_ClassifyInBuild") == 0)
            build = c.second;
        if (c.first.find("BM_ClassifyKernel") == 0)
            kernel = c.second;
    }
    if (build > 0 && kernel > 0)
        std::printf("  classification: %.2f ns in the build, %.2f ns arithmetic alone: %.2fx "
                    "(target within 2x)\n",
                    build, kernel, build / kernel);
    for (const auto& t : reporter.times)
    {
        if (t.first.find("BM_Render") == 0)
            std::printf("  Render of %.0f polygons, %.0f drawn (%.0f%%): %.1f us per frame "
                        "(target under 1000 us)\n",
                        g_figures["total"], g_figures["drawn"],
                        100.0 * g_figures["drawn"] / g_figures["total"], t.second);
    }
    benchmark::Shutdown();
    Teardown();
    return 0;
}
