// Writes the test clips (see testclip.h) with libavformat and libavcodec.
#include "testclip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace testclip
{

namespace
{
// Owns the FFmpeg objects of one clip, so WriteClip can return at any step and the destructor
// frees whatever exists by then. The streams belong to the format context and go with it. Pictures
// and sound share the one frame and packet.
struct Writer
{
    AVFormatContext* format = nullptr;
    AVCodecContext*  video = nullptr;
    AVCodecContext*  audio = nullptr;
    AVStream*        videoStream = nullptr;
    AVStream*        audioStream = nullptr;
    AVFrame*         frame = nullptr;
    AVPacket*        packet = nullptr;
    std::string      error;

    ~Writer()
    {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (format)
        {
            // The output has to be closed while format still exists, since freeing the context
            // doesn't close pb.
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    bool Fail(const char* what)
    {
        error = what;
        return false;
    }

    // Sends a frame (null: the end) and writes every packet that comes out.
    bool Encode(AVCodecContext* c, AVStream* s, AVFrame* f)
    {
        if (avcodec_send_frame(c, f) < 0)
            return Fail("avcodec_send_frame");
        for (;;)
        {
            int r = avcodec_receive_packet(c, packet);
            // EAGAIN means the encoder wants another frame first, EOF that it is drained after the
            // null frame; both end the call normally.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return Fail("avcodec_receive_packet");
            // Encoders count in their own time base, while avformat_write_header may have changed
            // the stream's, so the timestamps of each packet are converted here.
            av_packet_rescale_ts(packet, c->time_base, s->time_base);
            packet->stream_index = s->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return Fail("av_interleaved_write_frame");
        }
    }
};

void DrawFrame(AVFrame* f, const ClipSpec& spec, int n)
{
    // MJPEG codes full-range luma: the same grey as the limited-range level of MPEG-1.
    const int limited = 16 + kLevelStep * (n % kLevels);
    // Frame 10 has the limited level 56; for MJPEG that becomes 40 * 255 / 219, rounded to 47,
    // which FrameOfGrey turns back into 10.
    const int level = spec.codec == MJPEG ? (int)std::lround((limited - 16) * 255.0 / 219.0) : limited;
    const int box = spec.height / 4 > 2 ? spec.height / 4 : 2;
    // The left edge runs from 0 to width - box: at 64x48 with 50 frames the box is 12 wide and
    // ends at x = 52. The test keeps a one-frame clip from dividing by zero.
    const int boxX = spec.frames > 1 ? (spec.width - box) * n / (spec.frames - 1) : 0;
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x)
        {
            const bool inBox = y < box && x >= boxX && x < boxX + box;
            f->data[0][y * f->linesize[0] + x] = (uint8_t)(inBox ? 230 : level);
        }
    for (int y = 0; y < spec.height / 2; ++y)
        for (int x = 0; x < spec.width / 2; ++x)
        {
            f->data[1][y * f->linesize[1] + x] = 128;
            f->data[2][y * f->linesize[2] + x] = 128;
        }
    if (!spec.textured)
        return;
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x)
        {
            // This overwrites grey level and box alike, so FrameOfGrey can't read textured clips.
            // The sum lies between 30 and 226, inside the limited range even before the clamp.
            const double v = std::sin((x + 3 * n) * 0.05) * 50 + std::sin((y - 2 * n) * 0.07 + x * 0.01) * 40 +
                             ((x * 7 + y * 13 + n * 5) % 17);
            f->data[0][y * f->linesize[0] + x] = (uint8_t)std::min(235.0, std::max(16.0, 120 + v));
        }
    for (int y = 0; y < spec.height / 2; ++y)
        for (int x = 0; x < spec.width / 2; ++x)
        {
            f->data[1][y * f->linesize[1] + x] = (uint8_t)(128 + 60 * std::sin((x + n) * 0.04));
            f->data[2][y * f->linesize[2] + x] = (uint8_t)(128 + 60 * std::cos((y + n) * 0.05));
        }
}
} // namespace

// Undoes the level chosen in DrawFrame. Neighbouring frames are about 4.7 grey levels apart, so
// rounding absorbs small coding errors: greys 45 to 48 all give 10.
int FrameOfGrey(int grey)
{
    // Limited-range luma 16..235 became 0..255.
    const double luma = grey * 219.0 / 255.0 + 16.0;
    return (int)std::lround((luma - 16.0) / kLevelStep);
}

bool WriteClip(const std::string& path, const ClipSpec& spec, std::string* error)
{
    Writer w;
    // Each return below goes through here, so the caller's error is set on failure and left
    // untouched on success.
    auto   done = [&](bool ok) {
        if (!ok && error)
            *error = w.error;
        return ok;
    };
    if (avformat_alloc_output_context2(&w.format, nullptr, "avi", path.c_str()) < 0 || !w.format)
        return done(w.Fail("avformat_alloc_output_context2"));

    const AVCodecID      id = spec.codec == MPEG1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MJPEG;
    const AVCodec*       vcodec = avcodec_find_encoder(id);
    if (!vcodec)
        return done(w.Fail("no video encoder"));
    w.videoStream = avformat_new_stream(w.format, nullptr);
    w.video = avcodec_alloc_context3(vcodec);
    if (!w.videoStream || !w.video)
        return done(w.Fail("video stream"));
    w.video->width = spec.width;
    w.video->height = spec.height;
    // One tick per frame, so a frame's pts is simply its number.
    w.video->time_base = AVRational{1, spec.fps};
    w.video->framerate = AVRational{spec.fps, 1};
    w.video->pix_fmt = spec.codec == MPEG1 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUVJ420P;
    w.video->gop_size = spec.gop;
    w.video->max_b_frames = 0;
    w.video->bit_rate = (int64_t)spec.width * spec.height * spec.fps * 2;
    w.video->thread_count = 1;
    if (spec.codec == MJPEG)
    {
        // MJPEG is coded at a fixed quantiser of 3, given in lambda units, instead of by the bit
        // rate above.
        w.video->flags |= AV_CODEC_FLAG_QSCALE;
        w.video->global_quality = FF_QP2LAMBDA * 3;
    }
    // Must be set before avcodec_open2, so that the encoder puts its headers in extradata, where
    // the muxer looks for them.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, vcodec, nullptr) < 0)
        return done(w.Fail("avcodec_open2 (video)"));
    avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
    w.videoStream->time_base = w.video->time_base;

    const int rate = 22050;
    if (spec.audio)
    {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        w.audioStream = avformat_new_stream(w.format, nullptr);
        w.audio = acodec ? avcodec_alloc_context3(acodec) : nullptr;
        if (!w.audioStream || !w.audio)
            return done(w.Fail("audio stream"));
        w.audio->sample_rate = rate;
        w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&w.audio->ch_layout, 1);
        w.audio->time_base = AVRational{1, rate};
        if (avcodec_open2(w.audio, acodec, nullptr) < 0)
            return done(w.Fail("avcodec_open2 (audio)"));
        avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
        w.audioStream->time_base = w.audio->time_base;
    }

    // The file is created only once the encoders are open, so a codec failure leaves an existing
    // file untouched.
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return done(w.Fail("cannot create the file"));
    if (avformat_write_header(w.format, nullptr) < 0)
        return done(w.Fail("avformat_write_header"));
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.frame || !w.packet)
        return done(w.Fail("out of memory"));

    const int     chunk = 1024;
    const int64_t totalSamples = (int64_t)spec.frames * rate / spec.fps;
    int64_t       samplesWritten = 0;
    for (int n = 0; n < spec.frames; ++n)
    {
        // The encoder may still hold a reference to the last buffer, so each picture gets a new
        // one. Unref also clears the fields that av_frame_get_buffer sizes the buffer from.
        av_frame_unref(w.frame);
        w.frame->format = w.video->pix_fmt;
        w.frame->width = spec.width;
        w.frame->height = spec.height;
        if (av_frame_get_buffer(w.frame, 0) < 0)
            return done(w.Fail("av_frame_get_buffer"));
        DrawFrame(w.frame, spec, n);
        w.frame->pts = n;
        if (!w.Encode(w.video, w.videoStream, w.frame))
            return done(false);
        // The tone keeps pace with the pictures, so the file interleaves both.
        const int64_t due = std::min<int64_t>(totalSamples, (int64_t)(n + 1) * rate / spec.fps);
        // At 25 fps a picture needs 882 samples but a chunk holds 1024, so sound runs slightly
        // ahead: seven pictures bring 7168 samples, and the eighth, with 7056 due, adds none. For
        // 50 frames the last chunk holds the remaining 68 of 44100.
        while (w.audio && samplesWritten < due)
        {
            const int count = (int)std::min<int64_t>(chunk, totalSamples - samplesWritten);
            av_frame_unref(w.frame);
            w.frame->format = AV_SAMPLE_FMT_S16;
            w.frame->nb_samples = count;
            w.frame->sample_rate = rate;
            av_channel_layout_default(&w.frame->ch_layout, 1);
            if (av_frame_get_buffer(w.frame, 0) < 0)
                return done(w.Fail("av_frame_get_buffer (audio)"));
            int16_t* samples = (int16_t*)w.frame->data[0];
            // The phase comes from the absolute sample index, so the tone runs on without a break
            // between chunks.
            for (int i = 0; i < count; ++i)
                samples[i] = (int16_t)(8000.0 * std::sin(2.0 * M_PI * 440.0 * (samplesWritten + i) / rate));
            w.frame->pts = samplesWritten;
            samplesWritten += count;
            if (!w.Encode(w.audio, w.audioStream, w.frame))
                return done(false);
        }
    }
    // Null frames drain both encoders; packets they still hold must be written before the trailer
    // ends the file.
    if (!w.Encode(w.video, w.videoStream, nullptr) || (w.audio && !w.Encode(w.audio, w.audioStream, nullptr)))
        return done(false);
    if (av_write_trailer(w.format) < 0)
        return done(w.Fail("av_write_trailer"));
    return done(true);
}

bool TruncateCopy(const std::string& from, const std::string& to, long bytes)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    std::vector<char> data((size_t)bytes);
    // A source shorter than bytes is copied whole, because got decides how much is written.
    const size_t      got = std::fread(data.data(), 1, data.size(), in);
    std::fclose(in);
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(data.data(), 1, got, out) == got;
    // fclose comes first so the file is closed even after a short write, and its result counts
    // because buffered data may fail only then.
    return std::fclose(out) == 0 && ok;
}

} // namespace testclip
