// Playback cost of a 640x480 clip of 10 seconds, MPEG-1 and MJPEG (written like the test
// clips, with moving texture): the CPU time our filter graph spends decoding and converting
// every frame to X8R8G8B8, per second of video, against the `ffmpeg` command decoding the same
// file to nothing with one thread, in the same run. Target: our work at most 1.2 times ffmpeg's.
#include "testclip.h"

#include <benchmark/benchmark.h>
#include <dshow.h>
#include <platctl.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace
{
const int    kFps = 25;
const int    kSeconds = 10;
std::string  g_dir;
std::map<std::string, std::string> g_files;
std::string  g_startupFile;

double ProcessCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double ChildCpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

// The whole clip through the graph: the stepped clock moves one frame per pump, so every frame
// is decoded, converted and shown (off-screen), none skipped.
void BM_Graph(benchmark::State& state, const std::string* file)
{
    platctl::SetDShowConvertOffScreen(true);
    CoInitialize(nullptr);
    const std::wstring wide(file->begin(), file->end());
    for (auto _ : state)
    {
        const double   start = ProcessCpuSeconds();
        IGraphBuilder* graph = nullptr;
        IMediaControl* control = nullptr;
        IMediaEventEx* events = nullptr;
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph);
        if (FAILED(graph->RenderFile(wide.c_str(), nullptr)))
        {
            state.SkipWithError("RenderFile failed");
            graph->Release();
            break;
        }
        graph->QueryInterface(IID_IMediaControl, (void**)&control);
        graph->QueryInterface(IID_IMediaEventEx, (void**)&events);
        platctl::UseSteppedClock(1000000000ull);
        control->Run();
        bool     done = false;
        LONG     code;
        LONG_PTR p1, p2;
        for (int frame = 0; !done && frame < kFps * kSeconds * 2; ++frame)
        {
            platctl::AdvanceClock(1000000000ull / kFps);
            while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
                done = done || code == EC_COMPLETE;
        }
        control->Stop();
        events->Release();
        control->Release();
        graph->Release();
        if (!done)
            state.SkipWithError("the clip did not end");
        state.SetIterationTime(ProcessCpuSeconds() - start);
    }
    CoUninitialize();
    platctl::UseRealClock();
    platctl::SetDShowConvertOffScreen(false);
}

// ffmpeg -threads 1 -i F -f null -: decoding only, its CPU time (process start included).
void BM_Ffmpeg(benchmark::State& state, const std::string* file)
{
    for (auto _ : state)
    {
        const double start = ChildCpuSeconds();
        const char*  argv[] = {"ffmpeg", "-nostdin", "-v", "quiet", "-threads", "1", "-i", file->c_str(),
                               "-f", "null", "-", nullptr};
        pid_t        pid;
        if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, (char* const*)argv, environ) != 0)
        {
            state.SkipWithError("cannot run ffmpeg");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        state.SetIterationTime(ChildCpuSeconds() - start);
    }
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && (r.run_type == Run::RT_Iteration ||
                                      (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")))
                times[r.run_name.function_name] = r.GetAdjustedRealTime(); // ms, the unit set
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times; // ms per run
};
} // namespace

int main(int argc, char** argv)
{
    g_dir = (std::filesystem::temp_directory_path() / ("quarn-bench-video-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_dir);
    for (testclip::Codec codec : {testclip::MPEG1, testclip::MJPEG})
    {
        const std::string  name = codec == testclip::MPEG1 ? "mpeg1" : "mjpeg";
        testclip::ClipSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.frames = kFps * kSeconds;
        spec.codec = codec;
        spec.textured = true;
        std::string error;
        g_files[name] = g_dir + "/" + name + ".avi";
        if (!testclip::WriteClip(g_files[name], spec, &error))
        {
            std::fprintf(stderr, "bench_video: cannot write %s: %s\n", g_files[name].c_str(), error.c_str());
            return 1;
        }
    }
    // ffmpeg's own start (process, libraries, probing) on a one-frame clip, so the figures can
    // also be compared with it taken out.
    {
        testclip::ClipSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.frames = 1;
        spec.codec = testclip::MPEG1;
        g_startupFile = g_dir + "/one_frame.avi";
        if (!testclip::WriteClip(g_startupFile, spec))
            return 1;
        benchmark::RegisterBenchmark("startup/ffmpeg_null", BM_Ffmpeg, &g_startupFile)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    for (auto& f : g_files)
    {
        benchmark::RegisterBenchmark((f.first + "/ffmpeg_null").c_str(), BM_Ffmpeg, &f.second)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((f.first + "/filter_graph").c_str(), BM_Graph, &f.second)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (auto& f : g_files)
    {
        const double ours = reporter.times[f.first + "/filter_graph"];
        const double peer = reporter.times[f.first + "/ffmpeg_null"];
        const double start = reporter.times["startup/ffmpeg_null"];
        if (ours > 0 && peer > 0)
            std::printf("%-5s CPU ms per video second: graph %.2f, ffmpeg %.2f, ratio %.3f (target <= 1.2);"
                        " without ffmpeg's %.0f ms start: ffmpeg %.2f, ratio %.3f\n",
                        f.first.c_str(), ours / kSeconds, peer / kSeconds, ours / peer, start,
                        (peer - start) / kSeconds, peer > start ? ours / (peer - start) : 0.0);
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);
    return 0;
}
