// The source and decoders of the filter graph, on the FFmpeg libraries: opens any container
// and codec they read, decodes on demand up to a stream time, converts the current video frame
// to X8R8G8B8 and hands audio to the output in signed 16-bit samples.
#include "dshow_internal.h"

#include "win32/win32_internal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace qp
{
namespace dshow
{

namespace
{
// Audio is decoded this far ahead of the clock, so the device never runs dry between pumps of
// a game that keeps its frame loop going.
const int64_t kAudioLeadNs = 250000000;
// A frame without a duration of its own lasts this long when the stream gives no frame rate.
const int64_t kDefaultFrameNs = 40000000;

struct PacketDeleter
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
typedef std::unique_ptr<AVPacket, PacketDeleter> PacketPtr;

int64_t ToNs(int64_t ts, AVRational tb)
{
    return av_rescale_q(ts, tb, AVRational{1, 1000000000});
}

// Decoding of one stream: its packets waiting for the decoder, and whether it is done.
struct Stream
{
    int                   index = -1;
    AVStream*             stream = nullptr;
    AVCodecContext*       codec = nullptr;
    std::deque<PacketPtr> packets;
    std::multiset<int64_t> times;           // time stamps of the packets inside the decoder
    bool                  flushed = false;  // the end-of-stream packet went to the decoder
    bool                  finished = false; // the decoder gave its last frame
    long long             good = 0;         // frames decoded
    long long             bad = 0;          // packets the decoder rejected as broken

    bool Active() const { return codec != nullptr; }
    void Reset()
    {
        packets.clear();
        times.clear();
        flushed = false;
        finished = false;
        if (codec)
            avcodec_flush_buffers(codec);
    }
    void Close()
    {
        packets.clear();
        avcodec_free_context(&codec);
    }
};

enum FetchResult
{
    Fetched,  // a frame is in the output frame
    NeedData, // the demuxer must read on
    Finished, // no more frames
    Failed    // decoding failure
};
} // namespace

struct Media::Impl
{
    AVFormatContext* format = nullptr;
    Stream           video;
    Stream           audio;
    bool             demuxEnd = false;
    HRESULT          failure = S_OK;
    int64_t          startTime = 0; // ns of the container's first time stamp
    int64_t          frameNs = kDefaultFrameNs;

    AVFrame* pending = nullptr;   // decoded video frame not yet due
    bool     hasPending = false;
    AVFrame* current = nullptr;   // video frame on show
    bool     hasCurrent = false;
    int64_t  currentTime = -1;
    int64_t  videoEnd = 0;        // ns: end of the last video frame decoded
    long long framesSinceSeek = 0; // video frames decoded since the start or the last seek
    bool     imageValid = false;
    VideoFrameImage image;
    SwsContext*     sws = nullptr;

    AVFrame*   audioFrame = nullptr;
    SwrContext* swr = nullptr;
    AudioOut*  out = nullptr;
    int        outRate = 0;
    int        outChannels = 0;
    int64_t    audioEnd = 0;      // ns: end of the last audio decoded
    std::vector<uint8_t> audioBuffer;
    int64_t    audioSkipUntil = -1; // after a seek: drop audio that ends before this

    ~Impl()
    {
        video.Close();
        audio.Close();
        av_frame_free(&pending);
        av_frame_free(&current);
        av_frame_free(&audioFrame);
        sws_freeContext(sws);
        swr_free(&swr);
        avformat_close_input(&format);
    }

    // A frame's own time stamp; without one (AVI stores decode times only, which a decoder
    // with a frame of delay shifts by a frame) the earliest time of the packets still inside
    // the decoder, which is the frame's display time for a constant frame rate, B-frames too.
    int64_t FrameTime(const AVFrame* f, Stream& s)
    {
        int64_t queued = AV_NOPTS_VALUE;
        if (!s.times.empty())
        {
            queued = *s.times.begin();
            s.times.erase(s.times.begin());
        }
        int64_t ts = f->pts != AV_NOPTS_VALUE ? f->pts : queued;
        if (ts == AV_NOPTS_VALUE)
            ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            return framesSinceSeek > 0 ? videoEnd : 0;
        return ToNs(ts, s.stream->time_base) - startTime;
    }

    // Reads the next packet into the queue of its stream; false at the end of the data (a read
    // error ends the data too: a truncated file plays what it has).
    bool ReadPacket()
    {
        if (demuxEnd)
            return false;
        PacketPtr p(av_packet_alloc());
        if (!p)
        {
            failure = E_OUTOFMEMORY;
            return false;
        }
        for (;;)
        {
            int r = av_read_frame(format, p.get());
            if (r == AVERROR(EAGAIN))
                continue;
            if (r < 0)
            {
                demuxEnd = true;
                return false;
            }
            if (p->stream_index == video.index && video.Active())
            {
                video.packets.push_back(std::move(p));
                return true;
            }
            if (p->stream_index == audio.index && audio.Active())
            {
                audio.packets.push_back(std::move(p));
                return true;
            }
            av_packet_unref(p.get());
        }
    }

    // The next decoded frame of a stream into `frame`.
    FetchResult Fetch(Stream& s, AVFrame* frame)
    {
        for (;;)
        {
            if (s.finished)
                return Finished;
            int r = avcodec_receive_frame(s.codec, frame);
            if (r == 0)
            {
                ++s.good;
                return Fetched;
            }
            if (r == AVERROR_EOF)
            {
                s.finished = true;
                // Nothing but broken data: the stream could not be decoded at all.
                if (s.good == 0 && s.bad > 0)
                {
                    failure = VFW_E_INVALID_FILE_FORMAT;
                    return Failed;
                }
                return Finished;
            }
            if (r != AVERROR(EAGAIN))
            {
                if (r == AVERROR_INVALIDDATA)
                {
                    ++s.bad;
                    continue;
                }
                failure = E_FAIL;
                return Failed;
            }
            if (s.packets.empty())
            {
                if (!demuxEnd)
                    return NeedData;
                if (s.flushed)
                {
                    s.finished = true;
                    return Finished;
                }
                avcodec_send_packet(s.codec, nullptr);
                s.flushed = true;
                continue;
            }
            // Each sample goes through the decoder's input pin; a failure there (injected by
            // tests, as a broken decoder would answer) aborts playback.
            HRESULT hr = qp::InjectedResult("IMemInputPin::Receive");
            if (FAILED(hr))
            {
                failure = hr;
                return Failed;
            }
            PacketPtr p = std::move(s.packets.front());
            s.packets.pop_front();
            const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
            r = avcodec_send_packet(s.codec, p.get());
            if (r == 0 && ts != AV_NOPTS_VALUE && &s == &video)
                s.times.insert(ts);
            if (r == AVERROR_INVALIDDATA)
                ++s.bad;
            else if (r < 0 && r != AVERROR(EAGAIN))
            {
                failure = E_FAIL;
                return Failed;
            }
        }
    }

    FetchResult FetchWithData(Stream& s, AVFrame* frame)
    {
        for (;;)
        {
            FetchResult r = Fetch(s, frame);
            if (r != NeedData)
                return r;
            if (!ReadPacket() && failure)
                return Failed;
        }
    }

    // Video: every frame due by t is decoded; the latest becomes current.
    bool AdvanceVideo(int64_t t, bool show)
    {
        bool changed = false;
        while (video.Active())
        {
            if (!hasPending)
            {
                FetchResult r = FetchWithData(video, pending);
                if (r != Fetched)
                    break;
                hasPending = true;
                const int64_t ft = FrameTime(pending, video);
                pending->opaque = nullptr;
                pending->pts = ft; // our time from here on
                videoEnd = std::max(videoEnd, ft + frameNs);
                ++framesSinceSeek;
            }
            if (pending->pts > t)
                break;
            std::swap(pending, current);
            hasPending = false;
            hasCurrent = true;
            currentTime = current->pts;
            imageValid = false;
            changed = show || changed;
        }
        return changed;
    }

    void DeliverAudio(const AVFrame* f, int64_t ft)
    {
        const int64_t end = ft + (int64_t)f->nb_samples * 1000000000ll / std::max(1, f->sample_rate);
        audioEnd = std::max(audioEnd, end);
        if (!out || end <= audioSkipUntil || !swr)
            return;
        const int maxOut = swr_get_out_samples(swr, f->nb_samples);
        if (maxOut <= 0)
            return;
        audioBuffer.resize((size_t)maxOut * outChannels * 2);
        uint8_t* dst = audioBuffer.data();
        const int got = swr_convert(swr, &dst, maxOut, (const uint8_t**)f->extended_data, f->nb_samples);
        if (got > 0)
            out->Queue(audioBuffer.data(), (size_t)got * outChannels * 2);
    }

    void AdvanceAudio(int64_t t)
    {
        while (audio.Active() && audioEnd < t + kAudioLeadNs)
        {
            FetchResult r = FetchWithData(audio, audioFrame);
            if (r != Fetched)
                break;
            int64_t ft;
            if (audioFrame->best_effort_timestamp != AV_NOPTS_VALUE)
                ft = ToNs(audioFrame->best_effort_timestamp, audio.stream->time_base) - startTime;
            else
                ft = audioEnd;
            DeliverAudio(audioFrame, ft);
            av_frame_unref(audioFrame);
        }
    }

    bool OpenDecoder(Stream& s, int index)
    {
        AVStream*      st = format->streams[index];
        const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!dec)
            return false;
        AVCodecContext* c = avcodec_alloc_context3(dec);
        if (!c)
            return false;
        // One decoding thread: playback runs on the game's thread, inside its calls.
        c->thread_count = 1;
        if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, dec, nullptr) < 0)
        {
            avcodec_free_context(&c);
            return false;
        }
        s.index = index;
        s.stream = st;
        s.codec = c;
        return true;
    }

    void SetupAudioOut()
    {
        if (!out || !audio.Active())
            return;
        AVCodecContext* c = audio.codec;
        outRate = c->sample_rate > 0 ? c->sample_rate : 44100;
        outChannels = std::min(2, std::max(1, c->ch_layout.nb_channels));
        if (!out->Open(outRate, outChannels))
            return;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, outChannels);
        if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, outRate, &c->ch_layout,
                                c->sample_fmt, c->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0)
            swr_free(&swr);
        av_channel_layout_uninit(&outLayout);
    }
};

