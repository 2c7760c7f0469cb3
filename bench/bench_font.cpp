// The texture font: building the glyph texture (qD3DFont::Init: GDI rasterises 95 glyphs into
// a DIB, which becomes A4R4G4B4 texels) against plain FreeType rendering the same 95 glyphs of
// the same face into a coverage buffer of the same size, and drawing text (50-glyph batches
// through the software rasteriser). Prints the Init ratio.
#include "quarneng.h"

#include <benchmark/benchmark.h>
#include <platctl.h>
#include <windows.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Owned here and released at the end of main. StartDevice copies g_d3d into the engine's pD3D
// without AddRef, so the two names share one reference.
IDirect3D8* g_d3d = nullptr;
HWND        g_window = nullptr;

// Creates the device on first use, so either benchmark that needs it can run alone or first. A
// non-null pDev is the mark that this is done, and later calls return at once.
bool StartDevice()
{
    if (pDev)
        return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "bench_font";
    RegisterClassA(&wc);
    g_window = CreateWindowExA(0, "bench_font", "bench", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                               wc.hInstance, nullptr);
    g_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = g_window;
    p.Windowed = TRUE;
    IDirect3DDevice8* dev = nullptr;
    if (!g_d3d || FAILED(g_d3d->CreateDevice(0, D3DDEVTYPE_HAL, g_window,
                                             D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev)))
        return false;
    // Set only after CreateDevice has succeeded, since the early return above takes a non-null
    // pDev for a working device.
    pD3D = g_d3d;
    pDev = dev;
    return true;
}

void BM_Init_Quarn(benchmark::State& state)
{
    if (!StartDevice())
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        // Constructed inside the loop, so each timed iteration covers the font's construction and
        // destruction as well as Init.
        qD3DFont font;
        if (!font.Init(const_cast<char*>("Arial"), 12, 0))
            state.SkipWithError("Init failed");
    }
}
BENCHMARK(BM_Init_Quarn)->Unit(benchmark::kMillisecond);

// The peer: fontconfig finds the file once; each iteration opens the face, sizes it to 16
// pixels per em and renders the 95 glyphs into a 256 by 256 coverage buffer, packed in rows.
void BM_Init_FreeType(benchmark::State& state)
{
    FcInit();
    FcPattern* pattern = FcNameParse((const FcChar8*)"Liberation Sans");
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult   result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8*   file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    // The string FcPatternGetString returns belongs to match, so it is copied before the pattern
    // is destroyed.
    const std::string path = file ? (const char*)file : "";
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    std::vector<unsigned char> buffer(256 * 256);
    for (auto _ : state)
    {
        FT_Face face;
        if (FT_New_Face(lib, path.c_str(), 0, &face) != 0)
        {
            state.SkipWithError("no face");
            break;
        }
        FT_Set_Pixel_Sizes(face, 0, 16);
        // The buffer is reused, and the loops below write only where a glyph's bitmap lies, so the
        // previous iteration's pixels would otherwise remain.
        std::memset(buffer.data(), 0, buffer.size());
        // FreeType gives these metrics in 26.6 fixed point, so the shift by 6 leaves whole pixels:
        // 1216 becomes 19.
        const int line = (int)(face->size->metrics.height >> 6), ascent = (int)(face->size->metrics.ascender >> 6);
        int       x = 0, y = 0;
        for (int c = 32; c <= 126; ++c)
        {
            FT_Load_Char(face, c, FT_LOAD_RENDER);
            // The face has a single glyph slot that the next FT_Load_Char overwrites, so the
            // bitmap is copied out within this pass.
            const FT_GlyphSlot g = face->glyph;
            const int          w = (int)(g->advance.x >> 6);
            // Each glyph takes its advance plus a one-pixel gap. At x = 250 an advance of 5 ends
            // exactly at 256 and stays, while 6 moves to the next row.
            if (x + w + 1 > 256)
            {
                x = 0;
                y += line + 1;
            }
            for (unsigned r = 0; r < g->bitmap.rows; ++r)
                for (unsigned k = 0; k < g->bitmap.width; ++k)
                {
                    // y + ascent is the baseline and bitmap_top the height of the bitmap's top row
                    // above it: with y = 0, ascent 14 and bitmap_top 11, the first row lands on 3.
                    // bitmap_left can be negative, so at x = 0 a pixel may fall at -1; the bounds
                    // test drops it.
                    const int px = x + g->bitmap_left + (int)k, py = y + ascent - g->bitmap_top + (int)r;
                    if (px >= 0 && px < 256 && py >= 0 && py < 256)
                        buffer[(size_t)py * 256 + px] = g->bitmap.buffer[r * g->bitmap.pitch + k];
                }
            x += w + 1;
        }
        benchmark::DoNotOptimize(buffer.data());
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}
BENCHMARK(BM_Init_FreeType)->Unit(benchmark::kMillisecond);

// 1000 glyphs of pixel text per draw: 20 full batches, rasterised into the back buffer.
void BM_DrawText(benchmark::State& state)
{
    if (!StartDevice())
    {
        state.SkipWithError("no device");
        return;
    }
    qD3DFont font;
    font.Init(const_cast<char*>("Arial"), 12, 0);
    font.Restore();
    std::string text;
    // Every 50th character is a newline, which leaves 20 lines of 49 letters: the 980 items
    // counted per iteration below.
    for (int i = 0; i < 1000; ++i)
        text += (i % 50 == 49) ? '\n' : char('a' + i % 26);
    // One scene spans all iterations, so the cost of beginning and ending it stays out of the
    // timing.
    pDev->BeginScene();
    for (auto _ : state)
        font.DrawTextA(0, 0, 0xFFFFFFFF, &text[0], 0);
    pDev->EndScene();
    state.SetItemsProcessed(state.iterations() * 980);
    font.Invalidate();
    // The device outlives this font and holds a reference to the buffer bound to stream 0, so the
    // stream is unbound here.
    pDev->SetStreamSource(0, nullptr, 0);
}
BENCHMARK(BM_DrawText)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
        {
            const std::string name = r.benchmark_name();
            // The time is in the run's own unit. Both Init benchmarks are registered in
            // milliseconds, and the ratio holds only while their units match.
            const double      t = r.GetAdjustedRealTime();
            if (name.find("BM_Init_Quarn") == 0)
                m_quarn = t;
            if (name.find("BM_Init_FreeType") == 0)
                m_peer = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Runs after the last benchmark, when both times can be known. A time still at zero means that
    // benchmark was not measured, for example because a filter left it out, and no ratio is
    // printed.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_quarn > 0 && m_peer > 0)
            std::printf("glyph texture build: qD3DFont::Init / plain FreeType = %.2f\n",
                        m_quarn / m_peer);
    }

private:
    double m_quarn = 0, m_peer = 0;
};
} // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks, because StartDevice creates its window while they run.
    platctl::SetHeadless(true);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Teardown runs in reverse order of creation: device, Direct3D object, then the window the
    // device presents to. pD3D is only cleared, as its one reference goes with g_d3d.
    if (pDev)
        pDev->Release();
    if (g_d3d)
        g_d3d->Release();
    pDev = nullptr;
    pD3D = nullptr;
    if (g_window)
        DestroyWindow(g_window);
    benchmark::Shutdown();
    return 0;
}
