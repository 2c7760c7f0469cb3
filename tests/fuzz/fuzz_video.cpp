// libFuzzer target for the filter graph's source and decoders: any byte string, as a video
// file, must open or answer a DirectShow code, and then play to its end (or fail with a code)
// through decoding, colour conversion and a rewind, without reading or writing outside its
// buffers and without running for ever.
#include "dshow/dshow_internal.h"

#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

namespace
{
const int64_t kStepNs = 40000000;   // one frame at 25 per second
const int     kMaxSteps = 400;      // 16 s of clip at the most

std::string TempFile()
{
    return "/tmp/quarn-fuzz-video-" + std::to_string(getpid()) + ".bin";
}

void Play(qp::dshow::Media& media)
{
    for (int step = 0; step < kMaxSteps; ++step)
    {
        const int64_t t = step * kStepNs;
        bool          newFrame = false;
        if (FAILED(media.Advance(t, newFrame)))
            return;
        if (newFrame)
        {
            const qp::dshow::VideoFrameImage& image = media.CurrentImage();
            if (image.pixels.size() != (size_t)image.width * image.height)
                __builtin_trap();
        }
        if (media.Ended(t))
            return;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = TempFile();
    FILE*                    f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    qp::dshow::Media media;
    const HRESULT    hr = media.Open(path);
    if (FAILED(hr))
    {
        if (hr != VFW_E_UNSUPPORTED_STREAM && hr != VFW_E_CANNOT_RENDER && hr != VFW_E_NOT_FOUND &&
            hr != E_OUTOFMEMORY)
            __builtin_trap();
        return 0;
    }
    media.SetAudio(nullptr); // decoded and dropped
    Play(media);
    bool newFrame = false;
    if (SUCCEEDED(media.Seek(0, newFrame)))
        Play(media);
    return 0;
}
