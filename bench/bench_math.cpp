// Speed of the maths classes beside glm in the same run: matrix product, inverse and point
// transform, vector normalise, cross and dot product. Each operation runs over the same arrays
// in both libraries; the end of the run prints the time ratios (ours / glm).
#include "math/qmatrix44.h"
#include "math/qvector3.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kN = 1024; // items per benchmark iteration

// The same numbers in both libraries' types. Our matrices are row-major for row vectors, glm's
// column-major for column vectors: with the same sixteen floats in memory, p x M (ours) and
// M * p (glm) are the same sums, and our a x b is glm's b * a.
// Each side's arrays live in one page-aligned block with the same layout (the types have the
// same sizes), so that cache and store-forwarding effects of the placement hit both alike.
template <typename M, typename V> struct alignas(4096) Side
{
    M     a[kN], b[kN], out[kN];
    V     u[kN], v[kN], r[kN];
    float d[kN];
    M     m; // one affine transform for the point benchmark
};

using QSide = Side<qMatrix44, qVector3>;
using GSide = Side<glm::mat4, glm::vec3>;
static_assert(sizeof(qMatrix44) == sizeof(glm::mat4) && sizeof(qVector3) == sizeof(glm::vec3),
              "both sides must have the same layout");

struct Data
{
    QSide* q = new QSide;
    GSide* g = new GSide;

    Data()
    {
        std::mt19937                          gen(20240601u);
        std::uniform_real_distribution<float> d(-2.0f, 2.0f);
        auto                                  matrix = [&](qMatrix44& qm, glm::mat4& gm)
        {
            for (float& e : qm.m)
                e = d(gen);
            qm.m[0] += 4.0f; // keep the samples well away from singular
            qm.m[5] += 4.0f;
            qm.m[10] += 4.0f;
            qm.m[15] += 4.0f;
            std::memcpy(&gm[0][0], qm.m, sizeof(qm.m));
        };
        auto vector = [&](qVector3& qv, glm::vec3& gv)
        {
            qv.Set(d(gen), d(gen), d(gen));
            gv = glm::vec3(qv.x, qv.y, qv.z);
        };
        for (int i = 0; i < kN; ++i)
        {
            matrix(q->a[i], g->a[i]);
            matrix(q->b[i], g->b[i]);
            vector(q->u[i], g->u[i]);
            vector(q->v[i], g->v[i]);
        }
        matrix(q->m, g->m);
        q->m.m[3] = q->m.m[7] = q->m.m[11] = 0.0f; // an affine transform, as a game uses
        q->m.m[15] = 1.0f;
        std::memcpy(&g->m[0][0], q->m.m, sizeof(q->m.m));
    }
};

Data& D()
{
    static Data data;
    return data;
}

template <typename Body> void Loop(benchmark::State& state, Body body)
{
    for (auto _ : state)
    {
        body();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kN);
}

// ---------------------------------------------------------------------------------------------
// Ours

void QMatrixProduct(benchmark::State& s)
{
    QSide& d = *D().q;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.out[i] = d.a[i] * d.b[i];
         });
}

void QMatrixInverse(benchmark::State& s)
{
    QSide& d = *D().q;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
             {
                 qMatrix44 m(d.a[i]);
                 m.Invert();
                 d.out[i] = m;
             }
         });
}

void QPointTransform(benchmark::State& s)
{
    QSide& d = *D().q;
    Loop(s,
         [&]
         {
             const qMatrix44& m = d.m;
             for (int i = 0; i < kN; ++i)
                 d.r[i] = m * d.u[i];
         });
}

void QNormalize(benchmark::State& s)
{
    QSide& d = *D().q;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
             {
                 qVector3 v(d.u[i]);
                 v.Normalize();
                 d.r[i] = v;
             }
         });
}

void QCross(benchmark::State& s)
{
    QSide& d = *D().q;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.r[i] = d.u[i] % d.v[i];
         });
}

void QDot(benchmark::State& s)
{
    QSide& d = *D().q;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.d[i] = d.u[i] * d.v[i];
         });
}

// ---------------------------------------------------------------------------------------------
// glm

void GMatrixProduct(benchmark::State& s)
{
    GSide& d = *D().g;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.out[i] = d.b[i] * d.a[i];
         });
}

void GMatrixInverse(benchmark::State& s)
{
    GSide& d = *D().g;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.out[i] = glm::inverse(d.a[i]);
         });
}

