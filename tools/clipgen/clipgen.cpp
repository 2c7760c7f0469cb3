// quarn_clipgen: writes the short clip that the demo's --video plays, an AVI of Motion-JPEG
// frames made with the FFmpeg libraries: a title card of colour bars with a bouncing square.
//   quarn_clipgen OUTPUT.avi [SECONDS]
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

// Width and height must be even, since 4:2:0 chroma planes have half the size each way, here 160
// by 120.
const int kWidth = 320;
const int kHeight = 240;
const int kFps = 25;

// Fills a YUV 4:2:0 frame: eight vertical colour bars, a white square bouncing across them.
void Paint(AVFrame* frame, int index)
{
    static const unsigned char bars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16},
                                             {145, 54, 34},   {106, 202, 222}, {81, 90, 240},
                                             {41, 240, 110},  {16, 128, 128}};
    const double t = double(index) / kFps;
    // The sine is mapped to 0..1 and scaled by the room left beside the 60-pixel square, so bx
    // stays in 0..260 and by in 0..180 and the square never leaves the picture. Frame 0 has it at
    // (130, 180).
    const int    bx = int((kWidth - 60) * (0.5 + 0.5 * std::sin(t * 2.1)));
    const int    by = int((kHeight - 60) * (0.5 + 0.5 * std::cos(t * 3.3)));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool inBox = x >= bx && x < bx + 60 && y >= by && y < by + 60;
            const int  bar = x * 8 / kWidth;
            // Rows are stepped by linesize, not by kWidth, because FFmpeg may pad them for
            // alignment.
            frame->data[0][y * frame->linesize[0] + x] = inBox ? 235 : bars[bar][0];
            // One chroma sample serves a block of 2 by 2 pixels and is taken from its upper left
            // pixel.
            if ((x % 2) == 0 && (y % 2) == 0)
            {
                frame->data[1][(y / 2) * frame->linesize[1] + x / 2] = inBox ? 128 : bars[bar][1];
                frame->data[2][(y / 2) * frame->linesize[2] + x / 2] = inBox ? 128 : bars[bar][2];
            }
        }
}

// Writes out every packet the encoder has ready; call it after each avcodec_send_frame. EAGAIN
// means the encoder wants another frame and EOF that it has been flushed, so both count as
// success.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet)
{
    for (;;)
    {
        const int r = avcodec_receive_packet(codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // Packets carry times in the codec's units of 1/25 s, but avformat_write_header may have
        // changed the stream's time base, so they are converted before writing.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can
        // reuse it without an unref.
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: %s OUTPUT.avi [SECONDS]\n", argv[0]);
        return 2;
    }
    // atof answers 0 for text that is not a number, which gives no frames and is refused by the
    // range test below. The product is truncated: 0.05 seconds is 1.25 and becomes one frame.
    const double seconds = argc == 3 ? std::atof(argv[2]) : 2.0;
    const int    frames = int(seconds * kFps);
    if (frames < 1 || frames > 100 * kFps)
    {
        std::fprintf(stderr, "%s: SECONDS must be 0.04 to 100\n", argv[0]);
        return 2;
    }

    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "avi", argv[1]) < 0 || !format)
    {
        std::fprintf(stderr, "%s: no AVI muxer\n", argv[0]);
        return 1;
    }
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    // Each step runs only if the one before succeeded, so a null codec stands for a failure of any
    // of the three.
    AVStream*      stream = encoder ? avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* codec = stream ? avcodec_alloc_context3(encoder) : nullptr;
    if (!codec)
    {
        std::fprintf(stderr, "%s: no Motion-JPEG encoder\n", argv[0]);
        avformat_free_context(format);
        return 1;
    }
    codec->width = kWidth;
    codec->height = kHeight;
    codec->time_base = AVRational{1, kFps};
    codec->framerate = AVRational{kFps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
    // Equal limits pin the quantiser, so the frames are all coded at the same setting.
    codec->qmin = codec->qmax = 3;
    stream->time_base = codec->time_base;
    // The order matters: the stream's parameters are copied from the opened codec, and the header
    // needs both those and the open file. The first failure skips the rest.
    int ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, codec) >= 0 &&
             avio_open(&format->pb, argv[1], AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(format, nullptr) >= 0;

    AVFrame*  frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (ok && frame && packet)
    {
        // av_frame_get_buffer works out the plane sizes from these three fields, so they must be
        // set before it.
        frame->format = codec->pix_fmt;
        frame->width = kWidth;
        frame->height = kHeight;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int i = 0; ok && i < frames; ++i)
        {
            ok = av_frame_make_writable(frame) >= 0;
            Paint(frame, i);
            // pts counts in codec->time_base, so the frame index is the time itself: frame 25 is
            // shown at one second.
            frame->pts = i;
            ok = ok && avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
        }
        // A null frame tells the encoder that the input has ended, and this Drain collects what it
        // still holds. The trailer comes last, as no packet may follow it.
        ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && Drain(codec, format, stream, packet);
        ok = ok && av_write_trailer(format) >= 0;
    }
    // The cleanup is shared by success and failure; the free calls accept pointers that are still
    // null. The file has to be closed before the format context goes, since pb is reached through
    // it.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    if (!ok)
    {
        std::fprintf(stderr, "%s: writing %s failed\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s: %d frames of %dx%d at %d fps\n", argv[1], frames, kWidth, kHeight, kFps);
    return 0;
}
