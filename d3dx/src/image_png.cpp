// PNG decoder on libpng: reads from memory through a bounds-checked callback, lets libpng
// expand every colour type to 8-bit blue-green-red-alpha so rows land in the A8R8G8B8 buffer
// as they are, and turns libpng's errors (a long jump) into D3DXERR_INVALIDDATA.
#include "image_internal.h"

#include <png.h>

namespace qpx
{

namespace
{

struct PngSource
{
    const uint8_t* data;
    size_t         size;
    size_t         pos;
};

// Everything the decode touches lives here, outside the frame that calls setjmp, so a jump
// back leaves it intact and the destructor cleans up on every path.
struct PngJob
{
    png_structp            png = nullptr;
    png_infop              info = nullptr;
    PngSource              src = {};
    std::vector<png_bytep> rows;
    HRESULT                hr = D3DXERR_INVALIDDATA;

    ~PngJob()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void ReadData(png_structp png, png_bytep out, png_size_t n)
{
    PngSource* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > s->size - s->pos)
        png_error(png, "truncated");
    memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Runs libpng. The only state of this frame is the job pointer, which never changes after
// setjmp; answers false after a jump or a refused size (job->hr says which).
bool RunPng(PngJob* job, Image* out, const DecodeLimits* limits, ImageTarget* target)
{
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!job->png)
    {
        job->hr = E_OUTOFMEMORY;
        return false;
    }
    job->info = png_create_info_struct(job->png);
    if (!job->info)
    {
        job->hr = E_OUTOFMEMORY;
        return false;
    }
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    png_structp png = job->png;
    png_infop   info = job->info;
    png_set_read_fn(png, &job->src, ReadData);
    png_set_user_limits(png, limits->maxSide, limits->maxSide);
    // A broken checksum means a damaged file, as for every other format.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int         depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (uint64_t(w) * h > limits->maxPixels)
        return false;
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);

    // Every colour type to 8-bit BGRA: palettes and small greys expanded, transparency keys
    // made alpha, 16-bit samples scaled, grey copied to all three colours, opaque filled.
    png_set_expand(png);
    png_set_scale_16(png);
    if (!(colour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
        return false;

    // Interlaced rows are final only after the last pass: those never go to the target.
    uint32_t* px = nullptr;
    size_t    pitch = 0;
    job->hr = PlaceLevel0(*out, w, h, alpha, *limits, passes == 1 ? target : nullptr, px, pitch);
    if (FAILED(job->hr))
        return false;
    job->hr = D3DXERR_INVALIDDATA;
    out->hasAlpha = alpha;
    if (passes == 1)
    {
        for (png_uint_32 y = 0; y < h; ++y)
        {
            png_read_row(png, reinterpret_cast<png_bytep>(px + size_t(y) * pitch), nullptr);
            if (out->inTarget)
                target->RowsDone(y + 1);
        }
    }
    else
    {
        job->rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y)
            job->rows[y] = reinterpret_cast<png_bytep>(px + size_t(y) * pitch);
        png_read_image(png, job->rows.data());
    }
    png_read_end(png, nullptr);
    job->hr = S_OK;
    return true;
}

} // namespace

HRESULT DecodePng(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits,
                  ImageTarget* target)
{
    PngJob job;
    job.src = {data, size, 0};
    if (!RunPng(&job, &out, &limits, target))
        return FAILED(job.hr) ? job.hr : D3DXERR_INVALIDDATA;
    return S_OK;
}

} // namespace qpx
