// Fill rate and triangle rate of the software rasteriser beside Mesa's software OpenGL (OSMesa,
// one thread) on the same scenes: full-screen 640x480 quads flat with z, textured (bilinear,
// modulated) with z, and alpha-blended; and a mesh of small lit triangles. Prints the ratios.
#include "../tests/platform/raster_scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#if defined(QUARN_HAVE_OSMESA)
#include <GL/osmesa.h>
#include <GL/gl.h>
#endif

namespace
{

constexpr UINT   kW = 640, kH = 480;
// Each quad scene covers the whole target, so one frame counts as 640 * 480 = 307,200 pixels in
// the rate of either library.
constexpr double kPixels = double(kW) * kH;

// Selects the state set up by the constructors of Ours and Mesa and the geometry drawn by their
// Frame methods. The two sides are written separately, so a change to a scene has to be made in
// both or the ratio compares different work.
enum Scene
{
    kFlatZ,
    kTexturedZ,
    kTexturedGouraudZ,
    kTexturedPerspectiveZ,
    kBlended,
    kLitTriangles
};

// ---- Our rasteriser ------------------------------------------------------------------------
struct Ours
{
    rtest::Scene                  s{kW, kH, D3DFMT_X8R8G8B8, D3DFMT_D24S8};
    std::vector<rtest::TLVertex>  quad;
    std::vector<rtest::LitVertex> mesh;
    std::vector<uint16_t>         indices;

