// Internal contract between the sources of the DirectShow library (libqpdshow): the filter
// graph object, which is every interface at once (filtergraph.cpp and one source per
// interface), the FFmpeg source and decoders (media*.cpp), the audio output (audioout.cpp) and
// the playback clock (playclock.cpp). Not installed; engine code never includes it.
#ifndef QP_DSHOW_INTERNAL_H
#define QP_DSHOW_INTERNAL_H

#include <dshow.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qp
{
namespace dshow
{

// ---- Live objects -----------------------------------------------------------------------------
// Every filter graph counts itself; platctl::LiveDShowObjects() answers the number alive.
void ObjectCreated();
void ObjectDestroyed();
int  LiveObjects();
// CoInitialize calls of the calling thread not yet undone (com.cpp).
int ComInitCount();

// ---- Playback clock ------------------------------------------------------------------------------
// Stream time in nanoseconds from the clip's start, driven by the platform clock
// (qp::ClockNanoseconds, so a test's stepped clock drives it too). Running, the position moves
// with the clock; paused or stopped it stands still.
class PlayClock
{
public:
    void    Start(uint64_t now);          // runs on from the current position
    void    Hold(uint64_t now);           // stands still at the position reached
    void    SetPosition(int64_t position); // keeps running or holding
    int64_t Position(uint64_t now) const;
    bool    Running() const { return m_running; }

private:
    bool     m_running = false;
    int64_t  m_base = 0;    // position when the clock last started or was set
    uint64_t m_started = 0; // platform clock at that moment
};

// ---- Audio output ----------------------------------------------------------------------------
// SDL2 audio when a device opens; otherwise the samples are dropped (the clock does not depend
// on them). Signed 16-bit interleaved samples at the rate and channel count given to Open.
class AudioOut
{
public:
    ~AudioOut();
    bool Open(int rate, int channels); // false: no device, samples will be dropped
    void Queue(const void* data, size_t bytes);
    void Play(bool playing);
    void Clear();
    bool HasDevice() const { return m_device != 0; }

private:
    uint32_t m_device = 0;
    bool     m_subsystem = false;
};

// ---- Media: the file, its demuxer and decoders -------------------------------------------------
// Decoding happens on the caller's thread when the graph is pumped: Advance(t) decodes
// everything up to stream time t (video frames up to the one due at t, audio a little ahead)
// and makes the latest due video frame the current one. A stepped clock that jumps therefore
// gets every frame decoded in order, only the last one shown.
struct VideoFrameImage
{
    std::vector<uint32_t> pixels; // X8R8G8B8, rows top-down
    int                   width = 0;
    int                   height = 0;
    int64_t               time = -1; // presentation time (ns), -1 when no frame yet
};

class Media
{
public:
    Media();
    ~Media();
    // S_OK, VFW_S_AUDIO_NOT_RENDERED / VFW_S_VIDEO_NOT_RENDERED when one kind of stream cannot
    // be decoded, or VFW_E_NOT_FOUND, VFW_E_UNSUPPORTED_STREAM, VFW_E_CANNOT_RENDER.
    HRESULT Open(const std::string& path);
    bool    HasVideo() const;
    bool    HasAudio() const;
    int     VideoWidth() const;
    int     VideoHeight() const;
    int64_t Duration() const; // ns, from the container (or the streams), 0 when unknown

    // Decodes up to stream time t; S_OK or the failure that stops playback. `newFrame` tells
    // whether the current video frame changed.
    HRESULT Advance(int64_t t, bool& newFrame);
    // Every stream has delivered its last data and t has passed the end of it.
    bool    Ended(int64_t t) const;
    int64_t EndTime() const; // ns: end of the last decoded data (valid once Ended can be true)
    // Rewinds the decoders so that Advance continues from position t (the frame due at t is
    // made current).
    HRESULT Seek(int64_t t, bool& newFrame);
    // The current frame, converted to X8R8G8B8 (done once per frame, on demand).
    const VideoFrameImage& CurrentImage();
    bool                   HasCurrentFrame() const;
    void                   SetAudio(AudioOut* audio); // null: audio is decoded and dropped

    long long FramesDecoded() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// ---- The filter graph -------------------------------------------------------------------------
// One object answers for the graph builder and every control interface, with one reference
// count, as the graph manager does on Windows. Interface methods live in the source named after
// their interface.
class Graph : public IGraphBuilder,
              public IMediaControl,
              public IMediaEventEx,
              public IVideoWindow,
              public IMediaSeeking
{
public:
    Graph();
    virtual ~Graph();

    // IUnknown (filtergraph.cpp)
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IDispatch, shared by the three automation interfaces (filtergraph.cpp)
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

    // IFilterGraph and IGraphBuilder (filtergraph.cpp)
    STDMETHOD(AddFilter)(IBaseFilter* pFilter, LPCWSTR pName) override;
    STDMETHOD(RemoveFilter)(IBaseFilter* pFilter) override;
    STDMETHOD(EnumFilters)(IEnumFilters** ppEnum) override;
    STDMETHOD(FindFilterByName)(LPCWSTR pName, IBaseFilter** ppFilter) override;
    STDMETHOD(ConnectDirect)(IPin* out, IPin* in, const AM_MEDIA_TYPE* pmt) override;
    STDMETHOD(Reconnect)(IPin* ppin) override;
    STDMETHOD(Disconnect)(IPin* ppin) override;
    STDMETHOD(SetDefaultSyncSource)() override;
    STDMETHOD(Connect)(IPin* out, IPin* in) override;
    STDMETHOD(Render)(IPin* out) override;
    STDMETHOD(RenderFile)(LPCWSTR file, LPCWSTR playList) override;
    STDMETHOD(AddSourceFilter)(LPCWSTR file, LPCWSTR filterName, IBaseFilter** ppFilter) override;
    STDMETHOD(SetLogFile)(DWORD_PTR hFile) override;
    STDMETHOD(Abort)() override;
    STDMETHOD(ShouldOperationContinue)() override;

    // IMediaControl (mediacontrol.cpp)
    STDMETHOD(Run)() override;
    STDMETHOD(Pause)() override;
    STDMETHOD(Stop)() override;
    STDMETHOD(GetState)(LONG msTimeout, OAFilterState* pfs) override;
    STDMETHOD(RenderFile)(BSTR strFilename) override;
    STDMETHOD(AddSourceFilter)(BSTR strFilename, IDispatch** ppUnk) override;
    STDMETHOD(get_FilterCollection)(IDispatch** ppUnk) override;
    STDMETHOD(get_RegFilterCollection)(IDispatch** ppUnk) override;
    STDMETHOD(StopWhenReady)() override;

    // IMediaEvent, IMediaEventEx (mediaevent.cpp)
    STDMETHOD(GetEventHandle)(OAEVENT* hEvent) override;
    STDMETHOD(GetEvent)(LONG* code, LONG_PTR* p1, LONG_PTR* p2, LONG msTimeout) override;
    STDMETHOD(WaitForCompletion)(LONG msTimeout, LONG* pEvCode) override;
    STDMETHOD(CancelDefaultHandling)(LONG code) override;
    STDMETHOD(RestoreDefaultHandling)(LONG code) override;
    STDMETHOD(FreeEventParams)(LONG code, LONG_PTR p1, LONG_PTR p2) override;
    STDMETHOD(SetNotifyWindow)(OAHWND hwnd, LONG msg, LONG_PTR instance) override;
    STDMETHOD(SetNotifyFlags)(LONG flags) override;
    STDMETHOD(GetNotifyFlags)(LONG* flags) override;

    // IVideoWindow (videowindow.cpp)
    STDMETHOD(put_Caption)(BSTR caption) override;
    STDMETHOD(get_Caption)(BSTR* caption) override;
    STDMETHOD(put_WindowStyle)(LONG style) override;
    STDMETHOD(get_WindowStyle)(LONG* style) override;
    STDMETHOD(put_WindowStyleEx)(LONG style) override;
    STDMETHOD(get_WindowStyleEx)(LONG* style) override;
    STDMETHOD(put_AutoShow)(LONG autoShow) override;
    STDMETHOD(get_AutoShow)(LONG* autoShow) override;
    STDMETHOD(put_WindowState)(LONG state) override;
    STDMETHOD(get_WindowState)(LONG* state) override;
    STDMETHOD(put_BackgroundPalette)(LONG value) override;
    STDMETHOD(get_BackgroundPalette)(LONG* value) override;
    STDMETHOD(put_Visible)(LONG visible) override;
    STDMETHOD(get_Visible)(LONG* visible) override;
    STDMETHOD(put_Left)(LONG left) override;
    STDMETHOD(get_Left)(LONG* left) override;
    STDMETHOD(put_Width)(LONG width) override;
    STDMETHOD(get_Width)(LONG* width) override;
    STDMETHOD(put_Top)(LONG top) override;
    STDMETHOD(get_Top)(LONG* top) override;
    STDMETHOD(put_Height)(LONG height) override;
    STDMETHOD(get_Height)(LONG* height) override;
    STDMETHOD(put_Owner)(OAHWND owner) override;
    STDMETHOD(get_Owner)(OAHWND* owner) override;
    STDMETHOD(put_MessageDrain)(OAHWND drain) override;
    STDMETHOD(get_MessageDrain)(OAHWND* drain) override;
    STDMETHOD(get_BorderColor)(LONG* color) override;
    STDMETHOD(put_BorderColor)(LONG color) override;
    STDMETHOD(get_FullScreenMode)(LONG* mode) override;
    STDMETHOD(put_FullScreenMode)(LONG mode) override;
    STDMETHOD(SetWindowForeground)(LONG focus) override;
    STDMETHOD(NotifyOwnerMessage)(OAHWND hwnd, LONG msg, LONG_PTR wParam, LONG_PTR lParam) override;
    STDMETHOD(SetWindowPosition)(LONG left, LONG top, LONG width, LONG height) override;
    STDMETHOD(GetWindowPosition)(LONG* left, LONG* top, LONG* width, LONG* height) override;
    STDMETHOD(GetMinIdealImageSize)(LONG* width, LONG* height) override;
    STDMETHOD(GetMaxIdealImageSize)(LONG* width, LONG* height) override;
    STDMETHOD(GetRestorePosition)(LONG* left, LONG* top, LONG* width, LONG* height) override;
    STDMETHOD(HideCursor)(LONG hide) override;
    STDMETHOD(IsCursorHidden)(LONG* hidden) override;

    // IMediaSeeking (mediaseeking.cpp)
    STDMETHOD(GetCapabilities)(DWORD* caps) override;
    STDMETHOD(CheckCapabilities)(DWORD* caps) override;
    STDMETHOD(IsFormatSupported)(const GUID* format) override;
    STDMETHOD(QueryPreferredFormat)(GUID* format) override;
    STDMETHOD(GetTimeFormat)(GUID* format) override;
    STDMETHOD(IsUsingTimeFormat)(const GUID* format) override;
    STDMETHOD(SetTimeFormat)(const GUID* format) override;
    STDMETHOD(GetDuration)(LONGLONG* duration) override;
    STDMETHOD(GetStopPosition)(LONGLONG* stop) override;
    STDMETHOD(GetCurrentPosition)(LONGLONG* current) override;
    STDMETHOD(ConvertTimeFormat)(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                 const GUID* sourceFormat) override;
    STDMETHOD(SetPositions)(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    STDMETHOD(GetPositions)(LONGLONG* current, LONGLONG* stop) override;
    STDMETHOD(GetAvailable)(LONGLONG* earliest, LONGLONG* latest) override;
    STDMETHOD(SetRate)(double rate) override;
    STDMETHOD(GetRate)(double* rate) override;
    STDMETHOD(GetPreroll)(LONGLONG* preroll) override;

    // ---- Inside the library ----
    // The interface pointer for an IID, without counting a call or a reference; null if none.
    void* Find(REFIID riid);
    // Brings playback up to the clock: handles the video window's messages, decodes and shows
    // what is due, queues the end and error events (playclock.cpp). Every call that reads the
    // state runs it first.
    void Pump();
    // Adds an event to the queue.
    void PostEvent(LONG code, LONG_PTR p1, LONG_PTR p2);
    // The user closed the video window (its window procedure, videowindow.cpp).
    void UserClosedWindow();
    // Shows the current frame in the video window, when there is one to show into.
    void PresentCurrentFrame();
    HWND VideoWindowHandle() const { return m_window.hwnd; }
    // The current frame for the control interface (false: no video or no frame yet).
    bool ReadFrame(VideoFrameImage& out);

private:
    struct Event
    {
        LONG     code;
        LONG_PTR p1;
        LONG_PTR p2;
    };
    struct VideoWindowState
    {
        HWND    hwnd = nullptr;  // the renderer's window, created by RenderFile for a video stream
        HWND    owner = nullptr;
        LONG    style = 0;
        LONG    styleEx = 0;
        LONG    state = SW_SHOWNORMAL; // the show command last applied (SW_HIDE until shown)
        bool    autoShow = true;
        bool    visible = false;
        bool    hiddenByCaller = false; // put_Visible/put_WindowState hid it: AutoShow leaves it
        bool    fullScreen = false;
        LONG    left = 0, top = 0, width = 0, height = 0;
        LONG    restoreLeft = 0, restoreTop = 0, restoreWidth = 0, restoreHeight = 0;
        LONG    borderColor = 0;
        HWND    drain = nullptr;
        bool    cursorHidden = false;
        std::string caption = "ActiveMovie Window";
    };

    HRESULT CheckWindow() const; // E_NOINTERFACE without a video stream
    // A getter's checks (pointer, window), then *out = value.
    template <typename T>
    HRESULT ReadValue(T* out, T value) const
    {
        if (!out)
            return E_POINTER;
        if (HRESULT hr = CheckWindow())
            return hr;
        *out = value;
        return S_OK;
    }
    void    CreateVideoWindow(); // (re)creates the window from m_window's settings
    void    DestroyVideoWindow();
    void    ApplyWindowPlacement();
    void    ApplyVisibility();
    void    DispatchWindowMessages();
    void    StopStreams(); // the graph goes to State_Stopped (audio cleared)
    HRESULT SeekTo(int64_t position);
    HRESULT SetState(FILTER_STATE state);

    LONG                   m_refs = 1;
    bool                   m_rendered = false; // RenderFile succeeded
    FILTER_STATE           m_state = State_Stopped;
    PlayClock              m_clock;
    std::unique_ptr<Media> m_media;
    AudioOut               m_audio;
    std::deque<Event>      m_events;
    bool                   m_completeSent = false; // EC_COMPLETE queued since the last seek
    bool                   m_aborted = false;      // a decoding failure stopped the streams
    HRESULT                m_abortResult = S_OK;   // what it failed with
    int64_t                m_stopPosition = -1;    // ns; -1: the end of the clip
    HWND                   m_notifyWindow = nullptr;
    LONG                   m_notifyMessage = 0;
    LONG_PTR               m_notifyInstance = 0;
    LONG                   m_notifyFlags = 0;
    bool                   m_pumping = false;
    VideoWindowState       m_window;
};

// Graphs alive, newest last, for the control interface (filtergraph.cpp).
std::vector<Graph*> LiveGraphs();

// Off-screen, shown frames are converted too when the control interface asks (benchmarks).
bool ConvertOffScreen();
void SetConvertOffScreen(bool on);

// Converts a wide file name to the UTF-8 path of the file system.
std::string PathOfWide(LPCWSTR name);

} // namespace dshow
} // namespace qp

#endif
