// qD3DParticleSystem::Update with 100,000 living particles on the platform device: every call
// ages and moves them all, spawns the ones that replace the dying (a steady state of rate x
// lifetime particles) and refills the point buffer. Reports particles per microsecond of CPU
// time on one core (target: at least 100). No peer library: the figure is the system's own.
#include "bench_device.h"
#include "d3d/qd3dglobals.h"
#include "test_d3dparticlesystem_common.h"
#include "d3d/qd3dparticlesystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

const DWORD kLive = 100000;
const float kLifetime = 2.0f;
const float kStep = 1.0f / 60.0f;

void BM_Update(benchmark::State& state)
{
    qD3DParticleSystem s;
    s.Set_Emitter_EmitPerSec(kLive / kLifetime);
    s.Set_Emitter_Supress(false);
    s.Set_Emitter_Inactive(false);
    s.Set_Par_PosVar(qVector3(0.5f, 0.25f, 0.5f));
    s.Set_Par_Vel(qVector3(0, 2, 0));
    s.Set_Par_VelVar(qVector3(0.5f, 0.5f, 0.5f));
    s.Set_Par_Force(qVector3(0, -9.81f, 0));
    s.Set_Par_ForceVar(qVector3(0.1f, 0, 0.1f));
    s.Set_Par_SizeStart(1.0f);
    s.Set_Par_SizeEnd(0.1f);
    s.Set_Par_SizeVar(0.25f);
    s.Set_Par_ColorStart(particletest::Colour(1, 0.6f, 0.1f, 1));
    s.Set_Par_ColorEnd(particletest::Colour(0.2f, 0.1f, 0.1f, 0));
    s.Set_Par_ColorVar(particletest::Colour(0, 0.05f, 0.05f, 0));
    s.Set_Par_Lifetime(kLifetime);
    s.Set_Par_LifetimeVar(0.0f);
    char name[] = "bench";
    // A few slots beyond the steady state, so that emission is never cut by a full array.
    if (!s.Init(name, 1, qVector3(), qVector3(1, 0, 0), true, kLive + kLive / 50))
    {
        state.SkipWithError("Init failed");
        return;
    }
    float time = 0.0f;
    s.Update(time);
    // Warm up into the steady state: one lifetime of frames.
    for (int i = 0; i < (int)(kLifetime / kStep) + 2; ++i)
        s.Update(time += kStep);
    unsigned long live = 0;
    s.Get_Emitter_NumParticle(live);
    if (live < kLive * 99 / 100)
    {
        state.SkipWithError("no steady state of 100,000 particles");
        return;
    }
    double total = 0;
    for (auto _ : state)
    {
        if (!s.Update(time += kStep))
        {
            state.SkipWithError("Update failed");
            return;
        }
        s.Get_Emitter_NumParticle(live);
        total += (double)live;
    }
    state.counters["particles_per_us"] =
        benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
    state.counters["live"] = (double)live;
}

} // namespace

int main(int argc, char** argv)
{
    if (!MakeBenchDevice("QuarnBenchParticles", &pD3D, &pDev))
    {
        std::fprintf(stderr, "bench_particles: no device\n");
        return 1;
    }
    benchmark::RegisterBenchmark("particles/update_100k", BM_Update)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5); // CPU time: the rate of one core, also on a machine busy with others
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pDev->Release();
    pD3D->Release();
    pDev = nullptr;
    pD3D = nullptr;
    return 0;
}