    explicit Ours(Scene scene)
    {
        // Baseline for the flat scene: no lighting and no texture stage, which leaves the vertex
        // colour. The cases below switch on what their scene needs on top of this.
        s.rs[D3DRS_LIGHTING] = FALSE;
        s.ts[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
        DWORD colour = 0xFF336699;
        switch (scene)
        {
        case kTexturedZ:
        case kTexturedGouraudZ:
        case kTexturedPerspectiveZ:
        {
            s.ts[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
            s.ts[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
            s.ts[0][D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
            s.ts[0][D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
            s.ts[0][D3DTSS_MAGFILTER] = s.ts[0][D3DTSS_MINFILTER] = D3DTEXF_LINEAR;
            rtest::TextureData& t = s.Texture(0);
            t.AddLevel(D3DFMT_X8R8G8B8, 256, 256);
            // Red is x, green is y and blue is the low byte of x * y: texel (3, 100) has 300 & 255
            // = 44 in blue and becomes 0xFF03642C. Mesa's texture is filled by the same formula.
            for (UINT y = 0; y < 256; ++y)
                for (UINT x = 0; x < 256; ++x)
                    t.Level(0).Set(x, y, 0xFF000000 | (x << 16) | (y << 8) | ((x * y) & 255));
            // White leaves the texel unchanged under modulate, yet the multiplication is still
            // part of the scene.
            colour = 0xFFFFFFFF;
            break;
        }
        case kBlended:
            s.rs[D3DRS_ALPHABLENDENABLE] = TRUE;
            s.rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
            s.rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
            s.rs[D3DRS_ZWRITEENABLE] = FALSE;
            colour = 0x80FF8040;
            break;
        default:
            break;
        }
        // Direct3D 8 puts pixel centres at whole coordinates, so a quad from -0.5 to 639.5 has the
        // centres 0 to 639 inside it and no centre on an edge.
        quad = rtest::Quad(-0.5f, -0.5f, kW - 0.5f, kH - 0.5f, colour, 0.5f);
        if (scene == kTexturedGouraudZ)
        {
            // Entries 1 and 5, and 2 and 4, are equal because the two triangles share those
            // corners; different values would show a seam along the diagonal. The gouraud table in
            // Mesa::Frame holds the same colours as separate bytes.
            const DWORD corner[6] = {0xFFFF8080, 0xFF80FF80, 0xFF8080FF,
                                     0xFFFFFFFF, 0xFF8080FF, 0xFF80FF80};
            for (int k = 0; k < 6; ++k)
                quad[k].colour = corner[k];
        }
        // The left vertices lie at x = -0.5 and the right ones at 639.5, so the test x > 0 picks
        // just the right edge.
        if (scene == kTexturedPerspectiveZ)
        {
            // The same quad receding to the right (1/w from 1 down to 0.25): the texture
            // coordinates are divided by w at every pixel, as on any 3D surface that is not
            // parallel to the screen.
            for (auto& v : quad)
                if (v.x > 0)
                    v.rhw = 0.25f;
        }
        if (scene == kLitTriangles)
        {
            // 80 x 60 cells of 8 x 8 pixels, two triangles each, under one directional light.
            s.st.projection =
                rtest::PerspectiveFovLH(0.9272952f, 4.f / 3.f, 1.f, 100.f); // tan = 0.5
            s.rs[D3DRS_LIGHTING] = TRUE;
            // Without culling the winding of the grid's triangles does not matter, and none of
            // them drops out of the count.
            s.rs[D3DRS_CULLMODE] = D3DCULL_NONE;
            s.st.material = {};
            s.st.material.Diffuse = {1.f, 0.8f, 0.6f, 1.f};
            s.st.material.Ambient = {0.2f, 0.2f, 0.2f, 1.f};
            D3DLIGHT8 l = {};
            l.Type = D3DLIGHT_DIRECTIONAL;
            l.Diffuse = {1.f, 1.f, 1.f, 1.f};
            // Direct3D takes the direction in which the light travels, here away from the viewer
            // and onto normals that face -z. The vector has unit length: 0.09 + 0.16 + 0.75 = 1.
            l.Direction = {0.3f, -0.4f, 0.866f};
            s.lights.push_back(l);
            const int cols = 80, rows = 60;
            for (int j = 0; j <= rows; ++j)
                for (int i = 0; i <= cols; ++i)
                {
                    // At z = 10 with tan = 0.5 the view reaches 5 up and 6.67 sideways. The grid
                    // stops at 4.95 and 6.6, 99% of that, so its triangles stay inside the view
                    // and need no clipping at the borders.
                    const float x = -6.6f + 13.2f * float(i) / cols,
                                y = 4.95f - 9.9f * float(j) / rows;
                    const float nx = 0.2f * std::sin(float(i)), ny = 0.2f * std::cos(float(j));
                    mesh.push_back({x, y, 10.f, nx, ny, -1.f, 0.f, 0.f});
                }
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i)
                {
                    // A row has cols + 1 = 81 vertices; a and b are the upper corners of the cell,
                    // c and d the lower ones. Cell i = 2, j = 1 gives a = 83, b = 84, c = 164, d =
                    // 165. The largest index is 81 * 61 - 1 = 4940, well within 16 bits.
                    const uint16_t a = uint16_t(j * (cols + 1) + i), b = uint16_t(a + 1);
                    const uint16_t c = uint16_t(a + cols + 1), d = uint16_t(c + 1);
                    indices.insert(indices.end(), {a, b, c, b, d, c});
                }
            // The tilted normals above are slightly longer than 1 (up to about 1.04), so they have
            // to be normalised before lighting. Mesa does the same through GL_NORMALIZE.
            s.rs[D3DRS_NORMALIZENORMALS] = TRUE;
        }
    }
    // Draws the scene once and clears nothing, so every frame lands on the previous one at the
    // same depth. The depth test therefore has to accept equal values, or later frames would write
    // no pixels. The scene passed here must be the one given to the constructor, which filled only
    // that scene's buffers.
    void Frame(Scene scene)
    {
        if (scene == kLitTriangles)
            s.DrawIndexed(D3DPT_TRIANGLELIST, UINT(indices.size() / 3), mesh, indices,
                          rtest::kFvfLit);
        else
            s.Draw(D3DPT_TRIANGLELIST, 2, quad, rtest::kFvfTL);
    }
};

void BM_Quarn(benchmark::State& state, Scene scene)
{
    Ours o(scene);
    // One untimed frame first, so that work done only on first use and cold caches stay out of the
    // measurement.
    o.Frame(scene);
    for (auto _ : state)
    {
        o.Frame(scene);
        benchmark::ClobberMemory();
    }
    // This counter kind multiplies the value by the iterations and divides by the elapsed time, so
    // it takes the work of a single frame: 80 * 60 * 2 = 9,600 triangles, or the pixels of the
    // screen. At 1 ms per frame the pixels give 307.2 million per second.
    if (scene == kLitTriangles)
        state.counters["rate"] = benchmark::Counter(double(o.indices.size() / 3),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    else
        state.counters["rate"] =
            benchmark::Counter(kPixels, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- Mesa --------------------------------------------------------------------------------------
#if defined(QUARN_HAVE_OSMESA)
struct Mesa
{
    // Null after construction means that no context could be made current; BM_Mesa tests this
    // before it draws.
    OSMesaContext         ctx = nullptr;
    // OSMesa renders straight into this memory, so it must keep its size and address for as long
    // as the context is current.
    std::vector<GLubyte>  buffer;
    GLuint                tex = 0;
    std::vector<float>    positions, normals;
    std::vector<GLushort> indices;

    explicit Mesa(Scene scene)
    {
        // Has to precede the creation of the context, because the driver reads the variable when
        // it starts its worker threads.
        setenv("LP_NUM_THREADS", "1", 1);
        ctx = OSMesaCreateContextExt(OSMESA_BGRA, 24, 8, 0, nullptr);
        buffer.assign(size_t(kW) * kH * 4, 0);
        if (!ctx || !OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, kW, kH))
        {
            ctx = nullptr;
            return;
        }
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        // Frames are drawn without a clear at an unchanged depth. The quad's z = 0 maps to depth
        // 0.5 each time; with GL_LESS only the first frame would pass and the timed ones would
        // fill nothing.
        glDepthFunc(GL_LEQUAL);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (scene == kTexturedZ || scene == kTexturedGouraudZ || scene == kTexturedPerspectiveZ)
        {
            std::vector<GLubyte> texels(256 * 256 * 4);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                {
                    GLubyte* t = &texels[size_t(y * 256 + x) * 4];
                    // GL_BGRA order: blue, green, red, alpha.
                    t[0] = GLubyte((x * y) & 255);
                    t[1] = GLubyte(y);
                    t[2] = GLubyte(x);
                    t[3] = 255;
                }
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         texels.data());
            // The default minifying filter expects mipmaps. With only level 0 loaded the texture
            // would be incomplete and the quad would be drawn untextured, so this call is
            // required.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnable(GL_TEXTURE_2D);
        }
        if (scene == kBlended)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Comes after the clear above, since the depth mask also blocks glClear from writing
            // depth.
            glDepthMask(GL_FALSE);
        }
        if (scene == kLitTriangles)
        {
            glMatrixMode(GL_PROJECTION);
            // glFrustum multiplies the current matrix, hence the identity loaded earlier. Half a
            // unit at near distance 1 is the same tan = 0.5 and 4:3 view as on our side.
            glFrustum(-0.5 * 4 / 3, 0.5 * 4 / 3, -0.5, 0.5, 1.0, 100.0);
            glMatrixMode(GL_MODELVIEW);
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnable(GL_NORMALIZE);
            // OpenGL wants the vector towards the light, and its eye space looks down -z. Negating
            // our direction (0.3, -0.4, 0.866) and then flipping z gives (-0.3, 0.4, 0.866); the
            // final 0 makes the light directional.
            const GLfloat dir[4] = {-0.3f, 0.4f, 0.866f, 0.f}, white[4] = {1, 1, 1, 1};
            const GLfloat dif[4] = {1.f, 0.8f, 0.6f, 1.f}, amb[4] = {0.2f, 0.2f, 0.2f, 1.f};
            // The position is transformed by the modelview matrix in force at this call, which is
            // still the identity.
            glLightfv(GL_LIGHT0, GL_POSITION, dir);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, dif);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
            const int cols = 80, rows = 60;
            for (int j = 0; j <= rows; ++j)
                for (int i = 0; i <= cols; ++i)
                {
                    // Same grid as ours with z mirrored for OpenGL's view direction; the normals
                    // below are mirrored likewise.
                    positions.insert(positions.end(), {-6.6f + 13.2f * float(i) / cols,
                                                       4.95f - 9.9f * float(j) / rows, -10.f});
                    normals.insert(normals.end(),
                                   {0.2f * std::sin(float(i)), 0.2f * std::cos(float(j)), 1.f});
                }
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i)
                {
                    const GLushort a = GLushort(j * (cols + 1) + i), b = GLushort(a + 1);
                    const GLushort c = GLushort(a + cols + 1), d = GLushort(c + 1);
                    indices.insert(indices.end(), {a, b, c, b, d, c});
                }
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            // OpenGL keeps only the addresses and reads the arrays at each draw, so both vectors
            // must not grow or move after this point.
            glVertexPointer(3, GL_FLOAT, 0, positions.data());
            glNormalPointer(GL_FLOAT, 0, normals.data());
        }
    }
    ~Mesa()
    {
        // The destructor body runs before the members are destroyed, so the context is gone before
        // its colour buffer is freed.
        if (ctx)
            OSMesaDestroyContext(ctx);
    }
    void Frame(Scene scene)
    {
        if (scene == kLitTriangles)
        {
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT,
                           indices.data());
        }
        else
        {
            // Full-screen quad in clip space, as the pre-transformed quad of our side.
            glBegin(GL_TRIANGLES);
            // Each row is x, y, u, v. Rows 1 and 5, and 2 and 4, are the shared corners of the
            // diagonal.
            const float   v[6][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, -1, 1, 0},
                                     {1, 1, 1, 1},   {1, -1, 1, 0}, {-1, 1, 0, 1}};
            const GLubyte gouraud[6][3] = {{255, 128, 128}, {128, 255, 128}, {128, 128, 255},
                                           {255, 255, 255}, {128, 128, 255}, {128, 255, 128}};
            for (int k = 0; k < 6; ++k)
            {
                if (scene == kBlended)
                    glColor4ub(255, 128, 64, 128);
                else if (scene == kTexturedGouraudZ)
                    glColor4ub(gouraud[k][0], gouraud[k][1], gouraud[k][2], 255);
                else if (scene == kTexturedZ || scene == kTexturedPerspectiveZ)
                    glColor4ub(255, 255, 255, 255);
                else
                    glColor4ub(0x33, 0x66, 0x99, 255);
                // Dividing by w = 4 brings the vertex back to the same screen corner, so only the
                // interpolation changes. Halfway across, 1/w is 0.625 and u/w is 0.125, which
                // gives u = 0.2 instead of 0.5.
                if (scene == kTexturedPerspectiveZ && v[k][0] > 0)
                {
                    // w = 4 at the right edge: clip coordinates scaled by w.
                    glTexCoord2f(v[k][2], v[k][3]);
                    glVertex4f(4.f * v[k][0], 4.f * v[k][1], 0.f, 4.f);
                    continue;
                }
                glTexCoord2f(v[k][2], v[k][3]);
                glVertex3f(v[k][0], v[k][1], 0.f);
            }
            glEnd();
        }
        // OpenGL may queue the drawing; waiting for it here puts the whole cost of a frame inside
        // its own iteration.
        glFinish();
    }
};

void BM_Mesa(benchmark::State& state, Scene scene)
{
    Mesa m(scene);
    if (!m.ctx)
    {
        state.SkipWithError("OSMesa context not available");
        return;
    }
    m.Frame(scene); // compiles the shaders once
    for (auto _ : state)
        m.Frame(scene);
    if (scene == kLitTriangles)
        state.counters["rate"] = benchmark::Counter(double(m.indices.size() / 3),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    else
        state.counters["rate"] =
            benchmark::Counter(kPixels, benchmark::Counter::kIsIterationInvariantRate);
}
#endif

struct Entry
{
    const char* name;
    Scene       scene;
    // The result table also looks at the second character, 'p' or 't', to choose between "Mpx" and
    // "Mtr", so a new unit must fit that test.
    const char* unit;
};
const Entry kEntries[] = {
    {"flat_z", kFlatZ, "Mpixel/s"},
    {"textured_linear_modulate_z", kTexturedZ, "Mpixel/s"},
    {"textured_linear_modulate_gouraud_z", kTexturedGouraudZ, "Mpixel/s"},
    {"textured_linear_modulate_perspective_z", kTexturedPerspectiveZ, "Mpixel/s"},
    {"alpha_blended", kBlended, "Mpixel/s"},
    {"small_lit_triangles", kLitTriangles, "Mtriangles/s"}};

// Handed to the benchmark library as the "max" statistic; it is applied to the counters as well as
// to the times. In the "max" row the rate is thus the best one, while the time shown is the
// slowest.
double Max(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Keeps each benchmark's best rate so the ratios can be printed after the console table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keyed by the registered name, such as "raster/flat_z/quarn", without the suffixes for
    // repetitions and real time that the console adds. That is why main can look the entries up
    // again.
    std::map<std::string, double> rates;
    void                          ReportRuns(const std::vector<Run>& runs) override
    {
        // The best of the repetitions: other work on the machine only ever slows a run down.
        for (const Run& r : runs)
        {
            auto it = r.counters.find("rate");
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "max" ||
                it == r.counters.end())
                continue;
            rates[r.run_name.function_name] = it->second.value;
        }
        // The base class prints the console table; without this call the results would only be
        // stored.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    for (const Entry& e : kEntries)
    {
        benchmark::RegisterBenchmark((std::string("raster/") + e.name + "/quarn").c_str(), BM_Quarn,
                                     e.scene)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(3)
            ->ComputeStatistics("max", Max)
            ->DisplayAggregatesOnly(true);
#if defined(QUARN_HAVE_OSMESA)
        benchmark::RegisterBenchmark((std::string("raster/") + e.name + "/mesa").c_str(), BM_Mesa,
                                     e.scene)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(3)
            ->ComputeStatistics("max", Max)
            ->DisplayAggregatesOnly(true);
#endif
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-38s %14s %14s %8s\n", "scene (one core)", "quarn", "mesa", "ratio");
    for (const Entry& e : kEntries)
    {
        const std::string base = std::string("raster/") + e.name;
        const auto        q = reporter.rates.find(base + "/quarn"),
                   m = reporter.rates.find(base + "/mesa");
        // A benchmark excluded by a command-line filter has no entry. Without our rate the row is
        // dropped; without Mesa's it is printed with dashes.
        if (q == reporter.rates.end())
            continue;
        // Rates are scaled to millions per second. The ratio is ours over Mesa's, so 300 against
        // 150 prints 2.00x and values above 1 mean that ours is faster.
        if (m == reporter.rates.end())
            std::printf("%-38s %10.1f %s %14s %8s\n", e.name, q->second / 1e6, e.unit, "-", "-");
        else
            std::printf("%-38s %10.1f %-3s %10.1f %-3s %7.2fx\n", e.name, q->second / 1e6,
                        e.unit[1] == 'p' ? "Mpx" : "Mtr", m->second / 1e6,
                        e.unit[1] == 'p' ? "Mpx" : "Mtr", q->second / m->second);
    }
    benchmark::Shutdown();
    return 0;
}
