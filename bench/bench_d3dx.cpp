// D3DXCreateTextureFromFileA against plain libpng and libjpeg decoding of the same 1024x1024
// files, in one run: the loader reads, decodes, fills a managed texture and builds its whole
// mip chain; the peers only decode into a BGRA buffer. Prints the ratios (target: at most 1.3).
#include "bench_device.h"
#include "imagedecode.h"
#include "texture_internal.h"

#include <benchmark/benchmark.h>
#include <d3d8.h>
#include <d3dx8.h>
#include <platctl.h>
#include <windows.h>

#include <png.h>
#include <setjmp.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kSide = 1024;

std::string       g_dir;
std::string       g_png;
std::string       g_jpeg;
IDirect3D8*       g_d3d = nullptr;
IDirect3DDevice8* g_dev = nullptr;

// A photo-like picture: smooth colour waves, fine detail and a little noise, so both
// encoders work about as hard as on a real texture.
std::vector<uint8_t> MakePicture()
{
    std::vector<uint8_t> rgb(size_t(kSide) * kSide * 3);
    uint32_t             seed = 12345;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const int    n = int(seed >> 28) - 8;
            const double a = std::sin(x * 0.013) * 60 + std::sin((x + y) * 0.051) * 30;
            const double b = std::cos(y * 0.021) * 60 + std::sin(x * y * 0.00003) * 40;
            uint8_t*     p = &rgb[(size_t(y) * kSide + x) * 3];
            p[0] = uint8_t(std::clamp(128 + a + n, 0.0, 255.0));
            p[1] = uint8_t(std::clamp(128 + b + n, 0.0, 255.0));
            p[2] = uint8_t(std::clamp(128 + (a - b) / 2 + n, 0.0, 255.0));
        }
    return rgb;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop   info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < kSide; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[size_t(y) * kSide * 3]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return true;
}

bool WriteJpeg(const std::string& path, const std::vector<uint8_t>& rgb)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct ci;
    jpeg_error_mgr       err;
    ci.err = jpeg_std_error(&err);
    jpeg_create_compress(&ci);
    jpeg_stdio_dest(&ci, f);
    ci.image_width = kSide;
    ci.image_height = kSide;
    ci.input_components = 3;
    ci.in_color_space = JCS_RGB;
    jpeg_set_defaults(&ci);
    jpeg_set_quality(&ci, 90, TRUE);
    jpeg_start_compress(&ci, TRUE);
    while (ci.next_scanline < kSide)
    {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(ci.next_scanline) * kSide * 3]);
        jpeg_write_scanlines(&ci, &row, 1);
    }
    jpeg_finish_compress(&ci);
    jpeg_destroy_compress(&ci);
    fclose(f);
    return true;
}

// ---- The peers: plain decoding of the file into BGRA, the layout the texture needs ---------
// Each decode gets a fresh (uninitialised) buffer, as a loader that hands its pixels on must.

using Pixels = std::unique_ptr<uint8_t[]>;

bool PlainPng(const std::string& path, Pixels& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop   info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    out.reset(new uint8_t[size_t(w) * h * 4]);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = &out[size_t(y) * w * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return true;
}

bool PlainJpeg(const std::string& path, Pixels& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct ci;
    jpeg_error_mgr         err;
    ci.err = jpeg_std_error(&err);
    jpeg_create_decompress(&ci);
    jpeg_stdio_src(&ci, f);
    jpeg_read_header(&ci, TRUE);
#ifdef JCS_EXTENSIONS
    ci.out_color_space = JCS_EXT_BGRA;
#endif
    jpeg_start_decompress(&ci);
    const size_t stride = size_t(ci.output_width) * ci.output_components;
    out.reset(new uint8_t[stride * ci.output_height]);
    while (ci.output_scanline < ci.output_height)
    {
        JSAMPROW row = &out[stride * ci.output_scanline];
        jpeg_read_scanlines(&ci, &row, 1);
    }
    jpeg_finish_decompress(&ci);
    jpeg_destroy_decompress(&ci);
    fclose(f);
    return true;
}

// ---- Our side ----------------------------------------------------------------------------------

bool MakeDevice()
{
    return MakeBenchDevice("QuarnBenchD3DX", &g_d3d, &g_dev);
}

// Without a device: the same read, decode and mip chain into plain buffers.
bool DecodeAndChain(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FAILED(qpx::ReadImageFile(path.c_str(), bytes)))
        return false;
    qpx::Image img;
    if (FAILED(qpx::DecodeImage(bytes.data(), bytes.size(), path.c_str(), img)))
        return false;
    qpx::PixelBuffer level = std::move(img.levels[0].pixels);
    uint32_t         w = img.width, h = img.height;
    while (w > 1 || h > 1)
    {
        const uint32_t   hw = w > 1 ? w / 2 : 1, hh = h > 1 ? h / 2 : 1;
        qpx::PixelBuffer half(size_t(hw) * hh);
        qpx::HalveBox(level.data(), w, w, h, half.data(), hw);
        level.swap(half);
        w = hw;
        h = hh;
    }
    benchmark::DoNotOptimize(level.data());
    return true;
}