Media::Media() : m(new Impl) {}
Media::~Media() = default;

HRESULT Media::Open(const std::string& path)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return VFW_E_NOT_FOUND;
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&m->format, path.c_str(), nullptr, nullptr) < 0)
        return VFW_E_UNSUPPORTED_STREAM;
    if (avformat_find_stream_info(m->format, nullptr) < 0)
        return VFW_E_UNSUPPORTED_STREAM;

    const int v = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(m->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (v < 0 && a < 0)
        return VFW_E_CANNOT_RENDER;
    const bool videoOk = v >= 0 && m->OpenDecoder(m->video, v) && m->video.codec->width > 0 &&
                         m->video.codec->height > 0;
    if (v >= 0 && !videoOk)
        m->video.Close();
    const bool audioOk = a >= 0 && m->OpenDecoder(m->audio, a);
    if (!videoOk && !audioOk)
        return VFW_E_CANNOT_RENDER;

    if (m->format->start_time != AV_NOPTS_VALUE)
        m->startTime = ToNs(m->format->start_time, AVRational{1, AV_TIME_BASE});
    if (videoOk)
    {
        AVRational rate = m->video.stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = m->video.stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            m->frameNs = av_rescale(1000000000ll, rate.den, rate.num);
        m->pending = av_frame_alloc();
        m->current = av_frame_alloc();
        if (!m->pending || !m->current)
            return E_OUTOFMEMORY;
    }
    if (audioOk)
    {
        m->audioFrame = av_frame_alloc();
        if (!m->audioFrame)
            return E_OUTOFMEMORY;
    }
    if (v >= 0 && !videoOk)
        return VFW_S_VIDEO_NOT_RENDERED;
    if (a >= 0 && !audioOk)
        return VFW_S_AUDIO_NOT_RENDERED;
    return S_OK;
}

