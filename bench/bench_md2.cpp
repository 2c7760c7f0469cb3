// qMd2Model::Load against assimp's MD2 importer on the same generated file (200 frames, 1,000
// triangles, 500 vertices per frame), in one run. Our Load decodes every keyframe into a
// ready-made triangle list; assimp by default imports one keyframe into its meshes, so it is also
// shown reading all 200 keyframes (one import per keyframe). Target: at least 3x assimp's import.
#include "model/qmd2model.h"
#include "md2file.h"

#include <benchmark/benchmark.h>

#if defined(QUARN_HAVE_ASSIMP)
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int kFrames = 200;
const int kTriangles = 1000;
const int kVertices = 500;

std::string g_path;

bool WriteModel()
{
    char dir[] = "/tmp/quarn_bench_md2_XXXXXX";
    if (!mkdtemp(dir))
        return false;
    g_path = std::string(dir) + "/model.md2";
    const std::vector<unsigned char> bytes =
        md2file::Bytes(md2file::Generated(kFrames, kTriangles, kVertices));
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

void BM_QuarnLoad(benchmark::State& state)
{
    std::string path = g_path;
    for (auto _ : state)
    {
        std::unique_ptr<qMd2Model> model(new qMd2Model);
        if (model->Load(&path[0]) != 1)
        {
            state.SkipWithError("qMd2Model::Load failed");
            break;
        }
        benchmark::DoNotOptimize(model.get());
    }
}

#if defined(QUARN_HAVE_ASSIMP)
// keyframes 1: assimp's default import (the first keyframe); else one import per keyframe.
void BM_Assimp(benchmark::State& state, int keyframes)
{
    Assimp::Importer importer;
    for (auto _ : state)
    {
        for (int f = 0; f < keyframes; ++f)
        {
            importer.SetPropertyInteger(AI_CONFIG_IMPORT_MD2_KEYFRAME, f);
            const aiScene* scene = importer.ReadFile(g_path, 0);
            if (!scene || scene->mNumMeshes == 0)
            {
                state.SkipWithError(importer.GetErrorString());
                return;
            }
            benchmark::DoNotOptimize(scene->mMeshes[0]->mVertices);
            importer.FreeScene();
        }
    }
}
#endif

double Min(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// Keeps each benchmark's best time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    void                          ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // One heap policy for the whole run, as in the other benchmarks: glibc otherwise hands the
    // 14 MB of meshes back to the system after each load and the next load pays a page fault
    // per 4 KB again, which measures the kernel rather than the loaders. Both sides get the
    // same policy. QUARN_BENCH_COLD=1 keeps glibc's default (every load on fresh pages).
    if (!std::getenv("QUARN_BENCH_COLD"))
    {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    }
#endif
    if (!WriteModel())
    {
        std::fprintf(stderr, "bench_md2: cannot write the model file\n");
        return 1;
    }
    const auto add = [](const char* name, auto fn, auto... args) {
        benchmark::RegisterBenchmark(name, fn, args...)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ComputeStatistics("min", Min)
            ->DisplayAggregatesOnly(true);
    };
    add("md2_load/quarn", BM_QuarnLoad);
#if defined(QUARN_HAVE_ASSIMP)
    add("md2_load/assimp_one_keyframe", BM_Assimp, 1);
    add("md2_load/assimp_all_keyframes", BM_Assimp, kFrames);
#endif
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto quarn = reporter.times.find("md2_load/quarn");
    if (quarn != reporter.times.end())
    {
        std::printf("\nmodel: %d frames, %d triangles, %d vertices per frame\n", kFrames, kTriangles,
                    kVertices);
        std::printf("%-30s %10.3f ms\n", "quarn (all keyframes)", quarn->second);
        for (const char* peer : {"md2_load/assimp_one_keyframe", "md2_load/assimp_all_keyframes"})
        {
            const auto p = reporter.times.find(peer);
            if (p == reporter.times.end())
                continue;
            std::printf("%-30s %10.3f ms   quarn is %.2fx faster\n", peer + 9, p->second,
                        p->second / quarn->second);
        }
        const auto one = reporter.times.find("md2_load/assimp_one_keyframe");
        if (one != reporter.times.end())
        {
            // assimp's default import decodes one keyframe of the file; ours decodes all.
            const double ours = quarn->second * 1000.0 / kFrames, theirs = one->second * 1000.0;
            std::printf("per keyframe decoded: quarn %.2f us, assimp %.2f us, %.2fx\n", ours,
                        theirs, theirs / ours);
        }
    }
    std::remove(g_path.c_str());
    rmdir(g_path.substr(0, g_path.rfind('/')).c_str());
    benchmark::Shutdown();
    return 0;
}