void BM_Plain(benchmark::State& state, const std::string* path, bool png)
{
    for (auto _ : state)
    {
        Pixels out;
        if (!(png ? PlainPng(*path, out) : PlainJpeg(*path, out)))
        {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(out.get());
    }
}

void BM_D3DX(benchmark::State& state, const std::string* path)
{
    for (auto _ : state)
    {
        if (g_dev)
        {
            IDirect3DTexture8* tex = nullptr;
            if (FAILED(D3DXCreateTextureFromFileA(g_dev, path->c_str(), &tex)))
            {
                state.SkipWithError("D3DXCreateTextureFromFileA failed");
                return;
            }
            tex->Release();
        }
        else if (!DecodeAndChain(*path))
        {
            state.SkipWithError("decode failed");
            return;
        }
    }
    state.SetLabel(g_dev ? "texture with mip chain" : "no device: decode and mip chain");
}

// Keeps each run's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the run; without, the one measurement.
        for (const Run& r : runs)
        {
            if (r.error_occurred)
                continue;
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && !medians.count(name))
                times[name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
            {
                times[name] = r.GetAdjustedRealTime();
                medians[name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, bool>   medians;
};

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // One heap policy for the whole run. glibc otherwise moves its mmap threshold after each
    // large free, so whether a 4 MB block comes back from the heap or as fresh pages (a page
    // fault costs microseconds on some virtual machines) depends on which benchmark ran
    // before. Both sides get the same policy; the figures then compare the code.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    g_dir =
        (std::filesystem::temp_directory_path() / ("quarn-bench-d3dx-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(g_dir);
    g_png = g_dir + "/picture.png";
    g_jpeg = g_dir + "/picture.jpg";
    const std::vector<uint8_t> rgb = MakePicture();
    if (!WritePng(g_png, rgb) || !WriteJpeg(g_jpeg, rgb))
    {
        fprintf(stderr, "bench_d3dx: cannot write the test pictures in %s\n", g_dir.c_str());
        return 1;
    }
    if (!MakeDevice())
        fprintf(stderr, "bench_d3dx: no Direct3D 8 device; measuring decode and mip chain only\n");

    benchmark::RegisterBenchmark("png/plain_libpng", BM_Plain, &g_png, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("png/D3DXCreateTextureFromFileA", BM_D3DX, &g_png)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("jpeg/plain_libjpeg", BM_Plain, &g_jpeg, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("jpeg/D3DXCreateTextureFromFileA", BM_D3DX, &g_jpeg)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    for (const char* kind : {"png", "jpeg"})
    {
        const std::string plain =
            std::string(kind) + (kind[0] == 'p' ? "/plain_libpng" : "/plain_libjpeg");
        const std::string ours = std::string(kind) + "/D3DXCreateTextureFromFileA";
        if (reporter.times.count(plain) && reporter.times.count(ours))
            printf("%-5s D3DXCreateTextureFromFileA / plain decode: %.3f (target <= 1.3)\n", kind,
                   reporter.times[ours] / reporter.times[plain]);
    }

    if (g_dev)
        g_dev->Release();
    if (g_d3d)
        g_d3d->Release();
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    benchmark::Shutdown();
    return 0;
}