bool    Media::HasVideo() const { return m->video.Active(); }
bool    Media::HasAudio() const { return m->audio.Active(); }
int     Media::VideoWidth() const { return HasVideo() ? m->video.codec->width : 0; }
int     Media::VideoHeight() const { return HasVideo() ? m->video.codec->height : 0; }
long long Media::FramesDecoded() const { return m->video.good; }

int64_t Media::Duration() const
{
    if (m->format && m->format->duration != AV_NOPTS_VALUE && m->format->duration > 0)
        return ToNs(m->format->duration, AVRational{1, AV_TIME_BASE});
    int64_t d = 0;
    for (const Stream* s : {&m->video, &m->audio})
        if (s->Active() && s->stream->duration != AV_NOPTS_VALUE)
            d = std::max(d, ToNs(s->stream->duration, s->stream->time_base));
    return d;
}

void Media::SetAudio(AudioOut* audio)
{
    m->out = audio;
    m->SetupAudioOut();
}

HRESULT Media::Advance(int64_t t, bool& newFrame)
{
    newFrame = false;
    if (m->failure)
        return m->failure;
    newFrame = m->AdvanceVideo(t, true);
    m->AdvanceAudio(t);
    return m->failure;
}

bool Media::Ended(int64_t t) const
{
    const bool videoDone = !m->video.Active() || (m->video.finished && !m->hasPending);
    const bool audioDone = !m->audio.Active() || m->audio.finished;
    return videoDone && audioDone && t >= EndTime();
}

