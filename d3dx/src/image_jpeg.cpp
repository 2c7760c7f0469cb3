// JPEG decoder on libjpeg: a memory source, an error manager that jumps back out instead of
// ending the process, and output straight into A8R8G8B8 rows where the library can write
// blue-green-red-alpha itself. Grey, YCbCr, CMYK and YCCK files are read.
#include "image_internal.h"

#include <setjmp.h>
#include <stdio.h>

#include <jpeglib.h>
#include <jerror.h>

namespace qpx
{

namespace
{

// Progressive files may hold any number of scans; past this many a file is taken to be
// hostile rather than an image.
constexpr int kMaxScans = 1000;

struct JpegError
{
    jpeg_error_mgr pub;
    jmp_buf        jump;
};

// Everything the decode touches lives here, outside the frame that calls setjmp, so a jump
// back leaves it intact and the destructor cleans up on every path.
struct JpegJob
{
    jpeg_decompress_struct cinfo;
    JpegError              err;
    jpeg_progress_mgr      progress;
    HRESULT                hr = D3DXERR_INVALIDDATA;
    std::vector<uint8_t>   cmykRow;
    bool                   created = false;

    JpegJob()
    {
        memset(&cinfo, 0, sizeof(cinfo));
        memset(&progress, 0, sizeof(progress));
    }
    ~JpegJob()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

void ErrorExit(j_common_ptr c)
{
    longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}

// Warnings that mean the picture is damaged or cut short end the decode; harmless ones (stray
// bytes between segments, unknown JFIF or Adobe versions, a bad colour profile) do not.
void EmitMessage(j_common_ptr c, int level)
{
    if (level >= 0)
        return;
    switch (c->err->msg_code)
    {
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        ErrorExit(c);
        break;
    default:
        break;
    }
}

void OutputMessage(j_common_ptr) {}

void Progress(j_common_ptr c)
{
    if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxScans)
        ErrorExit(c);
}

// Runs libjpeg. The only state of this frame is the job pointer, which never changes after
// setjmp; answers false after a jump or a refused size (job->hr says which).
bool RunJpeg(JpegJob* job, const uint8_t* data, size_t size, Image* out, const DecodeLimits* limits,
             ImageTarget* target)
{
    jpeg_decompress_struct& ci = job->cinfo;
    ci.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = ErrorExit;
    job->err.pub.emit_message = EmitMessage;
    job->err.pub.output_message = OutputMessage;
    if (setjmp(job->err.jump))
        return false;
    jpeg_create_decompress(&ci);
    job->created = true;
    job->progress.progress_monitor = Progress;
    ci.progress = &job->progress;
    jpeg_mem_src(&ci, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&ci, TRUE) != JPEG_HEADER_OK)
        return false;
    if (ci.image_width == 0 || ci.image_height == 0 || ci.image_width > limits->maxSide ||
        ci.image_height > limits->maxSide ||
        uint64_t(ci.image_width) * ci.image_height > limits->maxPixels)
        return false;

    const bool cmyk = ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK;
#ifdef JCS_EXTENSIONS
    ci.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
#else
    ci.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
#endif
    jpeg_start_decompress(&ci);
    if (ci.output_width != ci.image_width || ci.output_height != ci.image_height)
        return false;
    uint32_t* px = nullptr;
    size_t    pitch = 0;
    job->hr =
        PlaceLevel0(*out, ci.output_width, ci.output_height, false, *limits, target, px, pitch);
    if (FAILED(job->hr))
        return false;
    job->hr = D3DXERR_INVALIDDATA;

    const uint32_t w = ci.output_width;
    const bool     direct = ci.out_color_space != JCS_CMYK && ci.output_components == 4;
    if (!direct)
        job->cmykRow.resize(size_t(w) * ci.output_components);
    // Photoshop writes CMYK inverted (0 = full ink) and says so with its Adobe marker.
    const bool inverted = ci.saw_Adobe_marker;
    while (ci.output_scanline < ci.output_height)
    {
        uint32_t* d = px + size_t(ci.output_scanline) * pitch;
        JSAMPROW  row = direct ? reinterpret_cast<JSAMPROW>(d) : job->cmykRow.data();
        if (jpeg_read_scanlines(&ci, &row, 1) != 1)
            return false;
        const uint8_t* s = job->cmykRow.data();
        if (direct)
        {
        }
        else if (ci.out_color_space == JCS_CMYK)
        {
            for (uint32_t x = 0; x < w; ++x, s += 4)
            {
                uint32_t c = s[0], m = s[1], yy = s[2], k = s[3];
                if (!inverted)
                {
                    c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
                }
                d[x] =
                    MakeArgb(255, (c * k + 127) / 255, (m * k + 127) / 255, (yy * k + 127) / 255);
            }
        }
        else
        {
            for (uint32_t x = 0; x < w; ++x, s += 3)
                d[x] = MakeArgb(255, s[0], s[1], s[2]);
        }
        if (out->inTarget)
            target->RowsDone(ci.output_scanline);
    }
    jpeg_finish_decompress(&ci);
    job->hr = S_OK;
    return true;
}

} // namespace

HRESULT DecodeJpeg(const uint8_t* data, size_t size, Image& out, const DecodeLimits& limits,
                   ImageTarget* target)
{
    JpegJob job;
    if (!RunJpeg(&job, data, size, &out, &limits, target))
        return FAILED(job.hr) ? job.hr : D3DXERR_INVALIDDATA;
    out.hasAlpha = false;
    return S_OK;
}

} // namespace qpx