void GPointTransform(benchmark::State& s)
{
    GSide& d = *D().g;
    Loop(s,
         [&]
         {
             const glm::mat4& m = d.m;
             for (int i = 0; i < kN; ++i)
                 d.r[i] = glm::vec3(m * glm::vec4(d.u[i], 1.0f));
         });
}

void GNormalize(benchmark::State& s)
{
    GSide& d = *D().g;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.r[i] = glm::normalize(d.u[i]);
         });
}

void GCross(benchmark::State& s)
{
    GSide& d = *D().g;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.r[i] = glm::cross(d.u[i], d.v[i]);
         });
}

void GDot(benchmark::State& s)
{
    GSide& d = *D().g;
    Loop(s,
         [&]
         {
             for (int i = 0; i < kN; ++i)
                 d.d[i] = glm::dot(d.u[i], d.v[i]);
         });
}

struct Pair
{
    const char* op;
    void (*ours)(benchmark::State&);
    void (*glm)(benchmark::State&);
};

const Pair kPairs[] = {
    {"matrix product", QMatrixProduct, GMatrixProduct},
    {"matrix inverse", QMatrixInverse, GMatrixInverse},
    {"point transform", QPointTransform, GPointTransform},
    {"vector normalise", QNormalize, GNormalize},
    {"vector cross", QCross, GCross},
    {"vector dot", QDot, GDot},
};

// Collects the fastest CPU time of each benchmark while the console shows the usual table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            if (r.error_occurred)
                continue;
            const bool fastest = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (fastest || single)
                m_ns[r.run_name.function_name] = r.GetAdjustedCPUTime() / kN;
        }
    }
    std::map<std::string, double> m_ns; // per item, in the run's time unit (ns)
};

// The two sides of each pair must compute the same thing. The matrix products are the same
// sums in the same order and agree bit for bit; glm groups the point transform's four terms
// in pairs, so that one agrees up to rounding.
void CheckAgreement()
{
    QSide& q = *D().q;
    GSide& g = *D().g;
    int    products = 0, transforms = 0;
    for (int i = 0; i < kN; ++i)
    {
        qMatrix44 qp = q.a[i] * q.b[i];
        glm::mat4 gp = g.b[i] * g.a[i];
        products += std::memcmp(qp.m, &gp[0][0], sizeof(qp.m)) != 0;
        qVector3  qt = q.m * q.u[i];
        glm::vec3 gt = glm::vec3(g.m * glm::vec4(g.u[i], 1.0f));
        transforms +=
            glm::length(glm::vec3(qt.x, qt.y, qt.z) - gt) > 1e-5f * (1.0f + glm::length(gt));
    }
    std::printf("agreement with glm: %d of %d matrix products differ in any bit, %d of %d point "
                "transforms beyond rounding\n",
                products, kN, transforms, kN);
}

} // namespace

int main(int argc, char** argv)
{
    CheckAgreement();
    // The fastest of several short repetitions is the least disturbed by the rest of the
    // machine; the two sides of a pair run alternately.
    auto fastest = [](const std::vector<double>& v)
    { return *std::min_element(v.begin(), v.end()); };
    for (const Pair& p : kPairs)
    {
        for (auto [side, fn] : {std::pair{"/quarn", p.ours}, std::pair{"/glm", p.glm}})
            benchmark::RegisterBenchmark((std::string(p.op) + side).c_str(), fn)
                ->Repetitions(12)
                ->MinTime(0.05)
                ->ComputeStatistics("min", fastest)
                ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-18s %12s %12s %8s\n", "operation", "quarn ns", "glm ns", "ratio");
    int slower = 0;
    for (const Pair& p : kPairs)
    {
        const auto q = reporter.m_ns.find(std::string(p.op) + "/quarn");
        const auto g = reporter.m_ns.find(std::string(p.op) + "/glm");
        if (q == reporter.m_ns.end() || g == reporter.m_ns.end())
            continue; // filtered out
        const double ratio = q->second / g->second;
        const bool   bad = ratio > 1.10;
        slower += bad;
        std::printf("%-18s %12.3f %12.3f %8.3f%s\n", p.op, q->second, g->second, ratio,
                    bad ? "  slower than glm by more than 10%" : "");
    }
    if (slower)
        std::printf("%d operation(s) more than 10%% slower than glm\n", slower);
    return 0;
}