int64_t Media::EndTime() const { return std::max(m->videoEnd, m->audioEnd); }

HRESULT Media::Seek(int64_t t, bool& newFrame)
{
    newFrame = false;
    m->failure = S_OK;
    const int64_t target = av_rescale(t + m->startTime, AV_TIME_BASE, 1000000000ll);
    // Backward to the key frame at or before the target; decoding forward from there reaches
    // the frame due at the target exactly.
    if (av_seek_frame(m->format, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(m->format, -1, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    m->demuxEnd = false;
    m->video.Reset();
    m->audio.Reset();
    m->video.bad = m->audio.bad = 0;
    m->hasPending = false;
    m->hasCurrent = false;
    m->currentTime = -1;
    m->imageValid = false;
    m->videoEnd = 0;
    m->framesSinceSeek = 0;
    m->audioEnd = 0;
    m->audioSkipUntil = t;
    if (m->swr)
        swr_init(m->swr);
    newFrame = m->AdvanceVideo(t, true);
    // Audio before the target is decoded and dropped; from there on it plays.
    m->AdvanceAudio(t);
    return m->failure;
}

bool Media::HasCurrentFrame() const { return m->hasCurrent; }

const VideoFrameImage& Media::CurrentImage()
{
    if (!m->hasCurrent || m->imageValid)
        return m->image;
    AVFrame*  f = m->current;
    const int w = f->width, h = f->height;
    m->sws = sws_getCachedContext(m->sws, w, h, (AVPixelFormat)f->format, w, h, AV_PIX_FMT_BGR0,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    m->image.width = w;
    m->image.height = h;
    m->image.time = m->currentTime;
    m->image.pixels.resize((size_t)w * h);
    if (m->sws)
    {
        uint8_t* dst[4] = {(uint8_t*)m->image.pixels.data(), nullptr, nullptr, nullptr};
        int      pitch[4] = {w * 4, 0, 0, 0};
        sws_scale(m->sws, f->data, f->linesize, 0, h, dst, pitch);
    }
    m->imageValid = true;
    return m->image;
}

} // namespace dshow
} // namespace qp
